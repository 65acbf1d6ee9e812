#pragma once
// The two folders of the application: the built-in asset folder (read-only, shipped with the
// application) and the data folder (writable, survives restarts: preferences, protected store,
// package cache). Both come from the current settings (dataFolder, assetFolder) unless a tool or
// test sets them explicitly.
// Safe to call from any thread.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Folders {
 public:
  // The writable data folder. Created on first use by the services that write into it.
  static std::filesystem::path DataFolder();
  // Changes whenever DataFolder() may give another folder than before (an override set, new
  // settings), so that what is kept for the data folder is checked against it without building
  // paths.
  static uint64_t DataFolderGeneration();
  // Makes the data folder the owner's alone: creates it (mode 0700) when it is missing, and
  // takes the group's and others' permissions away from one of the user's own that has them.
  // False with the reason when it cannot be made.
  static bool SecureDataFolder(std::string* error = nullptr);
  // The application's built-in asset folder.
  static std::filesystem::path AssetFolder();

  // Overrides for tools and tests; an empty path returns to the settings.
  static void SetDataFolder(const std::filesystem::path& path);
  static void SetAssetFolder(const std::filesystem::path& path);
};

}  // namespace engine
