#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/platform/platform_fixture.h"

using engine::ProtectedStore;

namespace {

using ProtectedStoreTest = PlatformTest;

constexpr const char* kSecret = "hunter2-пароль";

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(ProtectedStoreTest, KeepsValuesEncryptedUnderAPrivateKey) {
  ASSERT_TRUE(ProtectedStore::Set("userPwd", kSecret));
  ASSERT_TRUE(ProtectedStore::Set("other", ""));
  ProtectedStore::Close();

  EXPECT_EQ(ProtectedStore::Get("userPwd"), kSecret);
  EXPECT_TRUE(ProtectedStore::HasKey("other"));
  EXPECT_FALSE(ProtectedStore::HasKey("missing"));
  EXPECT_EQ(ModeOf(dir_ / ProtectedStore::kKeyFileName), 0600u);
  EXPECT_EQ(ModeOf(dir_ / ProtectedStore::kStoreFileName), 0600u);
  EXPECT_EQ(AllBytes().find("hunter2"), std::string::npos);

  EXPECT_TRUE(ProtectedStore::Delete("userPwd"));
  EXPECT_FALSE(ProtectedStore::HasKey("userPwd"));
  EXPECT_TRUE(ProtectedStore::HasKey("other"));
}

// The files beside the store whose names begin with `name` + ".damaged-".
std::vector<std::filesystem::path> Aside(const std::filesystem::path& dir, const std::string& name) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A store that cannot be read is never written over: it moves aside (with an unusable key, the
// key too) under a name that says so, with a warning naming both files; it reads as empty, and
// the next write starts afresh beside the kept copy, which the old key still opens.
TEST_F(ProtectedStoreTest, ADamagedStoreMovesAsideAndReadsAsEmpty) {
  const auto store = dir_ / ProtectedStore::kStoreFileName;
  const auto key = dir_ / ProtectedStore::kKeyFileName;
  struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& store, const std::filesystem::path& key);
    bool keyAside;  // the key file is unusable and moves aside too
  };
  const Damage damages[] = {
      {"flipped byte", [](auto& store, auto&) {
         auto sealed = ReadBytes(store);
         sealed[sealed.size() - 3] ^= 0x40;
         WriteBytes(store, sealed);
       }, false},
      {"cut short", [](auto& store, auto&) { WriteBytes(store, ReadBytes(store).substr(0, 20)); }, false},
      {"wrong magic", [](auto& store, auto&) {
         auto sealed = ReadBytes(store);
         sealed[0] = 'X';
         WriteBytes(store, sealed);
       }, false},
      {"empty", [](auto& store, auto&) { WriteBytes(store, ""); }, false},
      {"key file missing", [](auto&, auto& key) { std::filesystem::remove(key); }, false},
      {"key file cut short", [](auto&, auto& key) { WriteBytes(key, ReadBytes(key).substr(0, 31)); }, true},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    for (const auto& old : Aside(dir_, ProtectedStore::kStoreFileName)) std::filesystem::remove(old);
    for (const auto& old : Aside(dir_, ProtectedStore::kKeyFileName)) std::filesystem::remove(old);
    ASSERT_TRUE(ProtectedStore::Set("userPwd", kSecret));
    const std::string goodKey = ReadBytes(key);
    d.apply(store, key);
    const std::string damaged = ReadBytes(store);
    const std::string damagedKey = std::filesystem::exists(key) ? ReadBytes(key) : "";

    EXPECT_FALSE(ProtectedStore::Get("userPwd").has_value());
    EXPECT_FALSE(ProtectedStore::HasKey("userPwd"));
    const auto storeAside = Aside(dir_, ProtectedStore::kStoreFileName);
    ASSERT_EQ(storeAside.size(), 1u);
    EXPECT_EQ(ReadBytes(storeAside[0]), damaged) << "kept byte for byte";
    EXPECT_EQ(ModeOf(storeAside[0]), 0600u);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, store.string() + " "), 1);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "moved to " + storeAside[0].string()), 1);
    const auto keyAside = Aside(dir_, ProtectedStore::kKeyFileName);
    ASSERT_EQ(keyAside.size(), d.keyAside ? 1u : 0u);
    if (d.keyAside) {
      EXPECT_EQ(ReadBytes(keyAside[0]), damagedKey);
    }

    // The next write starts afresh; the kept copy stays as it was.
    ASSERT_TRUE(ProtectedStore::Set("userPwd", "again"));
    EXPECT_EQ(ProtectedStore::Get("userPwd"), "again");
    EXPECT_EQ(ReadBytes(storeAside[0]), damaged);
    EXPECT_EQ(Aside(dir_, ProtectedStore::kStoreFileName).size(), 1u);
    if (std::string(d.name) == "key file missing") {
      // The key comes back (from a backup): the kept copy, put back with it, reads again.
      WriteBytes(key, goodKey);
      std::filesystem::rename(storeAside[0], store);
      EXPECT_EQ(ProtectedStore::Get("userPwd"), kSecret);
    }
    ClearLogs();
  }
  // Two damages within one second keep two copies.
  ASSERT_TRUE(ProtectedStore::Set("userPwd", kSecret));
  WriteBytes(store, "first");
  ProtectedStore::Get("userPwd");
  WriteBytes(store, "second");
  ProtectedStore::Get("userPwd");
  std::set<std::string> kept;
  for (const auto& p : Aside(dir_, ProtectedStore::kStoreFileName)) kept.insert(ReadBytes(p));
  EXPECT_TRUE(kept.count("first") && kept.count("second"));
  EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "hunter2"), 0);
}

TEST_F(ProtectedStoreTest, AMissingOrWidenedKeyFile) {
  ASSERT_TRUE(ProtectedStore::Set("userPwd", kSecret));
  chmod((dir_ / ProtectedStore::kKeyFileName).c_str(), 0644);
  EXPECT_EQ(ProtectedStore::Get("userPwd"), kSecret);
  EXPECT_EQ(ModeOf(dir_ / ProtectedStore::kKeyFileName), 0600u);
  EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "readable by others"), 1);

  std::filesystem::remove(dir_ / ProtectedStore::kKeyFileName);
  EXPECT_FALSE(ProtectedStore::Get("userPwd").has_value());
  EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "key file missing"), 1);
  ASSERT_TRUE(ProtectedStore::Set("userPwd", "fresh"));
  EXPECT_EQ(ProtectedStore::Get("userPwd"), "fresh");
}

}  // namespace
