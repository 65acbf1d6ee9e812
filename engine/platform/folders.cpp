#include "engine/platform/folders.h"

#include <mutex>

#include "engine/core/settings.h"

namespace engine {

namespace {

std::mutex folderMutex;
std::filesystem::path dataOverride;
std::filesystem::path assetsOverride;

}  // namespace

std::filesystem::path Folders::PersistentDataPath() {
  std::lock_guard lock(folderMutex);
  if (!dataOverride.empty()) return dataOverride;
  return engine::Settings::Current().dataFolder;
}

std::filesystem::path Folders::StreamingAssetsPath() {
  std::lock_guard lock(folderMutex);
  if (!assetsOverride.empty()) return assetsOverride;
  return engine::Settings::Current().assetFolder;
}

void Folders::SetPersistentDataPath(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  dataOverride = path;
}

void Folders::SetStreamingAssetsPath(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  assetsOverride = path;
}

}  // namespace engine
