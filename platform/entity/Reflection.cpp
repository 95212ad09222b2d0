/*
 * Keeps the process-wide table of type descriptions and serves named access to live objects and
 * values through it. Module registrars fill the table; the access functions then find a
 * description by the object's dynamic type, pick a member by name and run the function stored
 * there. One mutex guards the table and is released before a stored function runs, so such a
 * function may use Reflection itself.
 */
#include "platform/entity/Reflection.h"

#include <map>
#include <mutex>

namespace Zamo {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<TypeInfo>, std::less<>> byName;
  std::map<std::type_index, std::shared_ptr<TypeInfo>> byType;
  std::vector<std::string> modules;
};

// Built on first use, so registrars running during static initialization find it ready whatever
// their order.
Registry& registry() {
  static auto* r = new Registry;  // lives until the process ends; modules may unload in any order
  return *r;
}

}  // namespace

AttrInfo const& TypeInfo::attribute(std::string_view name) const {
  for (auto const& a : attrs_) {
    if (a.name == name) return a;
  }
  throw NameException(name_ + " has no attribute '" + std::string(name) + "'");
}

OpInfo const& TypeInfo::operation(std::string_view name) const {
  for (auto const& o : ops_) {
    if (o.name == name) return o;
  }
  throw NameException(name_ + " has no operation '" + std::string(name) + "'");
}

FieldInfo const& TypeInfo::field(std::string_view name) const {
  for (auto const& f : fields_) {
    if (f.name == name) return f;
  }
  throw NameException(name_ + " has no field '" + std::string(name) + "'");
}

Pellix::Ptr<PtrInterface> TypeInfo::create(Args const& args) const {
  // entityType leaves create_ empty for a class constructible neither from a string nor without
  // arguments.
  if (!create_) throw NameException(name_ + " cannot be created by name");
  return create_(args);
}

std::string TypeInfo::print(std::any const& value) const {
  if (!print_) throw NameException(name_ + " is not a value type");
  return print_(value);
}

std::any TypeInfo::parse(std::string_view text) const {
  if (!parse_) throw NameException(name_ + " is not a value type");
  return parse_(text);
}

TypeInfo const& Reflection::type(std::string_view name) {
  if (auto const* t = findType(name)) return *t;
  throw NameException("no type named '" + std::string(name) + "'");
}

// The pointer is borrowed and outlives the lock; the registry's shared_ptr keeps the description
// alive while its entry stands.
TypeInfo const* Reflection::findType(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.get();
}

TypeInfo const* Reflection::typeOf(std::type_info const& t) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byType.find(std::type_index(t));
  return it == r.byType.end() ? nullptr : it->second.get();
}

std::vector<std::string> Reflection::typeNames() {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::string> names;
  for (auto const& [n, t] : r.byName) names.push_back(n);
  return names;
}

void Reflection::add(std::shared_ptr<TypeInfo> info) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Copy first, move second, since the move empties info. A repeated key replaces the earlier
  // entry.
  r.byType[info->type()] = info;
  r.byName[info->name()] = std::move(info);
}

std::string attributeText(PtrInterface const& obj, std::string_view attr) {
  // The match on dynamic type is exact: an unregistered derived class fails even when its base is
  // registered. The static_cast in the getters from attrInfo relies on this.
  auto const* t = Reflection::typeOf(typeid(obj));
  if (!t) throw NameException(obj.fwkType() + " is not registered");
  return t->attribute(attr).get(obj);
}

void attributeIs(PtrInterface& obj, std::string_view attr, std::string_view text) {
  auto const* t = Reflection::typeOf(typeid(obj));
  if (!t) throw NameException(obj.fwkType() + " is not registered");
  auto const& a = t->attribute(attr);
  if (a.readOnly || !a.set) throw NameException(t->name() + "::" + a.name + " is read-only");
  a.set(obj, text);
}

std::any call(PtrInterface& obj, std::string_view op, Args const& args) {
  auto const* t = Reflection::typeOf(typeid(obj));
  if (!t) throw NameException(obj.fwkType() + " is not registered");
  return t->operation(op).call(obj, args);
}

std::any attributeValue(PtrInterface const& obj, std::string_view attr) {
  auto const* t = Reflection::typeOf(typeid(obj));
  if (!t) throw NameException(obj.fwkType() + " is not registered");
  auto const& a = t->attribute(attr);
  // attrInfo sets value only for scalars and counters; a collection is read through attributeText.
  if (!a.value) throw NameException(t->name() + "::" + a.name + " holds no value");
  return a.value(obj);
}

namespace {
TypeInfo const& valueTypeOf(std::any const& value) {
  auto const* t = Reflection::typeOf(value.type());
  // Entity types are found by type too, so a print function is what marks a value type.
  if (!t || !t->isValue()) {
    throw NameException(std::string(value.type().name()) + " is not a registered value type");
  }
  return *t;
}
}  // namespace

std::string fieldText(std::any const& value, std::string_view field) {
  return valueTypeOf(value).field(field).get(value);
}

void fieldIs(std::any& value, std::string_view field, std::string_view text) {
  auto const& t = valueTypeOf(value);
  auto const& f = t.field(field);
  if (!f.set) throw NameException(t.name() + "::" + f.name + " is read-only");
  // Changes the value held inside the caller's std::any, not a copy.
  f.set(value, text);
}

Pellix::Ptr<PtrInterface> createByName(std::string_view type, Args const& args) {
  return Reflection::type(type).create(args);
}

Module::Module(char const* n, std::vector<std::shared_ptr<TypeInfo>> types) : name(n) {
  zamoModuleIs(n, std::move(types));
}

void zamoModuleIs(char const* name, std::vector<std::shared_ptr<TypeInfo>> types) {
  // add locks the mutex for each type and std::mutex is not recursive, so the lock below must
  // follow the loop. The name goes in last, so a listed module already has its types registered.
  for (auto& t : types) Reflection::add(std::move(t));
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules.emplace_back(name);
}

std::vector<std::string> zamoModules() {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.modules;
}

}  // namespace Zamo
