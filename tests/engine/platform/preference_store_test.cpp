#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/platform/platform_fixture.h"

using engine::PreferenceStore;

namespace {

using PreferenceStoreTest = PlatformTest;

TEST_F(PreferenceStoreTest, ValuesSurviveAReopen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Version", R"({"Version":"1.0.3","Items":[]})"},
      {"物品掉落", "{\"Data\":true}"},
      {"quote'); DROP TABLE prefs;--", "x"},
      {"empty", ""},
      {"nul", std::string("a\0b", 3)},
  };
  for (const auto& [key, value] : cases) ASSERT_TRUE(PreferenceStore::SetString(key, value));
  PreferenceStore::SetString("empty", "");  // replacing keeps one entry
  PreferenceStore::Close();

  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(PreferenceStore::HasKey(key)) << key;
    EXPECT_EQ(PreferenceStore::GetString(key, "default"), value) << key;
  }
  EXPECT_FALSE(PreferenceStore::HasKey("missing"));
  EXPECT_EQ(PreferenceStore::GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(PreferenceStore::FilePath(), dir_ / PreferenceStore::kFileName);

  PreferenceStore::DeleteKey("empty");
  PreferenceStore::Close();
  EXPECT_FALSE(PreferenceStore::HasKey("empty"));
  EXPECT_TRUE(PreferenceStore::HasKey("nul"));
}

TEST_F(PreferenceStoreTest, TheStoreFollowsTheDataFolder) {
  PreferenceStore::SetString("Version", "1");
  const auto other = dir_ / "other";
  engine::Folders::SetDataFolder(other);
  EXPECT_FALSE(PreferenceStore::HasKey("Version"));
  PreferenceStore::SetString("Version", "2");
  EXPECT_EQ(PreferenceStore::FilePath(), other / PreferenceStore::kFileName);
  engine::Folders::SetDataFolder(dir_);
  EXPECT_EQ(PreferenceStore::GetString("Version"), "1");
}

// A process killed right after a set still finds the value on the next start.
TEST_F(PreferenceStoreTest, ASetIsDurableWithoutClosing) {
  PreferenceStore::SetString("before", "old");
  PreferenceStore::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceStore::SetString("before", "new");
    PreferenceStore::SetString("lastSelectServerUid", "42");
    _exit(0);  // no close, no destructors
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(PreferenceStore::GetString("before"), "new");
  EXPECT_EQ(PreferenceStore::GetString("lastSelectServerUid"), "42");
}

TEST_F(PreferenceStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
  WriteBytes(dir_ / PreferenceStore::kFileName, std::string(4096, 'x'));
  EXPECT_FALSE(PreferenceStore::HasKey("anything"));
  EXPECT_EQ(CountLogs(engine::LogLevel::Error, "is damaged"), 1);
  EXPECT_TRUE(PreferenceStore::SetString("k", "v"));
  PreferenceStore::Close();
  EXPECT_EQ(PreferenceStore::GetString("k"), "v");
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) {
      ++aside;
      EXPECT_EQ(ReadBytes(e.path()), std::string(4096, 'x'));
    }
  EXPECT_EQ(aside, 1);
}

}  // namespace
