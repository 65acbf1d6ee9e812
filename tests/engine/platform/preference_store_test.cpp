#include <sqlite3.h>

#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/settings.h"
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

// Reads are answered from memory once the file has answered them, so every write, delete and
// clear must show in the next read, a key first found missing included; the file holds the same.
TEST_F(PreferenceStoreTest, ReadsSeeEveryWriteBeforeAndAfterAReopen) {
  EXPECT_FALSE(PreferenceStore::HasKey("k"));  // known missing
  ASSERT_TRUE(PreferenceStore::SetString("k", "1"));
  EXPECT_EQ(PreferenceStore::GetString("k"), "1");
  ASSERT_TRUE(PreferenceStore::SetString("k", "2"));
  PreferenceStore::SetString("other", "x");
  EXPECT_EQ(PreferenceStore::GetString("k"), "2");
  PreferenceStore::DeleteKey("k");
  EXPECT_FALSE(PreferenceStore::HasKey("k"));
  ASSERT_TRUE(PreferenceStore::SetString("k", "3"));
  PreferenceStore::Close();
  EXPECT_EQ(PreferenceStore::GetString("k"), "3");
  EXPECT_EQ(PreferenceStore::GetString("other"), "x");
  PreferenceStore::DeleteAll();
  EXPECT_FALSE(PreferenceStore::HasKey("k"));
  EXPECT_FALSE(PreferenceStore::HasKey("other"));
  PreferenceStore::Close();
  EXPECT_FALSE(PreferenceStore::HasKey("k"));
}

// Without an override the data folder is the settings' one: new settings move the store too.
TEST_F(PreferenceStoreTest, TheStoreFollowsTheSettingsDataFolder) {
  const engine::Settings before = engine::Settings::Current();
  engine::Settings moved = before;
  moved.dataFolder = (dir_ / "a").string();
  engine::Folders::SetDataFolder({});
  engine::Settings::SetCurrent(moved);
  PreferenceStore::SetString("Version", "a");
  moved.dataFolder = (dir_ / "b").string();
  engine::Settings::SetCurrent(moved);
  EXPECT_FALSE(PreferenceStore::HasKey("Version"));
  EXPECT_EQ(PreferenceStore::FilePath(), dir_ / "b" / PreferenceStore::kFileName);
  engine::Settings::SetCurrent(before);
  engine::Folders::SetDataFolder(dir_);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a" / PreferenceStore::kFileName));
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

// A second damage (within the same second, as a rerun may bring) is kept beside the first.
TEST_F(PreferenceStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
  WriteBytes(dir_ / PreferenceStore::kFileName, std::string(4096, 'x'));
  EXPECT_FALSE(PreferenceStore::HasKey("anything"));
  EXPECT_EQ(CountLogs(engine::LogLevel::Error, "is damaged"), 1);
  EXPECT_TRUE(PreferenceStore::SetString("k", "v"));
  PreferenceStore::Close();
  EXPECT_EQ(PreferenceStore::GetString("k"), "v");
  PreferenceStore::Close();
  WriteBytes(dir_ / PreferenceStore::kFileName, std::string(4096, 'y'));
  EXPECT_FALSE(PreferenceStore::HasKey("k"));
  std::multiset<std::string> aside;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) aside.insert(ReadBytes(e.path()));
  EXPECT_EQ(aside, (std::multiset<std::string>{std::string(4096, 'x'), std::string(4096, 'y')}));
}

// A store file that opens as a database but is damaged inside (found when a value is read), or
// holds another schema than the store's (other columns, a trigger that refuses every write), is
// kept aside as well and a fresh store starts: the preferences never stay unusable.
TEST_F(PreferenceStoreTest, AFileDamagedInsideOrNotAStoreIsKeptAsideToo) {
  const auto file = dir_ / PreferenceStore::kFileName;
  auto withSql = [&](const char* sql) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  auto damagedInside = [&] {
    std::filesystem::remove(file);
    for (int i = 0; i < 20; ++i) PreferenceStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
    PreferenceStore::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4096u + 16);
    for (size_t i = 4096; i < 4096 + 12; ++i) bytes[i] = '\xff';  // the table's page
    WriteBytes(file, bytes);
  };
  auto unsupportedFormat = [&] {
    std::filesystem::remove(file);
    PreferenceStore::SetString("key3", "v");
    PreferenceStore::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 48u);
    bytes[47] = 99;  // the schema format number
    WriteBytes(file, bytes);
  };
  auto cellOutOfRange = [&] {  // a damage that a write does not meet, but a later read would
    std::filesystem::remove(file);
    for (int i = 0; i < 10; ++i) PreferenceStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
    PreferenceStore::Close();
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
    PreferenceStore::Close();
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
    c.make();
    PreferenceStore::Close();
    // What is written at once is kept, and the store reads on.
    EXPECT_TRUE(PreferenceStore::SetString("k", "v"));
    EXPECT_EQ(PreferenceStore::GetString("k"), "v");
    for (int i = 0; i < 20; ++i) PreferenceStore::GetString("key" + std::to_string(i));
    EXPECT_EQ(PreferenceStore::GetString("key3", "none"), "none");
    PreferenceStore::Close();
    EXPECT_EQ(PreferenceStore::GetString("k"), "v");
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      aside += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1);
  }
}

}  // namespace
