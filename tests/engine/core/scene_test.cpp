#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::GameObject;
using engine::SceneManager;

namespace {

struct Scenes : testing::Test {
  harness::Harness h;
  CallLog log;

  void Add(const char* scene, const char* object) {
    SceneManager::RegisterScene(scene, [this, object](engine::Scene&) {
      auto* r = GameObject::Create(object)->AddComponent<Recorder>();
      r->log = &log;
      r->id = object;
    });
  }
  void SetUp() override {
    Add("A", "a");
    Add("B", "b");
    SceneManager::sceneUnloaded() += [this](const engine::Scene& s) { log.calls.push_back("unloaded:" + s.name()); };
    SceneManager::sceneLoaded() += [this](const engine::Scene& s) { log.calls.push_back("loaded:" + s.name()); };
  }
};

TEST_F(Scenes, SwitchUnloadsTheOldSceneBeforeTheNewOneWakes) {
  SceneManager::LoadScene("A");
  GameObject* survivor = GameObject::Create("survivor");
  Record(survivor, log, "s");
  engine::DontDestroyOnLoad(survivor);
  engine::Ref<GameObject> a = GameObject::Find("a");
  h.Frames(1);
  log.calls.clear();

  SceneManager::LoadScene("B");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "unloaded:A", "b.Awake",
                                                 "b.OnEnable", "loaded:B"}));
  EXPECT_FALSE(a);
  EXPECT_EQ(GameObject::Find("survivor"), survivor);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
  h.Frames(1);
  EXPECT_EQ(log.Count("s.Update"), 1);
  EXPECT_EQ(log.Count("b.Start"), 1);
}

TEST_F(Scenes, LoadInsideAFrameHappensAtItsEnd) {
  SceneManager::LoadScene("A");
  GameObject::Find("a")->GetComponent<Recorder>()->onUpdate = [](Recorder&) {
    if (SceneManager::GetActiveScene()->name() == "A") SceneManager::LoadScene("B");
  };
  log.calls.clear();
  h.Frames(1);
  EXPECT_EQ(std::vector<std::string>(log.calls.begin() + log.First("a.LateUpdate"), log.calls.end()),
            (std::vector<std::string>{"a.LateUpdate", "a.OnDisable", "a.OnDestroy", "unloaded:A", "b.Awake",
                                      "b.OnEnable", "loaded:B"}));
}

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrame) {
  SceneManager::LoadScene("A");
  h.Frames(1);
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(op);
  int completedAtFrame = 0;
  op->OnCompleted([&](engine::AsyncOperation& o) {
    EXPECT_TRUE(o.isDone());
    completedAtFrame = engine::Time::frameCount();
  });
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
  h.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completedAtFrame, 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
  // Asked for inside a frame: done at the end of the next one.
  std::shared_ptr<engine::AsyncOperation> inner;
  GameObject::Find("b")->GetComponent<Recorder>()->onUpdate = [&](Recorder&) {
    if (!inner) inner = SceneManager::LoadSceneAsync("A");
  };
  h.Frames(1);
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->isDone());
  h.Frames(1);
  EXPECT_TRUE(inner->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
  bool late = false;
  op->OnCompleted([&](engine::AsyncOperation&) { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(Scenes, ComponentsABuilderAddsToSurvivorsWakeToo) {
  GameObject* survivor = GameObject::Create("survivor");
  engine::DontDestroyOnLoad(survivor);
  SceneManager::RegisterScene("C", [&](engine::Scene&) {
    auto* r = survivor->AddComponent<Recorder>();
    r->log = &log;
    r->id = "late";
  });
  SceneManager::LoadScene("C");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"unloaded:Untitled", "late.Awake", "late.OnEnable", "loaded:C"}));
}

TEST_F(Scenes, UnknownSceneChangesNothing) {
  SceneManager::LoadScene("A");
  SceneManager::LoadScene("Nope");
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
  EXPECT_TRUE(h.Logged(engine::LogType::Error, "Scene 'Nope' couldn't be loaded"));
}

TEST_F(Scenes, SceneFromATemplate) {
  auto tpl = engine::ObjectTemplate::Parse("start", R"({"name": "Canvas", "children": [{"name": "Loader"}]})");
  SceneManager::RegisterScene("Update", tpl);
  SceneManager::LoadScene("Update");
  EXPECT_NE(GameObject::Find("Canvas/Loader"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas")->scene(), SceneManager::GetActiveScene());
}

}  // namespace
