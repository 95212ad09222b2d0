#pragma once

// What the configuration copy handlers stand on: their trace facility "FlowTrackerCopy" and
// their single child members.

#include "platform/core/Export.h"
#include "platform/diagnostics/Duorec.h"
#include "platform/diagnostics/TraceHandle.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// Made once, on first use; any thread.
PELLIX_EXPORT Zamo::TraceHandle& copyTraceHandle();

// A single child entity held in a pointer attribute, made on demand: returns the present one,
// or creates one with its notifications on, makes `e` its parent, stores it and publishes the
// attribute.
template <class Tag>
typename Tag::Type memberEntityIs(typename Tag::Class& e) {
  using Member = typename Tag::Type::element_type;
  if (auto const& present = Tag::storage(e)) return present;
  typename Tag::Type made = Zamo::create<Member>();
  made->parentIs(&e);
  Tag::storage(e) = made;
  e.zamoNotify(Tag::id);
  return made;
}

// Removes the child of a pointer attribute and publishes the attribute; returns the child, or
// null (publishing nothing) when there was none.
template <class Tag>
typename Tag::Type memberEntityDel(typename Tag::Class& e) {
  typename Tag::Type old = Tag::storage(e);
  if (!old) return old;
  Tag::storage(e) = nullptr;
  old->parentIs(nullptr);
  e.zamoNotify(Tag::id);
  return old;
}

}  // namespace FlowTracking

#define FT_COPY_TRACE(level, ...) ZAMO_TRACE(::FlowTracking::copyTraceHandle(), level, __VA_ARGS__)
