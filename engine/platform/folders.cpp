#include "engine/platform/folders.h"

#include <atomic>
#include <mutex>

#include "engine/core/settings.h"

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

std::filesystem::path Folders::AssetFolder() {
  std::lock_guard lock(folderMutex);
  if (!assetsOverride.empty()) return assetsOverride;
  return engine::Settings::Current().assetFolder;
}

void Folders::SetDataFolder(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  dataOverride = path;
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
