#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Text.h"
#include "platform/entity/Value.h"
#include "platform/table/BriskoMap.h"

namespace Vrf::VrfIdMap {

// The id of a VRF. A plain value: copy freely, any thread.
class PELLIX_EXPORT VrfId {
  ZAMO_VALUE(VrfId, "Vrf::VrfIdMap::VrfId");
  ZAMO_FIELD(std::uint32_t, value, invalidVrfId);

 public:
  static constexpr std::uint32_t invalidVrfId = 0xffffff;
  constexpr VrfId() = default;
  constexpr explicit VrfId(std::uint32_t v) : value_(v) {}
  explicit VrfId(Zamo::CharRange& in) : VrfId(Zamo::TextForm<VrfId>::parse(in)) {}
  bool operator<(VrfId const& o) const { return value_ < o.value_; }
};

inline std::string valueToStrep(VrfId const& v) { return Zamo::toStrep(v); }

// A VRF id and the VRF's name: at most nameCapacity bytes, stored with its length, as the table
// keeps it. Copying checks the stored length, so an entry that a damaged table handed out cannot
// spread: a length beyond the capacity raises Zamo::RangeException. A plain value.
class PELLIX_EXPORT VrfEntry {
 public:
  static constexpr std::size_t nameCapacity = 101;
  static constexpr char const* zamoTypeName = "Vrf::VrfIdMap::VrfEntry";

  VrfEntry() = default;
  explicit VrfEntry(VrfId id) : vrfId_(id) {}
  // Raises Zamo::RangeException for a name longer than nameCapacity.
  VrfEntry(VrfId id, std::string_view name) : vrfId_(id) { nameIs(name); }
  explicit VrfEntry(Zamo::CharRange& in);
  VrfEntry(VrfEntry const& o) { copyFrom(o); }
  VrfEntry& operator=(VrfEntry const& o) {
    if (this != &o) copyFrom(o);
    return *this;
  }

  VrfId const& vrfId() const { return vrfId_; }
  VrfId const& key() const { return vrfId_; }
  std::string_view name() const { return {name_.data(), length_}; }
  std::uint32_t length() const { return length_; }
  void nameIs(std::string_view name);
  // Stores a length as a damaged table might hold it; for tests.
  void rawLengthIs(std::uint32_t length) { length_ = length; }

  static bool isEq(VrfEntry const& a, VrfEntry const& b) { return a == b; }
  bool operator==(VrfEntry const& o) const {
    return vrfId_ == o.vrfId_ && length_ == o.length_ &&
           std::memcmp(name_.data(), o.name_.data(), length_) == 0;
  }

 private:
  void copyFrom(VrfEntry const& o);

  VrfId vrfId_;
  std::uint32_t length_ = 0;
  std::array<char, nameCapacity> name_{};
};

PELLIX_EXPORT std::string valueToStrep(VrfEntry const& v);
inline std::size_t zamoHash(VrfEntry const& v) {
  return std::hash<std::string_view>()(v.name()) ^ v.vrfId().value();
}

// The VRF-id table: VRF id to VRF entry, held in a Brisko table. A change of an entry publishes
// vrfIdToName with the VRF id as key, inside the mutator. Thread: the writer's.
class PELLIX_EXPORT Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "Vrf::VrfIdMap::Status");

 public:
  struct vrfIdToNameAttr {
    static constexpr Pellix::AttrId id = 258;
    static constexpr char const* attrName = "vrfIdToName";
    using Key = VrfId;
  };

  explicit Status(std::string const& name = {}) : Zamo::Entity(name) {}

  // The entry of `id`, or the entry made from `id` when there is none.
  VrfEntry vrfIdToName(VrfId const& id) const;
  // Adds or replaces the entry under its own VRF id.
  void vrfIdToNameIs(VrfEntry const& entry);
  // Removes the entry of `id`; returns it, or the entry made from `id` when there was none.
  VrfEntry vrfIdToNameDel(VrfId const& id);

  using Table = Brisko::BriskoMap<VrfId, VrfEntry>;
  Table const& vrfIdToNameTable() const { return table_; }
  // The table, for the corruption seam of tests.
  Table& vrfIdToNameTable() { return table_; }

 private:
  Table table_{VrfEntry(VrfId(VrfId::invalidVrfId))};
};

}  // namespace Vrf::VrfIdMap

namespace Zamo {

template <>
struct PELLIX_EXPORT TextForm<Vrf::VrfIdMap::VrfEntry> {
  static void print(std::string& out, Vrf::VrfIdMap::VrfEntry const& v);
  static Vrf::VrfIdMap::VrfEntry parse(CharRange& in);
};

}  // namespace Zamo
