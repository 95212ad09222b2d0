#pragma once

// A single child entity held in a pointer attribute (the tracker's effective congestion
// settings, an exporter's packet-capture collector): find-or-create by name and removal, with the
// parent link kept, in the manner of an entity collection's members.

#include <string>

#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// Returns the child when it has this name, or creates it under the name, sets it and publishes
// the attribute. A present child of another name raises Zamo::ReinstantiationException and
// changes nothing.
template <class Tag>
typename Tag::Type childEntityIs(typename Tag::Class& e, std::string const& name) {
  using Member = typename Tag::Type::element_type;
  if (auto const& present = Tag::storage(e)) {
    if (present->name() != name) {
      Zamo::throwMutatorReinstantiating(std::string(Tag::attrName) + " " + name);
    }
    return present;
  }
  typename Tag::Type child = Zamo::make<Member>(name);
  child->parentIs(&e);
  Zamo::scalarSet<Tag>(e, child);
  return child;
}

// Removes the child, publishing the attribute; returns it, or null when there was none.
template <class Tag>
typename Tag::Type childEntityDel(typename Tag::Class& e) {
  typename Tag::Type old = Tag::storage(e);
  if (!old) return old;
  old->parentIs(nullptr);
  Zamo::scalarSet<Tag>(e, typename Tag::Type());
  return old;
}

}  // namespace HwFlowTracking
