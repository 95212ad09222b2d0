#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Export.h"
#include "platform/entity/Text.h"

namespace Pakto {

// The identifier of an interface: its name, e.g. "Ethernet3/1", "Port-Channel7",
// "Ethernet4/2.7". Any name makes an id, so an id read from configuration or status never
// fails; whether it is an Ethernet, port-channel or sub-interface is read from the name when
// asked (EthIntfId, PortChannelIntfId, SubIntfId). Agents hold tens of thousands of ids, so an id
// is its name and nothing more. The default id is the empty name. A plain value: copy freely,
// any thread.
class PELLIX_EXPORT IntfId {
 public:
  static constexpr char const* zamoTypeName = "Pakto::IntfId";
  IntfId() = default;
  explicit IntfId(std::string name) : name_(std::move(name)) {}

  // The name the id was made from, unchanged.
  std::string const& stringValue() const { return name_; }
  bool empty() const { return name_.empty(); }

  bool operator==(IntfId const&) const = default;
  // Ascending by name, byte by byte.
  std::strong_ordering operator<=>(IntfId const&) const = default;

 private:
  std::string name_;
};

static_assert(sizeof(IntfId) == sizeof(std::string));

inline std::string zamoDisplay(IntfId const& id) { return id.stringValue(); }
inline std::size_t zamoHash(IntfId const& id) {
  return std::hash<std::string_view>()(id.stringValue());
}

}  // namespace Pakto

namespace Zamo {

// 'Ethernet3/1': the name as a quoted string. Every quoted string parses.
template <>
struct TextForm<Pakto::IntfId> {
  static void print(std::string& out, Pakto::IntfId const& v) { printQuoted(out, v.stringValue()); }
  static Pakto::IntfId parse(CharRange& in) { return Pakto::IntfId(parseQuoted(in)); }
};

}  // namespace Zamo
