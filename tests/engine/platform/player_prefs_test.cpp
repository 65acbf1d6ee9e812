#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/platform/platform_fixture.h"

using engine::PlayerPrefs;

namespace {

using PlayerPrefsTest = PlatformTest;

TEST_F(PlayerPrefsTest, ValuesSurviveAReopen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Version", R"({"Version":"1.0.3","Items":[]})"},
      {"物品掉落", "{\"Data\":true}"},
      {"quote'); DROP TABLE prefs;--", "x"},
      {"empty", ""},
      {"nul", std::string("a\0b", 3)},
  };
  for (const auto& [key, value] : cases) ASSERT_TRUE(PlayerPrefs::SetString(key, value));
  PlayerPrefs::SetString("empty", "");  // replacing keeps one entry
  PlayerPrefs::Close();

  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(PlayerPrefs::GetString(key, "default"), value) << key;
  }
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefs::FilePath(), dir_ / PlayerPrefs::kFileName);

  PlayerPrefs::DeleteKey("empty");
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("empty"));
  EXPECT_TRUE(PlayerPrefs::HasKey("nul"));
}

TEST_F(PlayerPrefsTest, TheStoreFollowsTheDataFolder) {
  PlayerPrefs::SetString("Version", "1");
  const auto other = dir_ / "other";
  engine::Folders::SetPersistentDataPath(other);
  EXPECT_FALSE(PlayerPrefs::HasKey("Version"));
  PlayerPrefs::SetString("Version", "2");
  EXPECT_EQ(PlayerPrefs::FilePath(), other / PlayerPrefs::kFileName);
  engine::Folders::SetPersistentDataPath(dir_);
  EXPECT_EQ(PlayerPrefs::GetString("Version"), "1");
}

// A process killed right after a set still finds the value on the next start.
TEST_F(PlayerPrefsTest, ASetIsDurableWithoutClosing) {
  PlayerPrefs::SetString("before", "old");
  PlayerPrefs::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::SetString("before", "new");
    PlayerPrefs::SetString("lastSelectServerUid", "42");
    _exit(0);  // no close, no destructors
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(PlayerPrefs::GetString("before"), "new");
  EXPECT_EQ(PlayerPrefs::GetString("lastSelectServerUid"), "42");
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
  WriteBytes(dir_ / PlayerPrefs::kFileName, std::string(4096, 'x'));
  EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
  EXPECT_EQ(CountLogs(engine::LogType::Error, "is damaged"), 1);
  EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) {
      ++aside;
      EXPECT_EQ(ReadBytes(e.path()), std::string(4096, 'x'));
    }
  EXPECT_EQ(aside, 1);
}

}  // namespace
