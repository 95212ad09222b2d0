#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/entity/Entity.h"

namespace {

class Thing : public Zamo::Entity {
  ZAMO_ENTITY(Thing, "Test::Thing");

 public:
  Thing() = default;
};

TEST(Counted, AllocationAccountPerType) {
  auto& info = Zamo::allocTrackTypeInfo<Thing>();
  auto const before = info.live();
  {
    auto a = Zamo::make<Thing>();
    auto b = Zamo::make<Thing>();
    EXPECT_EQ(info.live(), before + 2);
    EXPECT_NE(info.name().find("Thing"), std::string::npos);
  }
  EXPECT_EQ(info.live(), before);
}

// With the switch on, counts change atomically: many threads copying and dropping pointers to
// one object leave it alive exactly as long as some pointer holds it.
TEST(Counted, ThreadSafePointersKeepCountsExact) {
  Zamo::VFPtrInterface::threadSafePointersIs(true);
  auto& info = Zamo::allocTrackTypeInfo<Thing>();
  auto const before = info.live();
  {
    auto shared = Zamo::make<Thing>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([shared] {
        for (int i = 0; i < 20000; ++i) {
          Pellix::Ptr<Thing> copy = shared;
          copy = nullptr;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared->references(), 1u);
  }
  EXPECT_EQ(info.live(), before);
  Zamo::VFPtrInterface::threadSafePointersIs(false);
}

}  // namespace
