/*
 * Builds entities by type name through reflection, both for directory entries and for entity
 * pointers read from text. Directory entries get the directory as parent, while parsed ones stay
 * detached.
 */
#include "platform/entity/Dir.h"

#include "platform/entity/Reflection.h"

namespace Zamo {

Pellix::Ptr<Entity> Dir::createEntity(std::string const& type, std::string const& name) {
  // Looked up first, so an unknown type raises even when the name is already taken.
  TypeInfo const& info = Reflection::type(type);
  if (auto present = entry(name)) {
    if (present->fwkType() != info.name())
      throwMutatorReinstantiating(std::string("entry ") + name + " as " + type);
    return present;
  }
  auto made = Pellix::ptrCast<Entity>(info.create({name}));
  if (!made) throwConversionException(type + " is not an entity type");
  // Set before entryIs, which notifies subscribers at once; they would otherwise see an entry
  // without a parent.
  made->parentIs(this);
  entryIs(name, made);
  return made;
}

Pellix::Ptr<Entity> Dir::deleteEntity(std::string const& name) {
  auto old = entryDel(name);
  // entryDel has already notified subscribers by now, while the entry still had its parent.
  if (old) old->parentIs(nullptr);
  return old;
}

}  // namespace Zamo

namespace Zamo {

void printEntityPtr(std::string& out, Entity const* e) {
  if (!e) {
    out += "None";
    return;
  }
  out += "Entity(";
  printQuoted(out, e->fwkType());
  out += ", ";
  printQuoted(out, e->name());
  out += ')';
}

Pellix::Ptr<Entity> parseEntityPtr(CharRange& in, char const* expectedType) {
  if (in.tryConsume("None")) return nullptr;
  in.consume("Entity(");
  std::string type = parseQuoted(in);
  in.consume(", ");
  std::string name = parseQuoted(in);
  in.consume(")");
  // Compared before creation, so text of the wrong type builds no object.
  if (expectedType && type != expectedType) {
    throwConversionException("entity of type " + type + " where " + expectedType + " is required");
  }
  auto made = Pellix::ptrCast<Entity>(Reflection::type(type).create({name}));
  if (!made) throwConversionException(type + " is not an entity type");
  return made;
}

}  // namespace Zamo
