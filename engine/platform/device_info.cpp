/*
 * Keeps one random identifier per data folder, in memory and in a file there. A lookup tries the
 * cached text, then the file, and only then makes and stores a new one. One mutex covers the whole
 * sequence, so concurrent first calls agree on one identifier.
 */
#include "engine/platform/device_info.h"

#include <algorithm>
#include <mutex>
#include <sodium.h>

#include "engine/core/engine_log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"

namespace engine {

namespace {

std::mutex idMutex;
std::string cachedId;
std::filesystem::path cachedPath;

constexpr size_t kMaxIdFileBytes = 256;

bool IsId(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string DeviceInfo::deviceId() {
  std::lock_guard lock(idMutex);
  const auto path = Folders::DataFolder() / kIdFileName;
  // The path is compared too, so a changed data folder gets its own identifier instead of the
  // cached one.
  if (!cachedId.empty() && path == cachedPath) return cachedId;
  cachedPath = path;
  // The file holds 32 hex digits; anything much longer is not read at all.
  std::string why;
  if (auto stored = AtomicFile::Read(path, kMaxIdFileBytes, &why)) {
    // A trailing newline in the file makes 33 characters, which IsId refuses.
    if (IsId(*stored)) return cachedId = *stored;
    EngineLog::LogWarning("device id in " + path.string() + " is malformed; making a new one");
  } else if (std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found) {
    EngineLog::LogWarning("device id in " + path.string() + " cannot be read (" + why + "); making a new one");
  }
  if (sodium_init() < 0) EngineLog::LogError("device id: libsodium failed to start");
  unsigned char raw[16];
  randombytes_buf(raw, sizeof raw);
  // Two digits for each of the 16 bytes plus the terminating zero: 33.
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  cachedId = hex;
  std::string error;
  if (!AtomicFile::Write(path, cachedId, 0600, &error))
    EngineLog::LogError("device id: cannot store it: " + error);
  return cachedId;
}

std::string DeviceInfo::PlatformName() { return "Android"; }

void DeviceInfo::ResetCache() {
  std::lock_guard lock(idMutex);
  cachedId.clear();
}

}  // namespace engine
