#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::GameObject;
using engine::Ref;

namespace {

std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& part) {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.find(part) == std::string::npos) out.push_back(c);
  return out;
}

TEST(Lifecycle, FirstFrameRunsCallbacksInEngineOrder) {
  harness::Harness h;
  CallLog log;
  Record(GameObject::Create("a"), log, "a");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                                 "a.Update", "a.LateUpdate"}));
}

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
  Record(GameObject::Create("a"), log, "a");
  h.Step(1000);
  EXPECT_EQ(log.Count("a.Update"), c.updates);
  EXPECT_EQ(log.Count("a.FixedUpdate"), c.fixedUpdates);
  EXPECT_EQ(log.Count("a.Start"), 1);
  EXPECT_LT(log.First("a.Start"), log.First("a.FixedUpdate"));
  EXPECT_LT(log.First("a.Start"), log.First("a.Update"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameLength,
                         testing::Values(FrameCase{20, 50, 50}, FrameCase{10, 100, 50}, FrameCase{50, 20, 50},
                                         FrameCase{7, 142, 49}, FrameCase{1000, 1, 16}));

TEST(Lifecycle, StepKeepsTheRestOfAFrameForTheNextCall) {
  harness::Harness h;
  CallLog log;
  Record(GameObject::Create("a"), log, "a");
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
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  Record(parent, log, "p");
  Record(child, log, "c");
  h.Frames(1);
  log.calls.clear();

  parent->SetActive(false);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  h.Frames(1);
  EXPECT_EQ(log.calls.size(), 2u) << "no updates while inactive";

  parent->SetActive(true);
  EXPECT_EQ(Without(log.calls, "OnDisable"), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
  h.Frames(1);
  EXPECT_EQ(log.Count("c.Awake"), 0) << "Awake runs once, at the first activation";
  EXPECT_EQ(log.Count("c.Start"), 0);
  EXPECT_EQ(log.Count("c.Update"), 1);
}

TEST(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
  harness::Harness h;
  CallLog log;
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  Record(child, log, "c");
  h.Frames(2);
  EXPECT_TRUE(log.calls.empty());
  parent->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.FixedUpdate",
                                                 "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  harness::Harness h;
  CallLog log;
  GameObject* a = GameObject::Create("a");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(a->transform());
  Recorder* ra = Record(a, log, "a");
  Record(child, log, "c");
  Ref<GameObject> handle(a);
  Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
  bool aliveAtLateUpdateTime = false;
  ra->onUpdate = [&](Recorder& self) {
    engine::Destroy(self.gameObject());
    aliveAtLateUpdateTime = static_cast<bool>(handle);
  };
  h.Frames(1);
  EXPECT_TRUE(aliveAtLateUpdateTime);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childRecorder);
  auto tail = std::vector<std::string>(log.calls.end() - 4, log.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"a.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}));
  EXPECT_EQ(log.Count("a.LateUpdate"), 1) << "the object lives until the end of the frame";
  EXPECT_EQ(h.engine().objectCount(), 0);
  h.Frames(1);
  EXPECT_EQ(log.Count("a.Update"), 1);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  harness::Harness h;
  CallLog log;
  GameObject* a = GameObject::Create("a");
  Recorder* r = Record(a, log, "a");
  engine::Destroy(r);
  EXPECT_NE(a->GetComponent<Recorder>(), nullptr);
  h.Frames(1);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(log.Count("a.OnDestroy"), 1);
  engine::Destroy(a->transform());
  h.Frames(1);
  EXPECT_NE(a->transform(), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogType::Error, "Can't destroy the Transform of a"));
}

TEST(Lifecycle, ExceptionInACallbackIsLoggedAndTheLoopGoesOn) {
  harness::Harness h;
  CallLog log;
  GameObject* bad = GameObject::Create("bad");
  GameObject* panel = GameObject::Create("panel");
  bad->transform()->SetParent(panel->transform());
  Record(bad, log, "bad")->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  Record(GameObject::Create("good"), log, "good");
  h.Frames(2);
  EXPECT_EQ(log.Count("good.Update"), 2);
  EXPECT_EQ(log.Count("bad.LateUpdate"), 2);
  EXPECT_TRUE(h.Logged(engine::LogType::Exception, "panel/bad: Recorder.Update: std::runtime_error: boom"));
}

TEST(Lifecycle, EnabledFlagGatesUpdatesButNotAwake) {
  harness::Harness h;
  CallLog log;
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  Recorder* r = Record(a, log, "a");
  r->SetEnabled(false);
  a->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Awake"}));
  r->SetEnabled(true);
  h.Frames(1);
  r->SetEnabled(false);
  h.Frames(1);
  r->SetEnabled(true);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                                 "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  harness::Harness h;
  CallLog log;
  GameObject* a = GameObject::Create("a");
  Record(a, log, "a")->onUpdate = [&](Recorder& self) {
    if (engine::Time::frameCount() != 1) return;
    auto* late = self.gameObject()->AddComponent<Recorder>();
    late->log = &log;
    late->id = "late";
  };
  h.Frames(1);
  EXPECT_EQ(log.Count("late.Update"), 0);
  EXPECT_EQ(log.Count("late.LateUpdate"), 0);
  h.Frames(1);
  EXPECT_EQ(Without(std::vector<std::string>(log.calls.begin() + log.First("late.Start"), log.calls.end()), "a."),
            (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, FocusPauseAndQuitReachActiveBehaviours) {
  harness::Harness h;
  CallLog log;
  Record(GameObject::Create("a"), log, "a");
  GameObject* off = GameObject::Create("off");
  Record(off, log, "off");
  off->SetActive(false);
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
  Recorder* r = Record(GameObject::Create("a"), log, "a");
  engine::DontDestroyOnLoad(Record(GameObject::Create("keep"), log, "k")->gameObject());
  r->onUpdate = [&](Recorder&) {
    if (engine::Time::frameCount() == 3) h.engine().Quit(4);
  };
  EXPECT_EQ(h.engine().Run(), 4);
  EXPECT_EQ(log.Count("a.Update"), 3);
  EXPECT_EQ(std::vector<std::string>(log.calls.end() - 6, log.calls.end()),
            (std::vector<std::string>{"a.Quit", "k.Quit", "a.OnDisable", "a.OnDestroy", "k.OnDisable", "k.OnDestroy"}));
  EXPECT_EQ(h.engine().objectCount(), 0);
}

TEST(Lifecycle, EndOfFrameHooksRunAfterLateUpdateInOrder) {
  harness::Harness h;
  CallLog log;
  Record(GameObject::Create("a"), log, "a");
  h.engine().AddEndOfFrameHook([&] { log.calls.push_back("hook1"); });
  int second = h.engine().AddEndOfFrameHook([&] {
    log.calls.push_back("hook2");
    throw std::runtime_error("hook failed");
  });
  h.engine().AddEndOfFrameHook([&] { log.calls.push_back("hook3"); });
  h.Frames(1);
  EXPECT_EQ(std::vector<std::string>(log.calls.end() - 4, log.calls.end()),
            (std::vector<std::string>{"a.LateUpdate", "hook1", "hook2", "hook3"}));
  EXPECT_TRUE(h.Logged(engine::LogType::Exception, "hook failed"));
  h.engine().RemoveEndOfFrameHook(second);
  log.calls.clear();
  h.Frames(1);
  EXPECT_EQ(log.Count("hook2"), 0);
  EXPECT_EQ(log.Count("hook3"), 1);
}

}  // namespace
