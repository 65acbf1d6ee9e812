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

ScriptBehaviour::ScriptBehaviour(const ScriptBehaviour& other) : MonoBehaviour(other), Name(other.Name) {}

ScriptBehaviour::~ScriptBehaviour() = default;

void ScriptBehaviour::SetScriptInstance(const ScriptTypes* domain, std::shared_ptr<ScriptObject> instance) {
  instance_ = std::move(instance);
  domain_ = domain;
  if (!instance_) return;
  instance_->carrier_ = this;
  if (const ScriptClass* cls = instance_->GetScriptClass()) Name = cls->FullName();
}

void ScriptBehaviour::EnsureCreated() {
  if (created_) return;
  created_ = true;
  if (!instance_) {
    const ScriptClass* cls = ScriptDomain::GetType(Name);
    if (cls->IsComponentClass()) {
      hosted_ = cls->AddComponentTo(*gameObject());
      return;
    }
    SetScriptInstance(ScriptDomain::Current(), cls->CreateInstance());
  }
  Call(mAwake, "Awake");
}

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

void ScriptBehaviour::OnEnable() { Call(mOnEnable, "OnEnable"); }
void ScriptBehaviour::Start() { Call(mStart, "Start"); }
void ScriptBehaviour::Update() { Call(mUpdate, "Update"); }
void ScriptBehaviour::FixedUpdate() { Call(mFixedUpdate, "FixedUpdate"); }
void ScriptBehaviour::OnDisable() { Call(mOnDisable, "OnDisable"); }
void ScriptBehaviour::OnDestroy() { Call(mOnDestroy, "OnDestroy"); }
void ScriptBehaviour::LateUpdate() { Call(mLateUpdate, "LateUpdate"); }
void ScriptBehaviour::OnApplicationQuit() { Call(mOnApplicationQuit, "OnApplicationQuit"); }
void ScriptBehaviour::OnApplicationFocus(bool hasFocus) { Call(mOnApplicationFocus, "OnApplicationFocus", {hasFocus}); }
void ScriptBehaviour::OnApplicationPause(bool paused) { Call(mOnApplicationPause, "OnApplicationPause", {paused}); }
void ScriptBehaviour::OnBecameInvisible() { Call(mOnBecameInvisible, "OnBecameInvisible"); }
void ScriptBehaviour::OnBecameVisible() { Call(mOnBecameVisible, "OnBecameVisible"); }
void ScriptBehaviour::OnEndDrag(engine::PointerEventData& e) { Call(mOnEndDrag, "OnEndDrag", {std::ref(e)}); }
void ScriptBehaviour::OnBeginDrag(engine::PointerEventData& e) { Call(mOnBeginDrag, "OnBeginDrag", {std::ref(e)}); }

}  // namespace ScriptHost
