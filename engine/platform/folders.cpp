/*
 * Resolves the data and asset folders on each call: a non-empty override wins, otherwise the
 * current settings decide. One mutex guards both overrides, while the override count is atomic and
 * is read without it.
 */
#include "engine/platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "engine/core/settings.h"
#include "engine/platform/atomic_file.h"

namespace engine {

namespace {

std::mutex folderMutex;
std::filesystem::path dataOverride;
std::filesystem::path assetsOverride;
std::atomic<uint64_t> dataOverrideGeneration{0};

}  // namespace

std::filesystem::path Folders::DataFolder() {
  std::lock_guard lock(folderMutex);
  if (!dataOverride.empty()) return dataOverride;
  return engine::Settings::Current().dataFolder;
}

bool Folders::SecureDataFolder(std::string* error) {
  const std::filesystem::path folder = DataFolder();
  if (!AtomicFile::CreateFolders(folder, error)) return false;
  struct stat st {};
  // CreateFolders leaves an existing folder's mode alone, so a wider one is narrowed here: 0755 &
  // 077 is 055, not zero, which leads to the chmod.
  if (::stat(folder.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::chmod(folder.c_str(), 0700);
  return true;
}

std::filesystem::path Folders::AssetFolder() {
  std::lock_guard lock(folderMutex);
  if (!assetsOverride.empty()) return assetsOverride;
  return engine::Settings::Current().assetFolder;
}

void Folders::SetDataFolder(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  dataOverride = path;
  // Counted after the change and under the lock: whoever sees the new number gets the new path
  // from DataFolder.
  ++dataOverrideGeneration;
}

uint64_t Folders::DataFolderGeneration() {
  // Both counts only grow, so their sum moves whenever either does.
  return dataOverrideGeneration.load() + engine::Settings::Generation();
}

void Folders::SetAssetFolder(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  assetsOverride = path;
}

}  // namespace engine
