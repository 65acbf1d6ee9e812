/*
 * Owns the scene objects, calls their components' lifecycle callbacks and runs the frame loop.
 * RunFrame advances time, then runs starts, fixed steps, updates, routines, late updates and
 * end-of-frame hooks, and only then the queued destroys and scene loads. Callbacks may create,
 * hide or destroy nearly anything, so code that calls them holds weak handles and tests them again
 * afterwards. The component lists are only nulled or appended to during a walk, and CompactLists
 * closes the gaps between walks. Copy puts off waking until the new tree is complete.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "engine/core/engine_log.h"
#include "engine/core/input.h"
#include "engine/core/time.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Runs one callback and logs what it throws, so that a failing component does not stop the
// caller's work on the others.
template <class F>
void Guarded(const Component* c, const char* what, F&& f) {
  Ref<const Component> alive(c);  // the callback may destroy its own component, then throw
  try {
    f();
  } catch (...) {
    Engine::LogCallbackError(alive.get(), what, std::current_exception());
  }
}

// Weak handles: a callback may destroy a sibling component while the caller walks the list.
std::vector<Ref<LifecycleComponent>> LifecycleComponentsOf(SceneObject* go) {
  std::vector<Ref<LifecycleComponent>> out;
  for (Component* c : go->GetComponents())
    if (auto* b = dynamic_cast<LifecycleComponent*>(c)) out.push_back(b);
  return out;
}

// The given clock, or a new manual one; manual points at it when it is manual.
template <class Manual, class Base>
std::shared_ptr<Base> GivenOrManual(std::shared_ptr<Base> given, Manual*& manual) {
  if (!given) {
    auto made = std::make_shared<Manual>();
    manual = made.get();
    return made;
  }
  // Stays null for a clock that is not manual; Step and Run test the pointer to tell which kind
  // they have.
  manual = dynamic_cast<Manual*>(given.get());
  return given;
}

// Lists a parent before its children. The pointers are plain, so a caller that runs callbacks
// while using the list must wrap them in handles first.
void CollectTree(SceneObject* go, std::vector<SceneObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform()->children()) CollectTree(child->sceneObject(), out);
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  clock_ = GivenOrManual(options_.clock, manualClock_);
  wallClock_ = GivenOrManual(options_.wallClock, manualWallClock_);
  input_ = std::make_unique<Input>();
  mainThread_ = std::this_thread::get_id();
  // RunFrame subtracts this, so engine time starts at zero whatever the clock reads.
  startMicros_ = clock_->NowMicros();
  scene_ = std::make_unique<Scene>();
  scene_->name_ = "unnamed";
  scene_->loaded_ = true;
  activeScene_ = scene_.get();
  survivorScene_ = std::make_unique<Scene>();
  survivorScene_->name_ = "kept across scenes";
  survivorScene_->loaded_ = true;
  // Engines nest: a new one becomes current and its destructor gives the place back to the one
  // before.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Tear down without callbacks: handles turn null, components are freed.
  for (auto& [ptr, go] : objects_) {
    for (Component* c : go->GetComponents()) c->Kill();
    go->Kill();
  }
  objects_.clear();
  // An engine that is not the current one leaves the current one in place.
  if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() { return g_current; }
// Needs a living engine; Current is the call to use where there may be none.
Engine& Engine::Get() { return *g_current; }

// The component may be null when its own callback destroyed it before throwing; the parts of the
// message that need it then read "?".
void Engine::LogCallbackError(const Component* c, const char* callback, std::exception_ptr e) {
  std::string where = c && c->sceneObject() ? c->sceneObject()->Path() : std::string("?");
  EngineLog::LogException(where + ": " + (c ? c->TypeName() : std::string("?")) + "." + callback, e);
}

// ---- objects ----

SceneObject* Engine::NewObject(std::string name, bool rect) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
  SceneObject* go = owned.get();
  go->engine_ = this;
  std::unique_ptr<Transform> t = rect ? std::make_unique<RectNode>() : std::make_unique<Transform>();
  t->sceneObject_ = go;
  // The cloner remembers the concrete type, so CloneTree can copy a component it knows only by its
  // base.
  t->cloner_ = rect ? detail::ClonerFor<RectNode>() : detail::ClonerFor<Transform>();
  // The transform is the first component of an object; CloneTree relies on finding it at the
  // front.
  go->components_.push_back(std::move(t));
  objects_.emplace(go, std::move(owned));
  AddRoot(go, activeScene_);
  // Set directly: a new root has no parent to hide it and no lifecycle components to wake.
  go->shownInTree_ = true;
  return go;
}

void Engine::AddRoot(SceneObject* go, Scene* scene) {
  go->scene_ = scene;
  scene->roots_.push_back(go);
}

void Engine::RemoveRoot(SceneObject* go) {
  if (!go->scene_) return;
  std::erase(go->scene_->roots_, go);
}

// Takes a component into the engine's lists and wakes it if its object is shown. While waking is
// suspended the object is queued instead, and Wake reaches the component later.
void Engine::Attach(SceneObject* go, Component* c) {
  c->sceneObject_ = go;
  auto* b = dynamic_cast<LifecycleComponent*>(c);
  if (!b) return;
  b->listIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(b);
  if (!go->shownInTree_) return;
  if (suspendWake_ == 0) WakeComponent(b);
  else activatedWhileSuspended_.push_back(go);
}

// OnWake runs once in a component's life, at the first time its object is shown, even if the
// component is disabled; OnActivate follows only if it is enabled.
void Engine::WakeComponent(LifecycleComponent* b) {
  Ref<LifecycleComponent> alive(b);
  if (!b->awoken_) {
    // Set before the call, so a callback that hides and shows its object again does not run OnWake
    // twice.
    b->awoken_ = true;
    Guarded(b, "OnWake", [&] { b->OnWake(); });
    // OnWake may have destroyed the component or hidden its object; it must not be activated then.
    if (!alive || !b->sceneObject()->shownInTree_) return;
  }
  if (b->enabled_) ActivateComponent(b);
}

void Engine::ActivateComponent(LifecycleComponent* b) {
  if (b->enabledState_ || b->destroyCalled_) return;
  // The state and the phase lists are brought up to date before the callback, so an OnActivate
  // that disables its own component finds something consistent to undo.
  b->enabledState_ = true;
  JoinPhases(b);
  // A component switched off and on before its first Start is queued twice; RunPendingStarts skips
  // the second entry because started_ is set by then.
  if (!b->started_) pendingStarts_.push_back(b);
  Guarded(b, "OnActivate", [&] { b->OnActivate(); });
}

void Engine::DeactivateComponent(LifecycleComponent* b) {
  if (!b->enabledState_) return;
  b->enabledState_ = false;
  LeavePhases(b);
  Guarded(b, "OnDeactivate", [&] { b->OnDeactivate(); });
}

// Gives the component an entry in the list of each phase named by its framePhases_ bits. A slot of
// -1 means it has no entry.
void Engine::JoinPhases(LifecycleComponent* b) {
  for (int p = 0; p < kFramePhaseCount; ++p) {
    if (!(b->framePhases_ & PhaseBit(static_cast<FramePhase>(p)))) continue;
    PhaseList& list = phaseLists_[p];
    int& slot = b->phaseSlots_[p];
    if (slot >= 0) {
      // Its entry from before is still there. Taken again only between walks: during one, the
      // component joins at the end like any other, so it waits for the next walk wherever its
      // old entry stood.
      if (iterating_ == 0) {
        --list.gaps;
        continue;
      }
      // LeavePhases has counted this entry as a gap already, so the count stays as it is while the
      // component moves to the end.
      list.members[slot] = nullptr;  // still a gap
    }
    slot = static_cast<int>(list.members.size());
    list.members.push_back(b);
  }
}

// The entries stay where they are and are only counted as gaps: a walk skips them by
// enabledState_, and switching a component off and on between walks keeps its place in the order.
void Engine::LeavePhases(LifecycleComponent* b) {
  for (int p = 0; p < kFramePhaseCount; ++p)
    if (b->phaseSlots_[p] >= 0) ++phaseLists_[p].gaps;
}

void Engine::DropFromPhases(LifecycleComponent* b) {
  for (int p = 0; p < kFramePhaseCount; ++p) {
    int& slot = b->phaseSlots_[p];
    if (slot < 0) continue;
    PhaseList& list = phaseLists_[p];
    // LeavePhases can leave the pointer because the component lives on; here it is about to be
    // freed, so the entry must be nulled.
    list.members[slot] = nullptr;
    if (b->enabledState_) ++list.gaps;  // a component that is not live counts as a gap already
    slot = -1;
  }
}

// To be called after a change of parent or of the object's own switch; a root counts as having a
// shown parent.
void Engine::RefreshActive(SceneObject* go) {
  Transform* p = go->transform()->parent();
  PropagateActive(go, p ? p->sceneObject()->shownInTree_ : true);
}

void Engine::PropagateActive(SceneObject* go, bool parentActive) {
  bool now = parentActive && go->ownShown_ && !go->destroying_;
  // Children depend on this object only through its shown state, so if that has not changed
  // nothing below it has to change either.
  if (now == go->shownInTree_) return;
  go->shownInTree_ = now;
  Ref<SceneObject> alive(go);
  // Only waking is put off while suspended; hiding takes effect at once, callbacks included.
  if (suspendWake_ > 0 && now) activatedWhileSuspended_.push_back(go);
  if (suspendWake_ == 0 || !now) {
    for (const Ref<LifecycleComponent>& keep : LifecycleComponentsOf(go)) {
      if (!alive || go->shownInTree_ != now) return;  // a callback changed it again
      LifecycleComponent* b = keep.get();
      if (!b) continue;
      if (now) {
        WakeComponent(b);
      } else {
        if (auto* m = dynamic_cast<BehaviourComponent*>(b)) m->StopAllRoutines();
        // Stopping the routines may have destroyed the component, so the handle is tested again.
        if (keep) DeactivateComponent(b);
      }
    }
  }
  if (!alive || go->shownInTree_ != now) return;
  // Handles again, since the callbacks of one child may destroy or move its siblings.
  std::vector<Ref<SceneObject>> children;
  for (Transform* t : go->transform()->children()) children.push_back(t->sceneObject());
  for (auto& child : children)
    if (child) PropagateActive(child.get(), go->shownInTree_);
}

// Wakes a tree and then what was queued while waking was suspended. Inside a nested suspension the
// queue is left to the outermost caller.
void Engine::Wake(SceneObject* root) {
  if (root) WakeTree(root);
  if (suspendWake_ > 0) return;
  while (!activatedWhileSuspended_.empty()) {
    // Moved out first because callbacks may queue more objects; the loop goes on until none are
    // added.
    auto left = std::move(activatedWhileSuspended_);
    activatedWhileSuspended_.clear();
    for (auto& go : left)
      if (go) WakeTree(go.get());
  }
}

void Engine::WakeTree(SceneObject* root) {
  Ref<SceneObject> alive(root);
  if (!root->shownInTree_) return;
  for (const Ref<LifecycleComponent>& keep : LifecycleComponentsOf(root)) {
    if (!alive || !root->shownInTree_) return;
    LifecycleComponent* b = keep.get();
    if (!b) continue;
    // Passes over components that are awake and in the right state. An object can be reached both
    // through its parent and through its own queue entry, and the second visit then does nothing.
    if (!b->awoken_ || (b->enabled_ && !b->enabledState_)) WakeComponent(b);
  }
  if (!alive) return;
  std::vector<Ref<SceneObject>> children;
  for (Transform* t : root->transform()->children()) children.push_back(t->sceneObject());
  for (auto& child : children)
    if (child) WakeTree(child.get());
}

void Engine::ForgetComponent(Component* c) {
  if (auto* b = dynamic_cast<LifecycleComponent*>(c); b && b->listIndex_ >= 0) {
    // Nulled rather than erased: erasing would shift the other components' listIndex_ and upset a
    // walk in progress.
    behaviours_[b->listIndex_] = nullptr;
    b->listIndex_ = -1;
    ++deadComponentSlots_;
    DropFromPhases(b);
  }
  c->Kill();
}

// Works in passes over the whole tree: deactivate, tear down, unlink, free. In OnTeardown a
// component thus finds the others in the tree deactivated but not yet freed by this call.
void Engine::DestroyObjectNow(SceneObject* go) {
  if (go->destroying_) return;
  Ref<SceneObject> alive(go);
  std::vector<SceneObject*> tree;
  CollectTree(go, tree);
  std::vector<Ref<SceneObject>> refs(tree.begin(), tree.end());
  // Marked before any callback, so a destroy of the same objects from within one returns at once
  // and PropagateActive cannot show them again.
  for (SceneObject* o : tree) o->destroying_ = true;
  for (auto& o : refs) {
    if (!o) continue;
    for (const Ref<LifecycleComponent>& keep : LifecycleComponentsOf(o.get())) {
      LifecycleComponent* b = keep.get();
      if (!b) continue;
      if (auto* m = dynamic_cast<BehaviourComponent*>(b)) m->StopAllRoutines();
      if (keep) DeactivateComponent(b);
    }
    if (o) o->shownInTree_ = false;
  }
  for (auto& o : refs) {
    if (!o) continue;
    for (const Ref<LifecycleComponent>& keep : LifecycleComponentsOf(o.get())) {
      LifecycleComponent* b = keep.get();
      // A component that never woke gets no OnTeardown, and destroyCalled_ keeps a second one
      // away.
      if (b && b->awoken_ && !b->destroyCalled_) {
        b->destroyCalled_ = true;
        Guarded(b, "OnTeardown", [&] { b->OnTeardown(); });
      }
    }
  }
  // A callback may have destroyed a parent of this object, and this tree with it.
  if (!alive) return;
  Transform* t = go->transform();
  if (Transform* p = t->parent_) {
    std::erase(p->children_, t);
    t->parent_ = nullptr;
  } else {
    RemoveRoot(go);
  }
  // The tree again: callbacks may have added children.
  tree.clear();
  CollectTree(go, tree);
  for (SceneObject* o : tree) {
    for (Component* c : o->GetComponents()) ForgetComponent(c);
    o->Kill();
  }
  // Objects are freed only after all handles into the tree have been killed; objects_ holds the
  // ownership, so erasing here deletes them.
  for (SceneObject* o : tree) objects_.erase(o);
}

void Engine::DestroyComponentNow(Component* c) {
  // The hierarchy runs through the transforms, so an object cannot go on without its own.
  if (dynamic_cast<Transform*>(c)) {
    EngineLog::LogError("a transform is destroyed only with its object: " + c->sceneObject()->Path());
    return;
  }
  Ref<Component> alive(c);
  if (auto* b = dynamic_cast<LifecycleComponent*>(c)) {
    if (auto* m = dynamic_cast<BehaviourComponent*>(b)) m->StopAllRoutines();
    DeactivateComponent(b);
    if (alive && b->awoken_ && !b->destroyCalled_) {
      b->destroyCalled_ = true;
      Guarded(b, "OnTeardown", [&] { b->OnTeardown(); });
    }
  }
  // Any of the callbacks above may have destroyed the component or its object already.
  if (!alive) return;
  SceneObject* go = c->sceneObject();
  // The engine's lists must let go of the component before the erase below frees it.
  ForgetComponent(c);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::ProcessDestroys() {
  // Destroys asked for by OnTeardown run in the same pass.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& c : components)
      if (c) DestroyComponentNow(c.get());
    // Taken only after the components are done, so objects their teardown asked to destroy go in
    // this round.
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& o : objects)
      if (o) DestroyObjectNow(o.get());
  }
  CompactLists();
}

void Engine::CompactLists() {
  // A walk goes by index up to a size read at its start, so the lists must not shrink under it.
  if (iterating_ > 0) return;
  // A list is compacted once a quarter of it is gaps: the cost of closing them is then paid
  // for by the walks they made longer, and a list never grows beyond a third over its size.
  if (deadComponentSlots_ > 0 && deadComponentSlots_ * 4 >= behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<int>(i);
    deadComponentSlots_ = 0;
  }
  for (int p = 0; p < kFramePhaseCount; ++p) {
    PhaseList& list = phaseLists_[p];
    if (list.gaps == 0 || list.gaps * 4 < list.members.size()) continue;
    size_t kept = 0;
    for (LifecycleComponent* b : list.members) {
      if (!b) continue;
      if (!b->enabledState_) {
        // A component that is switched off loses its entry here; with -1 JoinPhases appends it
        // anew when it comes back.
        b->phaseSlots_[p] = -1;
        continue;
      }
      b->phaseSlots_[p] = static_cast<int>(kept);
      // Entries move only towards the front, so the list is packed in place and keeps its order.
      list.members[kept++] = b;
    }
    list.members.resize(kept);
    list.gaps = 0;
  }
}

SceneObject* Engine::CloneTree(const SceneObject* original, Transform* parent,
                              std::unordered_set<const SceneObject*>& made,
                              std::unordered_map<const Object*, Object*>& copies) {
  SceneObject* copy = NewObject(original->name, false);
  copy->tag = original->tag;
  copy->layer = original->layer;
  copy->ownShown_ = original->ownShown_;
  // The transform: replaced by a copy of the original's.
  {
    const Component* src = original->components_.front().get();
    auto t = src->cloner_(*src);
    t->sceneObject_ = copy;
    t->cloner_ = src->cloner_;
    // Killed before it is replaced, so handles to the plain transform turn null instead of
    // pointing at freed memory.
    copy->components_.front()->Kill();
    copy->components_.front() = std::move(t);
    copies[src] = copy->components_.front().get();
  }
  // The parent is set before the components are added, so RefreshActive can work out whether the
  // copy is shown and AddComponent finds that settled.
  copy->transform()->AttachTo(parent, false);
  RefreshActive(copy);
  for (size_t i = 1; i < original->components_.size(); ++i) {
    const Component* src = original->components_[i].get();
    if (!src->cloner_) {
      EngineLog::LogError("Instantiate " + original->Path() + ": " + src->TypeName() +
                      " cannot be copied and is left out");
      continue;
    }
    copies[src] = copy->AddComponent(src->cloner_(*src), src->cloner_);
  }
  // Recorded before the children are visited, so the loop below recognises this copy if it now
  // stands among them.
  made.insert(copy);
  copies[original] = copy;
  // Copying an object under itself (or under one of its children) must not copy the copy.
  const std::vector<Transform*> children = original->transform()->children();
  for (Transform* child : children)
    if (!made.contains(child->sceneObject())) CloneTree(child->sceneObject(), copy->transform(), made, copies);
  return copy;
}

// ---- frame loop ----

void Engine::RunPendingStarts() {
  // Repeats until no starts are left, since a Start may activate further components; those start
  // in this same call.
  while (!pendingStarts_.empty()) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : batch) {
      LifecycleComponent* b = r.get();
      // One switched off before its turn is dropped here and queued again by ActivateComponent
      // when it returns.
      if (!b || b->started_ || !b->enabledState_) continue;
      b->started_ = true;
      Guarded(b, "Start", [&] { b->Start(); });
    }
  }
}

template <class F>
void Engine::Walk(std::vector<LifecycleComponent*>& list, const char* what, bool startedOnly, F&& call) {
  ++iterating_;
  // Lowers the count on every way out; were it left raised, CompactLists would never run again.
  struct Done {
    int& n;
    ~Done() { --n; }
  } done{iterating_};
  // No counted handle per call: entries are only nulled (a destroyed component's) or appended
  // while a walk runs, so the entry tells whether the component still lives. Components that
  // join meanwhile wait for the next walk.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index each time, as a component joining during the walk may make the vector move its
    // storage.
    LifecycleComponent* b = list[i];
    // A component activated during the walk's frame but not yet started is passed over by the
    // phases that ask for started ones.
    if (!b || !b->enabledState_ || (startedOnly && !b->started_)) continue;
    try {
      call(b);
    } catch (...) {
      // The callback may have destroyed its own component before it threw.
      LogCallbackError(list[i] == b ? b : nullptr, what, std::current_exception());
    }
  }
}

void Engine::RequestRoutineTicks(BehaviourComponent* m) {
  // The flag keeps an owner in the list once, so its routines are not ticked twice in a frame.
  if (m->inRoutineList_) return;
  m->inRoutineList_ = true;
  routineOwners_.push_back(m);
}

void Engine::RunRoutines() {
  // Owners that join while routines run are past this count and get their first tick in the next
  // frame.
  size_t n = routineOwners_.size();
  for (size_t i = 0; i < n; ++i) {
    BehaviourComponent* m = routineOwners_[i].get();
    if (m) m->TickRoutines(frameCount_);
  }
  std::erase_if(routineOwners_, [](const Ref<BehaviourComponent>& r) {
    BehaviourComponent* m = r.get();
    // Cleared along with the removal, so the next RequestRoutineTicks can add the owner again.
    if (m && m->routines_.empty()) m->inRoutineList_ = false;
    return !m || m->routines_.empty();
  });
}

void Engine::RunFrame() {
  if (inFrame_) {
    EngineLog::LogError("RunFrame called inside a frame");
    return;
  }
  inFrame_ = true;
  ++frameCount_;
  int64_t real = clock_->NowMicros() - startMicros_;
  // A clock that went back gives zero, and a long stall is cut to the maximum. The time cut off is
  // lost to the engine, since the real time is stored in full below.
  int64_t delta = std::clamp<int64_t>(real - lastRealMicros_, 0, Time::kMaximumDeltaMicros);
  lastRealMicros_ = real;
  deltaMicros_ = delta;
  timeMicros_ += delta;
  input_->BeginFrame();

  RunPendingStarts();
  // Catches up in whole steps and carries the rest over. If a step were 20000 and the time 50000
  // with none run yet, two steps would run, and the remaining 10000 would count towards the next
  // frame.
  while (fixedTimeMicros_ + Time::kFixedStepMicros <= timeMicros_) {
    fixedTimeMicros_ += Time::kFixedStepMicros;
    inFixedStep_ = true;
    // Components activated by the step before get their Start in time for this one.
    RunPendingStarts();
    Walk(phaseLists_[static_cast<int>(FramePhase::FixedStep)].members, "OnFixedStep", true,
         [](LifecycleComponent* b) { b->OnFixedStep(); });
    inFixedStep_ = false;
  }
  RunPendingStarts();
  Walk(phaseLists_[static_cast<int>(FramePhase::Update)].members, "Update", true,
       [](LifecycleComponent* b) { b->Update(); });
  // Routines run after Update and before AfterUpdate, so AfterUpdate sees the results of both.
  RunRoutines();
  Walk(phaseLists_[static_cast<int>(FramePhase::AfterUpdate)].members, "AfterUpdate", true,
       [](LifecycleComponent* b) { b->AfterUpdate(); });
  // Hooks added meanwhile wait for the next frame.
  const size_t hookCount = hooks_.size();
  for (size_t i = 0; i < hookCount; ++i) {
    // The hooks are held by pointer, so this reference stays good when a hook adds another and the
    // vector grows.
    Hook& hook = *hooks_[i];
    if (hook.removed || !hook.fn) continue;
    try {
      hook.fn();
    } catch (...) {
      EngineLog::LogException("end-of-frame work", std::current_exception());
    }
  }
  std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed || !h->fn; });
  // Late in the frame, so an object given to Destroy is still there for the rest of the frame's
  // callbacks and hooks.
  ProcessDestroys();
  ProcessSceneLoads();
  inFrame_ = false;
}

// Advances a manual clock by whole frames and keeps the remainder for the next call. With a frame
// of 16667, Step(50) has 50000 to spend: two frames run and 16666 stay pending.
void Engine::Step(int64_t ms) {
  if (!manualClock_) {
    EngineLog::LogError("Engine::Step needs a manual clock");
    return;
  }
  pendingStepMicros_ += ms * 1000;
  // At least 1, or a frame length of zero would make the loop endless.
  int64_t frame = std::max<int64_t>(options_.frameLengthMicros, 1);
  while (pendingStepMicros_ >= frame) {
    pendingStepMicros_ -= frame;
    // Moved one frame at a time, so a long step becomes several ordinary frames and not one that
    // the maximum delta would cut short.
    manualClock_->AdvanceMicros(frame);
    RunFrame();
  }
}

void Engine::StepFrames(int n) {
  for (int i = 0; i < n; ++i) Step(frameLengthMillis());
}

int Engine::Run() {
  // The division rounds down: 60 frames per second give 16666 microseconds. A rate of zero or less
  // counts as 1.
  int64_t period = 1000000 / std::max(options_.framesPerSecond, 1);
  while (!quit_.load()) {
    int64_t begin = clock_->NowMicros();
    RunFrame();
    int64_t spent = clock_->NowMicros() - begin;
    // A manual clock does not move while the thread sleeps, so it is advanced by a period below
    // and the loop runs without pause.
    if (!quit_.load() && spent < period && !manualClock_)
      std::this_thread::sleep_for(std::chrono::microseconds(period - spent));
    if (manualClock_) manualClock_->AdvanceMicros(period);
  }
  // OnQuit goes out while the objects still stand; Shutdown then destroys them.
  DeliverQuit();
  Shutdown();
  return exitCode_.load();
}

void Engine::Shutdown() {
  for (Scene* s : LoadedScenes()) {
    // DestroyObjectNow takes roots out of the scene's own list, so the loop needs a copy, and
    // handles because one root's teardown may destroy another.
    std::vector<Ref<SceneObject>> roots(s->roots_.begin(), s->roots_.end());
    for (auto& root : roots)
      if (root) DestroyObjectNow(root.get());
  }
  ProcessDestroys();
}

void Engine::Quit(int exitCode) {
  // Stored before the flag, so a Run that sees the flag returns this code.
  exitCode_ = exitCode;
  quit_ = true;
}

void Engine::DeliverQuit() {
  // Reaches active components even before their Start; inactive ones hear nothing. The same holds
  // for the focus and pause calls.
  Walk(behaviours_, "OnQuit", false, [](LifecycleComponent* b) { b->OnQuit(); });
}

void Engine::SetApplicationFocus(bool hasFocus) {
  focus_ = hasFocus;
  Walk(behaviours_, "OnFocusChange", false, [hasFocus](LifecycleComponent* b) { b->OnFocusChange(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
  Walk(behaviours_, "OnPauseChange", false, [paused](LifecycleComponent* b) { b->OnPauseChange(paused); });
}

int Engine::AddEndOfFrameHook(std::function<void()> hook) {
  hooks_.push_back(std::make_unique<Hook>(Hook{++lastHookId_, std::move(hook)}));
  return lastHookId_;
}

// During a frame the hook is only marked: it may be the one running, and erasing it would destroy
// the function under its own call. RunFrame skips marked hooks and erases them after the loop.
void Engine::RemoveEndOfFrameHook(int id) {
  for (auto& h : hooks_)
    if (h->id == id) h->removed = true;
  if (!inFrame_) std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

std::vector<Scene*> Engine::LoadedScenes() const { return {activeScene_, survivorScene_.get()}; }

// ---- static doors ----

void Engine::DestroyLater(SceneObject* object) {
  // Asking twice queues the object once.
  if (object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  destroyObjects_.push_back(object);
}

void Engine::KeepOnLoad(SceneObject* object) {
  if (object->transform()->parent()) {
    EngineLog::LogWarning("only a root object survives scene loads: " + object->Path());
    return;
  }
  // Already kept; moving it again would only change its place among the roots.
  if (object->scene_ == survivorScene_.get()) return;
  RemoveRoot(object);
  AddRoot(object, survivorScene_.get());
}

// Copies the tree, relinks references within it and only then wakes it, so OnWake in the copy
// finds its siblings and children in place.
SceneObject* Engine::Copy(const SceneObject* original, Transform* parent) {
  SuspendWake();
  std::unordered_set<const SceneObject*> made;
  std::unordered_map<const Object*, Object*> copies;
  SceneObject* copy = CloneTree(original, parent, made, copies);
  // References between parts of the tree lead to the parts of the copy.
  const Component::CopyOf copyOf = [&copies](const Object* o) -> Object* {
    const auto it = copies.find(o);
    // Null tells RelinkCopy that the object lies outside the copied tree.
    return it == copies.end() ? nullptr : it->second;
  };
  for (const auto& [from, to] : copies)
    if (auto* c = dynamic_cast<Component*>(to)) c->RelinkCopy(copyOf);
  // Resumed before Wake, which leaves its queue alone while a suspension holds.
  ResumeWake();
  Wake(copy);
  return copy;
}

void Destroy(SceneObject* object) {
  // Goes to the engine that owns the object, which need not be the current one.
  if (object) Engine::OwnerOf(object)->DestroyLater(object);
}

void Destroy(Component* component) {
  // A component queued twice is destroyed once: its handle is null when the second entry comes up.
  if (component) Engine::OwnerOf(component->sceneObject())->destroyComponents_.push_back(component);
}

void DestroyAtOnce(SceneObject* object) {
  // Runs the teardown callbacks and frees the object before returning, so the caller's pointer is
  // no longer valid.
  if (object) Engine::OwnerOf(object)->DestroyObjectNow(object);
}

void DestroyAtOnce(Component* component) {
  if (component) Engine::OwnerOf(component->sceneObject())->DestroyComponentNow(component);
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
  if (!original) {
    EngineLog::LogError("Instantiate: the object to copy is null");
    return nullptr;
  }
  return Engine::OwnerOf(original)->Copy(original, parent);
}

void SurviveSceneLoads(SceneObject* object) {
  if (object) Engine::OwnerOf(object)->KeepOnLoad(object);
}

}  // namespace engine
