#include "model/Vrf/VrfIdMap.h"

namespace Vrf::VrfIdMap {

void VrfEntry::nameIs(std::string_view name) {
  if (name.size() > nameCapacity)
    Zamo::PodArrayImpl::throwRangeException(nameCapacity, name.size());
  std::memcpy(name_.data(), name.data(), name.size());
  length_ = std::uint32_t(name.size());
}

void VrfEntry::copyFrom(VrfEntry const& o) {
  if (o.length_ > nameCapacity) Zamo::PodArrayImpl::throwRangeException(nameCapacity, o.length_);
  vrfId_ = o.vrfId_;
  length_ = o.length_;
  std::memcpy(name_.data(), o.name_.data(), o.length_);
}

VrfEntry::VrfEntry(Zamo::CharRange& in) : VrfEntry(Zamo::TextForm<VrfEntry>::parse(in)) {}

std::string valueToStrep(VrfEntry const& v) { return Zamo::toStrep(v); }

VrfEntry Status::vrfIdToName(VrfId const& id) const {
  VrfEntry out(id);
  bool present = false;
  table_.lookup(id, present, out);
  return out;
}

void Status::vrfIdToNameIs(VrfEntry const& entry) {
  VrfId const key = entry.vrfId();
  if (table_.set(key, entry)) zamoNotify(vrfIdToNameAttr::id, &key);
}

VrfEntry Status::vrfIdToNameDel(VrfId const& id) {
  VrfEntry old(id);
  bool present = false;
  table_.lookup(id, present, old);
  VrfId const key = id;
  if (table_.erase(key)) zamoNotify(vrfIdToNameAttr::id, &key);
  return old;
}

}  // namespace Vrf::VrfIdMap

namespace Zamo {

void TextForm<Vrf::VrfIdMap::VrfEntry>::print(std::string& out, Vrf::VrfIdMap::VrfEntry const& v) {
  out += "Value('Vrf::VrfIdMap::VrfEntry', ** {'vrfId': ";
  printText(out, v.vrfId());
  out += ", 'name': ";
  printQuoted(out, v.name());
  out += "})";
}

Vrf::VrfIdMap::VrfEntry TextForm<Vrf::VrfIdMap::VrfEntry>::parse(CharRange& in) {
  in.consume("Value('Vrf::VrfIdMap::VrfEntry', ** {'vrfId': ");
  Vrf::VrfIdMap::VrfId id;
  deserializeAttr(in, id, "vrfId");
  in.consume(", 'name': ");
  std::string name;
  deserializeAttr(in, name, "name");
  in.consume("})");
  return Vrf::VrfIdMap::VrfEntry(id, name);
}

}  // namespace Zamo
