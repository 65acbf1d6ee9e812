// The host's one door into the logic module. LoadAssembly takes the module's bytes (a shared
// library) and its detached signature, checks the signature against the module-signing key,
// loads the bytes from memory into a fresh domain and lets the module register its types
// (ScriptTypes, filled by the module's entry function). From then on the host creates script
// objects by class name and calls script methods by class and method name.
//
// There is one current domain. Loading again replaces it: every lookup by name goes to the new
// module, whose statics start afresh; the old module stays mapped for good (tasks, listeners and
// objects may still run its code), and its objects keep working through their own classes.
//
// No domain (before the first LoadAssembly, or after Dispose or an empty load): every operation
// but IsInit, HasModule and Dispose raises TypeInitializationError naming "ScriptDomain". A
// domain whose module was refused or failed to load exists but holds no types: by-name calls
// find nothing and do nothing.
// Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "shell/host/script_api.h"
#include "shell/host/script_errors.h"
#include "shell/host/script_types.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API ScriptDomain {
 public:
  // Replaces the current domain by a new one holding the module of dllBytes (see
  // ModuleSignature for what the signature must be).
  //  - empty dllBytes: ArgumentError naming "dllBytes", and no domain afterwards;
  //  - a module that is refused (no key, an unsigned, wrongly signed or damaged module) or that
  //    cannot be loaded or registered: the error "加载程序集失败" with the reason is logged,
  //    nothing is raised, finish is not run, and the new domain holds no types;
  //  - otherwise finish (when given) runs once the types are registered.
  static void LoadAssembly(std::string_view dllBytes, std::string_view signature,
                           const std::function<void()>& finish = {});
  // Replaces the current domain by one over a logic module linked into this program instead of
  // loaded from bytes: entry fills its types as a loaded module's entry function does. For
  // programs that link the module's code (the page tests), so that they start the application's
  // own scenes. A failing entry is logged as a refused module is, and the domain holds no types.
  static void UseLinkedModule(ModuleEntry entry);
  // Forgets the current domain (its module stays loaded).
  static void Dispose();
  // A current domain exists (also one whose module failed to load).
  static bool IsInit();
  // A current domain exists and holds a loaded module.
  static bool HasModule();
  // The current domain's types; null without a domain.
  static const ScriptTypes* Current();

  // The class of that full name. KeyNotFoundError carrying the name when the module has none.
  static const ScriptClass* GetType(std::string_view fullName);
  static const ScriptClass* GetType(std::string_view ns, std::string_view className);
  // The current module's class registered for exactly this type (the calling module's own
  // type information), or null.
  static const ScriptClass* FindType(const std::type_info& type);

  // Runs the method on the instance (null for a static method) and returns its result boxed
  // (empty for none). A null method runs nothing and gives an empty result. Arguments that do
  // not fit: ArgumentError ("Parameter type mismatch"). Errors of the method reach the caller.
  static std::any Invoke(const ScriptMethod* method, ScriptObject* instance, ScriptArgs args = {});
  // The same, the result read as T: empty gives T{}; a result of another type InvalidCastError.
  template <class T>
  static T Invoke(const ScriptMethod* method, ScriptObject* instance, ScriptArgs args = {}) {
    return As<T>(Invoke(method, instance, std::move(args)));
  }
  // The method found by name and argument count on the class ns + "." + className (or on the
  // class className alone); nothing runs and the result is empty when either is missing.
  static std::any Invoke(std::string_view ns, std::string_view className, std::string_view method,
                         ScriptObject* instance, ScriptArgs args = {});
  static std::any Invoke(std::string_view className, std::string_view method, ScriptObject* instance,
                         ScriptArgs args = {});
  template <class T>
  static T Invoke(std::string_view ns, std::string_view className, std::string_view method, ScriptObject* instance,
                  ScriptArgs args = {}) {
    return As<T>(Invoke(ns, className, method, instance, std::move(args)));
  }
  template <class T>
  static T Invoke(std::string_view className, std::string_view method, ScriptObject* instance, ScriptArgs args = {}) {
    return As<T>(Invoke(className, method, instance, std::move(args)));
  }
  // The same, the result dropped.
  static void Call(std::string_view ns, std::string_view className, std::string_view method, ScriptObject* instance,
                   ScriptArgs args = {});
  static void Call(std::string_view className, std::string_view method, ScriptObject* instance, ScriptArgs args = {});
  static void Call(const ScriptMethod* method, ScriptObject* instance, ScriptArgs args = {});

  // A new object of the class made by its constructor with as many parameters as there are
  // arguments; null when the module has no class of that name.
  static std::shared_ptr<ScriptObject> Instantiate(std::string_view fullName, ScriptArgs args = {});
  static std::shared_ptr<ScriptObject> Instantiate(std::string_view ns, std::string_view className, ScriptArgs args);

 private:
  static std::string QualifiedName(std::string_view ns, std::string_view className);
  static std::any InvokeByName(const std::string& fullName, std::string_view method, ScriptObject* instance,
                               ScriptArgs args);
  template <class T>
  static T As(std::any result) {
    if (!result.has_value()) return T{};
    if (T* value = std::any_cast<T>(&result)) return std::move(*value);
    throw InvalidCastError(std::string("the call returned a ") + result.type().name() + " where a " + typeid(T).name() +
                           " was asked for");
  }
};

}  // namespace ScriptHost
