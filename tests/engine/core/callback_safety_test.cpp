// Callbacks that destroy, create or move objects while the engine is walking over them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

namespace {

// A behaviour that runs a given action from one of its callbacks.
class Hooked : public engine::MonoBehaviour {
 public:
  std::function<void()> onEnable, onDisable, onDestroy, onUpdate;
  void OnEnable() override { Run(onEnable); }
  void Update() override { Run(onUpdate); }
  void OnDisable() override { Run(onDisable); }
  void OnDestroy() override { Run(onDestroy); }

 private:
  static void Run(std::function<void()>& fn) {
    if (auto f = std::exchange(fn, nullptr)) f();
  }
};

enum class Walk { Activate, Deactivate, DestroyNow, DestroyAtFrameEnd };

struct SiblingCase {
  const char* name;
  Walk walk;
  std::function<void()> Hooked::*callback;
};

class SiblingRemoved : public testing::TestWithParam<SiblingCase> {};

// The first behaviour of an object removes the second from inside the callback the engine is
// delivering to all of them; the walk must skip the removed one and go on.
TEST_P(SiblingRemoved, WalkSkipsTheRemovedBehaviour) {
  const SiblingCase& c = GetParam();
  harness::Harness h;
  CallLog log;
  GameObject* go = GameObject::Create("go");
  if (c.walk == Walk::Activate) go->SetActive(false);
  auto* first = go->AddComponent<Hooked>();
  Recorder* second = Record(go, log, "second");
  Recorder* third = Record(go, log, "third");
  first->*c.callback = [second] { engine::DestroyImmediate(second); };
  log.calls.clear();

  Ref<GameObject> alive(go);
  switch (c.walk) {
    case Walk::Activate: go->SetActive(true); break;
    case Walk::Deactivate: go->SetActive(false); break;
    case Walk::DestroyNow: engine::DestroyImmediate(go); break;
    case Walk::DestroyAtFrameEnd:
      engine::Destroy(go);
      h.Frames(1);
      break;
  }
  EXPECT_LE(log.Count("second.OnDisable"), 1);
  EXPECT_LE(log.Count("second.OnDestroy"), 1);
  if (c.walk == Walk::Activate) {
    EXPECT_EQ(log.Count("second.OnEnable"), 0);
    EXPECT_EQ(log.Count("third.OnEnable"), 1);
  }
  if (c.walk == Walk::Deactivate) {
    EXPECT_EQ(log.Count("third.OnDisable"), 1);
  }
  if (c.walk == Walk::DestroyNow || c.walk == Walk::DestroyAtFrameEnd) {
    EXPECT_EQ(log.Count("third.OnDestroy"), 1);
    EXPECT_FALSE(alive);
  } else {
    EXPECT_EQ(go->GetComponents<Recorder>(), std::vector<Recorder*>{third});
  }
  h.Frames(1);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, SiblingRemoved,
                         testing::Values(SiblingCase{"OnEnable", Walk::Activate, &Hooked::onEnable},
                                         SiblingCase{"OnDisable", Walk::Deactivate, &Hooked::onDisable},
                                         SiblingCase{"DestroyOnDisable", Walk::DestroyNow, &Hooked::onDisable},
                                         SiblingCase{"DestroyOnDestroy", Walk::DestroyNow, &Hooked::onDestroy},
                                         SiblingCase{"EndOfFrameOnDestroy", Walk::DestroyAtFrameEnd,
                                                     &Hooked::onDestroy}),
                         [](const testing::TestParamInfo<SiblingCase>& i) { return std::string(i.param.name); });

TEST(SceneUnload, ObjectMadeByAnUnloadingObjectGoesWithItsScene) {
  harness::Harness h;
  Ref<GameObject> made;
  SceneManager::RegisterScene("A", [&made](engine::Scene&) {
    GameObject::Create("a")->AddComponent<Hooked>()->onDestroy = [&made] { made = GameObject::Create("made"); };
  });
  SceneManager::RegisterScene("B", [](engine::Scene&) { GameObject::Create("b"); });
  SceneManager::LoadScene("A");
  int before = h.engine().objectCount();
  SceneManager::LoadScene("B");
  EXPECT_FALSE(made);
  EXPECT_EQ(h.engine().objectCount(), before);
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1);
}

TEST(SceneUnload, LoadAskedForByAnObjectBeingDestroyedLeavesItSound) {
  harness::Harness h;
  SceneManager::RegisterScene("B", [](engine::Scene&) { GameObject::Create("b"); });
  GameObject* door = GameObject::Create("door");
  door->AddComponent<Hooked>()->onDestroy = [] { SceneManager::LoadScene("B"); };
  engine::DestroyImmediate(door);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1);
  EXPECT_EQ(h.ErrorCount(), 0);
  EXPECT_EQ(h.engine().objectCount(), 1);
}

TEST(SceneUnload, LoadAskedForWhileAnotherLoadRunsFollowsIt) {
  harness::Harness h;
  CallLog log;
  SceneManager::RegisterScene("A", [](engine::Scene&) { GameObject::Create("a"); });
  SceneManager::RegisterScene("B", [](engine::Scene&) {
    // Asks for the next scene while this one is still being built.
    GameObject::Create("b")->AddComponent<Hooked>()->onEnable = [] { SceneManager::LoadScene("A"); };
  });
  SceneManager::sceneLoaded() += [&](const engine::Scene& s) { log.calls.push_back("loaded:" + s.name()); };
  SceneManager::sceneUnloaded() += [&](const engine::Scene& s) { log.calls.push_back("unloaded:" + s.name()); };
  SceneManager::LoadScene("B");
  h.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"unloaded:Untitled", "loaded:B", "unloaded:B", "loaded:A"}));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
}

TEST(CallbackErrors, ABehaviourThatDestroysItselfAndThenThrowsIsLogged) {
  harness::Harness h;
  GameObject* go = GameObject::Create("doomed");
  go->AddComponent<Hooked>()->onUpdate = [go] {
    engine::DestroyImmediate(go);
    throw std::runtime_error("after the end");
  };
  h.Frames(2);
  EXPECT_TRUE(h.Logged(engine::LogType::Exception, "after the end"));
}

struct CopyUnderCase {
  const char* name;
  const char* parentPath;  // where the copy of "a" goes, from the root "a"
};

class CopyUnderItself : public testing::TestWithParam<CopyUnderCase> {};

TEST_P(CopyUnderItself, CopiesTheTreeAsItWasBefore) {
  harness::Harness h;
  GameObject* a = GameObject::Create("a");
  GameObject::Create("b")->transform()->SetParent(a->transform());
  GameObject* parent = h.Find(GetParam().parentPath);
  ASSERT_NE(parent, nullptr);
  int before = h.engine().objectCount();
  GameObject* copy = engine::Instantiate(a, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(h.engine().objectCount(), before + 2);
  ASSERT_EQ(copy->transform()->childCount(), 1);
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name, "b");
  EXPECT_EQ(copy->transform()->GetChild(0)->childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Parents, CopyUnderItself,
                         testing::Values(CopyUnderCase{"Itself", "a"}, CopyUnderCase{"ItsChild", "a/b"}),
                         [](const testing::TestParamInfo<CopyUnderCase>& i) { return std::string(i.param.name); });

// A page that hands its pooled effect back to the pool while it is destroyed.
TEST(DestroyWalk, ReparentingIntoOrOutOfADyingTreeIsRefused) {
  harness::Harness h;
  CallLog log;
  GameObject* pool = GameObject::Create("pool");
  GameObject* page = GameObject::Create("page");
  GameObject* effect = GameObject::Create("effect");
  GameObject* outsider = GameObject::Create("outsider");
  effect->transform()->SetParent(page->transform());
  Record(effect, log, "effect");
  page->AddComponent<Hooked>()->onDisable = [=] {
    effect->transform()->SetParent(pool->transform());
    outsider->transform()->SetParent(page->transform());
  };
  Ref<GameObject> effectAlive(effect);
  engine::DestroyImmediate(page);
  EXPECT_FALSE(effectAlive);
  EXPECT_EQ(log.Count("effect.OnDestroy"), 1);
  EXPECT_EQ(outsider->transform()->parent(), nullptr);
  EXPECT_TRUE(outsider->activeInHierarchy());
  EXPECT_EQ(pool->transform()->childCount(), 0);
  EXPECT_TRUE(h.Logged(engine::LogType::Error, "while it is being destroyed"));
}

}  // namespace
