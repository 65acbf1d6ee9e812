// The built-in packages' sources (assets/), with a tile map and the package manifest, for the
// seeds of the fuzz targets that read packages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/host/asset_bundle_format.h"

namespace FuzzAssets {

struct Source {
  std::string name;
  engine::AssetKind kind;
  std::string data;
};

// The sources by package name, read from the source tree as the packer reads them.
std::map<std::string, std::vector<Source>> RealPackages();
// Each of them as the package writer makes it: (package name, file bytes).
std::vector<std::pair<std::string, std::string>> RealPackageFiles();

}  // namespace FuzzAssets
