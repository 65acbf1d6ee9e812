/*
 * Checks that the device id is 32 lowercase hex digits, is read back after the cache is dropped,
 * and is replaced when its file holds something else.
 */
#include "tests/engine/platform/platform_fixture.h"

using engine::DeviceInfo;

namespace {

using DeviceInfoTest = PlatformTest;

TEST_F(DeviceInfoTest, IdIsMadeOnceAndKept) {
  const std::string id = DeviceInfo::deviceId();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  DeviceInfo::ResetCache();  // as a new process
  EXPECT_EQ(DeviceInfo::deviceId(), id);

  // Malformed content leads to one warning and a new id, which is written back to the file.
  WriteBytes(dir_ / DeviceInfo::kIdFileName, "not an id");
  DeviceInfo::ResetCache();
  const std::string fresh = DeviceInfo::deviceId();
  EXPECT_NE(fresh, id);
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "malformed"), 1);
  EXPECT_EQ(ReadBytes(dir_ / DeviceInfo::kIdFileName), fresh);

  EXPECT_EQ(DeviceInfo::PlatformName(), "Android");
  EXPECT_EQ(DeviceInfo::platform(), engine::PlatformKind::Android);
}

}  // namespace
