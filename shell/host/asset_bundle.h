// A loaded asset package (file layout in asset_bundle_format.h). Loading reads and checks the
// whole file at once: a package that loads is complete, and every asset in it has been parsed.
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/host/asset.h"

namespace engine {

class AssetBundle {
 public:
  // Null with the reason in *error for anything but a whole, well-formed package: a damaged or
  // cut zip, a missing or malformed index, an entry the index names but the zip lacks, sizes
  // beyond the format's limits, or an asset whose content does not parse for its kind.
  static std::shared_ptr<AssetBundle> LoadFromBytes(std::string_view bytes, std::string* error = nullptr);
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);

  // The package's own name, from its index.
  const std::string& name() const { return name_; }
  // Unloaded packages answer every load with nothing.
  bool isUnloaded() const { return unloaded_; }

  // Asset names are matched in any ASCII case, with "\" for "/".
  bool Contains(std::string_view assetName) const;
  // The full names of all assets, in the package's order.
  std::vector<std::string> GetAllAssetNames() const;
  // The asset of that full name when it is of the kind, else null.
  AssetPtr LoadAsset(std::string_view assetName, AssetKindTest kind = IsAssetOfKind<Asset>) const;
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetName, IsAssetOfKind<T>));
  }
  // Every asset of the kind, in the package's order; an atlas's sprites count as assets of
  // the package too (after their atlas).
  std::vector<AssetPtr> LoadAllAssets(AssetKindTest kind = IsAssetOfKind<Asset>) const;
  // The asset of that name followed by its sub-assets (an atlas's sprites), those of the kind.
  std::vector<AssetPtr> LoadAssetWithSubAssets(std::string_view assetName,
                                               AssetKindTest kind = IsAssetOfKind<Asset>) const;

  // Lets go of the package. With unloadAllLoadedObjects the package also drops its assets;
  // assets that callers still hold stay usable either way (nothing here is shared with the
  // live scene).
  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Entry {
    std::string name;
    AssetPtr asset;
  };
  AssetBundle() = default;
  const Entry* Find(std::string_view assetName) const;
  std::string name_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byKey_;
  bool unloaded_ = false;
};

using AssetBundlePtr = std::shared_ptr<AssetBundle>;

}  // namespace engine
