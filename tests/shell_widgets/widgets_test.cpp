/*
 * Drives the small interface widgets through simulated touches, pointer positions and 20 ms
 * frames, then checks what they did to their node: its scale, position, angle, alpha or shown
 * sprite. Each test builds its own nodes, attaches a widget, sets its fields and advances time
 * with Run or Frame, which move the wall clock and the engine together. Fifty frames make one
 * second, and most expected numbers follow from that. Several tests also hide the node midway,
 * because a hidden widget has to stop, pause or end its gesture. Tests that fill static doors or
 * asset stores empty them at the end.
 */
#include <algorithm>
#include "engine/core/input.h"
#include <cmath>
#include "engine/core/input.h"
#include <string>
#include "engine/core/input.h"
#include <vector>
#include "engine/core/input.h"

#include "engine/core/input.h"
#include "engine/core/event_router.h"
#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "engine/world/screen.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/shell_doors.h"
#include "foundation/utils.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset_package.h"
#include "shell/host_widgets/btn_press.h"
#include "shell/host_widgets/move_stick.h"
#include "shell/host_widgets/my_tween.h"
#include "shell/widgets/fade_show.h"
#include "shell/widgets/floating.h"
#include "shell/widgets/punch_scale.h"
#include "shell/widgets/rolling.h"
#include "shell/widgets/shrink.h"
#include "shell/widgets/widget_components.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::EventRouter;
using engine::SceneObject;
using engine::Vector3;
using namespace widgettest;

namespace {

using WidgetsTest = WidgetTest;

TEST_F(WidgetsTest, HoldButtonRepeatsAboutTenTimesASecondUntilReleased) {
  InstallLongPressDoor();
  SceneObject* plus = Node("plus");
  int presses = 0, ups = 0, downs = 0;
  auto* press = dynamic_cast<BtnPress*>(Utils::OnPress(plus->transform(), [&] { ++presses; }, 100));
  ASSERT_NE(press, nullptr);
  // The callback is handed over a second time here, yet the count below is 1 after the first
  // frame, so asking again must not make each repeat count twice.
  EXPECT_EQ(Utils::OnPress(plus->transform(), [&] { ++presses; }, 100), press) << "one hold button per node";
  press->OnPressCancel([&] { ++ups; });
  press->OnPreeDown([&] { ++downs; });

  EventRouter::TouchDown(plus);
  EXPECT_EQ(downs, 1);
  // The down callback has already run inside TouchDown, but repeats are made by frames, so one
  // frame is needed before the first press counts.
  Frame();
  EXPECT_EQ(presses, 1) << "the first repeat comes at once";
  Run(980);
  // With the frame above, 1000 ms have passed, which at a 100 ms interval is about ten presses.
  // The range leaves room for repeats that can only land on 20 ms frame boundaries.
  EXPECT_GE(presses, 8);
  EXPECT_LE(presses, 11);
  EXPECT_NE(plus->transform()->scaleInParent, Vector3::one()) << "each repeat punches the scale";

  EventRouter::TouchUp(plus);
  EXPECT_EQ(ups, 1);
  const int held = presses;
  Run(500);
  EXPECT_EQ(presses, held) << "released: no more repeats";
  EXPECT_EQ(plus->transform()->scaleInParent, Vector3::one()) << "the punch returns to the scale of creation";

  // PressOff stops the repeats until the next press.
  EventRouter::TouchDown(plus);
  Run(100);
  // No TouchUp is sent here, so the repeats have to stop while the finger still counts as down.
  press->PressOff();
  const int off = presses;
  Run(300);
  EXPECT_EQ(presses, off);

  // Hidden while held (the page closed under the finger): it does not repeat once shown again.
  EventRouter::TouchDown(plus);
  Frame();
  plus->SetShown(false);
  plus->SetShown(true);
  const int hidden = presses;
  Run(300);
  EXPECT_EQ(presses, hidden);
  // The single count is from the TouchUp far above, so neither PressOff nor hiding the node has
  // run the cancel callback.
  EXPECT_EQ(ups, 1) << "letting go that way is no release";
  // The door is static and would otherwise stay filled for the tests that run after this one.
  ShellDoors::onPress.Unset();
}

TEST_F(WidgetsTest, JoystickAnglesAndRim) {
  SceneObject* pad = Node("pad", nullptr, {200, 200});
  pad->transform()->positionInParent = {500, 400, 0};
  SceneObject* knob = Node("knob", pad, {40, 40});
  auto* stick = pad->AddComponent<MoveStick>();
  float angle = -1;
  int ends = 0;
  stick->onDrag = [&](float a) { angle = a; };
  stick->onEndDrag = [&] { ++ends; };
  Frame();
  // Half of the pad's width of 200.
  EXPECT_EQ(stick->GetRadius(), 100);

  struct Case {
    engine::Vector2 pointer;
    float angle;
    Vector3 knob;
  };
  // Pointers are given in the same space as the pad's centre at (500, 400). For example (530, 430)
  // is an offset of (30, 30), which is 45 degrees and about 42 long, so the knob sits under the
  // pointer. (500, 250) is 150 below the centre and is cut to the radius of 100. Angles run
  // anticlockwise from the right and stay positive, so straight down is 270 and not -90.
  const Case cases[] = {
      {{500, 450}, 90, {0, 50, 0}},     // straight above
      {{500, 250}, 270, {0, -100, 0}},  // straight below, beyond the rim: on the rim
      {{400, 400}, 180, {-100, 0, 0}},
      {{530, 430}, 45, {30, 30, 0}},
  };
  EventRouter::DragStart(pad);
  for (const Case& c : cases) {
    engine::Input::SetPointerPosition(c.pointer);
    // One DragStart serves all the cases: the stick reads the pointer again in each frame and
    // reports the angle from there, with no drag event in between.
    Frame();
    EXPECT_NEAR(angle, c.angle, 1e-3);
    EXPECT_NEAR(knob->transform()->positionInParent.x, c.knob.x, 1e-3);
    EXPECT_NEAR(knob->transform()->positionInParent.y, c.knob.y, 1e-3);
  }
  EventRouter::TouchUp(pad);
  EXPECT_EQ(knob->transform()->positionInParent, Vector3::zero());
  EXPECT_EQ(ends, 1);
  // No direction yields a negative angle, so -1 surviving the next frame shows that onDrag was not
  // called.
  angle = -1;
  Frame();
  EXPECT_EQ(angle, -1) << "no drag steps after letting go";

  // Hidden during a drag: the drag ends as a release would.
  EventRouter::DragStart(pad);
  // The pointer is still at (530, 430), so this frame moves the knob off the centre again and
  // gives the check for zero after hiding something to prove.
  Frame();
  pad->SetShown(false);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(knob->transform()->positionInParent, Vector3::zero());
  pad->SetShown(true);
  angle = -1;
  Frame();
  EXPECT_EQ(angle, -1);
}

TEST_F(WidgetsTest, AlphaPulseRisesFallsAndRisesAgain) {
  SceneObject* glow = Node("glow");
  auto* image = glow->AddComponent<engine::Image>();
  image->SetAlpha(0.5f);
  glow->AddComponent<Shrink>();
  std::vector<float> alpha;
  // One entry is stored per frame, so differences between indexes are frame counts. Starting at
  // 0.5 and moving 0.01 a frame, the peak comes near 50 and the trough near 150, which leaves
  // about 50 of the 200 frames to see the second rise.
  for (int i = 0; i < 200; ++i) {
    Frame();
    alpha.push_back(image->alpha());
  }
  const auto peak = std::max_element(alpha.begin(), alpha.begin() + 100) - alpha.begin();
  EXPECT_GE(alpha[peak], 0.999f);
  EXPECT_NEAR(peak, 50, 2) << "0.01 x 50 a second: from 0.5 to 1 in 1 s";
  const auto trough = std::min_element(alpha.begin() + peak, alpha.end()) - alpha.begin();
  EXPECT_LE(alpha[trough], 0.001f);
  EXPECT_NEAR(trough - peak, 100, 2) << "a full fade takes 2 s";
  EXPECT_GT(alpha.back(), alpha[trough]) << "and it rises again";
}

TEST_F(WidgetsTest, TweenRunnerLoopsPingPongsAndCompletesOnce) {
  MyTween::Tween* runner = MyTween::Tween::Instance();
  EXPECT_EQ(runner->sceneObject()->name, "Tween");
  EXPECT_EQ(MyTween::Tween::Instance(), runner);

  // The callbacks keep plain pointers to counters on this test's stack, so every state has to be
  // finished or removed before the test returns. The empty tweenStates at the end confirms it.
  auto state = [](uint32_t loops, int* starts, int* completes) {
    auto s = std::make_shared<MyTween::TweenState>();
    s->Loop = loops;
    // A run of 0.1 s is five frames, so the 1000 ms below hold at most ten runs: enough for all
    // three of the first state and at least eight of the endless one.
    s->TweenTime = 0.1f;
    s->OnStartCallBack = [starts] { ++*starts; };
    s->OnCompletCallBack = [completes] { ++*completes; };
    return s;
  };
  int threeStarts = 0, threeDone = 0, endlessStarts = 0, endlessDone = 0, pingStarts = 0, pingDone = 0;
  auto three = state(3, &threeStarts, &threeDone);
  auto endless = state(0, &endlessStarts, &endlessDone);
  auto pingPong = state(2, &pingStarts, &pingDone);
  pingPong->LoopType = MyTween::LoopType::PingPong;
  // Both ends are stored as std::any and read back with any_cast<float>, which throws for any
  // other type, so the values must be float literals; a plain 10.0 would be a double.
  pingPong->StartState = 0.0f;
  pingPong->EndState = 10.0f;
  std::vector<float> values;
  pingPong->LerpFunc = [&values](MyTween::TweenState& s) {
    const float a = std::any_cast<float>(s.StartState), b = std::any_cast<float>(s.EndState);
    // The fraction is capped at 1 because a frame may step past TweenTime. Halfway, at CurTime
    // 0.05, the value is 5.
    values.push_back(a + (b - a) * std::min(1.0f, s.CurTime / s.TweenTime));
  };
  for (auto& s : {three, endless}) runner->AddTweenState(s);
  Run(1000);
  EXPECT_EQ(threeStarts, 3) << "three runs";
  EXPECT_EQ(threeDone, 1) << "then one completion";
  EXPECT_GE(endlessStarts, 8);
  EXPECT_EQ(endlessDone, 0) << "Loop 0 never completes";
  EXPECT_EQ(std::count(runner->tweenStates.begin(), runner->tweenStates.end(), three), 0);

  runner->AddTweenState(pingPong);
  Run(400);
  ASSERT_GE(values.size(), 8u);
  const auto top = std::max_element(values.begin(), values.end()) - values.begin();
  EXPECT_NEAR(values[top], 10, 1e-3);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.begin() + top + 1)) << "the first run goes up";
  // Read backwards, the range runs from the last value to the one at top, so being sorted this way
  // means the values never rise after the peak.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend() - top)) << "the second goes back down";
  EXPECT_NEAR(values.back(), 0, 1e-3);
  EXPECT_EQ(pingDone, 1);

  // Ending a state that is not running does nothing; ending a running one completes it once.
  int otherDone = 0, otherStarts = 0;
  auto other = state(0, &otherStarts, &otherDone);
  runner->RemoveTweenState(other);
  EXPECT_TRUE(runner->removeTweenState.empty());
  runner->RemoveTweenState(endless);
  // Removal is only asked for above; the runner carries it out during a frame.
  Frame();
  EXPECT_EQ(endlessDone, 1);
  EXPECT_TRUE(runner->tweenStates.empty());
}

TEST_F(WidgetsTest, FloatingMovesOnItsAxesAndPausesWhileHidden) {
  // A fixed seed makes the random choices the same on every run.
  UtilsExtend::SeedRandom(7);
  SceneObject* cloud = Node("cloud");
  auto* floating = cloud->AddComponent<Floating>();
  floating->y = true;
  Frame();
  Run(600);
  const Vector3 moved = cloud->transform()->positionInParent;
  EXPECT_GT(moved.y, 0);
  EXPECT_LE(moved.y, 10 + 9);
  // Only y was switched on, so x must stay exactly where it was.
  EXPECT_EQ(moved.x, 0);
  cloud->SetShown(false);
  Run(600);
  EXPECT_EQ(cloud->transform()->positionInParent, moved) << "paused while hidden";
  cloud->SetShown(true);
  Run(100);
  EXPECT_NE(cloud->transform()->positionInParent, moved);
}

TEST_F(WidgetsTest, RoamingSpritePlaysThePackedFramesAndJumpsAtTheirEnd) {
  std::string error;
  auto bundle = engine::AssetPackage::LoadFile(std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles" / "animation_p", &error);
  ASSERT_TRUE(bundle) << error;
  ScriptHost::HUResources::AddAssetBundle(bundle);
  UtilsExtend::SeedRandom(3);

  SceneObject* sprite = Node("levelup");
  // The node is hidden before the widget is added so that path is already set when showing it
  // starts the widget. The animator is expected straight after SetShown, without a frame.
  sprite->SetShown(false);
  auto* fade = sprite->AddComponent<FadeShow>();
  fade->path = "animation_p/levelup";
  sprite->SetShown(true);
  SrcAnimator* anima = fade->anima.get();
  ASSERT_NE(anima, nullptr);
  ASSERT_EQ(anima->clipsCount, 12);
  // Clip names count from 1 while the array counts from 0. The order must be numeric: sorted as
  // text, 10 would come before 2.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(anima->clips[i]->name, "animation_p/levelup/" + std::to_string(i + 1));
  EXPECT_TRUE(anima->loop);
  EXPECT_GE(anima->speed, 50.0f / 19 - 1e-4f);
  EXPECT_LE(anima->speed, 50.0f / 3 + 1e-4f);

  int frames = 0;
  // The first move away from zero marks the jump. The cap of 221 frames ends the wait if the
  // sprite never moves.
  while (sprite->transform()->positionInParent == Vector3::zero() && frames < 13 * 17) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(anima->shownSprite()->name, "animation_p/levelup/12") << "it jumps when the last frame shows";
  const Vector3 p = sprite->transform()->positionInParent;
  // The target is a whole number in a half-open range around the centre: minus half the width can
  // occur, plus half cannot.
  EXPECT_EQ(p.x, std::floor(p.x));
  EXPECT_GE(p.x, -engine::Screen::width() / 2);
  EXPECT_LT(p.x, engine::Screen::width() / 2);
  EXPECT_GE(p.y, -engine::Screen::height() / 2);
  EXPECT_LT(p.y, engine::Screen::height() / 2);
  ScriptHost::HUResources::RemoveAllAssetBundle(false);
}

TEST_F(WidgetsTest, RotationAndScalePunchRunOnTheirOwn) {
  SceneObject* wheel = Node("wheel");
  auto* rolling = wheel->AddComponent<Rolling>();
  rolling->perAngle = 0.9f;
  rolling->z = true;
  SceneObject* badge = Node("badge");
  // Hidden first for the same reason as the roaming sprite: speed has to be set before the punch
  // starts.
  badge->SetShown(false);
  badge->AddComponent<PunchScale>()->speed = 0.5f;
  badge->SetShown(true);
  float largest = 0;
  for (int i = 0; i < 50; ++i) {
    Frame();
    const Vector3 s = badge->transform()->scaleInParent;
    // The scale is sampled in every frame, and its distance from 1 is taken either way, because
    // the punch may be back near 1 by the end.
    largest = std::max(largest, std::abs(s.x - 1));
    EXPECT_EQ(s.x, s.y);
  }
  // That is 1.8 degrees a frame, so the tolerance of 0.1 would not hide even one frame too many or
  // too few.
  EXPECT_NEAR(wheel->transform()->anglesInParent().z, 90, 0.1) << "0.9 x 100 degrees a second for 1 s";
  EXPECT_GT(largest, 0.01f);
  EXPECT_LE(largest, 0.1f + 1e-4f);
}

}  // namespace
