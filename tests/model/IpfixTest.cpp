#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/Ipfix/FtTemplateEntry.h"
#include "model/Ipfix/TemplateId.h"
#include "model/Ipfix/TemplateStatus.h"
#include "platform/entity/Reflection.h"

namespace {

using Ipfix::TemplateId;

TEST(IpfixModel, TemplateIdValidity) {
  struct Case {
    std::uint16_t value;
    bool valid;
  };
  for (auto const& c :
       std::vector<Case>{{0, false}, {255, false}, {256, true}, {65534, true}, {65535, false}}) {
    EXPECT_EQ(bool(TemplateId(c.value)), c.valid) << c.value;
  }
  EXPECT_EQ(TemplateId().value(), 0xFFFFu);
  EXPECT_FALSE(TemplateId());
}

TEST(IpfixModel, TemplateIdPrintsAndParsesBack) {
  std::string text = Zamo::toStrep(TemplateId());
  EXPECT_EQ(text, "Value('Ipfix::TemplateId', ** {'value': 65535})");
  EXPECT_EQ(Zamo::fromStrep<TemplateId>(text), TemplateId());
  EXPECT_EQ(Zamo::fromStrep<TemplateId>("Value('Ipfix::TemplateId', ** {'value': 300})"),
            TemplateId(300));
  EXPECT_THROW(Zamo::fromStrep<TemplateId>("Value('Ipfix::TemplateId', ** {'value': 65536})"),
               Zamo::RangeException);
  EXPECT_EQ(Zamo::toStrep(Ipfix::recordTypeOptionsTemplate), "recordTypeOptionsTemplate");
}

TEST(IpfixModel, TemplateEntriesWalkInAscendingKeyOrderAndKeepTheirRecordType) {
  auto t = Zamo::make<Ipfix::TemplateStatus>(TemplateId(300));
  EXPECT_EQ(t->templateId(), TemplateId(300));
  for (std::uint32_t key : {5u, 1u, 3u}) t->templateEntryIs(key, Ipfix::recordTypeTemplate);
  std::vector<std::uint32_t> walked;
  for (auto const& entry : t->templateEntryAll()) {
    walked.push_back(entry.key);
    if (entry.key == 1) t->templateEntryDel(3);  // removed ahead of the walk: not visited
  }
  EXPECT_EQ(walked, (std::vector<std::uint32_t>{1, 5}));

  auto e = t->templateEntry(5);
  EXPECT_EQ(e->key(), 5u);
  EXPECT_EQ(t->templateEntryIs(5, Ipfix::recordTypeTemplate), e);
  EXPECT_THROW(t->templateEntryIs(5, Ipfix::recordTypeOptionsTemplate),
               Zamo::ReinstantiationException);

  // The copy handed to another thread carries the identity only.
  e->fieldLenIs(4);
  auto copy = e->instantiate();
  EXPECT_NE(copy, e);
  EXPECT_EQ(copy->key(), 5u);
  EXPECT_EQ(copy->recordType(), Ipfix::recordTypeTemplate);
  EXPECT_EQ(copy->fieldLen(), 0u);
  EXPECT_EQ(t->instantiate()->templateId(), TemplateId(300));
}

TEST(IpfixModel, ReflectionFindsTheTypesByName) {
  EXPECT_TRUE(Zamo::Reflection::type("Ipfix::TemplateId").isValue());
  EXPECT_EQ(std::any_cast<Ipfix::RecordType>(
                Zamo::Reflection::type("Ipfix::RecordType").parse("recordTypeTemplate")),
            Ipfix::recordTypeTemplate);
  for (char const* name : {"Ipfix::TemplateStatus", "Ipfix::FtTemplateEntry"}) {
    auto made = Zamo::createByName(name, {std::string("n")});
    ASSERT_TRUE(made) << name;
    EXPECT_EQ(made->fwkType(), name);
  }
  EXPECT_EQ(Zamo::Reflection::type("Ipfix::FtTemplateEntry").attribute("flowKey").id, 263u);
}

}  // namespace
