// The per-frame walks: which components each phase reaches, and components that are added,
// destroyed, disabled or enabled while a walk runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::FramePhase;
using engine::FramePhasesOf;
using engine::SceneObject;
using engine::PhaseBit;
using engine::Ref;

namespace {

class UpdateOnly : public engine::BehaviourComponent {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class LateOnly : public engine::LifecycleComponent {
 public:
  void AfterUpdate() override {}
};

class DerivedFromUpdateOnly : public UpdateOnly {};

class HiddenUpdate : public engine::BehaviourComponent {
 public:
  int updates = 0;

 private:
  void Update() override { ++updates; }
};

class NoFrameWork : public engine::BehaviourComponent {
 public:
  void OnActivate() override {}
};

constexpr engine::FramePhaseSet kUpdate = PhaseBit(FramePhase::Update);
static_assert(FramePhasesOf<UpdateOnly>() == kUpdate);
static_assert(FramePhasesOf<DerivedFromUpdateOnly>() == kUpdate);
static_assert(FramePhasesOf<LateOnly>() == PhaseBit(FramePhase::AfterUpdate));
static_assert(FramePhasesOf<NoFrameWork>() == 0);
static_assert(FramePhasesOf<Recorder>() == engine::kEveryFramePhase);

TEST(FramePhases, ComponentsAreWalkedInThePhasesTheirTypeOverrides) {
  harness::Harness h;
  SceneObject* go = SceneObject::Create("go");
  auto* typed = go->AddComponent<UpdateOnly>();
  // An override the type keeps private cannot be seen from outside: it is walked all the same.
  auto* hidden = go->AddComponent<HiddenUpdate>();
  auto* untyped = static_cast<UpdateOnly*>(
      SceneObject::Create("raw")->AddComponent(std::make_unique<UpdateOnly>(), nullptr));
  EXPECT_EQ(typed->framePhases(), kUpdate);
  EXPECT_EQ(hidden->framePhases(), kUpdate);
  EXPECT_EQ(untyped->framePhases(), engine::kEveryFramePhase) << "nothing is known of a type attached by pointer";
  SceneObject* copy = engine::Instantiate(go);
  EXPECT_EQ(copy->GetComponent<UpdateOnly>()->framePhases(), kUpdate) << "a copy is of the same type";
  h.Frames(3);
  EXPECT_EQ(typed->updates, 3);
  EXPECT_EQ(hidden->updates, 3);
  EXPECT_EQ(untyped->updates, 3);
  EXPECT_EQ(copy->GetComponent<HiddenUpdate>()->updates, 3);
}

// What the first of three recorders does to the others (or itself) from its Update, and what
// each then receives in that frame and in the next.
struct WalkCase {
  const char* name;
  std::function<void(Recorder& self, Recorder& other, Recorder& disabled)> act;
  // Calls received in the frame of the act: "Update"/"AfterUpdate" of self, other, disabled.
  std::vector<std::string> firstFrame;
  std::vector<std::string> nextFrame;
};

class ChangedDuringAWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ChangedDuringAWalk, TheWalkPassesOverWhatLeftAndTakesWhatJoinedNextTime) {
  const WalkCase& c = GetParam();
  harness::Harness h;
  CallLog log;
  Recorder* self = Record(SceneObject::Create("self"), log, "self");
  Recorder* other = Record(SceneObject::Create("other"), log, "other");
  Recorder* disabled = Record(SceneObject::Create("disabled"), log, "disabled");
  h.Frames(1);  // all three started
  disabled->SetEnabled(false);
  bool acted = false;
  self->onUpdate = [&](Recorder& me) {
    if (!std::exchange(acted, true)) c.act(me, *other, *disabled);
  };
  auto frameCalls = [&] {
    log.calls.clear();
    h.Frames(1);
    std::vector<std::string> out;
    for (const std::string& call : log.calls)
      if (call.ends_with(".Update") || call.ends_with(".AfterUpdate")) out.push_back(call);
    return out;
  };
  EXPECT_EQ(frameCalls(), c.firstFrame);
  EXPECT_EQ(frameCalls(), c.nextFrame);
  EXPECT_EQ(h.ErrorCount(), 0);
}

const std::vector<std::string> kAllLive = {"self.Update", "other.Update", "self.AfterUpdate", "other.AfterUpdate"};

INSTANTIATE_TEST_SUITE_P(
    Walks, ChangedDuringAWalk,
    testing::Values(
        WalkCase{"OtherDestroyedAtOnce", [](Recorder&, Recorder& o, Recorder&) { engine::DestroyAtOnce(o.sceneObject()); },
                 {"self.Update", "self.AfterUpdate"},
                 {"self.Update", "self.AfterUpdate"}},
        WalkCase{"OtherComponentDestroyedAtOnce", [](Recorder&, Recorder& o, Recorder&) { engine::DestroyAtOnce(&o); },
                 {"self.Update", "self.AfterUpdate"},
                 {"self.Update", "self.AfterUpdate"}},
        WalkCase{"OtherDestroyedAtTheEnd", [](Recorder&, Recorder& o, Recorder&) { engine::Destroy(o.sceneObject()); },
                 kAllLive,
                 {"self.Update", "self.AfterUpdate"}},
        WalkCase{"OwnObjectDestroyedAtOnce", [](Recorder& s, Recorder&, Recorder&) { engine::DestroyAtOnce(s.sceneObject()); },
                 {"self.Update", "other.Update", "other.AfterUpdate"},
                 {"other.Update", "other.AfterUpdate"}},
        WalkCase{"OtherDisabled", [](Recorder&, Recorder& o, Recorder&) { o.SetEnabled(false); },
                 {"self.Update", "self.AfterUpdate"},
                 {"self.Update", "self.AfterUpdate"}},
        WalkCase{"OtherDeactivated", [](Recorder&, Recorder& o, Recorder&) { o.sceneObject()->SetShown(false); },
                 {"self.Update", "self.AfterUpdate"},
                 {"self.Update", "self.AfterUpdate"}},
        WalkCase{"SelfDisabled", [](Recorder& s, Recorder&, Recorder&) { s.SetEnabled(false); },
                 {"self.Update", "other.Update", "other.AfterUpdate"},
                 {"other.Update", "other.AfterUpdate"}},
        // Becoming live during the Update walk: the AfterUpdate walk, which begins later, takes
        // it; the Update walk does so from the next frame.
        WalkCase{"DisabledOneEnabled", [](Recorder&, Recorder&, Recorder& d) { d.SetEnabled(true); },
                 {"self.Update", "other.Update", "self.AfterUpdate", "other.AfterUpdate", "disabled.AfterUpdate"},
                 {"self.Update", "other.Update", "disabled.Update", "self.AfterUpdate", "other.AfterUpdate",
                  "disabled.AfterUpdate"}},
        // Off and on again within the walk: called once, from the next walk, wherever it stood.
        WalkCase{"OtherDisabledAndEnabledAgain",
                 [](Recorder&, Recorder& o, Recorder&) {
                   for (int i = 0; i < 3; ++i) {
                     o.SetEnabled(false);
                     o.SetEnabled(true);
                   }
                 },
                 {"self.Update", "self.AfterUpdate", "other.AfterUpdate"},
                 kAllLive}),
    [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

// Churn over many frames: components made, destroyed, disabled, enabled and moved in and out of
// inactive parents from inside Update, while the lists are compacted between frames. In every
// frame each component gets at most one Update, and only while it is live; one that was live
// and untouched for the whole frame gets exactly one.
TEST(FrameWalks, ChurnKeepsOneCallPerLiveComponentAFrame) {
  harness::Harness h;
  struct Counted : public engine::BehaviourComponent {
    int updates = 0;
    int64_t touchedFrame = -1;
    bool calledWhileNotLive = false;
    void Update() override {
      ++updates;
      if (!isLive()) calledWhileNotLive = true;
    }
  };
  std::mt19937 random(7);
  std::vector<Ref<Counted>> all;
  SceneObject* shelf = SceneObject::Create("shelf");
  shelf->SetShown(false);
  for (int i = 0; i < 40; ++i) all.push_back(SceneObject::Create("c")->AddComponent<Counted>());
  auto* driver = SceneObject::Create("driver")->AddComponent<Recorder>();
  driver->onUpdate = [&](Recorder&) {
    const int64_t frame = engine::Time::frameCount();
    for (int k = 0; k < 6; ++k) {
      Counted* c = all[random() % all.size()].get();
      if (!c) continue;
      c->touchedFrame = frame;
      switch (random() % 6) {
        case 0: engine::DestroyAtOnce(c->sceneObject()); break;
        case 1: engine::Destroy(c); break;
        case 2: c->SetEnabled(!c->enabled()); break;
        case 3: c->transform()->AttachTo(c->transform()->parent() ? nullptr : shelf->transform()); break;
        case 4: {
          Counted* made = SceneObject::Create("made")->AddComponent<Counted>();
          made->touchedFrame = frame;
          all.push_back(made);
          break;
        }
        default: c->sceneObject()->SetShown(!c->sceneObject()->ownShown()); break;
      }
    }
  };
  for (int frame = 0; frame < 300; ++frame) {
    std::vector<std::pair<Ref<Counted>, int>> before;
    for (auto& r : all)
      if (r) before.push_back({r, r->updates});
    h.Frames(1);
    const int64_t now = engine::Time::frameCount();
    for (auto& [r, updates] : before) {
      if (!r) continue;
      const int got = r->updates - updates;
      ASSERT_LE(got, 1) << "frame " << now;
      ASSERT_FALSE(r->calledWhileNotLive) << "frame " << now;
      if (r->touchedFrame < now && r->isLive() && updates > 0) {
        ASSERT_EQ(got, 1) << "frame " << now;
      }
    }
  }
  EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
