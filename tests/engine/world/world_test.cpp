/*
 * Checks the engine's world components through their public calls: tile maps, cameras and ray
 * casts, sounds, clip events, particle effects and templates. Each test builds its scene objects
 * or assets in code or from JSON text and then reads the state back, stepping the harness clock
 * where time matters. The fixture sets up what is reached through static calls before each test:
 * the component types, the screen size and an empty sound history. The camera's pixel numbers and
 * the count of played sounds rest on that.
 */
#include <gtest/gtest.h>

#include "engine/core/object_template.h"
#include "engine/world/animation.h"
#include "engine/world/sound_player.h"
#include "engine/world/camera.h"
#include "engine/world/grid.h"
#include "engine/world/particle_effect.h"
#include "engine/world/screen.h"
#include "engine/world/tile_map_asset.h"
#include "engine/world/world_components.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::Vector3;
using engine::CellVector;

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WorldComponents::Register();
    // The camera test's numbers come from this size: the middle is (540, 960) and the width is
    // 1080 / 1920 = 0.5625 of the height.
    engine::Screen::SetResolution(1080, 1920);
    // The history is static, so sounds from an earlier test would shift the indexes and the count
    // that the sound test reads.
    engine::SoundPlayer::ClearHistory();
  }
  harness::Harness h_;
};

// Cells are half a unit wide and cell (0, 0) has its lower left corner at (-2, 1). Cell (1, 0) is
// in both layers and one ground cell names its own tile, so mixed-up layers or tile names would
// show.
constexpr const char* kMap = R"({"cellSize": [0.5, 0.5], "origin": [-2, 1],
  "ground": [[0, 0], [1, 0], [-1, -1, "sand"]], "block": [[1, 0]]})";

// Parse turns the text into data or fills error; Build then makes an object with one child for
// each layer, found by the layer's key.
TEST_F(WorldTest, ATileMapAssetBuildsGroundAndBlockLayers) {
  std::string error;
  auto data = engine::TileMapAsset::Parse("map_1", kMap, &error);
  ASSERT_TRUE(data) << error;
  auto* map = engine::TileMapAsset::Build(*data, "map_1");
  auto* ground = map->transform()->Find("ground")->sceneObject()->GetComponent<engine::TileLayer>();
  auto* block = map->transform()->Find("block")->sceneObject()->GetComponent<engine::TileLayer>();
  ASSERT_TRUE(ground && block);
  EXPECT_EQ(ground->UsedTileCount(), 3);
  EXPECT_TRUE(block->HasTile({1, 0, 0}));
  EXPECT_FALSE(block->HasTile({0, 0, 0}));
  EXPECT_EQ(ground->GetTile({-1, -1, 0})->name, "sand");
  EXPECT_EQ(ground->GetTile({0, 0, 0})->name, "ground");

  // Cell (1, 0) spans x -1.5..-1 and y 1..1.5 in the world.
  EXPECT_EQ(ground->GetCellCenterWorld({1, 0, 0}), (Vector3{-1.25f, 1.25f, 0}));
  // The local centre leaves the origin out: (1 + 0.5) * 0.5 = 0.75 and (0 + 0.5) * 0.5 = 0.25.
  // Adding (-2, 1) gives the world centre above.
  EXPECT_EQ(ground->GetCellCenterLocal({1, 0, 0}), (Vector3{0.75f, 0.25f, 0}));
  // A point on the left or lower edge belongs to the cell, and the division rounds down, not
  // towards zero. For x = -2.01, (-2.01 + 2) / 0.5 = -0.02 gives cell -1; for x = -3.1, -2.2 gives
  // cell -3.
  const std::pair<Vector3, CellVector> cells[] = {
      {{-1.25f, 1.25f, 0}, {1, 0, 0}}, {{-2, 1, 0}, {0, 0, 0}},      {{-2.01f, 0.99f, 0}, {-1, -1, 0}},
      {{-1.5f, 1.5f, 0}, {1, 1, 0}},   {{-3.1f, 0.2f, 0}, {-3, -2, 0}},
  };
  for (const auto& [world, cell] : cells) {
    EXPECT_EQ(ground->WorldToCell(world), cell) << world.x << "," << world.y;
    EXPECT_EQ(ground->WorldToCell(ground->GetCellCenterWorld(cell)), cell);
  }
}

// Each message starts with the asset's name, then the key and, for a bad cell, its index in the
// list.
TEST_F(WorldTest, MalformedTileMapsNameWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"ground": [[0, 0], [1]]})", "m: ground[1]: expected [x, y] or [x, y, tile]"},
      {R"({"block": [[0, 0.5]]})", "m: block[0]: expected [x, y] or [x, y, tile]"},
      {R"({"cellSize": "big"})", "m: cellSize: expected [x, y]"},
      {R"({"ground": {}})", "m: ground: expected a list of cells"},
      {R"([1, 2])", "m: expected an object"},
      {"{\n\"ground\": [", "m: line 2"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(engine::TileMapAsset::Parse("m", text, &error)) << text;
    // A search from the back that starts at 0 can only match at the start, so this compares the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

TEST_F(WorldTest, TheCameraConvertsAndCastsRaysByTag) {
  auto* camObject = engine::SceneObject::Create("World Camera");
  camObject->tag = "main";
  auto* cam = camObject->AddComponent<engine::Camera>();
  camObject->transform()->positionInParent = {10, 5, -3};
  cam->viewSize = 5;  // 10 units high, 5.625 wide on a 1080 × 1920 screen
  ASSERT_EQ(engine::Camera::main(), cam);

  // The camera's own x and y land in the middle of the screen, and z is the distance from the
  // camera: 0 - (-3) = 3.
  EXPECT_EQ(cam->WorldToScreen({10, 5, 0}), (Vector3{540, 960, 3}));
  // Screen y grows upwards, so (0, 1920) is the top left corner: x is 10 - 5.625 / 2 and y is 5 +
  // 5. Depth 3 leads back to z = -3 + 3 = 0.
  const Vector3 corner = cam->ScreenToWorld({0, 1920, 3});
  EXPECT_NEAR(corner.x, 10 - 2.8125f, 1e-4f);
  EXPECT_NEAR(corner.y, 10, 1e-4f);
  EXPECT_NEAR(corner.z, 0, 1e-4f);
  const Vector3 edge = cam->WorldToViewport({10 + 2.8125f, 5, 0});
  EXPECT_NEAR(edge.x, 1.0f, 1e-6f);

  auto* ground = engine::SceneObject::Create("eventLayer");
  ground->tag = "Ground";
  // The box is 1 deep around z = 0, so its near face lies at -0.5, the z of the last hit below.
  ground->AddComponent<engine::Collider>()->size = {100, 100, 1};
  auto* front = engine::SceneObject::Create("front");
  front->tag = "untagged";
  // One unit to the right of the centre ray and nearer to the camera than the ground, so it blocks
  // the second ray but not the first.
  front->transform()->positionInParent = {11, 5, -1};
  front->AddComponent<engine::Collider>();
  h_.Frames(1);

  engine::RayHit hit;
  const auto centre = cam->RayThroughScreen({540, 960, 0});
  EXPECT_TRUE(engine::Physics::FirstHitTagged(centre, "Ground", hit));  // the ground under the centre ...
  const auto right = cam->RayThroughScreen(cam->WorldToScreen({11, 5, 0}));
  ASSERT_TRUE(engine::Physics::FirstHit(right, hit));
  EXPECT_EQ(hit.collider->sceneObject(), front);  // ... the nearest box wins
  // The nearest hit has another tag, so the cast fails rather than look past it to the ground.
  EXPECT_FALSE(engine::Physics::FirstHitTagged(right, "Ground", hit));
  // Hiding the object takes its collider out of the next cast at once, without a frame in between.
  front->SetShown(false);
  ASSERT_TRUE(engine::Physics::FirstHitTagged(right, "Ground", hit));
  EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 11, 1e-4f);
}

// The main camera as cameras come, go, copy and switch off: the tagged live one, else the
// first live one in the scenes; where two could be, the first in the scenes.
TEST_F(WorldTest, TheMainCameraFollowsTheCamerasThatAreLive) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto* plainObject = engine::SceneObject::Create("plain");
  auto* plain = plainObject->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), plain);
  auto* taggedObject = engine::SceneObject::Create("tagged");
  taggedObject->tag = "main";
  auto* tagged = taggedObject->AddComponent<engine::Camera>();
  tagged->viewSize = 7;
  EXPECT_EQ(engine::Camera::main(), tagged);
  // Switching off the component is enough to lose the place; further down, hiding the whole object
  // does the same.
  tagged->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), plain);
  tagged->SetEnabled(true);

  // A copy of the tagged camera: two tagged, the first in the scenes wins.
  engine::SceneObject* copyObject = engine::Instantiate(taggedObject);
  auto* copy = copyObject->GetComponent<engine::Camera>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->viewSize, 7);
  EXPECT_EQ(engine::Camera::main(), tagged);
  engine::DestroyAtOnce(taggedObject);
  // The copy took the tag along, so it comes before the untagged camera although that one is
  // older.
  EXPECT_EQ(engine::Camera::main(), copy);
  copyObject->SetShown(false);
  EXPECT_EQ(engine::Camera::main(), plain);

  // Two untagged: the first in the scenes.
  auto* laterObject = engine::SceneObject::Create("later");
  laterObject->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), plain);
  engine::DestroyAtOnce(plainObject);
  EXPECT_EQ(engine::Camera::main(), laterObject->GetComponent<engine::Camera>());
}

TEST_F(WorldTest, SoundPlayersPlayForTheirClipsLength) {
  auto* carrier = engine::SceneObject::Create("BtnClickSoundObj");
  auto* pool = carrier->AddComponent<engine::SoundPlayerPool>();
  auto click = engine::SoundClip::Make("etc_p/click", 0.1f);
  auto* first = pool->GetFree();
  first->clip = click;
  first->Play();
  auto* second = pool->GetFree();  // the first still plays
  EXPECT_NE(second, first);
  second->clip = click;
  second->SetVolume(0.3f);
  second->Play();
  // 100 ms is exactly the clip's length, and a sound that has reached its end no longer counts as
  // playing.
  h_.Step(100);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(pool->GetFree(), first);  // finished sources are reused
  EXPECT_EQ(pool->sources().size(), 2u);

  auto* map = carrier->AddComponent<engine::SoundPlayer>();
  map->clip = engine::SoundClip::Make("PVP地图", 0.5f);
  map->loop = true;
  // The start is put off by 1 s. After 2 s the clip of 0.5 s would have ended, so only the loop
  // keeps it playing.
  map->PlayAfter(1);
  h_.Step(2000);
  EXPECT_TRUE(map->isPlaying());
  map->Stop();
  EXPECT_FALSE(map->isPlaying());


  const auto& played = engine::SoundPlayer::History();
  // Two clicks and the looping clip: a loop gets one entry, not one for each run.
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[1].clip, "etc_p/click");
  EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
  EXPECT_TRUE(played[2].loop);
  EXPECT_EQ(played[2].object, "BtnClickSoundObj");

  // A looping clip shorter than the clock's step has no position to report.
  map->clip = engine::SoundClip::Make("tick", 1e-7f);
  map->Play();
  h_.Step(20);
  EXPECT_EQ(map->time(), 0.0f);
  map->Stop();
}

// Has both shapes of event method: one without a parameter and one that takes the event to read
// its text.
struct Helper : engine::BehaviourComponent {
  int calls = 0;
  std::string last;
  void Call() { ++calls; }
  void Hit(const engine::ClipEvent& e) { last = e.textArg; }
};

TEST_F(WorldTest, ClipEventsCallMethodsByName) {
  engine::ClipEvents::Register<Helper>("Call", &Helper::Call);
  engine::ClipEvents::Register<Helper>("Hit", &Helper::Hit);
  auto clip = std::make_shared<engine::AnimationTrack>();
  clip->name = "attack";
  clip->length = 0.5f;
  clip->AddEvent({0.25f, "Call", ""});
  clip->AddEvent({0.1f, "Hit", "spark"});
  // Nothing is registered under this name. Playing past it logs a warning and the clip goes on to
  // its end.
  clip->AddEvent({0.3f, "Missing", ""});
  // Events are kept in order of time, not of adding: 0.1 comes before 0.25.
  EXPECT_EQ(clip->events().front().methodName, "Hit");

  auto* go = engine::SceneObject::Create("role");
  auto* helper = go->AddComponent<Helper>();
  auto* anim = go->AddComponent<engine::Animation>();
  anim->AddClip(clip);
  ASSERT_TRUE(anim->Play("attack"));
  // 240 ms is past Hit at 100 ms but short of Call at 250 ms; the next 20 ms cross it.
  h_.Step(240);
  EXPECT_EQ(helper->last, "spark");
  EXPECT_EQ(helper->calls, 0);
  h_.Step(20);
  EXPECT_EQ(helper->calls, 1);
  h_.Step(1000);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(helper->calls, 1);
  EXPECT_TRUE(h_.Logged(engine::LogLevel::Warning, "Missing"));

  clip->repeat = engine::AnimationTrack::Repeat::Loop;
  anim->Play("attack");
  // Call comes at 0.25, 0.75 and 1.25 s, so the count goes from 1 to 4.
  h_.Step(1500);  // three runs
  EXPECT_EQ(helper->calls, 4);
}

struct Remover : engine::BehaviourComponent {
  int calls = 0;
  void Gone() {
    // Counted first, since the component goes with its object and must not be touched after the
    // destruction.
    ++calls;
    engine::DestroyAtOnce(sceneObject());
  }
};

// An effect removes itself from its last event; later events of the same step and of the
// same loop must not reach it.
TEST_F(WorldTest, AClipEventMayDestroyItsObjectAtOnce) {
  engine::ClipEvents::Register<Remover>("Gone", &Remover::Gone);
  auto clip = std::make_shared<engine::AnimationTrack>();
  clip->name = "hit";
  clip->length = 0.01f;
  clip->repeat = engine::AnimationTrack::Repeat::Loop;
  clip->AddEvent({0.0f, "Gone", ""});
  clip->AddEvent({0.005f, "Gone", ""});
  auto* go = engine::SceneObject::Create("effect");
  go->SetShown(false);
  auto* first = go->AddComponent<Remover>();
  // A second component with the same method: the first call destroys the object under both.
  go->AddComponent<Remover>();
  auto* anim = go->AddComponent<engine::Animation>();
  anim->AddClip(clip);
  anim->Play("hit");
  go->SetShown(true);
  // A Ref turns false when its component is destroyed, while the raw pointer would be left
  // dangling.
  engine::Ref<Remover> r(first);
  h_.Frames(1);
  EXPECT_FALSE(r);
  EXPECT_EQ(h_.engine().objectCount(), 0);
  // One more frame must run without reaching for the destroyed animation.
  h_.Frames(1);
}

TEST_F(WorldTest, ParticleEffectsPlayForTheirDuration) {
  auto* go = engine::SceneObject::Create("effect");
  // Hidden first, so that loop and duration are set before the effect wakes and starts.
  go->SetShown(false);
  auto* ps = go->AddComponent<engine::ParticleEffect>();
  ps->loop = false;
  ps->duration = 0.3f;
  go->SetShown(true);  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  h_.Step(280);
  EXPECT_TRUE(ps->isPlaying());
  h_.Step(20);
  EXPECT_FALSE(ps->isPlaying());
  // The delay comes on top of the duration: 0.1 + 0.3 = 0.4 s, so it still plays after 200 ms and
  // has ended after 400 ms.
  ps->startDelay = 0.1f;
  ps->Play();
  h_.Step(200);
  EXPECT_TRUE(ps->isPlaying());
  h_.Step(200);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(WorldTest, TemplatesCarryWorldComponents) {
  // The template holds only the clip's name, and the resolver makes the clip from it. The length
  // 2.5 shows that the clip came from here.
  engine::WorldComponents::SetClipResolver([](std::string_view name) {
    return engine::SoundClip::Make(std::string(name), 2.5f);
  });
  const char* text = R"({"name": "map", "components": [{"type": "Grid", "cellSize": [1, 1]}],
    "children": [{"name": "ground", "components": [{"type": "TileLayer", "cells": [[0, 0], [0, -1]]}]},
                 {"name": "sound", "components": [{"type": "SoundPlayer", "clip": "喝药", "playOnWake": false}]}]})";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("map", text, &error);
  ASSERT_TRUE(tpl) << error;
  auto* map = tpl->Instantiate(nullptr, &error);
  ASSERT_TRUE(map) << error;
  auto* ground = map->transform()->Find("ground")->sceneObject()->GetComponent<engine::TileLayer>();
  EXPECT_TRUE(ground->HasTile({0, -1, 0}));
  auto* sound = map->transform()->Find("sound")->sceneObject()->GetComponent<engine::SoundPlayer>();
  EXPECT_EQ(sound->clip->length, 2.5f);
  EXPECT_FALSE(sound->isPlaying());
  // The resolver is set through a static call and would outlast this test, so it is emptied again.
  engine::WorldComponents::SetClipResolver({});

  // Parse accepts the malformed cell, because cells are read only on Instantiate; the failure
  // shows there as null with the error filled.
  auto bad = engine::ObjectTemplate::Parse(
      "bad", R"({"name": "m", "components": [{"type": "TileLayer", "cells": [[1]]}]})", &error);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->Instantiate(nullptr, &error), nullptr);
  EXPECT_NE(error.find("bad: m: cells: m[0]"), std::string::npos) << error;
}

}  // namespace
