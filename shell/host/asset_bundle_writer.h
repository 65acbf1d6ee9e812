// Builds the bytes of one asset package (layout in asset_bundle_format.h). Used by the packer
// and by tests that need packages of their own. The output is deterministic: the same assets
// in the same order give the same bytes (fixed entry times), so the package hash only changes
// when the content does.
#pragma once

#include <string>
#include <vector>

#include "shell/host/asset_bundle_format.h"

namespace engine {

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(std::string packageName) : name_(std::move(packageName)) {}

  // Adds one asset; its name is the full path ("prefab_p/hotupdate"). Assets keep the order in
  // which they are added.
  void Add(std::string assetName, AssetKind kind, std::string data);

  // The package file's bytes. False with the reason in *error for a duplicate or empty asset
  // name, JSON content that does not parse, a package beyond the reader's limits
  // (asset_bundle_format.h), or a zip failure. Entries are deflated, except those so repetitive
  // that they would expand beyond the reader's ratio: those are stored.
  bool Build(std::string* out, std::string* error) const;

 private:
  struct Entry {
    std::string name;
    AssetKind kind;
    std::string data;
  };
  std::string name_;
  std::vector<Entry> entries_;
};

}  // namespace engine
