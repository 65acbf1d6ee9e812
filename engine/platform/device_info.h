#pragma once
// What the application knows about the device it runs on. This client always reports itself as
// an Android build: the update server keeps its packages in a folder named after the platform.

#include <string>

namespace engine {

enum class PlatformKind { Android, Iphone, WindowsApp, DesktopEditor, Linux };

class DeviceInfo {
 public:
  static constexpr const char* kIdFileName = "device_id";

  // A random identifier (32 lower-case hex digits) made on the first call on this device and
  // kept in the data folder; the same text on every later call and run.
  static std::string deviceId();
  static PlatformKind platform() { return PlatformKind::Android; }
  // "Android".
  static std::string PlatformName();
  // Forgets the identifier read in this process (the next call reads the data folder again).
  static void ResetCache();
};

}  // namespace engine
