// A loaded asset package (file layout in asset_bundle_format.h). Loading checks the file's
// structure, its index and what every listed entry declares against the format's limits, and
// keeps the file's bytes; an asset is expanded and parsed when it is first asked for, and kept.
// An asset that fails then (damaged bytes, content that does not parse for its kind) is logged
// once as an error of the package, reported to the refusal listener, and answers nothing; the
// package's other assets stay usable. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/host/asset.h"
#include "shell/host/asset_bundle_format.h"

namespace engine {

class AssetPackage {
 public:
  // The largest package file any reader takes (the scripts package's limit; the others' is
  // lower): a download of a package may stop there.
  static constexpr uint64_t kMaxPackageBytes = AssetBundleFormat::kMaxPackageBytes;

  // Null with the reason in *error for a package whose structure is not sound: a damaged or
  // cut zip, a missing or malformed index, an entry the index names but the zip lacks, or
  // counts and sizes beyond the format's limits (asset_bundle_format.h), the sizes an entry
  // declares included. The package keeps the bytes.
  static std::shared_ptr<AssetPackage> LoadFromBytes(std::string bytes, std::string* error = nullptr);
  static std::shared_ptr<AssetPackage> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  ~AssetPackage();

  // Told of each asset that fails when it is first read: the package's name and the reason, as
  // logged. None by default (a reader of packages outside the client only logs); the client's
  // start-up sets it, to refuse the whole package (PackageRefusal).
  using RefusalListener = std::function<void(const std::string& package, const std::string& reason)>;
  static void SetRefusalListener(RefusalListener listener);

  // The package's own name, from its index.
  const std::string& name() const { return name_; }
  // Unloaded packages answer every load with nothing.
  bool isUnloaded() const { return unloaded_; }

  // Asset names are matched in any ASCII case, with "\" for "/".
  bool Contains(std::string_view assetName) const;
  // The full names of all assets, in the package's order.
  std::vector<std::string> AssetNames() const;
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

  // Lets go of the package and its file's bytes. With dropReadAssets the package also
  // drops the assets it read; assets that callers still hold stay usable either way (nothing
  // here is shared with the live scene).
  void Unload(bool dropReadAssets);

 private:
  class Archive;
  struct Entry {
    std::string name;
    AssetKind kind;
    uint64_t index = 0;  // in the archive
    uint64_t size = 0;   // expanded, as declared (and checked when read)
    // Read at the first load: the asset, or the failure that was logged.
    mutable AssetPtr asset;
    mutable bool failed = false;
  };
  AssetPackage() = default;
  const Entry* Find(std::string_view assetName) const;
  // The entry's asset, read now when it was not yet; null when it cannot be read.
  const AssetPtr& Read(const Entry& entry) const;
  std::string name_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byKey_;
  std::unique_ptr<Archive> archive_;
  bool unloaded_ = false;
};

using AssetPackagePtr = std::shared_ptr<AssetPackage>;

}  // namespace engine
