/*
 * These tests pin down the order in which the engine calls component callbacks, from waking
 * through frame updates to teardown. Each test builds a Harness before it creates any object,
 * attaches recorders that append "id.Callback" strings to a shared CallLog, advances the engine,
 * and then compares the log. Time moves by whole frames through Frames, by milliseconds through
 * Step, or in the engine's own loop through Run. Lambdas placed in onUpdate or in end-of-frame
 * hooks let a test destroy, add, throw or quit while a frame is running.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::SceneObject;
using engine::Ref;

namespace {

// Matches by substring anywhere in the entry, not by prefix, and keeps the order of what is left.
// Filtering on "a." drops "a.Update" but keeps "late.Update", where the dot follows an e.
std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& part) {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.find(part) == std::string::npos) out.push_back(c);
  return out;
}

TEST(Lifecycle, FirstFrameRunsCallbacksInEngineOrder) {
  harness::Harness h;
  CallLog log;
  Record(SceneObject::Create("a"), log, "a");
  // Waking and activation happen as soon as the recorder is attached to an active object; Start
  // and the update callbacks wait for a frame.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnWake", "a.OnActivate"}));
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnWake", "a.OnActivate", "a.Start", "a.OnFixedStep",
                                                 "a.Update", "a.AfterUpdate"}));
}

// One frame length with the number of Update and OnFixedStep calls expected from 1000 ms of
// simulated time.
struct FrameCase {
  int64_t frameMs;
  int updates;
  int fixedUpdates;
};

class FrameLength : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameLength, OneSimulatedSecondRunsFiftyFixedSteps) {
  auto c = GetParam();
  harness::Harness h({.frameLengthMs = c.frameMs});
  CallLog log;
  Record(SceneObject::Create("a"), log, "a");
  h.Step(1000);
  EXPECT_EQ(log.Count("a.Update"), c.updates);
  EXPECT_EQ(log.Count("a.OnFixedStep"), c.fixedUpdates);
  EXPECT_EQ(log.Count("a.Start"), 1);
  // With 10 ms frames there are two updates per fixed step, so Start is checked against both
  // callbacks separately: it must come before whichever runs first.
  EXPECT_LT(log.First("a.Start"), log.First("a.OnFixedStep"));
  EXPECT_LT(log.First("a.Start"), log.First("a.Update"));
}

// Fixed steps are 20 ms apart whatever the frame length. With 7 ms frames, 142 whole frames fit
// into 1000 ms; they cover 994 ms, which holds 49 whole steps. A single 1000 ms frame yields 16
// steps rather than 50, so a very long frame does not catch up completely.
INSTANTIATE_TEST_SUITE_P(Frames, FrameLength,
                         testing::Values(FrameCase{20, 50, 50}, FrameCase{10, 100, 50}, FrameCase{50, 20, 50},
                                         FrameCase{7, 142, 49}, FrameCase{1000, 1, 16}));

TEST(Lifecycle, StepKeepsTheRestOfAFrameForTheNextCall) {
  harness::Harness h;
  CallLog log;
  Record(SceneObject::Create("a"), log, "a");
  // The default frame is 20 ms, so 30 ms runs one frame and leaves 10 ms over. The next 10 ms
  // completes the second frame, which puts the clock at 40000 microseconds.
  h.Step(30);
  EXPECT_EQ(log.Count("a.Update"), 1);
  h.Step(10);
  EXPECT_EQ(log.Count("a.Update"), 2);
  EXPECT_EQ(engine::Time::frameCount(), 2);
  EXPECT_EQ(engine::Time::timeMicros(), 40000);
}

TEST(Lifecycle, DeactivatingAParentDisablesAndReactivatingEnablesTheChildren) {
  harness::Harness h;
  CallLog log;
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child");
  child->transform()->AttachTo(parent->transform());
  Record(parent, log, "p");
  Record(child, log, "c");
  h.Frames(1);
  log.calls.clear();

  parent->SetShown(false);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p.OnDeactivate", "c.OnDeactivate"}));
  // The child keeps its own flag when the parent is hidden; only its state in the tree changes.
  // That is why showing the parent again is enough to bring the child back.
  EXPECT_TRUE(child->ownShown());
  EXPECT_FALSE(child->shownInTree());
  h.Frames(1);
  EXPECT_EQ(log.calls.size(), 2u) << "no updates while inactive";

  parent->SetShown(true);
  // The log still holds the two OnDeactivate entries from before, so they are filtered out here.
  EXPECT_EQ(Without(log.calls, "OnDeactivate"), (std::vector<std::string>{"p.OnActivate", "c.OnActivate"}));
  h.Frames(1);
  EXPECT_EQ(log.Count("c.OnWake"), 0) << "OnWake runs once, at the first activation";
  EXPECT_EQ(log.Count("c.Start"), 0);
  EXPECT_EQ(log.Count("c.Update"), 1);
}

TEST(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
  harness::Harness h;
  CallLog log;
  SceneObject* parent = SceneObject::Create("parent");
  parent->SetShown(false);
  SceneObject* child = SceneObject::Create("child");
  // Attached before the recorder is added: under a hidden parent the child is inactive, so adding
  // the component does not wake it.
  child->transform()->AttachTo(parent->transform());
  Record(child, log, "c");
  h.Frames(2);
  EXPECT_TRUE(log.calls.empty());
  parent->SetShown(true);
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"c.OnWake", "c.OnActivate", "c.Start", "c.OnFixedStep",
                                                 "c.Update", "c.AfterUpdate"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  harness::Harness h;
  CallLog log;
  SceneObject* a = SceneObject::Create("a");
  SceneObject* child = SceneObject::Create("child");
  child->transform()->AttachTo(a->transform());
  Recorder* ra = Record(a, log, "a");
  Record(child, log, "c");
  Ref<SceneObject> handle(a);
  Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
  bool aliveAtAfterUpdateTime = false;
  // Runs inside Update. The handle is read straight after Destroy, in the same callback, and must
  // still be valid because destruction is deferred.
  ra->onUpdate = [&](Recorder& self) {
    engine::Destroy(self.sceneObject());
    aliveAtAfterUpdateTime = static_cast<bool>(handle);
  };
  h.Frames(1);
  EXPECT_TRUE(aliveAtAfterUpdateTime);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childRecorder);
  auto tail = std::vector<std::string>(log.calls.end() - 4, log.calls.end());
  // The whole subtree is deactivated first, parent before child, and only then torn down in the
  // same order.
  EXPECT_EQ(tail, (std::vector<std::string>{"a.OnDeactivate", "c.OnDeactivate", "a.OnTeardown", "c.OnTeardown"}));
  EXPECT_EQ(log.Count("a.AfterUpdate"), 1) << "the object lives until the end of the frame";
  EXPECT_EQ(h.engine().objectCount(), 0);
  h.Frames(1);
  EXPECT_EQ(log.Count("a.Update"), 1);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  harness::Harness h;
  CallLog log;
  SceneObject* a = SceneObject::Create("a");
  Recorder* r = Record(a, log, "a");
  engine::Destroy(r);
  // Destroy is deferred outside a frame as well, so the component can be found until the next
  // frame has run.
  EXPECT_NE(a->GetComponent<Recorder>(), nullptr);
  h.Frames(1);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(log.Count("a.OnTeardown"), 1);
  // Destroying a transform on its own is refused: the object keeps it and an error naming the
  // object is logged.
  engine::Destroy(a->transform());
  h.Frames(1);
  EXPECT_NE(a->transform(), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "a transform is destroyed only with its object: a"));
}

TEST(Lifecycle, ExceptionInACallbackIsLoggedAndTheLoopGoesOn) {
  harness::Harness h;
  CallLog log;
  SceneObject* bad = SceneObject::Create("bad");
  SceneObject* panel = SceneObject::Create("panel");
  bad->transform()->AttachTo(panel->transform());
  Record(bad, log, "bad")->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  Record(SceneObject::Create("good"), log, "good");
  h.Frames(2);
  EXPECT_EQ(log.Count("good.Update"), 2);
  // A throw ends only that one callback. The same component still gets AfterUpdate in both frames,
  // and other objects are unaffected.
  EXPECT_EQ(log.Count("bad.AfterUpdate"), 2);
  // The logged text starts with the object's path from its root, then component and callback, then
  // the exception's type and message.
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "panel/bad: Recorder.Update: std::runtime_error: boom"));
}

TEST(Lifecycle, EnabledFlagGatesUpdatesButNotWake) {
  harness::Harness h;
  CallLog log;
  SceneObject* a = SceneObject::Create("a");
  // Hidden while the recorder is attached, so that the component can be disabled before it has
  // woken.
  a->SetShown(false);
  Recorder* r = Record(a, log, "a");
  r->SetEnabled(false);
  a->SetShown(true);
  h.Frames(1);
  // Showing the object wakes even a disabled component, but OnActivate and Start are held back
  // until it is enabled.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnWake"}));
  r->SetEnabled(true);
  h.Frames(1);
  r->SetEnabled(false);
  h.Frames(1);
  r->SetEnabled(true);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnWake", "a.OnActivate", "a.Start", "a.OnFixedStep",
                                                 "a.Update", "a.AfterUpdate", "a.OnDeactivate", "a.OnActivate"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  harness::Harness h;
  CallLog log;
  SceneObject* a = SceneObject::Create("a");
  Record(a, log, "a")->onUpdate = [&](Recorder& self) {
    // Limits the addition to the first frame; otherwise the second frame would add another
    // recorder.
    if (engine::Time::frameCount() != 1) return;
    auto* late = self.sceneObject()->AddComponent<Recorder>();
    // Set after AddComponent has returned, so callbacks made during that call run before the
    // recorder has its log and id.
    late->log = &log;
    late->id = "late";
  };
  h.Frames(1);
  EXPECT_EQ(log.Count("late.Update"), 0);
  EXPECT_EQ(log.Count("late.AfterUpdate"), 0);
  h.Frames(1);
  EXPECT_EQ(Without(std::vector<std::string>(log.calls.begin() + log.First("late.Start"), log.calls.end()), "a."),
            (std::vector<std::string>{"late.Start", "late.OnFixedStep", "late.Update", "late.AfterUpdate"}));
}

TEST(Lifecycle, FocusPauseAndQuitReachActiveComponents) {
  harness::Harness h;
  CallLog log;
  Record(SceneObject::Create("a"), log, "a");
  SceneObject* off = SceneObject::Create("off");
  Record(off, log, "off");
  off->SetShown(false);
  // Drops the entries from attaching and hiding, leaving only the application events. The hidden
  // object must receive none of them, not even Quit.
  log.calls.clear();
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationPause(true);
  h.engine().SetApplicationFocus(true);
  h.engine().DeliverQuit();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Focus:0", "a.Pause:1", "a.Focus:1", "a.Quit"}));
}

TEST(Lifecycle, RunEndsOnQuitWithQuitThenDestroyCallbacks) {
  harness::Harness h;
  CallLog log;
  Recorder* r = Record(SceneObject::Create("a"), log, "a");
  engine::SurviveSceneLoads(Record(SceneObject::Create("keep"), log, "k")->sceneObject());
  r->onUpdate = [&](Recorder&) {
    // Quit is requested during the third frame's Update; its argument becomes the return value of
    // Run.
    if (engine::Time::frameCount() == 3) h.engine().Quit(4);
  };
  EXPECT_EQ(h.engine().Run(), 4);
  EXPECT_EQ(log.Count("a.Update"), 3);
  // Every component hears Quit before the first object is destroyed. The object marked to survive
  // scene loads is torn down too, after the ordinary one.
  EXPECT_EQ(std::vector<std::string>(log.calls.end() - 6, log.calls.end()),
            (std::vector<std::string>{"a.Quit", "k.Quit", "a.OnDeactivate", "a.OnTeardown", "k.OnDeactivate", "k.OnTeardown"}));
  EXPECT_EQ(h.engine().objectCount(), 0);
}

TEST(Lifecycle, EndOfFrameHooksRunLastInOrder) {
  harness::Harness h;
  CallLog log;
  Record(SceneObject::Create("a"), log, "a");
  h.engine().AddEndOfFrameHook([&] { log.calls.push_back("hook1"); });
  int second = h.engine().AddEndOfFrameHook([&] {
    log.calls.push_back("hook2");
    // Thrown after the entry is logged, so hook2 shows up in the log and hook3 must still run
    // after it.
    throw std::runtime_error("hook failed");
  });
  h.engine().AddEndOfFrameHook([&] { log.calls.push_back("hook3"); });
  h.Frames(1);
  EXPECT_EQ(std::vector<std::string>(log.calls.end() - 4, log.calls.end()),
            (std::vector<std::string>{"a.AfterUpdate", "hook1", "hook2", "hook3"}));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "hook failed"));
  h.engine().RemoveEndOfFrameHook(second);
  log.calls.clear();
  h.Frames(1);
  EXPECT_EQ(log.Count("hook2"), 0);
  EXPECT_EQ(log.Count("hook3"), 1);
}

// A hook that removes itself and adds another while it runs: it finishes its run (its captures
// still intact), is gone from the next frame on, and the new hook starts with the next frame.
TEST(Lifecycle, AHookThatRemovesItselfAndAddsAnotherWhileRunning) {
  harness::Harness h;
  CallLog log;
  // Declared ahead of the hook and captured by reference, because the id is known only once
  // AddEndOfFrameHook has returned. The hook reads it later, during the frame.
  int self = 0;
  const std::string name = "first";
  // The name is captured by value, so it is stored in the closure itself. Logging it after the
  // removal and the eight additions works only if the running closure is still intact.
  self = h.engine().AddEndOfFrameHook([&, name] {
    h.engine().RemoveEndOfFrameHook(self);
    for (int i = 0; i < 8; ++i) h.engine().AddEndOfFrameHook([&log, i] { log.calls.push_back("added" + std::to_string(i)); });
    log.calls.push_back(name);
  });
  h.Frames(1);
  EXPECT_EQ(log.calls, std::vector<std::string>{"first"});
  log.calls.clear();
  h.Frames(1);
  // Exactly the eight added hooks run, once each; they were absent from the previous frame's log,
  // which held only "first".
  EXPECT_EQ(log.calls.size(), 8u);
  EXPECT_EQ(log.Count("first"), 0);
}

}  // namespace
