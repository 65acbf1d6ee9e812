/*
 * Checks scene loading: the order of unload and wake calls, loads asked for inside a frame,
 * delayed loads, survivors, unknown names and scenes built from templates. Registered builders
 * create recorders that write to one log, and the load and unload events write there too, so a
 * single list proves the order across objects and scenes. A load outside a frame is complete when
 * the call returns; inside a frame it waits for the frame's end.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::SceneObject;
using engine::SceneDirector;

namespace {

struct Scenes : testing::Test {
  harness::Harness h;
  CallLog log;

  // The log and id are set after AddComponent, yet OnWake is still recorded, because objects made
  // in a builder wake only once it has returned.
  void Add(const char* scene, const char* object) {
    SceneDirector::RegisterScene(scene, [this, object](engine::Scene&) {
      auto* r = SceneObject::Create(object)->AddComponent<Recorder>();
      r->log = &log;
      r->id = object;
    });
  }
  void SetUp() override {
    Add("A", "a");
    Add("B", "b");
    // These entries go into the recorders' list, so their place among the wake and teardown calls
    // can be checked.
    SceneDirector::sceneUnloaded() += [this](const engine::Scene& s) { log.calls.push_back("unloaded:" + s.name()); };
    SceneDirector::sceneLoaded() += [this](const engine::Scene& s) { log.calls.push_back("loaded:" + s.name()); };
  }
};

TEST_F(Scenes, SwitchUnloadsTheOldSceneBeforeTheNewOneWakes) {
  SceneDirector::LoadScene("A");
  SceneObject* survivor = SceneObject::Create("survivor");
  Record(survivor, log, "s");
  engine::SurviveSceneLoads(survivor);
  // A checked reference, which must turn empty when the load destroys the object.
  engine::Ref<SceneObject> a = SceneObject::Find("a");
  h.Frames(1);
  log.calls.clear();

  SceneDirector::LoadScene("B");
  // The old scene is torn down and reported before anything in the new one wakes, and "loaded"
  // comes last, when b is already active.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnDeactivate", "a.OnTeardown", "unloaded:A", "b.OnWake",
                                                 "b.OnActivate", "loaded:B"}));
  EXPECT_FALSE(a);
  EXPECT_EQ(SceneObject::Find("survivor"), survivor);
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "B");
  h.Frames(1);
  EXPECT_EQ(log.Count("s.Update"), 1);
  EXPECT_EQ(log.Count("b.Start"), 1);
}

TEST_F(Scenes, LoadInsideAFrameHappensAtItsEnd) {
  SceneDirector::LoadScene("A");
  SceneObject::Find("a")->GetComponent<Recorder>()->onUpdate = [](Recorder&) {
    if (SceneDirector::ActiveScene()->name() == "A") SceneDirector::LoadScene("B");
  };
  log.calls.clear();
  h.Frames(1);
  // The load is requested during Update, but a still gets its AfterUpdate. Cutting the list there
  // leaves out the earlier calls of that frame.
  EXPECT_EQ(std::vector<std::string>(log.calls.begin() + log.First("a.AfterUpdate"), log.calls.end()),
            (std::vector<std::string>{"a.AfterUpdate", "a.OnDeactivate", "a.OnTeardown", "unloaded:A", "b.OnWake",
                                      "b.OnActivate", "loaded:B"}));
}

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrame) {
  SceneDirector::LoadScene("A");
  h.Frames(1);
  auto op = SceneDirector::LoadSceneLater("B");
  ASSERT_TRUE(op);
  int completedAtFrame = 0;
  op->OnCompleted([&](engine::LoadProgress& o) {
    EXPECT_TRUE(o.isDone());
    completedAtFrame = engine::Time::frameCount();
  });
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "A");
  h.Frames(1);
  EXPECT_TRUE(op->isDone());
  // One frame ran before the request, so the load completes in frame 2.
  EXPECT_EQ(completedAtFrame, 2);
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "B");
  // Asked for inside a frame: done at the end of the next one.
  std::shared_ptr<engine::LoadProgress> inner;
  SceneObject::Find("b")->GetComponent<Recorder>()->onUpdate = [&](Recorder&) {
    // The check keeps this to one request, although the action runs in each update of b.
    if (!inner) inner = SceneDirector::LoadSceneLater("A");
  };
  // The frame that makes the request does not complete it; the following one does.
  h.Frames(1);
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->isDone());
  h.Frames(1);
  EXPECT_TRUE(inner->isDone());
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "A");
  bool late = false;
  // A callback added to a finished load runs at once, so late is already true on the next line.
  op->OnCompleted([&](engine::LoadProgress&) { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(Scenes, ComponentsABuilderAddsToSurvivorsWakeToo) {
  SceneObject* survivor = SceneObject::Create("survivor");
  engine::SurviveSceneLoads(survivor);
  // The survivor is already active, yet its new component also waits for the builder to end, so
  // the log is set in time for OnWake.
  SceneDirector::RegisterScene("C", [&](engine::Scene&) {
    auto* r = survivor->AddComponent<Recorder>();
    r->log = &log;
    r->id = "late";
  });
  SceneDirector::LoadScene("C");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"unloaded:unnamed", "late.OnWake", "late.OnActivate", "loaded:C"}));
}

TEST_F(Scenes, UnknownSceneChangesNothing) {
  SceneDirector::LoadScene("A");
  SceneDirector::LoadScene("Nope");
  // The delayed form reports an unknown name with a null result, so callers have to check it
  // before use.
  EXPECT_EQ(SceneDirector::LoadSceneLater("Nope"), nullptr);
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "A");
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "Scene 'Nope' cannot be loaded"));
}

TEST_F(Scenes, SceneFromATemplate) {
  auto tpl = engine::ObjectTemplate::Parse("start", R"({"name": "Canvas", "children": [{"name": "Loader"}]})");
  // The scene's name is independent of the template's name and of its root object: the scene loads
  // as "Update", while lookups start at "Canvas".
  SceneDirector::RegisterScene("Update", tpl);
  SceneDirector::LoadScene("Update");
  EXPECT_NE(SceneObject::Find("Canvas/Loader"), nullptr);
  EXPECT_EQ(SceneObject::Find("Canvas")->scene(), SceneDirector::ActiveScene());
}

}  // namespace
