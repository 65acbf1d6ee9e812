// The data folder holds the protected store's key beside the preferences: the folder and every
// file the client writes into it are the owner's alone, also when an older version left them
// open to others.
#include <sys/stat.h>

#include "engine/platform/atomic_file.h"
#include "tests/engine/platform/platform_fixture.h"

namespace {

using DataFolderTest = PlatformTest;
namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(DataFolderTest, TheFolderAndEveryFileInItAreTheOwnersAlone) {
  struct Case {
    const char* what;
    bool leftOpen;  // an older version made the folder 0755 and the preferences 0644
  };
  for (const Case& c : {Case{"made afresh", false}, Case{"left open to others", true}}) {
    SCOPED_TRACE(c.what);
    const fs::path data = dir_ / c.what / "quorin";
    if (c.leftOpen) {
      fs::create_directories(data);
      ::chmod(data.c_str(), 0755);
      WriteBytes(data / engine::PreferenceStore::kFileName, "");
      ::chmod((data / engine::PreferenceStore::kFileName).c_str(), 0644);
    }
    engine::Folders::SetDataFolder(data);
    engine::ProtectedStore::Close();
    engine::DeviceInfo::ResetCache();
    ASSERT_TRUE(engine::PreferenceStore::SetString("Version", "1"));
    ASSERT_TRUE(engine::ProtectedStore::Set("userPwd", "secret"));
    EXPECT_FALSE(engine::DeviceInfo::deviceId().empty());
    ASSERT_TRUE(engine::AtomicFile::Write(data / "AssetBundleCache" / "etc_p" / "x", "bytes", 0600));
    engine::PreferenceStore::Close();

    EXPECT_EQ(ModeOf(data), 0700u);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      ++files;
      EXPECT_EQ(ModeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
    }
    EXPECT_GE(files, 6) << "preferences, key, store, device id, the cache's folders and file";
  }
}

// Every use of a store that cannot be opened tries again, but the same failure is logged once.
TEST_F(DataFolderTest, APreferenceStoreThatIsAFolderLogsItsFailureOnce) {
  const fs::path file = dir_ / engine::PreferenceStore::kFileName;
  engine::PreferenceStore::Close();
  fs::remove(file);
  fs::create_directories(file);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(engine::PreferenceStore::SetString("k", "v"));
    EXPECT_EQ(engine::PreferenceStore::GetString("k", "fallback"), "fallback");
    EXPECT_FALSE(engine::PreferenceStore::HasKey("k"));
  }
  EXPECT_EQ(CountLogs(engine::LogLevel::Error, "preferences: cannot open " + file.string()), 1);
  // Once the folder is gone, the store opens and works.
  fs::remove(file);
  EXPECT_TRUE(engine::PreferenceStore::SetString("k", "v"));
  EXPECT_EQ(engine::PreferenceStore::GetString("k"), "v");
}

}  // namespace
