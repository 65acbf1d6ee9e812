/*
 * Attaches script objects to scene objects through carriers and finds them again by class. Both
 * functions can run script code, which may destroy the scene object, so they hold a Ref and test
 * it before going on.
 */
#include "shell/host/script_components.h"

#include "shell/host/script_behaviour.h"

namespace ScriptHost::detail {

ScriptObject* AttachScriptObject(engine::SceneObject& go, const ScriptClass& cls) {
  std::shared_ptr<ScriptObject> object = cls.CreateInstance();
  engine::Ref<engine::SceneObject> alive(&go);
  go.SetShown(false);
  if (!alive) return nullptr;
  // Added while go is inactive, so that the carrier does not wake before its object is set.
  auto* carrier = go.AddComponent<ScriptBehaviour>();
  carrier->SetScriptInstance(ScriptDomain::Current(), object);
  go.SetShown(true);
  return object.get();
}

ScriptObject* FindScriptObject(const engine::SceneObject& go, const ScriptClass& cls) {
  engine::Ref<const engine::SceneObject> alive(&go);
  for (ScriptBehaviour* c : go.GetComponents<ScriptBehaviour>()) {
    engine::Ref<ScriptBehaviour> carrier(c);
    if (!c->ScriptInstance()) c->EnsureCreated();
    if (!alive) return nullptr;
    if (!carrier) continue;
    const auto& object = c->ScriptInstance();
    // Classes are compared by address, so a class of the same name from an older domain does not
    // match.
    if (object && object->GetScriptClass() == &cls) return object.get();
  }
  return nullptr;
}

}  // namespace ScriptHost::detail
