// Script components on scene objects, for the logic module's code: adding one and finding one by
// its class. T is either a script object class registered by the module (carried by a
// ScriptBehaviour) or an engine component class (plain engine operations).
//
//   auto* page = ScriptHost::AddScriptComponent<LoginPage>(go);  // awake and enabled already
//   auto* same = ScriptHost::GetScriptComponent<LoginPage>(go);
//
// A script class must be registered by the module the calling code belongs to (the current
// one): otherwise AddScriptComponent raises KeyNotFoundError and GetScriptComponent finds
// nothing. No current domain: TypeInitializationError. Main thread only.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "shell/host/script_api.h"
#include "shell/host/script_domain.h"

namespace ScriptHost {

namespace detail {
// Makes an object of the class, then deactivates go, adds a carrier hosting the object and
// activates go again, so that the object's OnWake and OnActivate have run (when go's parents are
// active) before this returns. go is active afterwards even when it was not before.
QUORIN_SCRIPT_API ScriptObject* AttachScriptObject(engine::SceneObject& go, const ScriptClass& cls);
// The object of exactly this class (not of a class derived from it) among go's carriers, in
// component order; a carrier that has not woken yet is woken first. Null when none.
QUORIN_SCRIPT_API ScriptObject* FindScriptObject(const engine::SceneObject& go, const ScriptClass& cls);
}  // namespace detail

template <class T>
T* AddScriptComponent(engine::SceneObject* go) {
  if (!go) throw ArgumentError("Value cannot be null. (Parameter 'sceneObject')");
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    return go->AddComponent<T>();
  } else {
    static_assert(std::is_base_of_v<ScriptObject, T>, "script components are script objects");
    const ScriptClass* cls = ScriptDomain::FindType(typeid(T));
    if (!cls) throw KeyNotFoundError(typeid(T).name());
    return dynamic_cast<T*>(detail::AttachScriptObject(*go, *cls));
  }
}

template <class T>
T* GetScriptComponent(const engine::SceneObject* go) {
  if (!go) return nullptr;
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    return go->GetComponent<T>();
  } else {
    static_assert(std::is_base_of_v<ScriptObject, T>, "script components are script objects");
    const ScriptClass* cls = ScriptDomain::FindType(typeid(T));
    return cls ? dynamic_cast<T*>(detail::FindScriptObject(*go, *cls)) : nullptr;
  }
}

// The same search on the scene object of a component.
template <class T>
T* GetScriptComponent(const engine::Component* component) {
  return component ? GetScriptComponent<T>(component->sceneObject()) : nullptr;
}

}  // namespace ScriptHost
