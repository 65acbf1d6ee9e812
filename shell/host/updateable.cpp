/*
 * Keeps one component on an object that outlives scene loads and runs routines on it, so Attach
 * must come before RunRoutine or CloseRoutine, which throw through Require while no live component
 * exists.
 */
#include "shell/host/updateable.h"

#include "engine/core/scene_object.h"
#include "foundation/host/process_state.h"
#include "shell/host/script_errors.h"

namespace ScriptHost {

engine::Ref<Updateable> Updateable::mSingleton;
const ProcessState::Kept<engine::Ref<Updateable>> Updateable::kept_{mSingleton};

Updateable* Updateable::Singleton() { return mSingleton.get(); }

void Updateable::Attach() {
  // The old object goes first, so the name and mSingleton both end up meaning the new one.
  if (engine::SceneObject* old = engine::SceneObject::Find(kObjectName)) engine::DestroyAtOnce(old);
  engine::SceneObject* go = engine::SceneObject::Create(kObjectName);
  mSingleton = go->AddComponent<Updateable>();
  engine::SurviveSceneLoads(go);
}

Updateable& Updateable::Require() {
  Updateable* u = mSingleton.get();
  if (!u) throw TypeInitializationError("Updateable");
  return *u;
}

engine::RoutineHandle Updateable::RunRoutine(engine::FrameRoutine routine) {
  return Require().StartRoutine(std::move(routine));
}

void Updateable::CloseRoutine(const engine::RoutineHandle& handle) { Require().StopRoutine(handle); }

}  // namespace ScriptHost
