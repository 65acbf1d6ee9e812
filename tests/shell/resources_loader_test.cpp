/*
 * Checks the asset cache that sits above the package registry: the order of sprites, reuse of
 * loaded paths, kind checks, the messages for missing assets, and the short forms against the
 * packages the build made. Tests put packages into HUResources and load through ResourcesLoader;
 * some then empty the registry, so that only the cache can still answer. The fixture empties the
 * registry around each test but leaves the cache alone, so what one test loaded stays loaded for
 * the next one in the same process. The later tests build templates and marks, and look at the
 * size of a sprite to tell a packed one from a bare name.
 */
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"
#include "config/config_manager.h"
#include "engine/world/sound_player.h"
#include "foundation/click_sound.h"
#include "foundation/extend.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/host/start_scenes.h"
#include "tables/items/item.h"
#include "tests/shell/shell_fixture.h"

using engine::AssetKind;
using engine::LogLevel;
using ScriptHost::HUResources;
using ScriptHost::ResourcesLoader;
using namespace shelltest;

namespace {

// The loader's cache lives for the process, so every test uses packages of its own name.
class AssetCache : public ShellTest {
 protected:
  // Registers the package and returns it; the registry is emptied for every test.
  engine::AssetPackagePtr Register(const std::string& name, const std::vector<AssetSource>& assets) {
    auto bundle = Package(name, assets);
    HUResources::AddAssetBundle(bundle);
    return bundle;
  }
  // A null entry becomes a visible word, so a bad array fails the comparison with a readable list
  // instead of a crash.
  static std::vector<std::string> Names(const std::vector<engine::SpritePtr>& sprites) {
    std::vector<std::string> out;
    for (const auto& s : sprites) out.push_back(s ? s->name : "<null>");
    return out;
  }
};

TEST_F(AssetCache, AtlasSpritesComeInNameNumberOrderAndAreKept) {
  Register("rl_atlas_p", {{"rl_atlas_p/frames", AssetKind::Atlas,
                           AtlasJson({"f1", "f10", "f2", "f9", "a1b2", "f3", "f100000000000"})},
                          {"rl_atlas_p/plain", AssetKind::Atlas, AtlasJson({"b", "a", "c"})}});
  // No frame is run in this test, so the count is right only if the callbacks run inside the load
  // calls themselves.
  int calls = 0;
  auto first = ResourcesLoader::LoadAtlas("rl_atlas_p/frames", [&](auto) { ++calls; });
  ASSERT_TRUE(first);
  // Text order would put f10 before f2. The place of a1b2, after f10, fits its digits read
  // together as 12; the last name holds 100000000000, too large for 32 bits, and still has to come
  // last.
  EXPECT_EQ(Names(*first), (std::vector<std::string>{"f1", "f2", "f3", "f9", "f10", "a1b2", "f100000000000"}))
      << "a number beyond 32 bits counts as the largest";
  // All three names compare equal here, so the sort must leave equal entries in their original
  // order.
  EXPECT_EQ(Names(*ResourcesLoader::LoadAtlas("rl_atlas_p/plain")), (std::vector<std::string>{"b", "a", "c"}))
      << "names without digits keep the atlas's order";

  // The second load is the same array, without the registry, and calls back again.
  HUResources::RemoveAllAssetBundle(false);
  auto second = ResourcesLoader::LoadAtlas("rl_atlas_p/frames", [&](auto) { ++calls; });
  EXPECT_EQ(second, first);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(h.ErrorCount(), 0);
  // At least seven, because the frames atlas alone has seven sprites and the pool may also hold
  // wrappers from other loads.
  EXPECT_GE(ScriptHost::SrcBean::PoolSize(), 7u) << "wrappers go back to the pool";
}

TEST_F(AssetCache, LoadCachesByPathAndChecksTheKind) {
  Register("rl_load_p", {{"rl_load_p/icon", AssetKind::Sprite, SpriteJson(4, 4)},
                         {"rl_load_p/frames/1", AssetKind::Sprite, SpriteJson(1, 1)}});
  // Each callback adds its own amount, so the sum shows which ones ran and with what: 1 for the
  // icon that was found plus 10 for the null clip gives 11. A wrong argument would add 100, and a
  // callback for the missing path 1000.
  int calls = 0;
  auto icon = ResourcesLoader::Load<engine::SpriteAsset>("rl_load_p/icon", [&](auto s) { calls += s ? 1 : 100; });
  ASSERT_TRUE(icon);
  HUResources::RemoveAllAssetBundle(false);
  EXPECT_EQ(ResourcesLoader::Load<engine::SpriteAsset>("rl_load_p/icon"), icon) << "kept after the package left";

  // A cached path asked for as another kind: null, and the callback still runs with null.
  auto clip = ResourcesLoader::Load<engine::SoundClipAsset>("rl_load_p/icon", [&](auto c) { calls += c ? 100 : 10; });
  EXPECT_FALSE(clip);
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(ResourcesLoader::LoadAll<engine::SpriteAsset>("rl_load_p/icon"), nullptr) << "a single, not an array";

  // Not found: the warning, null, no callback.
  h.ClearLogs();
  EXPECT_FALSE(ResourcesLoader::Load<engine::SpriteAsset>("rl_load_p/none", [&](auto) { calls += 1000; }));
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(h.Logged(LogLevel::Warning, "can not find resources ->rl_load_p/none"));
}

TEST_F(AssetCache, LoadAllSortsCachesAndRefusesOtherUses) {
  std::vector<AssetSource> frames;
  // The frames go in shuffled and reach past 9, so that number order differs from text order,
  // which would give 1, 10, 11, 12, 2, 3.
  for (int n : {3, 1, 12, 2, 10, 11}) frames.push_back({"rl_all_p/fx/" + std::to_string(n), AssetKind::Sprite, SpriteJson(1, 1)});
  frames.push_back({"rl_all_p/empty/x", AssetKind::Text, "x"});
  Register("rl_all_p", frames);

  auto sorted = ResourcesLoader::LoadAll<engine::SpriteAsset>("rl_all_p/fx", true);
  ASSERT_TRUE(sorted);
  // The name of a sprite asset is the last part of its path, so "rl_all_p/fx/12" is listed as
  // "12".
  std::vector<std::string> names;
  for (const auto& s : *sorted) names.push_back(s ? s->name() : "<null>");
  // "rl_all_p/empty/x" sorts before the path, so only the frames come.
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "10", "11", "12"}));
  // This call leaves out the sort flag and still gets the sorted array, since the path alone finds
  // the cached one.
  EXPECT_EQ(ResourcesLoader::LoadAll<engine::SpriteAsset>("rl_all_p/fx"), sorted) << "cached";
  EXPECT_FALSE(ResourcesLoader::LoadAll<engine::SoundClipAsset>("rl_all_p/fx")) << "cached as another kind";
  EXPECT_FALSE(ResourcesLoader::Load<engine::SpriteAsset>("rl_all_p/fx")) << "an array, not a single";

  // An existing path whose answer is empty: warning and null; false for the callback form.
  h.ClearLogs();
  bool called = false;
  EXPECT_FALSE(ResourcesLoader::LoadAll<engine::SpriteAsset>("rl_all_p/zz", [&](auto) { called = true; }, false, true));
  EXPECT_FALSE(called);
  EXPECT_TRUE(h.Logged(LogLevel::Warning, "can not find resources ->rl_all_p/zz"));
  // The flag is still false from the failed load, so it turns true only if this callback runs and
  // receives all six frames.
  EXPECT_TRUE(ResourcesLoader::LoadAll<engine::SpriteAsset>("rl_all_p/fx", [&](auto a) { called = a->size() == 6; }));
  EXPECT_TRUE(called);
}

TEST_F(AssetCache, MissingAssetsLogWhatEachShortFormSays) {
  // The loads are stored as functions, not results, so that each runs inside the loop after the
  // logs are cleared.
  const struct {
    std::function<bool()> load;
    LogLevel type;
    const char* text;
  } cases[] = {
      {[] { return !!ResourcesLoader::LoadPrefab("rl_none/a"); }, LogLevel::Error, "prefab not found in ：rl_none/a"},
      {[] { return !!ResourcesLoader::LoadPrefab("rl_none/b", {}, true); }, LogLevel::Warning, "Not Found Prefab rl_none/b"},
      {[] { return !!ResourcesLoader::LoadAtlas("rl_none_p/atlas"); }, LogLevel::Error, "图集资源不存在rl_none_p/atlas"},
      {[] { return !!ResourcesLoader::LoadAtlasSprite("rl_none_p/atlas", "x"); }, LogLevel::Warning, "rl_none_p/atlas not found in resource"},
      {[] { return !!ResourcesLoader::GetSound("rl_none/c"); }, LogLevel::Warning, "can not find resources ->sound_p/rl_none/c"},
  };
  for (const auto& c : cases) {
    h.ClearLogs();
    EXPECT_FALSE(c.load()) << c.text;
    EXPECT_TRUE(h.Logged(c.type, c.text)) << c.text;
    // The short form's own text comes on top of the loader's general warning, so both have to be
    // in the log. For the sound the two checks meet in one message, which also shows that GetSound
    // puts "sound_p/" before the name.
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "can not find resources ->")) << c.text;
  }
  // This differs from Load, whose callback does not run for a missing path. The flag starts false,
  // so it proves both that the callback ran and that it got null.
  bool gotNull = false;
  ResourcesLoader::LoadPrefab("rl_none/d", [&](auto t) { gotNull = !t; }, true);
  EXPECT_TRUE(gotNull) << "the callback form hands over null";
}

// The real packages: templates, sounds, the role and item atlases.
TEST_F(AssetCache, ShortFormsReachTheBuiltPackages) {
  // The registry starts empty, so the packages behind the short forms used below have to be added
  // here.
  for (const char* name : {"prefab_p", "common_p", "sound_p", "item_p", "skill_p", "etc_p"}) {
    std::string error;
    auto bundle = engine::AssetPackage::LoadFile(BuiltinAssets() / "AssetBundles" / name, &error);
    ASSERT_TRUE(bundle) << error;
    HUResources::AddAssetBundle(bundle);
  }
  auto slot = ResourcesLoader::getItemSlotPrefab();
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->tree()["name"], "itemSlot");
  EXPECT_TRUE(ResourcesLoader::LoadPrefab("hotupdate"));
  EXPECT_TRUE(ResourcesLoader::GetSound("喝药"));
  // A sound name may contain a folder; the package prefix is put before the whole of it.
  EXPECT_TRUE(ResourcesLoader::GetSound("skill/普攻"));
  EXPECT_TRUE(ResourcesLoader::Load<engine::SoundClipAsset>("etc_p/click"));
  EXPECT_TRUE(ResourcesLoader::Load<engine::SpriteAsset>("common_p/skillIcon/empty"));
  ASSERT_TRUE(ResourcesLoader::GetRoleFrameImage("玩家自身"));
  EXPECT_EQ(ResourcesLoader::GetRoleFrameImage("mon5")->atlas, "common_p/role");
  EXPECT_FALSE(ResourcesLoader::GetRoleFrameImage("nobody"));
  auto levelUp = ResourcesLoader::LoadAtlas("skill_p/levelup");
  ASSERT_TRUE(levelUp);
  ASSERT_EQ(levelUp->size(), 12u);
  // Number order puts "10" at index 9, whereas text order would put it directly after "1".
  EXPECT_EQ((*levelUp)[9]->name, "10");
  // Every item row's icon is in the item atlas; an id without a row has none.
  auto item = ResourcesLoader::LoadItemImg(2);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->atlas, "item_p/item");
  const auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Item>();
  // An empty table would let the loop below pass without checking a single icon.
  ASSERT_TRUE(rows && !rows->empty());
  for (const PlanTable::Item* row : *rows) EXPECT_TRUE(ResourcesLoader::LoadItemImg(row->Id)) << row->Id << " " << row->Looks;
  EXPECT_FALSE(ResourcesLoader::LoadItemImg(-12345));
}

}  // namespace

namespace {

// The real templates build with the toolkit, and their sprite names resolve through the cache.
TEST_F(AssetCache, BuiltTemplatesInstantiateWithSpritesFromTheCache) {
  // Registration and resolvers come before the first Instantiate. The test adds no component to
  // the built objects itself, so the Image, Button and ItemSlot it finds on them must come from
  // the templates.
  engine::UiComponents::Register();
  engine::WorldComponents::Register();
  ItemSlot::Register();
  ScriptHost::StartScenes::RegisterComponents();  // the update screen's carrier
  ResourcesLoader::InstallResolvers();
  // Both packages are needed: the templates are in prefab_p, while the slot's background sprite is
  // in common_p.
  for (const char* name : {"prefab_p", "common_p"})
    HUResources::AddAssetBundle(engine::AssetPackage::LoadFile(BuiltinAssets() / "AssetBundles" / name));

  std::string error;
  engine::SceneObject* screen = ResourcesLoader::LoadPrefab("hotupdate")->Instantiate(nullptr, &error);
  ASSERT_TRUE(screen) << error;
  for (const char* path : {"pgsDownloader/val", "pgsDownloader/txtProgress", "pgsDownloader/txtSpeed", "Dialog/btnOk",
                           "Dialog/btnCancel"})
    EXPECT_TRUE(screen->transform()->Find(path)) << path;
  EXPECT_TRUE(screen->transform()->Find("pgsDownloader/val")->sceneObject()->GetComponent<engine::Image>());
  EXPECT_TRUE(screen->transform()->Find("Dialog/btnOk")->sceneObject()->GetComponent<engine::Button>());
  // The dialog starts hidden, yet its buttons were found above, so Find also reaches nodes under a
  // hidden one.
  EXPECT_FALSE(screen->transform()->Find("Dialog")->sceneObject()->ownShown());

  engine::SceneObject* slot = ResourcesLoader::getItemSlotPrefab()->Instantiate(nullptr, &error);
  ASSERT_TRUE(slot) << error;
  for (const char* path : {"item", "count", "lvUp", "bg", "check", "name", "takeMark"})
    EXPECT_TRUE(slot->transform()->Find(path)) << path;
  EXPECT_TRUE(slot->GetComponent<ItemSlot>());
  auto* bg = slot->transform()->Find("bg")->sceneObject()->GetComponent<engine::Image>();
  ASSERT_TRUE(bg && bg->sprite);
  EXPECT_EQ(bg->sprite->name, "common_p/itemImg/bai");
  // The name alone would match even without the package; the width of 90 can only come from the
  // packed data.
  EXPECT_EQ(bg->sprite->size.x, 90) << "the packed sprite, not a bare name";
}

}  // namespace

namespace {

// Once the shell has set the asset cache up, the foundation's red dot, lock mark and click sound
// are the packed assets, not bare names.
TEST_F(AssetCache, FoundationMarksAndClickSoundComeFromThePackages) {
  // The resolvers and the package have to be in place before the marks are made, because the
  // sprites are checked right afterwards with no frame in between.
  ResourcesLoader::InstallResolvers();
  HUResources::AddAssetBundle(engine::AssetPackage::LoadFile(BuiltinAssets() / "AssetBundles" / "etc_p"));
  engine::SceneObject* root = engine::SceneObject::CreateUI("ROOT");
  engine::SceneObject* panel = engine::SceneObject::CreateUI("panel");
  // The panel needs its parent before the click sound plays: Play receives the panel, but the
  // sound's carrier is looked for directly under the root.
  panel->transform()->AttachTo(root->transform(), false);

  Extend::SetOnRedDot(panel->transform());
  Extend::SetOnLock(panel->transform());
  struct Case {
    const char* child;
    const char* sprite;
    engine::Vector2 size;
  };
  // The two marks differ in size, 20 and 32, so a mix-up of their sprites would show as well as a
  // bare name.
  for (const Case& c : {Case{Extend::redDotName, "etc_p/red", {20, 20}},
                        Case{Extend::lockofParentName, "etc_p/locked", {32, 32}}}) {
    engine::Transform* mark = panel->transform()->Find(c.child);
    ASSERT_TRUE(mark) << c.child;
    auto* image = mark->sceneObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite) << c.child;
    EXPECT_EQ(image->sprite->name, c.sprite);
    EXPECT_EQ(image->sprite->size, c.size) << c.sprite << ": the packed sprite, not a bare name";
  }

  ClickSound::Play(panel->transform());
  engine::Transform* carrier = root->transform()->Find(Extend::clickSoundObjName);
  ASSERT_TRUE(carrier);
  auto* source = carrier->sceneObject()->GetComponent<engine::SoundPlayer>();
  ASSERT_TRUE(source && source->clip);
  EXPECT_FLOAT_EQ(source->clip->length, 0.15f) << "the packed click, not a silent clip";
}

}  // namespace
