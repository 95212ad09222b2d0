#pragma once

#include <string>

#include "platform/entity/Entity.h"

namespace Cli::Session {

// The names of the attributes that an entity copy leaves out. It applies to the attributes of
// the entity being copied, not to those of its children. Owned by whoever builds the copy (a
// copy handler holds one); one thread at a time.
class PELLIX_EXPORT AttributeFilter : public Zamo::Entity {
  ZAMO_ENTITY(AttributeFilter, "Cli::Session::AttributeFilter");
  ZAMO_SET(258, std::string, attributeName);

 public:
  explicit AttributeFilter(std::string const& name = {}) : Zamo::Entity(name) {}

  // Whether the copy leaves out the attribute `name`.
  bool filters(std::string const& name) const { return attributeName_.contains(name); }
};

}  // namespace Cli::Session
