/*
 * Checks the helpers that bind buttons, play click sounds, add red dots and lock marks and slide
 * panels. The fixture sets the loading doors to functions that make clips and sprites on the spot,
 * then builds a UI root with one button. Simulated clicks and harness time drive the tests, and
 * loads records the sprite paths asked for. The doors outlive the fixture, so its destructor must
 * unset them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/world/sound_player.h"
#include "engine/world/screen.h"
#include "foundation/extend.h"
#include "foundation/shell_doors.h"
#include "foundation/utils.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::SceneObject;

class ExtendTest : public ::testing::Test {
 protected:
  ExtendTest() {
    // Clips last one second, so two clicks in a row overlap and a step of 1200 ms outlasts both.
    ShellDoors::loadClip.Set([](std::string_view path) { return engine::SoundClip::Make(std::string(path), 1.0f); });
    // The lambda holds this fixture and notes each path before it makes the sprite; 40 × 30 is the
    // size the lock mark must take on.
    ShellDoors::loadSprite.Set([this](std::string_view path) {
      loads.push_back(std::string(path));
      return engine::Sprite::Make(std::string(path), {40, 30});
    });
    root = SceneObject::CreateUI("ROOT");
    button = UiChild(root, "okBtn");
  }
  // The sprite door refers to this fixture and the mask doors to locals of a test, so a door left
  // set would call into dead objects. The mask doors are unset even when a test never set them.
  ~ExtendTest() override {
    ShellDoors::loadClip.Unset();
    ShellDoors::loadSprite.Unset();
    ShellDoors::showMask.Unset();
    ShellDoors::endMask.Unset();
  }
  static SceneObject* UiChild(SceneObject* parent, const char* name) {
    SceneObject* go = SceneObject::CreateUI(name);
    go->transform()->AttachTo(parent->transform(), false);
    return go;
  }
  // The carrier sits directly under root; before it exists, the count is 0.
  int ClickSources() {
    engine::Transform* carrier = root->transform()->Find("BtnClickSoundObj");
    return carrier ? static_cast<int>(carrier->sceneObject()->GetComponents<engine::SoundPlayer>().size()) : 0;
  }
  harness::Harness h;
  std::vector<std::string> loads;
  SceneObject* root = nullptr;
  SceneObject* button = nullptr;
};

TEST_F(ExtendTest, RebindingReplacesTheActionAndAnEmptyOneDisables) {
  std::vector<std::string> runs;
  Extend::Btn(button->transform(), [&] { runs.push_back("first"); });
  Extend::Btn(button->transform(), [&] { runs.push_back("second"); });
  engine::EventRouter::Click(button);
  EXPECT_EQ(runs, (std::vector<std::string>{"second"}));

  // An empty action keeps the button component but makes clicks do nothing, and a later binding
  // brings it back to work.
  Extend::ButtonEvent(button, nullptr);
  engine::EventRouter::Click(button);
  EXPECT_EQ(runs.size(), 1u);
  Extend::ButtonEvent(button, [&] { runs.push_back("third"); });
  engine::EventRouter::Click(button);
  EXPECT_EQ(runs, (std::vector<std::string>{"second", "third"}));

  Utils::ButtonUnset(button->transform());
  h.Frames(1);
  EXPECT_EQ(button->GetComponent<engine::Button>(), nullptr);
}

TEST_F(ExtendTest, PunchedClickRunsOnceAfterThePunch) {
  int runs = 0;
  // A scale other than 1 shows that the punch ends at the object's own scale and not at (1, 1, 1).
  button->transform()->scaleInParent = {2, 2, 2};
  Extend::Btn(button->transform(), [&] { ++runs; }, true);
  engine::EventRouter::Click(button);
  EXPECT_EQ(runs, 0);
  h.Frames(1);
  engine::EventRouter::Click(button);  // ignored during the punch
  h.Frames(3);
  // The click during the punch is dropped and not kept for later, so there is one run in all.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(button->transform()->scaleInParent, (engine::Vector3{2, 2, 2}));
  EXPECT_TRUE(button->GetComponent<engine::Button>()->enabled());
}

TEST_F(ExtendTest, OverlappingClicksAddClickSoundSourcesAndLaterOnesReuseThem) {
  Extend::Btn(button->transform(), [] {});
  engine::EventRouter::Click(button);
  engine::EventRouter::Click(button);
  // The first sound still plays at the second click, so that click needs a source of its own.
  EXPECT_EQ(ClickSources(), 2);
  h.Step(1200);  // both one-second clicks have ended
  engine::EventRouter::Click(button);
  EXPECT_EQ(ClickSources(), 2);
  // Another hierarchy gets its own carrier.
  SceneObject* other = SceneObject::CreateUI("OTHER");
  Extend::Btn(other->transform(), [] {});
  engine::EventRouter::Click(other);
  EXPECT_NE(other->transform()->Find("BtnClickSoundObj"), nullptr);
}

TEST_F(ExtendTest, RedDotSitsNearTheCornerAndIsReused) {
  auto* parent = static_cast<engine::RectNode*>(button->transform());
  parent->rectSize = {200, 100};
  button->SetShown(false);
  // A hidden parent gets no dot, unlike the lock mark, which is made even then.
  Extend::SetOnRedDot(parent);
  EXPECT_EQ(parent->childTotal(), 0);
  button->SetShown(true);
  Extend::SetOnRedDot(parent);
  ASSERT_EQ(parent->childTotal(), 1);
  auto* dot = static_cast<engine::RectNode*>(parent->NthChild(0));
  EXPECT_EQ(dot->sceneObject()->name, "red dot of this parent");
  // Half of the parent's size is (100, 50), and the dot lies 16.667 inside it on both axes: 83.333
  // and 33.333.
  EXPECT_NEAR(dot->positionInParent.x, 83.333f, 1e-3);
  EXPECT_NEAR(dot->positionInParent.y, 33.333f, 1e-3);
  EXPECT_EQ(dot->rectSize, (engine::Vector2{25, 25}));
  EXPECT_EQ(dot->sceneObject()->GetComponent<engine::Image>()->spriteName(), "etc_p/red");

  Extend::SetRedDotOff(parent);
  EXPECT_FALSE(dot->sceneObject()->ownShown());
  // The existing dot is only shown again; the sprite passed here is not applied to it.
  Extend::SetOnRedDot(parent, engine::Sprite::Make("other"));
  EXPECT_EQ(parent->childTotal(), 1);
  EXPECT_TRUE(dot->sceneObject()->ownShown());
  EXPECT_EQ(dot->sceneObject()->GetComponent<engine::Image>()->spriteName(), "etc_p/red");
}

TEST_F(ExtendTest, LockMarkIsMadeEvenUnderAnInactiveParent) {
  button->SetShown(false);
  Extend::SetOnLock(button->transform());
  engine::Transform* mark = button->transform()->Find("locked Mark of this node");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(static_cast<engine::RectNode*>(mark)->rectSize, (engine::Vector2{40, 30}));  // native size
  Extend::SetLockOff(button->transform());
  EXPECT_FALSE(mark->sceneObject()->ownShown());
  Extend::SetOnLock(button->transform());
  EXPECT_TRUE(mark->sceneObject()->ownShown());
  EXPECT_EQ(button->transform()->childTotal(), 1);
  EXPECT_EQ(mark->sceneObject()->GetComponent<engine::Image>()->spriteName(), "etc_p/locked");
  // At most one and not exactly one, since the sprite may already be cached from before this test.
  EXPECT_LE(std::count(loads.begin(), loads.end(), "etc_p/locked"), 1);  // cached after the first load
}

TEST_F(ExtendTest, PanelSlidesReturnToTheirFirstHome) {
  engine::Screen::SetResolution(1080, 1920);
  int masks = 0, ends = 0, done = 0;
  // Each slide asks for a mask of 2 seconds, although the slide itself takes 0.2.
  ShellDoors::showMask.Set([&](float seconds) {
    EXPECT_EQ(seconds, 2);
    ++masks;
  });
  ShellDoors::endMask.Set([&] { ++ends; });
  engine::Transform* panel = button->transform();
  panel->positionInParent = {10, 20, 0};

  // The third argument picks the direction: true slides the panel out, false slides it in.
  auto cut = Extend::UIAnimation(panel, 0.2f, true);
  h.Step(100);
  // Killed at 100 of 200 ms, the panel is left off its place. The next slide must therefore go by
  // the remembered home and not by the current position.
  cut->Kill();  // stopped half way out
  EXPECT_NE(panel->positionInParent, (engine::Vector3{10, 20, 0}));

  Extend::UIAnimation(panel, 0.2f, false, [&] { ++done; });
  // Sliding in puts the panel one screen height above its home at once, before any time has
  // passed.
  EXPECT_EQ(panel->positionInParent, (engine::Vector3{10, 20 + 1920, 0}));
  h.Step(300);
  EXPECT_EQ(panel->positionInParent, (engine::Vector3{10, 20, 0}));
  EXPECT_EQ(done, 1);

  Extend::UIAnimation(panel, 0.2f, true, [&] { ++done; });
  h.Step(300);
  EXPECT_EQ(panel->positionInParent, (engine::Vector3{10, 20, 0}));  // back home for the next showing
  EXPECT_EQ(done, 2);
  EXPECT_EQ(masks, 3);
  // Three slides began, but the killed one never reached its end, so only two end the mask.
  EXPECT_EQ(ends, 2);
}

}  // namespace
