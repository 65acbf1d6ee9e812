#include "engine/platform/folders.h"

#include <mutex>

#include "engine/core/settings.h"

namespace engine {

namespace {

std::mutex folderMutex;
std::filesystem::path dataOverride;
std::filesystem::path assetsOverride;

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
}

void Folders::SetAssetFolder(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  assetsOverride = path;
}

}  // namespace engine
