// The engine: owns every object, the scenes and the frame loop. One Engine is current at a
// time (the last one constructed); the static doors (Time, SceneDirector, SceneObject::Create,
// Destroy...) use it. Main thread only unless noted.
//
// A frame: the fixed steps that are due (0.02 s of game time each: pending Starts, then
// OnFixedStep), pending Starts, Update, the routines whose wait is over, AfterUpdate, the
// end-of-frame hooks in the order they were added, the destroys asked for during the frame,
// then a scene load asked for during the frame.
//
// Each of the three per-frame callbacks walks a list of its own that holds only the live
// components whose type overrides it, so a frame costs what the components that have work
// in it cost, however many others there are. A component that becomes live during a walk is
// called from the next one; one that stops being live, or is destroyed, is passed over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/engine_log.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

struct EngineOptions {
  // Null: a ManualClock, driven by Step.
  std::shared_ptr<IClock> clock;
  // Null: a ManualWallClock.
  std::shared_ptr<IWallClock> wallClock;
  // Frame length of Step on a manual clock.
  int64_t frameLengthMicros = 20000;
  // Frames per second of Run on a real clock.
  int framesPerSecond = 60;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; Get() must not be called without one.
  static Engine* Current();
  static Engine& Get();

  // Manual clock: advances the clock by ms and runs every frame that fits in it (whole frames
  // of the frame length; the rest is kept for the next call).
  void Step(int64_t ms);
  // Manual clock: runs n frames of the frame length.
  void StepFrames(int n);
  void SetFrameLength(int64_t ms) { options_.frameLengthMicros = ms * 1000; }
  int64_t frameLengthMillis() const { return options_.frameLengthMicros / 1000; }
  // Runs one frame at the clock's present time.
  void RunFrame();
  // Real clock: runs frames at the target rate until Quit; then delivers OnQuit and
  // shuts down. Returns the exit code given to Quit.
  int Run();
  // Ends Run after the current frame. Safe from any thread.
  void Quit(int exitCode = 0);
  bool quitRequested() const { return quit_.load(); }
  // OnQuit to every behaviour (Run does this itself).
  void DeliverQuit();
  // Destroys every object of every scene now, with OnDeactivate and OnTeardown (Run does this after
  // OnQuit). The destructor frees what is left without any callback.
  void Shutdown();

  // Work run at the end of every frame, after AfterUpdate and before the destroys. Exceptions
  // are logged and the next hook runs. Returns an id for RemoveEndOfFrameHook.
  int AddEndOfFrameHook(std::function<void()> hook);
  void RemoveEndOfFrameHook(int id);

  // Application focus and pause, delivered at once to every active behaviour.
  void SetApplicationFocus(bool hasFocus);
  void SetApplicationPause(bool paused);
  bool hasFocus() const { return focus_; }

  IClock& clock() const { return *clock_; }
  IWallClock& wallClock() const { return *wallClock_; }
  // The manual clocks, or null when real ones drive the engine.
  ManualClock* manualClock() const { return manualClock_; }
  ManualWallClock* manualWallClock() const { return manualWallClock_; }
  Input& input() const { return *input_; }

  bool inFrame() const { return inFrame_; }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  int objectCount() const { return static_cast<int>(objects_.size()); }
  // Every loaded scene: the active one first, then the one of the objects that survive scene loads.
  std::vector<Scene*> LoadedScenes() const;
  Scene* activeScene() const { return activeScene_; }
  Scene* survivorScene() const { return survivorScene_.get(); }

  // Building objects without waking them (templates, scene builders): while suspended, objects
  // that become active do not run OnWake/OnActivate; Wake runs them on an active tree afterwards,
  // and (once no suspension is left) on anything else that became active meanwhile (root
  // null: only that).
  void SuspendWake() { ++suspendWake_; }
  void ResumeWake() { --suspendWake_; }
  void Wake(SceneObject* root);

  // Exception from a callback: logged as "path: Type.Callback: what".
  static void LogCallbackError(const Component* c, const char* callback, std::exception_ptr e);

 private:
  friend class SceneObject;
  friend class Transform;
  friend class LifecycleComponent;
  friend class BehaviourComponent;
  friend class SceneDirector;
  friend class Time;
  friend void Destroy(SceneObject*);
  friend void Destroy(Component*);
  friend void DestroyAtOnce(SceneObject*);
  friend void DestroyAtOnce(Component*);
  friend SceneObject* Instantiate(const SceneObject*, Transform*);
  friend void SurviveSceneLoads(SceneObject*);

  static Engine* OwnerOf(const SceneObject* go) { return go->engine_; }
  void DestroyLater(SceneObject* go);
  void KeepOnLoad(SceneObject* go);
  SceneObject* Copy(const SceneObject* original, Transform* parent);
  SceneObject* NewObject(std::string name, bool rect);
  void AddRoot(SceneObject* go, Scene* scene);
  void RemoveRoot(SceneObject* go);
  void Attach(SceneObject* go, Component* c);
  void RefreshActive(SceneObject* go);
  void PropagateActive(SceneObject* go, bool parentActive);
  void WakeTree(SceneObject* root);
  void WakeComponent(LifecycleComponent* b);
  void ActivateComponent(LifecycleComponent* b);
  void DeactivateComponent(LifecycleComponent* b);
  void DestroyObjectNow(SceneObject* go);
  void DestroyComponentNow(Component* c);
  void ForgetComponent(Component* c);
  void ProcessDestroys();
  void RunPendingStarts();
  // Calls call on every enabled, active component of the list (started ones only when
  // startedOnly), as far as the list reached when the walk began.
  template <class F>
  void Walk(std::vector<LifecycleComponent*>& list, const char* what, bool startedOnly, F&& call);
  // Adds the component to the lists of the frame phases of its type (it has become live),
  // takes it out again (it has stopped being live), or forgets it (it is destroyed).
  void JoinPhases(LifecycleComponent* b);
  void LeavePhases(LifecycleComponent* b);
  void DropFromPhases(LifecycleComponent* b);
  // Between walks: closes the gaps of the lists once enough of a list is gaps.
  void CompactLists();
  void RunRoutines();
  // Copies original with its children under parent; made holds the copies, copies maps each
  // object and component of the original tree to its copy.
  SceneObject* CloneTree(const SceneObject* original, Transform* parent, std::unordered_set<const SceneObject*>& made,
                        std::unordered_map<const Object*, Object*>& copies);
  void RequestRoutineTicks(BehaviourComponent* m);

  struct PendingLoad {
    std::string scene;
    int64_t notBeforeFrame = 0;
    std::shared_ptr<LoadProgress> op;
  };
  void LoadSceneNow(const std::string& name);
  void ProcessSceneLoads();
  void RequestLoad(std::string name, std::shared_ptr<LoadProgress> op, int64_t notBefore);

  EngineOptions options_;
  std::shared_ptr<IClock> clock_;
  std::shared_ptr<IWallClock> wallClock_;
  ManualClock* manualClock_ = nullptr;
  ManualWallClock* manualWallClock_ = nullptr;
  std::unique_ptr<Input> input_;
  std::thread::id mainThread_;
  Engine* previous_ = nullptr;

  int64_t startMicros_ = 0;
  int64_t lastRealMicros_ = 0;
  int64_t timeMicros_ = 0;
  int64_t deltaMicros_ = 0;
  int64_t fixedTimeMicros_ = 0;
  int64_t pendingStepMicros_ = 0;
  int64_t frameCount_ = 0;
  bool inFrame_ = false;
  bool inFixedStep_ = false;
  bool focus_ = true;
  std::atomic<bool> quit_{false};
  std::atomic<int> exitCode_{0};
  int suspendWake_ = 0;

  std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> objects_;
  // Every lifecycle component in the order it was attached (null: destroyed), for the rare
  // callbacks that reach all of them (focus, pause, quit).
  std::vector<LifecycleComponent*> behaviours_;
  size_t deadComponentSlots_ = 0;
  // Per frame phase: the live components whose type takes part in it, in the order they became
  // live. An entry whose component was destroyed is null and one whose component stopped
  // being live stays (it is skipped, and taken again should the component become live before
  // the list is compacted); `gaps` counts both.
  struct PhaseList {
    std::vector<LifecycleComponent*> members;
    size_t gaps = 0;
  };
  std::array<PhaseList, kFramePhaseCount> phaseLists_;
  int iterating_ = 0;  // walks running; the lists are compacted only between them
  std::vector<Ref<LifecycleComponent>> pendingStarts_;
  std::vector<Ref<SceneObject>> activatedWhileSuspended_;
  std::vector<Ref<BehaviourComponent>> routineOwners_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;

  // Each hook stays where it is while the hooks run, so that one can run in place however the
  // list changes meanwhile: one removed during the frame is only marked, and goes after it.
  struct Hook {
    int id;
    std::function<void()> fn;
    bool removed = false;
  };
  std::vector<std::unique_ptr<Hook>> hooks_;
  int lastHookId_ = 0;

  std::unordered_map<std::string, SceneDirector::Builder> sceneBuilders_;
  std::unique_ptr<Scene> scene_;
  Scene* activeScene_ = nullptr;
  std::unique_ptr<Scene> survivorScene_;
  std::vector<PendingLoad> pendingLoads_;
  bool loadingScene_ = false;
  static constexpr int kUnloadRounds = 8;
  Event<const Scene&> sceneUnloaded_;
  Event<const Scene&> sceneLoaded_;
};

}  // namespace engine
