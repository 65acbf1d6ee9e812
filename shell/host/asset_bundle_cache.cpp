/*
 * Maps a package name and a hash to one file on disk, and keeps bytes there only under the hash
 * computed from them. Paths are built from a caller's name after IsSafeName has passed it, because
 * the name becomes a folder; FileOf leaves that test to its caller. No state is held in memory, so
 * each call looks at the disk afresh. Removals are best effort, and only clearing the whole cache
 * reports whether it worked.
 */
#include "shell/host/asset_bundle_cache.h"

#include <algorithm>
#include <system_error>

#include "engine/core/engine_log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"

namespace engine {

namespace fs = std::filesystem;

fs::path AssetBundleCache::Root() { return Folders::DataFolder() / "AssetBundleCache"; }

std::vector<fs::path> AssetBundleCache::GetAllCachePaths() { return {Root()}; }

bool AssetBundleCache::IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative where char is
  // signed and being refused as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

fs::path AssetBundleCache::FileOf(std::string_view name, const Hash128& hash) {
  return Root() / fs::path(std::u8string(name.begin(), name.end())) / hash.ToString();
}

std::vector<Hash128> AssetBundleCache::GetCachedVersions(std::string_view name) {
  std::vector<Hash128> out;
  if (!IsSafeName(name)) return out;
  std::error_code ec;
  fs::path folder = Root() / fs::path(std::u8string(name.begin(), name.end()));
  std::vector<std::string> names;
  // A folder that is missing or cannot be opened sets ec, so the loop does not run and the list is
  // empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string file = it->path().filename().string();
    if (Hash128::Parse(file)) names.push_back(file);
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) out.push_back(*Hash128::Parse(n));
  return out;
}

// Tests only that the file exists; Read is what compares its content with the hash.
bool AssetBundleCache::IsVersionCached(std::string_view name, const Hash128& hash) {
  if (!IsSafeName(name) || !hash.isValid()) return false;
  std::error_code ec;
  return fs::is_regular_file(FileOf(name, hash), ec);
}

std::optional<std::string> AssetBundleCache::Read(std::string_view name, const Hash128& hash, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (!IsSafeName(name) || !hash.isValid()) {
    *error = "not a cache key: " + std::string(name);
    return std::nullopt;
  }
  fs::path file = FileOf(name, hash);
  auto bytes = AtomicFile::Read(file);
  if (!bytes) {
    *error = std::string(name) + " " + hash.ToString() + " is not cached";
    return std::nullopt;
  }
  if (Hash128::Of(*bytes) != hash) {
    EngineLog::LogWarning("package cache: " + std::string(name) + " " + hash.ToString() + " is damaged; removed");
    std::error_code ec;
    fs::remove(file, ec);
    *error = std::string(name) + " " + hash.ToString() + " is damaged";
    return std::nullopt;
  }
  return bytes;
}

bool AssetBundleCache::Store(std::string_view name, const Hash128& hash, std::string_view bytes, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (!IsSafeName(name)) {
    *error = "refused package name \"" + std::string(name) + "\"";
    return false;
  }
  if (!hash.isValid() || Hash128::Of(bytes) != hash) {
    *error = std::string(name) + ": content does not match hash " + hash.ToString();
    return false;
  }
  return AtomicFile::Write(FileOf(name, hash), bytes, 0600, error);
}

void AssetBundleCache::ClearCachedVersion(std::string_view name, const Hash128& hash) {
  if (!IsSafeName(name) || !hash.isValid()) return;
  std::error_code ec;
  fs::remove(FileOf(name, hash), ec);
}

void AssetBundleCache::ClearOtherCachedVersions(std::string_view name, const Hash128& hash) {
  for (const Hash128& h : GetCachedVersions(name)) {
    // If the hash is not among the kept versions, nothing is skipped and all of them go.
    if (h == hash) continue;
    std::error_code ec;
    fs::remove(FileOf(name, h), ec);
  }
}

void AssetBundleCache::ClearAllCachedVersions(std::string_view name) {
  // The test matters most here, since the removal is recursive: an empty name would lead to the
  // cache root, and ".." to the data folder.
  if (!IsSafeName(name)) return;
  std::error_code ec;
  fs::remove_all(Root() / fs::path(std::u8string(name.begin(), name.end())), ec);
}

bool AssetBundleCache::ClearCache() {
  std::error_code ec;
  // A cache folder that does not exist is no error to remove_all, so clearing an empty cache gives
  // true.
  fs::remove_all(Root(), ec);
  return !ec;
}

}  // namespace engine
