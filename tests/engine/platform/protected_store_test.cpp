#include <sys/stat.h>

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

TEST_F(ProtectedStoreTest, ADamagedStoreReadsAsEmptyWithAWarning) {
  struct Damage {
    const char* name;
    void (*apply)(std::string& sealed);
  };
  const Damage damages[] = {
      {"flipped byte", [](std::string& s) { s[s.size() - 3] ^= 0x40; }},
      {"truncated", [](std::string& s) { s.resize(20); }},
      {"wrong magic", [](std::string& s) { s[0] = 'X'; }},
      {"empty", [](std::string& s) { s.clear(); }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(ProtectedStore::Set("userPwd", kSecret));
    auto sealed = ReadBytes(dir_ / ProtectedStore::kStoreFileName);
    d.apply(sealed);
    WriteBytes(dir_ / ProtectedStore::kStoreFileName, sealed);
    const int before = CountLogs(engine::LogLevel::Warning, "damaged");
    EXPECT_FALSE(ProtectedStore::Get("userPwd").has_value());
    EXPECT_FALSE(ProtectedStore::HasKey("userPwd"));
    EXPECT_GT(CountLogs(engine::LogLevel::Warning, "damaged"), before);
    // The next write starts the store afresh.
    ASSERT_TRUE(ProtectedStore::Set("userPwd", "again"));
    EXPECT_EQ(ProtectedStore::Get("userPwd"), "again");
  }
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
