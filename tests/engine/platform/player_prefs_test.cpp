#include <sqlite3.h>

#include <functional>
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

// A store file that opens as a database but is damaged inside (found when a value is read), or
// holds another schema than the store's (other columns, a trigger that refuses every write), is
// kept aside as well and a fresh store starts: the preferences never stay unusable.
TEST_F(PlayerPrefsTest, AFileDamagedInsideOrNotAStoreIsKeptAsideToo) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  auto withSql = [&](const char* sql) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  auto damagedInside = [&] {
    std::filesystem::remove(file);
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
    PlayerPrefs::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4096u + 16);
    for (size_t i = 4096; i < 4096 + 12; ++i) bytes[i] = '\xff';  // the table's page
    WriteBytes(file, bytes);
  };
  auto unsupportedFormat = [&] {
    std::filesystem::remove(file);
    PlayerPrefs::SetString("key3", "v");
    PlayerPrefs::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 48u);
    bytes[47] = 99;  // the schema format number
    WriteBytes(file, bytes);
  };
  auto cellOutOfRange = [&] {  // a damage that a write does not meet, but a later read would
    std::filesystem::remove(file);
    for (int i = 0; i < 10; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
    PlayerPrefs::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4096u + 22);
    bytes[4096 + 8 + 2 * 6] = '\xbe';  // the table page's pointer to its seventh cell
    bytes[4096 + 8 + 2 * 6 + 1] = 0;
    WriteBytes(file, bytes);
  };
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a damaged page", damagedInside},
      {"a cell out of range", cellOutOfRange},
      {"an unsupported file format", unsupportedFormat},
      {"other columns", [&] { withSql("CREATE TABLE prefs(key TEXT PRIMARY KEY, other BLOB)"); }},
      {"a trigger that refuses writes",
       [&] {
         withSql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;"
                 "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::Close();
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
    c.make();
    PlayerPrefs::Close();
    // What is written at once is kept, and the store reads on.
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    for (int i = 0; i < 20; ++i) PlayerPrefs::GetString("key" + std::to_string(i));
    EXPECT_EQ(PlayerPrefs::GetString("key3", "none"), "none");
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      aside += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1);
  }
}

}  // namespace
