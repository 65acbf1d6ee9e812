// The types of the logic module as the host sees them. The module fills one ScriptTypes per load
// from its exported entry function (QUORIN_MODULE_ENTRY), by explicit calls:
//
//   void RegisterModuleTypes(ScriptHost::ScriptTypes& types) {
//     types.Class<ScriptHost::HUResources>("ScriptHost.HUResources")
//         .Static("Backup", &ScriptHost::HUResources::Backup);
//     types.Class<Probe>("Game.Probe").Method("Update", &Probe::Update);   // a script object
//     types.Component<ScriptHost::HotUpdate>("ScriptHost.HotUpdate");      // an engine component
//   }
//   QUORIN_MODULE_ENTRY(RegisterModuleTypes)
//
// A class is known by its full name (namespace, ".", class name). Its methods are found by name
// and parameter count, on the class or the nearest base class that has one, and called with
// boxed arguments (std::any) and a boxed result (empty for none). Three kinds of class:
//  - script objects: classes derived from ScriptObject, made by their registered constructors;
//    carried on scene objects by ScriptBehaviour, which forwards the engine callbacks to them
//    by method name;
//  - component classes: engine components of the module; a carrier naming one adds it to its
//    own scene object;
//  - static classes: only static methods (the asset-package registry).
// Classes, methods and constructors live as long as the process: the module is never unloaded,
// so objects of an older load keep working through their own class.
// Main thread only.
#pragma once

#include <any>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "shell/host/script_api.h"
#include "shell/host/script_errors.h"

namespace ScriptHost {

class ScriptBehaviour;
class ScriptClass;
class ScriptTypes;

// Arguments of a call, boxed, in parameter order. A reference parameter takes a
// std::reference_wrapper of its type (the callee then works on the caller's object); a pointer
// or shared-pointer parameter takes an empty box as null.
using ScriptArgs = std::vector<std::any>;

// Base of every object of a script class.
class QUORIN_SCRIPT_API ScriptObject {
 public:
  ScriptObject() = default;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
  virtual ~ScriptObject();

  // The class the object was made as; null for an object made outside its class.
  const ScriptClass* GetScriptClass() const { return class_; }
  // The carrier that hosts the object on a scene object (its engine-side counterpart), or null.
  ScriptBehaviour* behaviour() const;
  // The carrier's scene object and node, or null.
  engine::SceneObject* sceneObject() const;
  engine::Transform* transform() const;

 private:
  friend class ScriptClass;
  friend class ScriptBehaviour;
  const ScriptClass* class_ = nullptr;
  engine::Ref<engine::Component> carrier_;
};

struct ScriptMethod {
  using Body = std::function<std::any(ScriptObject* self, ScriptArgs& args)>;
  std::string name;
  int parameterCount = 0;
  bool isStatic = false;
  const ScriptClass* owner = nullptr;
  Body body;
};

class QUORIN_SCRIPT_API ScriptClass {
 public:
  using Constructor = std::function<std::shared_ptr<ScriptObject>(ScriptArgs& args)>;
  using ComponentFactory = std::function<engine::Component*(engine::SceneObject& go)>;

  ScriptClass(std::string fullName, const std::type_info& type);
  ~ScriptClass();
  ScriptClass(const ScriptClass&) = delete;
  ScriptClass& operator=(const ScriptClass&) = delete;

  const std::string& FullName() const { return fullName_; }
  const ScriptClass* BaseClass() const { return base_; }
  // The C++ type registered under this name, as the registering module sees it.
  const std::type_info& cppType() const { return *type_; }
  // The method of that name and parameter count on this class or its nearest base; null when
  // none has one.
  const ScriptMethod* FindMethod(std::string_view name, int parameterCount) const;
  bool IsSubclassOf(const ScriptClass* other) const;
  bool IsComponentClass() const { return static_cast<bool>(componentFactory_); }
  bool HasConstructor(int parameterCount) const { return constructors_.contains(parameterCount); }

  // A new object made by the constructor with as many parameters as there are arguments.
  // ArgumentError for a class without such a constructor and for arguments that do not fit;
  // errors of the constructor itself reach the caller.
  std::shared_ptr<ScriptObject> CreateInstance(ScriptArgs args = {}) const;
  // Component classes: adds a new component of the class to go (it wakes at once when go is
  // active) and returns it. Null for other classes.
  engine::Component* AddComponentTo(engine::SceneObject& go) const;

  // Used by the registration.
  void SetBase(const ScriptClass* base) { base_ = base; }
  void AddMethod(ScriptMethod method);
  void AddConstructor(int parameterCount, Constructor constructor);
  void SetComponentFactory(ComponentFactory factory) { componentFactory_ = std::move(factory); }

 private:
  std::string fullName_;
  const std::type_info* type_;
  const ScriptClass* base_ = nullptr;
  std::deque<ScriptMethod> methods_;  // stable addresses: carriers cache method handles
  std::map<int, Constructor> constructors_;
  ComponentFactory componentFactory_;
};

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// The argument as the parameter type A wants it; ArgumentError when the box holds another type.
template <class A>
std::remove_cvref_t<A>& Unbox(std::any& value) {
  using D = std::remove_cvref_t<A>;
  if (auto* p = std::any_cast<D>(&value)) return *p;
  if (auto* r = std::any_cast<std::reference_wrapper<D>>(&value)) return r->get();
  if constexpr (std::is_pointer_v<D> || IsSharedPtr<D>::value) {
    if (!value.has_value()) return value.emplace<D>();
  }
  throw ArgumentError("Parameter type mismatch");
}

// Calls f with the arguments unboxed for the parameter types in Tuple.
template <class Tuple, class F, std::size_t... I>
decltype(auto) CallUnboxed(F& f, ScriptArgs& args, std::index_sequence<I...>) {
  return f(std::forward<std::tuple_element_t<I, Tuple>>(Unbox<std::tuple_element_t<I, Tuple>>(args[I]))...);
}

// The same with the result boxed (empty for none).
template <class R, class Tuple, class F>
std::any ApplyBoxed(F& f, ScriptArgs& args) {
  constexpr auto indices = std::make_index_sequence<std::tuple_size_v<Tuple>>{};
  if constexpr (std::is_void_v<R>) {
    CallUnboxed<Tuple>(f, args, indices);
    return {};
  } else {
    return std::any(std::decay_t<R>(CallUnboxed<Tuple>(f, args, indices)));
  }
}

// The signature of a function pointer, a member function pointer or a lambda.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
  using Class = void;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
  using Class = C;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
  using Result = R;
  using Params = std::tuple<A...>;
  using Class = C;
};

}  // namespace detail

// Adds methods, constructors and the base class to one class being registered.
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(const ScriptTypes& types, ScriptClass& cls) : types_(types), cls_(cls) {}

  // The script base class of T, registered before T.
  template <class B>
  ClassBuilder& Base();

  // A constructor taking A...; the default constructor of a default-constructible script
  // object class is registered by Class itself.
  template <class... A>
  ClassBuilder& Constructor() {
    static_assert(std::is_base_of_v<ScriptObject, T>, "only script objects have constructors");
    cls_.AddConstructor(static_cast<int>(sizeof...(A)), [](ScriptArgs& args) -> std::shared_ptr<ScriptObject> {
      auto make = [](auto&&... a) { return std::make_shared<T>(std::forward<decltype(a)>(a)...); };
      return detail::CallUnboxed<std::tuple<A...>>(make, args, std::index_sequence_for<A...>{});
    });
    return *this;
  }

  // An instance method: a member function of T or of one of its bases.
  template <class M>
    requires std::is_member_function_pointer_v<M>
  ClassBuilder& Method(std::string name, M member) {
    using Sig = detail::Signature<M>;
    using C = typename Sig::Class;
    static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<ScriptObject, C>,
                  "instance methods belong to script objects");
    constexpr std::size_t n = std::tuple_size_v<typename Sig::Params>;
    Add(std::move(name), static_cast<int>(n), false, [member](ScriptObject* self, ScriptArgs& args) -> std::any {
      C* object = dynamic_cast<C*>(self);
      if (!object) throw ArgumentError("Parameter type mismatch: the instance is not of the method's class");
      auto call = [object, member](auto&&... a) -> decltype(auto) {
        return (object->*member)(std::forward<decltype(a)>(a)...);
      };
      return detail::ApplyBoxed<typename Sig::Result, typename Sig::Params>(call, args);
    });
    return *this;
  }

  // A static method: a function pointer or a lambda.
  template <class F>
  ClassBuilder& Static(std::string name, F function) {
    using Sig = detail::Signature<std::decay_t<F>>;
    constexpr std::size_t n = std::tuple_size_v<typename Sig::Params>;
    Add(std::move(name), static_cast<int>(n), true, [function](ScriptObject*, ScriptArgs& args) mutable -> std::any {
      return detail::ApplyBoxed<typename Sig::Result, typename Sig::Params>(function, args);
    });
    return *this;
  }

 private:
  void Add(std::string name, int count, bool isStatic, ScriptMethod::Body body) {
    ScriptMethod m;
    m.name = std::move(name);
    m.parameterCount = count;
    m.isStatic = isStatic;
    m.body = std::move(body);
    cls_.AddMethod(std::move(m));
  }
  const ScriptTypes& types_;
  ScriptClass& cls_;
};

// The classes of one load of the logic module, by full name.
class QUORIN_SCRIPT_API ScriptTypes {
 public:
  // Raised when the registration changes shape, so that a module built for another host is
  // refused instead of misread.
  static constexpr int kAbiVersion = 1;

  ScriptTypes();
  ~ScriptTypes();
  ScriptTypes(const ScriptTypes&) = delete;
  ScriptTypes& operator=(const ScriptTypes&) = delete;

  // The registration version of the host that made this registry.
  int abiVersion() const { return abi_; }

  // Registers the class T under fullName. Script objects that can be default-constructed get
  // their default constructor here. A name registered twice is refused (std::invalid_argument).
  template <class T>
  ClassBuilder<T> Class(std::string fullName) {
    ScriptClass& cls = Add(std::move(fullName), typeid(T));
    if constexpr (std::is_base_of_v<ScriptObject, T> && std::is_default_constructible_v<T>)
      cls.AddConstructor(0, [](ScriptArgs&) -> std::shared_ptr<ScriptObject> { return std::make_shared<T>(); });
    return ClassBuilder<T>(*this, cls);
  }

  // Registers the engine component class T under fullName.
  template <class T>
  void Component(std::string fullName) {
    static_assert(std::is_base_of_v<engine::Component, T>, "component classes are engine components");
    Add(std::move(fullName), typeid(T)).SetComponentFactory([](engine::SceneObject& go) -> engine::Component* {
      return go.AddComponent<T>();
    });
  }

  // The class of that full name, or null.
  const ScriptClass* Find(std::string_view fullName) const;
  // The class registered for exactly this type information object (the registering module's
  // own), or null: code of an older load never finds a class of a newer one.
  const ScriptClass* FindByType(const std::type_info& type) const;
  // The full names, in registration order.
  std::vector<std::string> Names() const;
  size_t size() const { return classes_.size(); }

 private:
  ScriptClass& Add(std::string fullName, const std::type_info& type);
  int abi_;
  std::vector<std::unique_ptr<ScriptClass>> classes_;
  std::map<std::string, ScriptClass*, std::less<>> byName_;
};

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T>, "the base class must be a base of the class");
  const ScriptClass* base = types_.FindByType(typeid(B));
  if (!base) throw std::invalid_argument(cls_.FullName() + ": its base class is not registered before it");
  cls_.SetBase(base);
  return *this;
}

// The name of the entry function every logic module exports.
inline constexpr const char* kModuleEntryName = "quorin_module_entry";
using ModuleEntry = int (*)(ScriptTypes* types);

// The body of a module's entry function: refuses a registry of another registration version,
// then lets registerTypes fill it. 0 on success; otherwise the reason is logged and the result
// is not 0.
inline int EnterModule(ScriptTypes* types, void (*registerTypes)(ScriptTypes&)) noexcept {
  try {
    if (!types || types->abiVersion() != ScriptTypes::kAbiVersion) {
      engine::EngineLog::LogError("logic module: built for another host (registration version " +
                              std::to_string(ScriptTypes::kAbiVersion) + ")");
      return 2;
    }
    registerTypes(*types);
    return 0;
  } catch (const std::exception& e) {
    engine::EngineLog::LogError(std::string("logic module: registering its types failed: ") + e.what());
  } catch (...) {
    engine::EngineLog::LogError("logic module: registering its types failed");
  }
  return 1;
}

}  // namespace ScriptHost

// Defines the module's one exported entry function; registerTypes fills the registry.
#define QUORIN_MODULE_ENTRY(registerTypes)                                                      \
  extern "C" __attribute__((visibility("default"))) int quorin_module_entry(                  \
      ::ScriptHost::ScriptTypes* types) {                                                       \
    return ::ScriptHost::EnterModule(types, registerTypes);                                     \
  }
