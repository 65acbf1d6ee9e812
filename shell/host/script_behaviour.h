// The engine component that stands in for one object of a script class of the logic module.
// A carrier names its class by full name (Name, set in a scene or object template, or by
// AddScriptComponent) and owns one object of it. When the carrier wakes it makes the object with
// the class's default constructor (unless it was given one) and from then on passes the engine's
// callbacks on to the object's methods of the same name and parameter count: OnWake, OnActivate,
// Start, Update, OnFixedStep, OnDeactivate, OnTeardown, AfterUpdate, OnQuit,
// OnFocusChange(bool), OnPauseChange(bool), OnOutOfView, OnInView,
// OnDragEnd(PointerEvent&), OnDragStart(PointerEvent&). A class without a method for a
// callback makes that callback do nothing. OnWake reaches the object once, also when a
// script-component lookup woke the carrier early.
//
// A carrier naming a component class of the module adds that component to its own object when
// it wakes, and forwards nothing itself.
//
// Errors: a Name that the current module lacks raises KeyNotFoundError into the engine's
// callback (logged there); the carrier then stays empty. No current domain: the
// TypeInitializationError of ScriptDomain. Errors of script methods reach the engine's callback.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event_router.h"
#include "shell/host/script_api.h"
#include "shell/host/script_types.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API ScriptBehaviour : public engine::BehaviourComponent,
                                          public engine::IDragStartTarget,
                                          public engine::IDragEndTarget {
 public:
  ScriptBehaviour() = default;
  // A carrier of an object made elsewhere; Name becomes the object's class name.
  ScriptBehaviour(const ScriptTypes* domain, std::shared_ptr<ScriptObject> instance);
  // A copy names the same class and makes an object of its own when it wakes.
  ScriptBehaviour(const ScriptBehaviour& other);
  ScriptBehaviour& operator=(const ScriptBehaviour&) = delete;
  ~ScriptBehaviour() override;

  // Full name of the hosted class.
  std::string Name;
  // The hosted object, or null.
  const std::shared_ptr<ScriptObject>& ScriptInstance() const { return instance_; }
  // The types of the domain that made the object, or null.
  const ScriptTypes* Domain() const { return domain_; }
  // Hosts the object: it becomes the object's engine-side counterpart, and Name its class name.
  void SetScriptInstance(const ScriptTypes* domain, std::shared_ptr<ScriptObject> instance);
  // The component hosted for a component class, or null.
  engine::Component* hostedComponent() const { return hosted_.get(); }

  // Makes the hosted object (or component) when there is none and forwards OnWake, once.
  void EnsureCreated();

  // The object's own ToString when its class has one; otherwise the class's full name (the
  // carrier's Name while it hosts nothing).
  std::string ToString() const;

  void OnWake() override { EnsureCreated(); }
  void OnActivate() override;
  void Start() override;
  void Update() override;
  void OnFixedStep() override;
  void OnDeactivate() override;
  void OnTeardown() override;
  void AfterUpdate() override;
  void OnQuit() override;
  void OnFocusChange(bool hasFocus) override;
  void OnPauseChange(bool paused) override;
  void OnOutOfView() override;
  void OnInView() override;
  void OnDragEnd(engine::PointerEvent& e) override;
  void OnDragStart(engine::PointerEvent& e) override;

 private:
  // Runs the object's method of that name and argument count; the method found is kept in
  // cache. Nothing without an object; a missing method is looked up again next time.
  void Call(const ScriptMethod*& cache, const char* name, ScriptArgs args = {});

  std::shared_ptr<ScriptObject> instance_;
  const ScriptTypes* domain_ = nullptr;
  engine::Ref<engine::Component> hosted_;
  bool created_ = false;

  const ScriptMethod* mOnWake = nullptr;
  const ScriptMethod* mOnActivate = nullptr;
  const ScriptMethod* mStart = nullptr;
  const ScriptMethod* mUpdate = nullptr;
  const ScriptMethod* mOnFixedStep = nullptr;
  const ScriptMethod* mOnDeactivate = nullptr;
  const ScriptMethod* mOnTeardown = nullptr;
  const ScriptMethod* mAfterUpdate = nullptr;
  const ScriptMethod* mOnQuit = nullptr;
  const ScriptMethod* mOnFocusChange = nullptr;
  const ScriptMethod* mOnPauseChange = nullptr;
  const ScriptMethod* mOnOutOfView = nullptr;
  const ScriptMethod* mOnInView = nullptr;
  const ScriptMethod* mOnDragEnd = nullptr;
  const ScriptMethod* mOnDragStart = nullptr;
};

}  // namespace ScriptHost
