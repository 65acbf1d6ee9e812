/*
 * Connects an engine component to one script object and passes engine callbacks to it by method
 * name and argument count. EnsureCreated makes the object on waking, unless SetScriptInstance
 * supplied one before. Each callback then goes through Call, which looks the method up once,
 * remembers the result in that callback's own slot and runs it through ScriptDomain.
 */
#include "shell/host/script_behaviour.h"

#include <functional>

#include "shell/host/script_domain.h"

namespace ScriptHost {

namespace {
// Marks a cache slot whose method the class does not have: classes never change, so the lookup
// is not repeated every frame.
const ScriptMethod kNoMethod{};
}  // namespace

ScriptBehaviour::ScriptBehaviour(const ScriptTypes* domain, std::shared_ptr<ScriptObject> instance) {
  SetScriptInstance(domain, std::move(instance));
}

// The members not named here keep their defaults, so the copy shares no object, has created_ false
// and starts with empty method slots.
ScriptBehaviour::ScriptBehaviour(const ScriptBehaviour& other) : BehaviourComponent(other), Name(other.Name) {}

ScriptBehaviour::~ScriptBehaviour() = default;

void ScriptBehaviour::SetScriptInstance(const ScriptTypes* domain, std::shared_ptr<ScriptObject> instance) {
  instance_ = std::move(instance);
  domain_ = domain;
  // A null instance leaves Name as it was, so EnsureCreated can still find the class by it.
  if (!instance_) return;
  instance_->carrier_ = this;
  if (const ScriptClass* cls = instance_->GetScriptClass()) Name = cls->FullName();
}

void ScriptBehaviour::EnsureCreated() {
  if (created_) return;
  // Set before anything is made, so that a nested call from the object's constructor or OnWake
  // returns at once. It also means that a creation that raises is not tried again.
  created_ = true;
  if (!instance_) {
    const ScriptClass* cls = ScriptDomain::GetType(Name);
    if (cls->IsComponentClass()) {
      // instance_ stays null on this path, so every later callback ends at the first test in Call.
      hosted_ = cls->AddComponentTo(*sceneObject());
      return;
    }
    SetScriptInstance(ScriptDomain::Current(), cls->CreateInstance());
  }
  Call(mOnWake, "OnWake");
}

// A slot has three states: null before the first lookup, &kNoMethod when the class lacks the
// method, otherwise the method itself. OnPauseChange passes one argument, so only a method with
// one parameter matches.
void ScriptBehaviour::Call(const ScriptMethod*& cache, const char* name, ScriptArgs args) {
  if (!instance_) return;
  if (!cache) {
    const ScriptClass* cls = instance_->GetScriptClass();
    const ScriptMethod* found = cls ? cls->FindMethod(name, static_cast<int>(args.size())) : nullptr;
    cache = found ? found : &kNoMethod;
  }
  ScriptDomain::Invoke(cache == &kNoMethod ? nullptr : cache, instance_.get(), std::move(args));
}

std::string ScriptBehaviour::ToString() const {
  const ScriptClass* cls = instance_ ? instance_->GetScriptClass() : nullptr;
  if (!cls) return Name;
  if (const ScriptMethod* own = cls->FindMethod("ToString", 0))
    return ScriptDomain::Invoke<std::string>(own, instance_.get());
  return cls->FullName();
}

void ScriptBehaviour::OnActivate() { Call(mOnActivate, "OnActivate"); }
void ScriptBehaviour::Start() { Call(mStart, "Start"); }
void ScriptBehaviour::Update() { Call(mUpdate, "Update"); }
void ScriptBehaviour::OnFixedStep() { Call(mOnFixedStep, "OnFixedStep"); }
void ScriptBehaviour::OnDeactivate() { Call(mOnDeactivate, "OnDeactivate"); }
void ScriptBehaviour::OnTeardown() { Call(mOnTeardown, "OnTeardown"); }
void ScriptBehaviour::AfterUpdate() { Call(mAfterUpdate, "AfterUpdate"); }
void ScriptBehaviour::OnQuit() { Call(mOnQuit, "OnQuit"); }
void ScriptBehaviour::OnFocusChange(bool hasFocus) { Call(mOnFocusChange, "OnFocusChange", {hasFocus}); }
void ScriptBehaviour::OnPauseChange(bool paused) { Call(mOnPauseChange, "OnPauseChange", {paused}); }
void ScriptBehaviour::OnOutOfView() { Call(mOnOutOfView, "OnOutOfView"); }
void ScriptBehaviour::OnInView() { Call(mOnInView, "OnInView"); }
// std::ref makes the argument refer to the engine's own event instead of a copy, so changes made
// by the script reach the caller.
void ScriptBehaviour::OnDragEnd(engine::PointerEvent& e) { Call(mOnDragEnd, "OnDragEnd", {std::ref(e)}); }
void ScriptBehaviour::OnDragStart(engine::PointerEvent& e) { Call(mOnDragStart, "OnDragStart", {std::ref(e)}); }

}  // namespace ScriptHost
