#pragma once

#include <string>

#include "platform/entity/Entity.h"

namespace Zamo {

// A directory of named entities of any registered type, such as the active-agent directory.
class PELLIX_EXPORT Dir : public Entity {
  ZAMO_ENTITY(Dir, "Zamo::Dir");
  ZAMO_COLLECTION(266, std::string, Pellix::Ptr<Entity>, entry);

 public:
  explicit Dir(std::string const& name = {}) : Entity(name) {}

  // Creates an entry of the registered entity type `type` named `name`, or returns the present
  // entry of that name when it has that type. Another type is a ReinstantiationException, an
  // unknown type a NameException.
  Pellix::Ptr<Entity> createEntity(std::string const& type, std::string const& name);
  // Removes the entry; returns it, or null when there was none.
  Pellix::Ptr<Entity> deleteEntity(std::string const& name);
  Pellix::Ptr<Entity> entityPtr(std::string const& name) const { return entry(name); }
  std::size_t entries() const { return entry_.size(); }
};

}  // namespace Zamo
