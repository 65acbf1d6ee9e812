// Callbacks that destroy, create or move objects while the engine is walking over them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::SceneObject;
using engine::Ref;
using engine::SceneDirector;

namespace {

// A behaviour that runs a given action from one of its callbacks.
class Hooked : public engine::BehaviourComponent {
 public:
  // Each slot may stay empty, and an action runs once for each time it is set.
  std::function<void()> onEnable, onDisable, onDestroy, onUpdate;
  void OnActivate() override { Run(onEnable); }
  void Update() override { Run(onUpdate); }
  void OnDeactivate() override { Run(onDisable); }
  void OnTeardown() override { Run(onDestroy); }

 private:
  static void Run(std::function<void()>& fn) {
    // The action is moved out of its slot before it runs. A callback that comes again meanwhile
    // finds nothing to run, and the closure stays whole in f even if the action destroys the
    // component that held it.
    if (auto f = std::exchange(fn, nullptr)) f();
  }
};

// The engine walk that delivers the callback; the test switches on it to start that walk and to
// pick what to expect.
enum class Walk { Activate, Deactivate, DestroyNow, DestroyAtFrameEnd };

struct SiblingCase {
  const char* name;
  Walk walk;
  // A pointer to member, so that one test body can fill whichever Hooked slot the case names.
  std::function<void()> Hooked::*callback;
};

class SiblingRemoved : public testing::TestWithParam<SiblingCase> {};

// The first behaviour of an object removes the second from inside the callback the engine is
// delivering to all of them; the walk must skip the removed one and go on.
TEST_P(SiblingRemoved, WalkSkipsTheRemovedComponent) {
  const SiblingCase& c = GetParam();
  harness::Harness h;
  CallLog log;
  SceneObject* go = SceneObject::Create("go");
  // Hidden before the components are added, so all three still have their OnActivate to come when
  // SetShown(true) starts the walk.
  if (c.walk == Walk::Activate) go->SetShown(false);
  auto* first = go->AddComponent<Hooked>();
  Recorder* second = Record(go, log, "second");
  Recorder* third = Record(go, log, "third");
  // The pointer is copied into the closure. After the walk second is dangling, so the checks go by
  // its log name only.
  first->*c.callback = [second] { engine::DestroyAtOnce(second); };
  // Drops what the setup logged, so the counts below cover the walk alone.
  log.calls.clear();

  // Turns false once the object is destroyed, which the raw pointer go cannot tell.
  Ref<SceneObject> alive(go);
  switch (c.walk) {
    case Walk::Activate: go->SetShown(true); break;
    case Walk::Deactivate: go->SetShown(false); break;
    case Walk::DestroyNow: engine::DestroyAtOnce(go); break;
    case Walk::DestroyAtFrameEnd:
      // Destroy() leaves the object in place until the frame ends, so a frame has to run before
      // the checks.
      engine::Destroy(go);
      h.Frames(1);
      break;
  }
  // Upper bounds, because the case decides whether these calls come at all. What must not happen
  // is one call from the removal and another from the walk.
  EXPECT_LE(log.Count("second.OnDeactivate"), 1);
  EXPECT_LE(log.Count("second.OnTeardown"), 1);
  if (c.walk == Walk::Activate) {
    // The second was gone before its turn came, while the third shows that the walk did not stop
    // at the gap.
    EXPECT_EQ(log.Count("second.OnActivate"), 0);
    EXPECT_EQ(log.Count("third.OnActivate"), 1);
  }
  if (c.walk == Walk::Deactivate) {
    EXPECT_EQ(log.Count("third.OnDeactivate"), 1);
  }
  if (c.walk == Walk::DestroyNow || c.walk == Walk::DestroyAtFrameEnd) {
    EXPECT_EQ(log.Count("third.OnTeardown"), 1);
    EXPECT_FALSE(alive);
  } else {
    // The object outlives these two walks. The first component is a Hooked, not a Recorder, so
    // only the third is left in the list.
    EXPECT_EQ(go->GetComponents<Recorder>(), std::vector<Recorder*>{third});
  }
  // One more frame runs over the engine's lists after the removal, where a stale entry would show.
  h.Frames(1);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, SiblingRemoved,
                         testing::Values(SiblingCase{"OnActivate", Walk::Activate, &Hooked::onEnable},
                                         SiblingCase{"OnDeactivate", Walk::Deactivate, &Hooked::onDisable},
                                         SiblingCase{"DestroyOnDeactivate", Walk::DestroyNow, &Hooked::onDisable},
                                         SiblingCase{"DestroyOnTeardown", Walk::DestroyNow, &Hooked::onDestroy},
                                         SiblingCase{"EndOfFrameOnTeardown", Walk::DestroyAtFrameEnd,
                                                     &Hooked::onDestroy}),
                         [](const testing::TestParamInfo<SiblingCase>& i) { return std::string(i.param.name); });

TEST(SceneUnload, ObjectMadeByAnUnloadingObjectGoesWithItsScene) {
  harness::Harness h;
  Ref<SceneObject> made;
  SceneDirector::RegisterScene("A", [&made](engine::Scene&) {
    // Runs while LoadScene("B") is tearing scene A down, so "made" is born into a scene that is
    // already going.
    SceneObject::Create("a")->AddComponent<Hooked>()->onDestroy = [&made] { made = SceneObject::Create("made"); };
  });
  SceneDirector::RegisterScene("B", [](engine::Scene&) { SceneObject::Create("b"); });
  SceneDirector::LoadScene("A");
  int before = h.engine().objectCount();
  SceneDirector::LoadScene("B");
  EXPECT_FALSE(made);
  // Each scene builds one object, so a "made" that survived the unload would give before + 1.
  EXPECT_EQ(h.engine().objectCount(), before);
  EXPECT_EQ(SceneDirector::ActiveScene()->rootCount(), 1);
}

TEST(SceneUnload, LoadAskedForByAnObjectBeingDestroyedLeavesItSound) {
  harness::Harness h;
  SceneDirector::RegisterScene("B", [](engine::Scene&) { SceneObject::Create("b"); });
  SceneObject* door = SceneObject::Create("door");
  // Loading B unloads the scene the door stands in while the door is halfway through its own
  // destruction, so the unload meets an object that is already dying.
  door->AddComponent<Hooked>()->onDestroy = [] { SceneDirector::LoadScene("B"); };
  engine::DestroyAtOnce(door);
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "B");
  EXPECT_EQ(SceneDirector::ActiveScene()->rootCount(), 1);
  EXPECT_EQ(h.ErrorCount(), 0);
  // Only "b" is left: the door is gone and B was built once.
  EXPECT_EQ(h.engine().objectCount(), 1);
}

TEST(SceneUnload, LoadAskedForWhileAnotherLoadRunsFollowsIt) {
  harness::Harness h;
  CallLog log;
  SceneDirector::RegisterScene("A", [](engine::Scene&) { SceneObject::Create("a"); });
  SceneDirector::RegisterScene("B", [](engine::Scene&) {
    // Asks for the next scene while this one is still being built.
    SceneObject::Create("b")->AddComponent<Hooked>()->onEnable = [] { SceneDirector::LoadScene("A"); };
  });
  SceneDirector::sceneLoaded() += [&](const engine::Scene& s) { log.calls.push_back("loaded:" + s.name()); };
  SceneDirector::sceneUnloaded() += [&](const engine::Scene& s) { log.calls.push_back("unloaded:" + s.name()); };
  SceneDirector::LoadScene("B");
  h.Frames(1);
  // The load of A asked for inside B's building waits until B is reported loaded. Run on the spot,
  // it would put "loaded:A" ahead of "loaded:B".
  EXPECT_EQ(log.calls, (std::vector<std::string>{"unloaded:unnamed", "loaded:B", "unloaded:B", "loaded:A"}));
  EXPECT_EQ(SceneDirector::ActiveScene()->name(), "A");
}

TEST(CallbackErrors, AComponentThatDestroysItselfAndThenThrowsIsLogged) {
  harness::Harness h;
  SceneObject* go = SceneObject::Create("doomed");
  go->AddComponent<Hooked>()->onUpdate = [go] {
    // From here on the component is gone, so the exception leaves Update() of a destroyed object
    // and the engine has to log it without going back to that object.
    engine::DestroyAtOnce(go);
    throw std::runtime_error("after the end");
  };
  // Update runs in the first frame; the second walks on without the object.
  h.Frames(2);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "after the end"));
}

struct CopyUnderCase {
  const char* name;
  const char* parentPath;  // where the copy of "a" goes, from the root "a"
};

class CopyUnderItself : public testing::TestWithParam<CopyUnderCase> {};

// The copy is attached inside the tree being copied. If the children were read after that, the
// copy would turn up among them and be copied too.
TEST_P(CopyUnderItself, CopiesTheTreeAsItWasBefore) {
  harness::Harness h;
  SceneObject* a = SceneObject::Create("a");
  SceneObject::Create("b")->transform()->AttachTo(a->transform());
  SceneObject* parent = h.Find(GetParam().parentPath);
  ASSERT_NE(parent, nullptr);
  int before = h.engine().objectCount();
  SceneObject* copy = engine::Instantiate(a, parent->transform());
  ASSERT_NE(copy, nullptr);
  // The source is "a" with its child "b", so exactly two objects are added, whichever parent is
  // used.
  EXPECT_EQ(h.engine().objectCount(), before + 2);
  ASSERT_EQ(copy->transform()->childTotal(), 1);
  EXPECT_EQ(copy->transform()->NthChild(0)->sceneObject()->name, "b");
  // The copied "b" has no children. In the "ItsChild" case the original "b" receives the copy, and
  // that must not show up in the copy's own "b".
  EXPECT_EQ(copy->transform()->NthChild(0)->childTotal(), 0);
}

INSTANTIATE_TEST_SUITE_P(Parents, CopyUnderItself,
                         testing::Values(CopyUnderCase{"Itself", "a"}, CopyUnderCase{"ItsChild", "a/b"}),
                         [](const testing::TestParamInfo<CopyUnderCase>& i) { return std::string(i.param.name); });

// A page that hands its pooled effect back to the pool while it is destroyed.
TEST(DestroyWalk, ReparentingIntoOrOutOfADyingTreeIsRefused) {
  harness::Harness h;
  CallLog log;
  SceneObject* pool = SceneObject::Create("pool");
  SceneObject* page = SceneObject::Create("page");
  SceneObject* effect = SceneObject::Create("effect");
  SceneObject* outsider = SceneObject::Create("outsider");
  effect->transform()->AttachTo(page->transform());
  Record(effect, log, "effect");
  // Runs when the page's destruction has begun. The first move would take a child out of the dying
  // tree, the second would bring a live object into it.
  page->AddComponent<Hooked>()->onDisable = [=] {
    effect->transform()->AttachTo(pool->transform());
    outsider->transform()->AttachTo(page->transform());
  };
  Ref<SceneObject> effectAlive(effect);
  engine::DestroyAtOnce(page);
  // The move to the pool was refused, so the effect goes down with its page, and the pool is not
  // left holding a destroyed child.
  EXPECT_FALSE(effectAlive);
  EXPECT_EQ(log.Count("effect.OnTeardown"), 1);
  // The outsider stays a root object and stays shown, untouched by the page's end.
  EXPECT_EQ(outsider->transform()->parent(), nullptr);
  EXPECT_TRUE(outsider->shownInTree());
  EXPECT_EQ(pool->transform()->childTotal(), 0);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "while it is being destroyed"));
}

}  // namespace
