/*
 * Plays numbered sprites one fixed step at a time and compares the number on display with the
 * expected sequence. A rate is in frames per second at 50 steps per second, so rate 50 changes the
 * sprite at every step. SetClips shows the first frame at once and drops earlier events, so events
 * are attached after it. Stepping a frame advances all animators alive in the test, whichever one
 * Play reads.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/ui/image.h"
#include "engine/world/world_sprite.h"
#include "shell/host_widgets/src_animator.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::LogLevel;
using namespace widgettest;

namespace {

class SrcAnimatorTest : public WidgetTest {
 protected:
  // The kind of object decides where sprites appear: an interface node gets an image, a plain
  // scene object a world sprite.
  SrcAnimator* Animator(bool ui = true) {
    engine::SceneObject* go = ui ? Node("fx") : engine::SceneObject::Create("fx");
    return go->AddComponent<SrcAnimator>();
  }
  // The number of the frame on display ("f3" is 3; -1 for none).
  static int Shown(const SrcAnimator* a) {
    auto s = a->shownSprite();
    return s ? std::stoi(s->name.substr(1)) : -1;
  }
  // The frame on display after each of `steps` fixed steps.
  std::vector<int> Play(SrcAnimator* a, int steps) {
    // Entry i is read after step i + 1, so seen[9] belongs to step 10.
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
      Frame();
      out.push_back(Shown(a));
    }
    return out;
  }
};

TEST_F(SrcAnimatorTest, RateTenOnFourLoopingFrames) {
  SrcAnimator* a = Animator();
  a->SetClips(Frames(4), 10, true);
  // 50 steps per second divided by rate 10 leaves 5 steps for each frame.
  EXPECT_EQ(a->speed, 5);
  EXPECT_EQ(Shown(a), 0) << "the first frame shows at once";
  std::vector<int> seen = Play(a, 30);
  std::vector<int> expected;
  // Step 10 gives (2 - 1) % 4 = 1 and step 25 gives (5 - 1) % 4 = 0, the first return to the
  // start.
  for (int step = 1; step <= 30; ++step) {
    // Frame 0 again at step 5, frame 1 at step 10, then one frame every 5 steps, looping.
    expected.push_back(step < 10 ? 0 : (step / 5 - 1) % 4);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen[9], 1);
  EXPECT_EQ(seen[24], 0) << "frame 0 again after frame 3";
}

TEST_F(SrcAnimatorTest, StepsPerFrameFollowTheRate) {
  struct Case {
    const char* what;
    int frames;
    int rate;
    int stepsPerFrame;  // how long each frame stays after the first repeat
  };
  // The steps are 50 / rate rounded up: 50 / 25 = 2 and 50 / 3 = 16.7, hence 17. Rate 0 has its
  // own rule, 2 x 6 frames = 12.
  const Case cases[] = {
      {"rate 0 is twice the frame count", 6, 0, 12},
      {"rate 25", 3, 25, 2},
      {"rate 3 rounds the 16.7 steps up", 2, 3, 17},
      {"rate 50 changes every step", 3, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SrcAnimator* a = Animator();
    a->SetClips(Frames(c.frames), c.rate, true);
    // Two intervals beyond the frame count are enough to see the loop wrap: three frames at 2
    // steps run for 10 steps, and frame 0 returns at step 8.
    std::vector<int> seen = Play(a, c.stepsPerFrame * (c.frames + 2));
    for (size_t i = 0; i < seen.size(); ++i) {
      const int step = static_cast<int>(i) + 1;
      // Frame 0 shows at once and is set again at the first interval, so it stays until the second
      // interval is complete.
      const int expected = step < 2 * c.stepsPerFrame ? 0 : (step / c.stepsPerFrame - 1) % c.frames;
      ASSERT_EQ(seen[i], expected) << "step " << step;
    }
  }
}

TEST_F(SrcAnimatorTest, CompletionEventsFireOncePerLastFrameOrOnce) {
  SrcAnimator* once = Animator();
  SrcAnimator* every = Animator();
  int onceCalls = 0, everyCalls = 0;
  for (SrcAnimator* a : {once, every}) a->SetClips(Frames(3), 50, true);
  once->OnComplete([&] { ++onceCalls; }, true);
  every->OnComplete([&] { ++everyCalls; }, false);
  // Rate 50: frame 0 at steps 1, frame 1 at 2, the last frame at 3, 6, 9, ...
  Play(once, 2);
  EXPECT_EQ(onceCalls, 0);
  Frame();
  EXPECT_EQ(onceCalls, 1) << "fires when the last frame shows";
  EXPECT_EQ(everyCalls, 1);
  // Steps 4 to 12 show the last frame at 6, 9 and 12, which adds three calls to the kept event.
  Play(once, 9);
  EXPECT_EQ(onceCalls, 1) << "the removed event does not come back on later loops";
  EXPECT_EQ(everyCalls, 4);
}

TEST_F(SrcAnimatorTest, WithoutLoopTheLastFrameStaysAndItsKeptEventRepeats) {
  SrcAnimator* a = Animator();
  a->SetClips(Frames(2), 50, false);
  int calls = 0;
  a->OnComplete([&] { ++calls; }, false);
  // The last frame comes at step 2, and steps 2 to 6 each fire the event, which makes five calls.
  EXPECT_EQ(Play(a, 6), (std::vector<int>{0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(calls, 5) << "fired again at every interval after the end";
}

TEST_F(SrcAnimatorTest, ReplacingAnEventFiresTheOldOneAtOnce) {
  SrcAnimator* a = Animator();
  a->SetClips(Frames(4), 50, true);
  std::vector<std::string> calls;
  a->OnEvent(2, [&] { calls.push_back("old"); }, true);
  // A frame holds one event at a time. The old action is run and not lost, so a caller waiting for
  // it is still told.
  a->OnEvent(2, [&] { calls.push_back("new"); }, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"old"}));
  // At rate 50 frame 2 shows at step 3, which fires the new event.
  Play(a, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"old", "new"}));
}

TEST_F(SrcAnimatorTest, EmptySequencesStopAndDropEventsUnfired) {
  SrcAnimator* a = Animator();
  a->SetClips(Frames(3), 50, true);
  int fired = 0;
  a->OnComplete([&] { ++fired; }, false);
  Play(a, 2);
  // Two steps have brought frame 1 on display; the empty sequence neither clears it nor lets the
  // event of the old one run.
  a->SetClips({}, 10, true);
  Play(a, 10);
  EXPECT_EQ(fired, 0) << "pending events are dropped, not fired";
  EXPECT_EQ(Shown(a), 1) << "the object keeps its last sprite";

  // With no frames an event runs at once, with the warning.
  a->OnComplete([&] { ++fired; }, true);
  a->OnEvent(5, [&] { ++fired; }, true);
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(h.Logged(LogLevel::Warning, "frame img length is 0,so this event is happened now"));

  // A new SetClips drops events too, and an event without an action logs "empty" once.
  a->SetClips(Frames(2), 50, true);
  a->OnEvent(0, {}, false);
  // Frame 0 shows at steps 1 and 3, so an event that stayed would have had two chances to log.
  Play(a, 3);
  EXPECT_EQ(h.LogTexts(LogLevel::Error), (std::vector<std::string>{"empty"}));
}

TEST_F(SrcAnimatorTest, EventsMayRestartOrDestroyTheAnimation) {
  SrcAnimator* a = Animator();
  auto frames = Frames(3);
  a->SetClips(frames, 50, true);
  // The restart happens while the event is being fired, and SetClips drops events, so the animator
  // must not rely on its old frames or event after the call returns. Step 3 reads 0 because the
  // restart follows the last frame within the same step.
  a->OnComplete([&] { a->SetClips(frames, 50, true); }, true);
  // The event restarts at the last frame: frame 0 shows at once, again at the next step, then 1.
  EXPECT_EQ(Play(a, 5), (std::vector<int>{0, 1, 0, 0, 1})) << "the restarted animation begins at its first frame";

  SrcAnimator* b = Animator();
  b->SetClips(frames, 50, true);
  engine::SceneObject* go = b->sceneObject();
  // The reference turns false once the object is destroyed, so the result can be checked without
  // touching go or b again.
  engine::Ref<engine::SceneObject> alive(go);
  b->OnComplete([go] { engine::DestroyAtOnce(go); }, true);
  // 80 ms are four steps, one more than the last frame needs.
  Run(80);
  EXPECT_FALSE(alive) << "an event may destroy the animator at once";
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(SrcAnimatorTest, ShowsOnTheImageOrTheWorldSpriteWithNativeSize) {
  SrcAnimator* ui = Animator(true);
  // The rectangle takes the sprite's own size, 10 by 20, and the number goes into the scale on all
  // three axes; the size itself is not doubled.
  ui->SetClips(Frames(2), 10, true)->setNativeSize(2);
  auto* image = ui->sceneObject()->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr) << "an interface node gets an image";
  EXPECT_EQ(image->spriteName(), "f0");
  EXPECT_EQ(static_cast<engine::RectNode*>(ui->transform())->rectSize, (engine::Vector2{10, 20}));
  EXPECT_EQ(ui->transform()->scaleInParent, (engine::Vector3{2, 2, 2}));

  SrcAnimator* world = Animator(false);
  // A vector sets the scale axis by axis.
  world->SetClips(Frames(2), 10, true)->setNativeSize(engine::Vector3{1, 3, 1});
  auto* renderer = world->sceneObject()->GetComponent<engine::WorldSprite>();
  ASSERT_NE(renderer, nullptr) << "a world object gets a sprite renderer";
  EXPECT_EQ(world->sceneObject()->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(renderer->spriteName(), "f0");
  EXPECT_EQ(world->transform()->scaleInParent, (engine::Vector3{1, 3, 1}));
}

}  // namespace
