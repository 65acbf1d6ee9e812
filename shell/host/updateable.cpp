#include "shell/host/updateable.h"

#include "engine/core/game_object.h"
#include "shell/host/script_errors.h"

namespace ScriptHost {

engine::Ref<Updateable> Updateable::mSingleton;

Updateable* Updateable::Singleton() { return mSingleton.get(); }

void Updateable::Attach() {
  if (engine::GameObject* old = engine::GameObject::Find(kObjectName)) engine::DestroyImmediate(old);
  engine::GameObject* go = engine::GameObject::Create(kObjectName);
  mSingleton = go->AddComponent<Updateable>();
  engine::DontDestroyOnLoad(go);
}

Updateable& Updateable::Require() {
  Updateable* u = mSingleton.get();
  if (!u) throw TypeInitializationError("Updateable");
  return *u;
}

engine::CoroutineHandle Updateable::RunRoutine(engine::Coroutine routine) {
  return Require().StartCoroutine(std::move(routine));
}

void Updateable::CloseRoutine(const engine::CoroutineHandle& handle) { Require().StopCoroutine(handle); }

}  // namespace ScriptHost
