// The on-device package cache: packages kept under the data folder by package name and
// content hash ("<data>/AssetBundleCache/<name>/<hash>"). A file is written whole before it
// is visible (temporary file, flush, rename), and it is checked against its hash each time it
// is read, so a damaged or partial file is never served: it is removed and reported as not
// cached. Package names that would leave the cache folder are refused.
// Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/host/hash128.h"

namespace engine {

class AssetBundleCache {
 public:
  // "<data folder>/AssetBundleCache".
  static std::filesystem::path Root();
  // The cache is always ready; kept for the callers that wait on it.
  static bool ready() { return true; }
  // The cache's folders, the root first.
  static std::vector<std::filesystem::path> GetAllCachePaths();

  // A name fit to be a folder of the cache: not empty, not "." or "..", no "/", "\", ".." or
  // control characters.
  static bool IsSafeName(std::string_view name);

  // The hashes kept for the name, in ascending text order; none for an unsafe name.
  static std::vector<Hash128> GetCachedVersions(std::string_view name);
  static bool IsVersionCached(std::string_view name, const Hash128& hash);
  // The bytes kept under (name, hash) when their MD5 is that hash; a file that no longer
  // matches is removed. Nullopt when nothing usable is kept, with the reason in *error.
  static std::optional<std::string> Read(std::string_view name, const Hash128& hash, std::string* error = nullptr);
  // Keeps the bytes under (name, hash); refused for an unsafe name, an invalid hash, or bytes
  // whose MD5 is not the hash.
  static bool Store(std::string_view name, const Hash128& hash, std::string_view bytes, std::string* error = nullptr);

  // Removes the version of the name with the hash.
  static void ClearCachedVersion(std::string_view name, const Hash128& hash);
  // Removes every version of the name except the one of the hash.
  static void ClearOtherCachedVersions(std::string_view name, const Hash128& hash);
  static void ClearAllCachedVersions(std::string_view name);
  // Empties the whole cache; false when something could not be removed.
  static bool ClearCache();

  // The file that keeps (name, hash), for a safe name.
  static std::filesystem::path FileOf(std::string_view name, const Hash128& hash);
};

}  // namespace engine
