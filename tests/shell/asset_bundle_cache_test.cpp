/*
 * Exercises the on-disk package cache, which keeps each version of a package as a file named by
 * its hash inside a folder named after the package. Storing checks the name and compares the bytes
 * with the hash, and reading checks the bytes again, so the tests go from refused names, through
 * several versions side by side, to a file damaged behind the cache's back. The last test covers
 * the text form of the hash, on which the file names depend.
 */
#include <fstream>

#include "shell/host/asset_bundle_cache.h"
#include "tests/shell/shell_fixture.h"

using engine::AssetBundleCache;
using engine::Hash128;
using namespace shelltest;

namespace {

using PackageCache = ShellTest;

TEST_F(PackageCache, NamesThatWouldLeaveTheFolderAreRefused) {
  // "x..y" is a single plain name and is still refused: two dots in a row are enough, wherever
  // they stand. Names outside ASCII are accepted.
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"common_p", true}, {"AssetBundles", true}, {"喝药_p", true}, {"", false},   {".", false},
               {"..", false},      {"a/b", false},         {"a\\b", false},  {"../x", false}, {"x..y", false},
               {"/abs", false},    {"a\nb", false}};
  const std::string bytes = "package";
  for (const auto& c : cases) {
    EXPECT_EQ(AssetBundleCache::IsSafeName(c.name), c.safe) << c.name;
    // The hash fits the bytes in each case, so the name is the only ground on which Store can
    // refuse.
    EXPECT_EQ(AssetBundleCache::Store(c.name, Hash128::Of(bytes), bytes), c.safe) << c.name;
  }
  // Nothing landed outside the cache folder.
  for (const auto& entry : std::filesystem::directory_iterator(h.dataFolder()))
    EXPECT_EQ(entry.path().filename(), "AssetBundleCache");
}

TEST_F(PackageCache, KeepsVersionsByNameAndHash) {
  const std::string v1 = "first", v2 = "second";
  const Hash128 h1 = Hash128::Of(v1), h2 = Hash128::Of(v2);
  EXPECT_FALSE(AssetBundleCache::IsVersionCached("a_p", h1));
  ASSERT_TRUE(AssetBundleCache::Store("a_p", h1, v1));
  ASSERT_TRUE(AssetBundleCache::Store("a_p", h2, v2));
  EXPECT_EQ(AssetBundleCache::Read("a_p", h1), v1);
  // Checks the file and the folder that holds it, since they need different rights: a folder also
  // needs the execute bit to be entered.
  for (const auto& path : {AssetBundleCache::FileOf("a_p", h1), AssetBundleCache::FileOf("a_p", h1).parent_path()})
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::mask,
              std::filesystem::is_directory(path) ? std::filesystem::perms::owner_all
                                                  : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << path << " is the owner's alone";
  EXPECT_EQ(AssetBundleCache::GetCachedVersions("a_p").size(), 2u);
  EXPECT_FALSE(AssetBundleCache::Store("a_p", h1, v2)) << "bytes must match their hash";
  // The refused Store must leave the earlier file as it was.
  EXPECT_EQ(AssetBundleCache::Read("a_p", h1), v1);

  // The hash passed in is the version to keep; h1 goes and h2 stays.
  AssetBundleCache::ClearOtherCachedVersions("a_p", h2);
  EXPECT_EQ(AssetBundleCache::GetCachedVersions("a_p"), std::vector<Hash128>{h2});
  EXPECT_FALSE(AssetBundleCache::Read("a_p", h1));
  EXPECT_TRUE(AssetBundleCache::ClearCache());
  EXPECT_TRUE(AssetBundleCache::GetCachedVersions("a_p").empty());
}

TEST_F(PackageCache, DamagedFileIsNeverServed) {
  const std::string bytes(1000, 'p');
  const Hash128 hash = Hash128::Of(bytes);
  ASSERT_TRUE(AssetBundleCache::Store("a_p", hash, bytes));
  {
    // Cut short, as a crash in the middle of a foreign write would leave it.
    std::ofstream out(AssetBundleCache::Root() / "a_p" / hash.ToString(), std::ios::binary | std::ios::trunc);
    // The file keeps its name but holds 400 of its 1000 bytes, so only a check of the content can
    // tell that it is damaged.
    out << bytes.substr(0, 400);
  }
  std::string error;
  EXPECT_FALSE(AssetBundleCache::Read("a_p", hash, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
  // Asked after Read on purpose, because it is the failed Read that removes the file.
  EXPECT_FALSE(AssetBundleCache::IsVersionCached("a_p", hash)) << "removed once found damaged";
}

TEST(Hash128Text, ParsesOnlyThirtyTwoHexDigits) {
  // Digits of either case are accepted but written back in lower case, so one hash has one file
  // name.
  auto h = Hash128::Parse("0123456789ABCDEFabcdef0123456789");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->ToString(), "0123456789abcdefabcdef0123456789");
  // The last two entries have a wrong final digit and one digit too many, so neither a partial
  // parse nor a cut to 32 digits passes.
  for (const char* bad : {"", "0123", "0123456789abcdefabcdef012345678g", "0123456789abcdefabcdef01234567890"})
    EXPECT_FALSE(Hash128::Parse(bad)) << bad;
  EXPECT_EQ(Hash128::Of("").ToString(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(engine::Crc32Of("123456789"), 0xCBF43926u);
}

}  // namespace
