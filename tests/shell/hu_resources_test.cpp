/*
 * Checks HUResources, the registry that maps a path to a loaded package by its first segment and
 * then asks that package for the asset. Most tests register packages built in memory and look at
 * returned pointers, logged errors and exceptions; the last one uses packages from disk. The
 * registry is reached through static functions and so is shared state, and the tests count on
 * finding it empty when they start.
 */
#include <stdexcept>

#include "tests/shell/shell_fixture.h"

using engine::AssetKind;
using engine::LogLevel;
using ScriptHost::HUResources;
using namespace shelltest;

namespace {

class Registry : public ShellTest {
 protected:
  // "animation_p/a/3" is a sound among sprites on purpose: it shows what the load functions do
  // with an asset of the wrong kind. It is also added last, after "b/1", which decides its
  // position in the results below.
  engine::AssetPackagePtr anim = Package("animation_p", {
      {"animation_p/a/1", AssetKind::Sprite, SpriteJson(1, 1)},
      {"animation_p/a/2", AssetKind::Sprite, SpriteJson(1, 1)},
      {"animation_p/b/1", AssetKind::Sprite, SpriteJson(1, 1)},
      {"animation_p/a/3", AssetKind::Audio, "{\"length\": 1}"},
  });
};

TEST_F(Registry, PackageSegmentIsLowerCasedAndBackslashCountsAsSlash) {
  HUResources::AddAssetBundle(anim);
  EXPECT_EQ(HUResources::GetPackageName("Animation_P\\a/1"), "animation_p");
  EXPECT_EQ(HUResources::GetPackageName("animation_p"), "animation_p");
  EXPECT_EQ(HUResources::GetPackageName(""), "");
  EXPECT_EQ(HUResources::ParsePath("ANIMATION_P/a/1"), anim);
  // The package is then asked for the path as written, and answers it as the lower-case one.
  auto sprite = HUResources::Load<engine::SpriteAsset>("animation_p/a/1");
  ASSERT_TRUE(sprite);
  // The same pointer comes back, so upper case and the backslash are accepted for the rest of the
  // path too, not just for the package segment.
  EXPECT_EQ(HUResources::Load("ANIMATION_P\\a/1"), sprite);
  EXPECT_FALSE(HUResources::Load("animation_p/a/9"));
  EXPECT_EQ(h.ErrorCount(), 0) << "a missing asset in a registered package is not logged";
  EXPECT_FALSE(HUResources::Load<engine::SoundClipAsset>("animation_p/a/1")) << "another kind";
}

TEST_F(Registry, MissingPackageAndEmptyPathLogTheirErrors) {
  EXPECT_FALSE(HUResources::Load("Common_P/role"));
  // The registry reports the folded package name along with the path as written, and Load then
  // adds its own line. An empty path gives only the second kind of message.
  EXPECT_EQ(h.LogTexts(LogLevel::Error),
            (std::vector<std::string>{"common_p Package Not Found(Common_P/role)", "Load Common_P/role Failed"}));
  h.ClearLogs();
  EXPECT_FALSE(HUResources::Load(""));
  EXPECT_EQ(h.LogTexts(LogLevel::Error), (std::vector<std::string>{"Load  Failed"}));
}

TEST_F(Registry, AddRemoveBackupAndDuplicates) {
  auto common = Package("common_p", {{"common_p/x", AssetKind::Text, "x"}});
  auto other = Package("common_p", {{"common_p/y", AssetKind::Text, "y"}});
  EXPECT_TRUE(HUResources::Backup().empty());
  // On an empty registry an empty range, a removal of everything and a removal of an unknown name
  // all do nothing and do not throw.
  HUResources::AddRangeAssetBundle(std::vector<engine::AssetPackagePtr>{});
  HUResources::RemoveAllAssetBundle(true);
  HUResources::RemoveAssetBundle("nothing_p", true);

  HUResources::AddAssetBundle(anim);
  HUResources::AddAssetBundle(common);
  EXPECT_TRUE(h.Logged(LogLevel::Log, "common_p"));
  // Packages clash by name alone; `other` holds a different asset and is still refused.
  EXPECT_THROW(HUResources::AddAssetBundle(other), std::invalid_argument);
  EXPECT_EQ(HUResources::ParsePath("common_p/x"), common) << "the first one stays";
  EXPECT_THROW(HUResources::AddAssetBundle(nullptr), std::invalid_argument);
  EXPECT_THROW(HUResources::AddRangeAssetBundle(nullptr), std::invalid_argument);
  EXPECT_EQ(HUResources::Backup(), (std::vector<engine::AssetPackagePtr>{anim, common}));

  // A range stops at its first failing element; the ones before it stay.
  HUResources::RemoveAllAssetBundle(false);
  EXPECT_TRUE(anim->isUnloaded());
  EXPECT_TRUE(HUResources::Backup().empty());
  auto third = Package("third_p", {});
  // The first `third` is added, the second throws as a duplicate, and `common` is never reached,
  // so Backup holds one package.
  EXPECT_THROW(HUResources::AddRangeAssetBundle(std::vector<engine::AssetPackagePtr>{third, third, common}),
               std::invalid_argument);
  EXPECT_EQ(HUResources::Backup(), std::vector<engine::AssetPackagePtr>{third});

  HUResources::RemoveAssetBundle("third_p", false);
  EXPECT_FALSE(HUResources::Contains("third_p"));
  EXPECT_TRUE(third->isUnloaded());
}

TEST_F(Registry, LoadAllFormsDifferInTheSubstringTest) {
  HUResources::AddAssetBundle(anim);
  auto typed = HUResources::LoadAll<engine::SpriteAsset>("animation_p/a");
  ASSERT_TRUE(typed);
  // The typed form has no substring test: "animation_p/b/1" sorts after "animation_p/a" and is
  // included, which makes 4. The sound is last in package order, hence the null at index 3.
  ASSERT_EQ(typed->size(), 4u) << "every name sorting after the path";
  EXPECT_FALSE((*typed)[3]) << "an asset of another kind leaves a null entry";
  auto untyped = HUResources::LoadAll("animation_p/a", engine::IsAssetOfKind<engine::SpriteAsset>);
  ASSERT_TRUE(untyped);
  // Requiring the path as a substring drops "b/1" and leaves a/1, a/2 and a/3, so the null for the
  // sound moves to index 2.
  ASSERT_EQ(untyped->size(), 3u) << "animation_p/b/1 does not contain the path";
  EXPECT_FALSE((*untyped)[2]);
  EXPECT_FALSE(HUResources::LoadAll("nothing_p/a"));

  ASSERT_TRUE(HUResources::LoadAllAssets<engine::SpriteAsset>("animation_p"));
  // Unlike LoadAll, this form skips assets of another kind, so the result is the three sprites
  // without a null.
  EXPECT_EQ(HUResources::LoadAllAssets<engine::SpriteAsset>("animation_p")->size(), 3u);
  h.ClearLogs();
  EXPECT_FALSE(HUResources::LoadAllAssets("Animation_P")) << "exact name only";
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(OrdinalCompare, ComparesUtf16CodeUnits) {
  EXPECT_LT(HUResources::CompareOrdinal("a", "b"), 0);
  EXPECT_LT(HUResources::CompareOrdinal("a", "ab"), 0);
  EXPECT_GT(HUResources::CompareOrdinal("ab", "a"), 0);
  EXPECT_EQ(HUResources::CompareOrdinal("药", "药"), 0);
  EXPECT_LT(HUResources::CompareOrdinal("A", "a"), 0);
  // A character beyond the 16-bit range is a surrogate pair, below U+E000..U+FFFF.
  EXPECT_LT(HUResources::CompareOrdinal("\xF0\x9F\x98\x80", "\xEF\xBC\x9A"), 0);
}

// A real packed package: the built-in asset folder's atlas and sounds resolve by path.
TEST_F(Registry, BuiltPackagesResolveByPath) {
  // A path resolves only once its package is registered, so the three packages are added before
  // the first Load.
  for (const char* name : {"common_p", "sound_p", "prefab_p"}) {
    std::string error;
    auto bundle = engine::AssetPackage::LoadFile(BuiltinAssets() / "AssetBundles" / name, &error);
    ASSERT_TRUE(bundle) << error;
    HUResources::AddAssetBundle(bundle);
  }
  auto role = HUResources::Load<engine::SpriteSheet>("common_p/role");
  ASSERT_TRUE(role);
  for (const char* s : {"p0", "mon5", "玩家自身"}) EXPECT_TRUE(role->GetSprite(s)) << s;
  EXPECT_TRUE(HUResources::Load<engine::SoundClipAsset>("sound_p/喝药"));
  EXPECT_TRUE(HUResources::Load<engine::TemplateAsset>("prefab_p/hotupdate"));
  EXPECT_TRUE(HUResources::Load<engine::TemplateAsset>("prefab_p/item/itemSlot"));
}

}  // namespace
