/*
 * Keeps the logic module's classes as lookup tables and builds script objects from them.
 * Registration fills a ScriptTypes through Add, and each ScriptClass then receives its methods and
 * constructors as type-erased functions. Later calls find a class by name or type object, pick a
 * method or constructor by argument count, and run the stored function, which unboxes the
 * arguments itself. A base class has to be registered before its subclasses, because lookups
 * follow the base pointers set at that time.
 */
#include "shell/host/script_types.h"

#include <stdexcept>

#include "shell/host/script_behaviour.h"

namespace ScriptHost {

// The base is initialised before typeName_, so the message is built while typeName still holds its
// text.
TypeInitializationError::TypeInitializationError(std::string typeName)
    : std::runtime_error("The type initializer for '" + typeName + "' threw an exception."),
      typeName_(std::move(typeName)) {}
TypeInitializationError::~TypeInitializationError() = default;

KeyNotFoundError::KeyNotFoundError(std::string key)
    : std::out_of_range("no script class \"" + key + "\" in the logic module"), key_(std::move(key)) {}
KeyNotFoundError::~KeyNotFoundError() = default;

ArgumentError::~ArgumentError() = default;
InvalidCastError::~InvalidCastError() = default;

// ---- ScriptObject ----

ScriptObject::~ScriptObject() = default;

// The cast is unchecked: carrier_ may hold nothing but a ScriptBehaviour, or null, which stays
// null.
ScriptBehaviour* ScriptObject::behaviour() const { return static_cast<ScriptBehaviour*>(carrier_.get()); }

engine::SceneObject* ScriptObject::sceneObject() const {
  engine::Component* c = carrier_.get();
  return c ? c->sceneObject() : nullptr;
}

engine::Transform* ScriptObject::transform() const {
  engine::Component* c = carrier_.get();
  return c ? c->transform() : nullptr;
}

// ---- ScriptClass ----

ScriptClass::ScriptClass(std::string fullName, const std::type_info& type)
    : fullName_(std::move(fullName)), type_(&type) {}
ScriptClass::~ScriptClass() = default;

// The count is part of the match, so a derived "Update" with 1 parameter does not hide a base
// "Update" with 0. Within one class the first one registered wins.
const ScriptMethod* ScriptClass::FindMethod(std::string_view name, int parameterCount) const {
  for (const ScriptClass* c = this; c; c = c->base_)
    for (const ScriptMethod& m : c->methods_)
      if (m.parameterCount == parameterCount && m.name == name) return &m;
  return nullptr;
}

// The walk starts at the base, so a class is not a subclass of itself.
bool ScriptClass::IsSubclassOf(const ScriptClass* other) const {
  for (const ScriptClass* c = base_; c; c = c->base_)
    if (c == other) return true;
  return false;
}

std::shared_ptr<ScriptObject> ScriptClass::CreateInstance(ScriptArgs args) const {
  auto it = constructors_.find(static_cast<int>(args.size()));
  if (it == constructors_.end())
    throw ArgumentError(fullName_ + " has no constructor with " + std::to_string(args.size()) + " parameters");
  std::shared_ptr<ScriptObject> object = it->second(args);
  // Set only after the constructor has returned, so GetScriptClass() is still null inside it.
  if (object) object->class_ = this;
  return object;
}

engine::Component* ScriptClass::AddComponentTo(engine::SceneObject& go) const {
  return componentFactory_ ? componentFactory_(go) : nullptr;
}

void ScriptClass::AddMethod(ScriptMethod method) {
  method.owner = this;
  methods_.push_back(std::move(method));
}

void ScriptClass::AddConstructor(int parameterCount, Constructor constructor) {
  // A second constructor with the same count replaces the first, even when its parameter types
  // differ.
  constructors_[parameterCount] = std::move(constructor);
}

// ---- ScriptTypes ----

ScriptTypes::ScriptTypes() : abi_(kAbiVersion) {}
ScriptTypes::~ScriptTypes() = default;

ScriptClass& ScriptTypes::Add(std::string fullName, const std::type_info& type) {
  if (fullName.empty()) throw std::invalid_argument("a script class needs a name");
  if (byName_.contains(fullName)) throw std::invalid_argument("script class " + fullName + " registered twice");
  auto cls = std::make_unique<ScriptClass>(fullName, type);
  ScriptClass& ref = *cls;
  byName_.emplace(std::move(fullName), cls.get());
  classes_.push_back(std::move(cls));
  // The reference survives later growth of classes_, since the vector moves only the owning
  // pointers.
  return ref;
}

const ScriptClass* ScriptTypes::Find(std::string_view fullName) const {
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

const ScriptClass* ScriptTypes::FindByType(const std::type_info& type) const {
  // The same object, not an equal name: each load of the module has type information of its
  // own, and an object of one load must never be driven by the methods of another.
  for (const auto& c : classes_)
    if (&c->cppType() == &type) return c.get();
  return nullptr;
}

std::vector<std::string> ScriptTypes::Names() const {
  std::vector<std::string> out;
  for (const auto& c : classes_) out.push_back(c->FullName());
  return out;
}

}  // namespace ScriptHost
