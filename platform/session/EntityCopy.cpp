/*
 * Copies entities by looking up their dynamic type in a process-wide registry and calling the
 * functions registered for it. The public entry points check the pair first, then either go
 * through the type's handler or straight to its attribute copy. That attribute copy calls back
 * into childCopy() for each child, which may recurse through copyAs(), so handlers take effect at
 * every depth. The registry is shared under a mutex, while the handlers belong to one copier.
 */
#include "platform/session/EntityCopy.h"

#include <map>
#include <mutex>

namespace Cli::Session {

namespace {

struct Registry {
  std::mutex mutex;
  // Entries are replaced in place, so a reference to one stays valid.
  std::map<std::type_index, CopyType> byType;
  // A name leads to a type index and from there to the entry in byType, so both lookups end at the
  // same object. The transparent comparison lets a string_view be looked up without building a
  // string.
  std::map<std::string, std::type_index, std::less<>> byName;
};

Registry& registry() {
  static auto* r = new Registry;  // lives until the process ends; modules may unload in any order
  return *r;
}

}  // namespace

void copyTypeAdd(CopyType const& type) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byType.find(type.type);
  // CopyType cannot be default-constructed, because std::type_index cannot, so operator[] is no
  // option here.
  if (it == r.byType.end())
    r.byType.emplace(type.type, type);
  else
    it->second = type;
  r.byName.insert_or_assign(type.name, type.type);
}

CopyType const* copyTypeOf(std::type_info const& type) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byType.find(std::type_index(type));
  return it == r.byType.end() ? nullptr : &it->second;
}

CopyType const* copyType(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto n = r.byName.find(name);
  if (n == r.byName.end()) return nullptr;
  auto it = r.byType.find(n->second);
  return it == r.byType.end() ? nullptr : &it->second;
}

Pellix::Ptr<EntityCopy> EntityCopy::EntityCopyIs() { return Zamo::create<EntityCopy>(); }

void EntityCopy::handlerIs(std::string const& typeName,
                           Pellix::Ptr<EntityCopyGlobalSessionHandler> const& handler) {
  // Refusing null here means that a handler found in the map can be called without a further
  // check.
  Zamo::checkNotNull(handler, "handler");
  handlers_.set(typeName, handler);
}

Pellix::Ptr<EntityCopyGlobalSessionHandler> EntityCopy::handler(std::string const& typeName) const {
  auto const* h = handlers_.find(typeName);
  return h ? *h : nullptr;
}

Pellix::Ptr<EntityCopyGlobalSessionHandler> EntityCopy::handlerDel(std::string const& typeName) {
  auto old = handlers_.erase(typeName);
  return old ? std::move(*old) : nullptr;
}

CopyType const& EntityCopy::checkedType(Zamo::Entity const* dst, Zamo::Entity const* src) const {
  if (!dst) Zamo::throwMutatorArgNullPointerException("dst");
  if (!src) Zamo::throwMutatorArgNullPointerException("src");
  // The registered functions cast both entities statically to the registered type, so the dynamic
  // types must match exactly; a derived type is refused too.
  if (typeid(*dst) != typeid(*src)) {
    Zamo::throwConversionException("cannot copy " + src->fwkType() + " " + src->name() + " onto " +
                                   dst->fwkType() + " " + dst->name());
  }
  auto const* type = copyTypeOf(typeid(*dst));
  if (!type) Zamo::throwConversionException(dst->fwkType() + " is not a copyable type");
  return *type;
}

bool EntityCopy::copyEntity(Pellix::Ptr<Zamo::Entity> const& dst,
                            Pellix::Ptr<Zamo::Entity const> const& src, std::string const& path) {
  auto const& type = checkedType(dst.get(), src.get());
  // Handlers and subscribers run during the copy and may drop the last outside reference to this
  // copier.
  Zamo::Pin pin(this);
  return copyAs(type, *dst, *src, path);
}

bool EntityCopy::doCopyEntityAttrs(Pellix::Ptr<Zamo::Entity> const& dst,
                                   Pellix::Ptr<Zamo::Entity const> const& src,
                                   std::string const& path,
                                   Pellix::Ptr<AttributeFilter const> const& filter) {
  auto const& type = checkedType(dst.get(), src.get());
  Zamo::Pin pin(this);
  // Bypasses handlers_ for this entity; a handler that calls this from handleEntity() would
  // otherwise be entered again without end.
  return type.copyAttrs(*this, *dst, *src, path, filter.get());
}

bool EntityCopy::copyAs(CopyType const& type, Zamo::Entity& dst, Zamo::Entity const& src,
                        std::string const& path) {
  if (auto const* h = handlers_.find(type.name)) {
    Pellix::Ptr<EntityCopyGlobalSessionHandler> handler = *h;  // may be replaced meanwhile
    return handler->handleEntity(Pellix::Ptr<EntityCopy>(this), Pellix::Ptr<Zamo::Entity>(&dst),
                                 Pellix::Ptr<Zamo::Entity const>(&src), path);
  }
  // No filter is passed on, which is why a parent's filter never reaches its children.
  return type.copyAttrs(*this, dst, src, path, nullptr);
}

Pellix::Ptr<Zamo::Entity> EntityCopy::newEntityLike(Zamo::Entity const& src) const {
  auto const* type = copyTypeOf(typeid(src));
  if (!type) Zamo::throwConversionException(src.fwkType() + " is not a copyable type");
  auto made = type->create(src);
  if (!made) Zamo::throwConversionException(type->name + " cannot be made by the copier");
  return made;
}

Pellix::Ptr<Zamo::Entity> EntityCopy::childCopy(Zamo::Entity& parent, Zamo::Entity* dst,
                                                Zamo::Entity const& src, std::string const& path,
                                                bool& changed) {
  auto const* type = copyTypeOf(typeid(src));
  if (!type) Zamo::throwConversionException(src.fwkType() + " is not a copyable type");
  // The order matters: dst may be null, and sameConstants() casts both sides, so it runs only once
  // the types are known to be equal. A child with the same name but a constant of 2 instead of 1
  // fails here and is replaced, since constants are not written on an existing entity.
  if (dst && typeid(*dst) == typeid(src) && dst->name() == src.name() &&
      type->sameConstants(*dst, src)) {
    // The flag is only ever raised, so a caller can pass the same one for a whole row of children.
    if (copyAs(*type, *dst, src, path)) changed = true;
    return Pellix::Ptr<Zamo::Entity>(dst);
  }
  Pellix::Ptr<Zamo::Entity> fresh;
  if (auto const* h = handlers_.find(type->name)) {
    Pellix::Ptr<EntityCopyGlobalSessionHandler> handler = *h;
    // The handler only supplies the object here; its contents come from copyAs() below, which
    // calls the same type's handleEntity().
    fresh = handler->resolveEntityPtr(Pellix::Ptr<EntityCopy>(this),
                                      Pellix::Ptr<Zamo::Entity const>(&src));
  } else {
    fresh = newEntityLike(src);
  }
  Zamo::Entity const* made = fresh.get();
  // A handler may return null or another type, and either would break the casts in the copy that
  // follows.
  if (!made || typeid(*made) != typeid(src)) {
    Zamo::throwConversionException("no new " + type->name + " for " + path);
  }
  fresh->parentIs(&parent);
  // The result is ignored because the caller has a new object to hang in, which counts as a change
  // even if no attribute differed from its initial value.
  copyAs(*type, *fresh, src, path);
  changed = true;
  return fresh;
}

bool EntityCopyGlobalSessionHandler::handleEntity(Pellix::Ptr<EntityCopy> const& copier,
                                                  Pellix::Ptr<Zamo::Entity> const& dst,
                                                  Pellix::Ptr<Zamo::Entity const> const& src,
                                                  std::string const& path) {
  // The default adds nothing to the plain copy; an override can pass a filter here to leave
  // attributes out.
  return copier->doCopyEntityAttrs(dst, src, path, nullptr);
}

Pellix::Ptr<Zamo::Entity> EntityCopyGlobalSessionHandler::resolveEntityPtr(
    Pellix::Ptr<EntityCopy> const& copier, Pellix::Ptr<Zamo::Entity const> const& src) {
  return copier->newEntityLike(*src);
}

}  // namespace Cli::Session
