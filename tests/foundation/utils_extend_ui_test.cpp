/*
 * Runs helpers for pointer events, curves and flights, camera geometry, number and scroll tweens,
 * animation clips, sprites and the clipboard against a live test engine. The tests share one
 * fixture whose harness moves time on, so a tween started by a helper shows its effect only after
 * a later Step or Frames call. Camera tests must set the screen resolution and place a tagged
 * camera before they ask for positions, since the expected numbers follow from those two. Expected
 * values are written out by hand, and several fix edge behaviour such as exact end points,
 * excluded borders and labels that hold no number.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/ui/button.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scroll_track.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/grid.h"
#include "engine/world/particle_effect.h"
#include "engine/world/screen.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/host/utils_extend_ui.h"
#include "tests/support/harness/harness.h"

namespace {

using namespace UtilsExtend;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// A plain integer cell, so that EightRound is tried on a type other than the engine's float
// vector. The defaulted equality is what lets whole vectors of cells be compared.
struct Cell {
  int x = 0, y = 0;
  friend bool operator==(Cell, Cell) = default;
};

class UiFunctionsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the harness is up before the body creates
  // nodes and no test inherits the clock of another.
  harness::Harness h;
};

TEST_F(UiFunctionsTest, OnePointerEntryPerKind) {
  SceneObject* node = SceneObject::CreateUI("slot");
  // Cancelling on a node without callbacks hands the transform back and must not add the callbacks
  // component as a side effect.
  EXPECT_EQ(EventCancel(node->transform(), engine::PointerKind::Drop), node->transform());
  EXPECT_EQ(node->GetComponent<engine::PointerCallbacks>(), nullptr);

  std::vector<std::string> calls;
  OnEvent(node, engine::PointerKind::TouchDown, [&](engine::PointerEvent&) { calls.push_back("first"); });
  OnEvent(node, engine::PointerKind::TouchUp, [&](engine::PointerEvent&) { calls.push_back("up"); });
  // A second handler for the same kind replaces the first instead of joining it: three
  // registrations leave two entries, and the touch below calls only "second".
  OnEvent(node, engine::PointerKind::TouchDown, [&](engine::PointerEvent&) { calls.push_back("second"); });
  auto* trigger = node->GetComponent<engine::PointerCallbacks>();
  EXPECT_EQ(trigger->triggers.size(), 2u);
  EXPECT_EQ(trigger->CountOf(engine::PointerKind::TouchDown), 1);
  engine::EventRouter::TouchDown(node);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

  EventCancel(node->transform(), engine::PointerKind::TouchDown);
  EXPECT_EQ(trigger->triggers.size(), 1u);
  // Without a kind, the call drops whatever entries are left, here the TouchUp one.
  EventCancel(node->transform());
  EXPECT_TRUE(trigger->triggers.empty());
}

TEST_F(UiFunctionsTest, NeighboursAnglesAndCurves) {
  auto around = EightRound(Cell{5, 5}, 1);
  // The order is part of the expectation, not just the set: offsets run (0,-1), (0,1), (1,-1),
  // (1,0), (1,1), (-1,1), (-1,-1), (-1,0).
  EXPECT_EQ(around, (std::vector<Cell>{{5, 4}, {5, 6}, {6, 4}, {6, 5}, {6, 6}, {4, 6}, {4, 4}, {4, 5}}));
  auto floats = EightRound(Vector2{0.5f, 0.5f}, 0.5f);
  // Index 7 is the (-1,0) offset scaled by the step, so x is 0.5 - 0.5 = 0 and y stays 0.5.
  EXPECT_EQ(floats[7], (Vector2{0, 0.5f}));

  EXPECT_NEAR(AngleByVector({0, 0}, {1, 1}).angles().z, 45, 1e-3);

  Vector3 a{0, 2, 0}, b{10, 2, 4};
  EXPECT_EQ(Parabola(a, b, 3, 0), a);
  EXPECT_EQ(Parabola(a, b, 3, 1), b);
  Vector3 top = Parabola(a, b, 3, 0.5f);
  // The height is added to the straight line between the ends: half way the line is at (5, 2, 2),
  // and 3 more on y gives 5.
  EXPECT_EQ(top, (Vector3{5, 5, 2}));
  EXPECT_EQ(Parabola(Vector2{0, 0}, Vector2{4, 0}, 2, 0.5f), (Vector2{2, 2}));

  SeedRandom(3);
  auto curve = DrawCurve({0, 1, 0}, {4, 3, 0}, 10);
  ASSERT_EQ(curve.size(), 10u);
  // The last of the ten points has to be the end itself, compared exactly.
  EXPECT_EQ(curve.back(), (Vector3{4, 3, 0}));
  EXPECT_NE(curve.front(), (Vector3{0, 1, 0}));  // the start itself is left out
  EXPECT_TRUE(DrawCurve({}, {1, 1, 0}, 0).empty());
  // Three points weigh 0.25, 0.5 and 0.25 at t = 0.5: x is 0.5·2 + 0.25·4 = 2 and y is 0.5·4 = 2.
  EXPECT_EQ(CalculateCubicBezierPoint(0.5f, {0, 0, 0}, {2, 4, 0}, {4, 0, 0}), (Vector3{2, 2, 0}));

  // A flight from where the object stood when asked, 100 above the line half way, exactly at
  // the end point when done.
  SceneObject* flyer = SceneObject::Create("flyer");
  flyer->transform()->SetPosition({0, 0, 0});
  DoParabola(flyer->transform(), {10, 0, 0}, 0.2f);
  flyer->transform()->SetPosition({3, 3, 3});  // moved after the call: the start stays
  h.Step(100);
  Vector3 half = flyer->transform()->position();
  EXPECT_NEAR(half.x, 5, 0.6);
  EXPECT_NEAR(half.y, 4 * 100 * (0.5f - 0.25f), 5);
  // Together 300 ms have passed for a 200 ms flight, so this also shows that overshooting time
  // does not carry the object past its end.
  h.Step(200);
  EXPECT_EQ(flyer->transform()->position(), (Vector3{10, 0, 0}));
}

TEST_F(UiFunctionsTest, CameraGeometry) {
  engine::Screen::SetResolution(1080, 1920);
  SceneObject* camObj = SceneObject::Create("World Camera");
  // The helpers below are given no camera, so they have to find one themselves; the tag marks this
  // one.
  camObj->tag = "main";
  camObj->transform()->positionInParent = {0, 0, -10};
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->viewSize = 5;  // 2.8125 to each side at this aspect
  SceneObject* thing = SceneObject::Create("thing");
  // The borders count as outside: 5·1080/1920 = 2.8125 is the right edge and 5 the top, both
  // false, while 4.99 is still inside.
  struct Case {
    Vector3 at;
    bool inside;
  } cases[] = {{{0, 0, 0}, true}, {{2.8125f, 0, 0}, false}, {{0, 5, 0}, false}, {{0, 4.99f, 0}, true},
               {{-3, 0, 0}, false}};
  for (const Case& c : cases) {
    thing->transform()->positionInParent = c.at;
    EXPECT_EQ(CheckIsInCarmera(thing->transform()), c.inside) << c.at.x << "," << c.at.y;
  }

  // A world point to a screen point and back lands where it started.
  thing->transform()->positionInParent = {1, 2, 0};
  Vector3 back = ObjPositonToUILocalPosition(thing->transform());
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 2, 1e-4);

  SceneObject* grid = SceneObject::Create("grid");
  grid->AddComponent<engine::Grid>();
  SceneObject* layer = SceneObject::Create("ground");
  layer->transform()->AttachTo(grid->transform(), false);
  auto* map = layer->AddComponent<engine::TileLayer>();
  // With the grid's default cells the centre lies half a unit past the cell's index on x and y.
  EXPECT_EQ(GetCellCenterWorld(map, 2, 3, 0), (Vector3{2.5f, 3.5f, 0}));
}

TEST_F(UiFunctionsTest, NumberTweensStartFromTheLabel) {
  SceneObject* go = SceneObject::CreateUI("gold");
  auto* label = go->AddComponent<engine::Text>();
  label->text = "1,200";
  // Linear easing makes the intermediate label predictable: one frame is a fifth of the 0.1 s, so
  // 1200 + 300/5 = 1260, written back with its thousands comma.
  NumTo(label, int64_t{1500}, 0.1f)->WithEase(engine::Ease::Linear);
  h.Frames(1);
  EXPECT_EQ(label->text, "1,260");  // a fifth of the way from 1200, not from 0
  h.Step(200);
  EXPECT_EQ(label->text, "1,500");

  // The integer form takes a label that is no number as 0, so a fifth of the way to 10 reads 2.
  // The floating form at the end of this test throws instead.
  label->text = "gold";
  NumTo(label, int64_t{10}, 0.1f)->WithEase(engine::Ease::Linear);
  h.Frames(1);
  EXPECT_EQ(label->text, "2");
  // Lets this tween finish before the label is set by hand again; a running one would write over
  // the new text.
  h.Step(200);

  label->text = "1.5";
  NumTo(label, 1.5f, 0.1f);
  EXPECT_FALSE(engine::Tweens::HasTweens(label));  // already there
  NumTo(label, 2.0, 0.1f);
  h.Step(200);
  EXPECT_EQ(label->text, "2");
  label->text = "abc";
  EXPECT_THROW(NumTo(label, 2.0f, 0.1f), std::invalid_argument);
}

TEST_F(UiFunctionsTest, ScrollBarsAndTimers) {
  SceneObject* view = SceneObject::CreateUI("view");
  static_cast<engine::RectNode*>(view->transform())->rectSize = {100, 100};
  SceneObject* content = SceneObject::CreateUI("content");
  content->transform()->AttachTo(view->transform(), false);
  auto* contentRect = static_cast<engine::RectNode*>(content->transform());
  contentRect->rectSize = {100, 500};
  auto* scroll = view->AddComponent<engine::ScrollView>();
  scroll->content = contentRect;
  // Starts at the bottom, because the scroll view counts 1 as the top while ScrollToY counts 0 as
  // the top. Starting at 1 would let the check pass without any movement.
  scroll->SetVerticalScrollPosition(0);
  ScrollToY(scroll, 0, 0.1f);
  h.Step(200);
  EXPECT_NEAR(scroll->verticalScrollPosition(), 1, 1e-4);  // 0 is the top

  SceneObject* barObj = SceneObject::CreateUI("bar");
  auto* bar = barObj->AddComponent<engine::ScrollTrack>();
  SceneObject* handle = SceneObject::CreateUI("handle");
  handle->transform()->AttachTo(barObj->transform(), false);
  auto* image = handle->AddComponent<engine::Image>();
  // With a filled handle image the tween drives the image's fill and the bar's own size stays 1;
  // with a simple image, further down, it drives the bar's size.
  image->type = engine::Image::Type::Filled;
  bar->handleNode = static_cast<engine::RectNode*>(handle->transform());
  SizeTo(bar, 0.25f, 0.1f);
  h.Step(200);
  EXPECT_EQ(bar->size(), 1);
  EXPECT_NEAR(image->fillPart(), 0.25f, 1e-5);
  image->type = engine::Image::Type::Simple;
  SizeTo(bar, 0.5f, 0.1f);
  EXPECT_TRUE(engine::Tweens::HasTweens(bar));
  h.Step(200);
  EXPECT_NEAR(bar->size(), 0.5f, 1e-5);

  SceneObject* holder = SceneObject::Create("holder");
  int steps = 0, done = 0;
  WaitForSeconds(holder->transform(), 0.1f)->OnUpdate([&] { ++steps; }).OnComplete([&] { ++done; });
  h.Step(40);
  // Killed at 40 ms of 100: updates have run by then, but the completion callback must not fire,
  // neither on the kill nor in the time that follows.
  engine::Tweens::Kill(holder->transform());
  h.Step(200);
  EXPECT_GT(steps, 0);
  EXPECT_EQ(done, 0);
}

TEST_F(UiFunctionsTest, ClipsParticlesSpritesAndClipboard) {
  auto clip = std::make_shared<engine::AnimationTrack>();
  clip->length = 2;
  EXPECT_FALSE(AddClipsEvent(clip, "Call", 0.5f).has_value());  // a clip without events
  engine::ClipEvent hit;
  hit.time = 1;
  hit.methodName = "Hit";
  clip->AddEvent(hit);
  // The position is a fraction of the clip's length: 0.5 of 2 s is 1 s, where "Hit" already
  // stands. The call still returns a value but adds nothing, even though the method name differs.
  auto same = AddClipsEvent(clip, "Call", 0.5f);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(clip->events().size(), 1u);  // one stands at 1 s already
  // 0.25 of 2 s is 0.5 s, which is free, so this one is added.
  EXPECT_TRUE(AddClipsEvent(clip, "Call", 0.25f).has_value());
  EXPECT_EQ(clip->events().size(), 2u);
  EXPECT_FALSE(AddClipsEvent(clip, "", 0.75f).has_value());

  SceneObject* effect = SceneObject::Create("effect");
  // Without a particle effect in the tree the answer falls back to 1000 ms.
  EXPECT_EQ(GetParticleSystemPlayLongMills(effect->transform()), 1000);
  SceneObject* a = SceneObject::Create("a");
  a->transform()->AttachTo(effect->transform(), false);
  a->AddComponent<engine::ParticleEffect>()->duration = 0;
  SceneObject* b = SceneObject::Create("b");
  b->transform()->AttachTo(effect->transform(), false);
  // 1.2345 s comes back as whole milliseconds, 1234; the sibling with duration 0 does not decide
  // the result.
  b->AddComponent<engine::ParticleEffect>()->duration = 1.2345f;
  EXPECT_EQ(GetParticleSystemPlayLongMills(effect->transform()), 1234);

  std::vector<engine::SpritePtr> atlas{engine::Sprite::Make("a"), engine::Sprite::Make("b"), engine::Sprite::Make("a")};
  auto named = AllSprite(atlas, "a");
  // Two sprites match, yet the size is 3: the matches come in atlas order and a null entry follows
  // them, so a caller walking the list must expect it.
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0], atlas[0]);
  EXPECT_EQ(named[1], atlas[2]);
  EXPECT_EQ(named[2], nullptr);
  EXPECT_EQ(AllSprite(atlas, ""), atlas);

  CopyToClibord("room 42");
  EXPECT_EQ(engine::Clipboard::GetText(), "room 42");
  int mobile = 0, editor = 0;
  SwitchPlatformFunction([&] { ++mobile; }, [&] { ++editor; });
  // Weighting the editor by ten tells the outcomes apart: 1 means the mobile function ran once and
  // the editor one not at all, while 10 or 11 would mean the editor one ran.
  EXPECT_EQ(mobile + editor * 10, 1);
}

}  // namespace

namespace {

TEST_F(UiFunctionsTest, PointerPositionAndRangeThroughTheMainCamera) {
  engine::Screen::SetResolution(1000, 1000);
  SceneObject* camObj = SceneObject::Create("World Camera");
  camObj->tag = "main";
  camObj->transform()->positionInParent = {0, 0, -10};
  // The view is 10 units high on 1000 pixels, and the screen centre (500, 500) is the world
  // origin.
  camObj->AddComponent<engine::Camera>()->viewSize = 5;  // 100 pixels per unit

  SceneObject* panel = SceneObject::CreateUI("panel");
  panel->transform()->positionInParent = {100, 50, 0};
  // The pointer is where the last tap landed on the screen.
  SceneObject* pad = SceneObject::CreateUI("pad");
  pad->AddComponent<engine::Button>();
  ASSERT_TRUE(engine::EventRouter::Click(pad, {250, 500}));
  // Without the world flag the panel's position is taken from the screen point: (250 - 100, 500 -
  // 50).
  EXPECT_EQ(CurClickPosition(panel->transform(), false), (Vector2{150, 450}));
  ASSERT_TRUE(engine::EventRouter::Click(pad, {600, 700}));
  EXPECT_EQ(CurClickPosition(panel->transform(), false), (Vector2{500, 650}));
  // With the flag the tap becomes a world point first: (600 - 500)/100 = 1 and (700 - 500)/100 =
  // 2, then minus (100, 50).
  Vector2 world = CurClickPosition(panel->transform(), true);  // world (1, 2) in the panel's space
  EXPECT_NEAR(world.x, -99, 1e-3);
  EXPECT_NEAR(world.y, -48, 1e-3);

  // A ray through the pointer puts the node on a collider of the tag, 0.1 above the hit.
  SceneObject* ground = SceneObject::Create("ground");
  ground->tag = "Ground";
  ground->AddComponent<engine::Collider>();
  SceneObject* marker = SceneObject::Create("marker");
  marker->transform()->SetPosition({7, 7, 7});
  ASSERT_TRUE(engine::EventRouter::Click(pad, {500, 500}));
  // A hit on another tag counts as a miss, and the node must keep its place.
  EXPECT_FALSE(ObjCastRayPosition(marker->transform(), "Wall"));
  EXPECT_EQ(marker->transform()->position(), (Vector3{7, 7, 7}));
  EXPECT_TRUE(ObjCastRayPosition(marker->transform(), "Ground"));
  Vector3 placed = marker->transform()->position();
  EXPECT_NEAR(placed.x, 0, 1e-4);
  EXPECT_NEAR(placed.y, 0.1f, 1e-4);
  // The ray comes from the camera at z = -10 and meets the default collider's near face, half a
  // unit before the origin.
  EXPECT_NEAR(placed.z, -0.5f, 1e-4);

  // The pressed control is the selected object.
  SceneObject* pressed = SceneObject::CreateUI("pressed");
  pressed->AddComponent<engine::Button>();
  engine::EventRouter::Click(pressed);
  EXPECT_EQ(GetClickObj(), pressed);

  // Two 100 × 100 nodes are in range while their screen points lie within √(100² + 100²).
  SceneObject* a = SceneObject::CreateUI("a");
  SceneObject* b = SceneObject::CreateUI("b");
  auto* ra = static_cast<engine::RectNode*>(a->transform());
  auto* rb = static_cast<engine::RectNode*>(b->transform());
  rb->positionInParent = {1.4f, 0, 0};  // 140 pixels
  EXPECT_TRUE(CheckInRange(ra, rb));
  // Neither axis alone passes the limit of about 141.4, but √(100² + 110²) does, so the distance
  // is measured along the diagonal.
  rb->positionInParent = {1.0f, 1.1f, 0};  // about 148.7 pixels
  EXPECT_FALSE(CheckInRange(ra, rb));
}

}  // namespace
