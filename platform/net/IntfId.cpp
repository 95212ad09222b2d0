/*
 * Tells the kind of an interface from its name alone, by prefix and digits. The public tests share
 * the same name checks, so a sub-interface is an Ethernet or port-channel name followed by a dot
 * and a number.
 */
#include "platform/net/IntfId.h"

#include <string_view>

#include "platform/net/EthIntfId.h"
#include "platform/net/PortChannelIntfId.h"
#include "platform/net/SubIntfId.h"

namespace Pakto {

namespace {

constexpr std::string_view ethPrefix = "Ethernet";
constexpr std::string_view lagPrefix = "Port-Channel";

bool isNumber(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "3", "3/1", "3/1/2": numbers joined by single slashes.
bool isSlashedNumbers(std::string_view s) {
  while (true) {
    auto slash = s.find('/');
    // With no slash left, substr(0, npos) takes the whole rest. An empty piece, as in "3//1" or
    // "3/", fails here.
    if (!isNumber(s.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    s.remove_prefix(slash + 1);
  }
}

bool isEthName(std::string_view name) {
  return name.starts_with(ethPrefix) && isSlashedNumbers(name.substr(ethPrefix.size()));
}

bool isLagName(std::string_view name) {
  return name.starts_with(lagPrefix) && isNumber(name.substr(lagPrefix.size()));
}

}  // namespace

bool EthIntfId::isEthIntfId(IntfId const& id) { return isEthName(id.stringValue()); }

bool PortChannelIntfId::isPortChannelIntfId(IntfId const& id) {
  return isLagName(id.stringValue());
}

bool SubIntfId::isSubIntfId(IntfId const& id) {
  std::string_view name = id.stringValue();
  // "Ethernet4/2.7" splits into "Ethernet4/2" and "7"; "Ethernet4.2.7" is refused, as its parent
  // "Ethernet4.2" still holds a dot.
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || !isNumber(name.substr(dot + 1))) return false;
  std::string_view parent = name.substr(0, dot);
  return isEthName(parent) || isLagName(parent);
}

}  // namespace Pakto
