#pragma once

#include <string>

#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"

namespace Cli::Session {

class EntityCopy;

// Base of the handlers to which an entity copy hands the entities of one type (see
// EntityCopy::handlerIs). A handler decides how such an entity is copied, typically by calling
// the copier's attribute copy with its own filter and then writing some attributes itself.
// Runs on the copier's thread; a handler keeps no state between calls unless it says so.
class PELLIX_EXPORT EntityCopyGlobalSessionHandler : public Zamo::Entity {
 public:
  explicit EntityCopyGlobalSessionHandler(std::string const& name = {}) : Zamo::Entity(name) {}

  virtual std::string nameString() const { return name(); }

  // Copies `src` onto `dst` (both of the handled type) for the copy at `path`; returns whether
  // `dst` changed, its children included. The base copies every attribute.
  virtual bool handleEntity(Pellix::Ptr<EntityCopy> const& copier,
                            Pellix::Ptr<Zamo::Entity> const& dst,
                            Pellix::Ptr<Zamo::Entity const> const& src, std::string const& path);

  // The entity that a destination gets where it has no counterpart of the child `src`: a new
  // detached entity, which the copier then fills and hangs into the destination. The base makes
  // one of src's type with its name and constants.
  virtual Pellix::Ptr<Zamo::Entity> resolveEntityPtr(Pellix::Ptr<EntityCopy> const& copier,
                                                     Pellix::Ptr<Zamo::Entity const> const& src);
};

}  // namespace Cli::Session
