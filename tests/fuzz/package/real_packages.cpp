/*
 * Walks the assets folder and groups what it finds into packages held in memory, then adds a tile
 * map spelled out in the code and a manifest derived from packages.json. RealPackageFiles feeds
 * that same map through the package writer, so both functions describe the same contents. Nothing
 * is cached: each call reads the disk again.
 */
#include "tests/fuzz/package/real_packages.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "shell/host/asset_bundle_writer.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace FuzzAssets {

using engine::AssetKind;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::map<std::string, std::vector<Source>> RealPackages() {
  std::map<std::string, std::vector<Source>> packages;
  const std::filesystem::path root = std::filesystem::path(QUORIN_SOURCE_DIR) / "assets";
  std::error_code ec;
  // With the error code overloads a missing folder ends the walk instead of throwing.
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto rel = std::filesystem::relative(it->path(), root, ec);
    // A file directly in the root has one path part and so no package folder; packages.json is
    // passed over here.
    if (rel.begin() == rel.end() || std::distance(rel.begin(), rel.end()) < 2) continue;
    auto kind = engine::AssetBundleFormat::KindOfSourceExtension(rel.extension().string());
    if (!kind) continue;
    // The name keeps the package folder and drops the extension: ui/icons/a.png gives ui/icons/a
    // in package ui.
    std::string name = (rel.parent_path() / rel.stem()).generic_string();
    packages[rel.begin()->string()].push_back({name, *kind, ReadFile(it->path())});
  }
  packages["map_p"].push_back({"map_p/town", AssetKind::TileMap,
                               R"({"cellSize": [1, 1], "origin": [-10.5, 7], "ground": [[0, 0], [1, 0, "grass"], [2, -3]],)"
                               R"( "block": [[3, -2], [1, 0, "wall"]]})"});
  nlohmann::ordered_json manifest;
  // Text that does not parse gives a discarded value, not an exception; the manifest then stays
  // null and is written as "null".
  const auto list = nlohmann::json::parse(ReadFile(root / "packages.json"), nullptr, false);
  if (list.is_object() && list.contains("Packages") && list["Packages"].is_array())
    for (const auto& p : list["Packages"])
      manifest["AssetBundles"][p.value("Name", std::string())] = {{"Dependencies", p.value("Dependencies", nlohmann::json::array())}};
  packages["AssetBundles"].push_back({"AssetBundleManifest", AssetKind::Manifest, manifest.dump()});
  return packages;
}

std::vector<std::pair<std::string, std::string>> RealPackageFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [package, sources] : RealPackages()) {
    engine::AssetBundleWriter writer(package);
    for (const Source& s : sources) writer.Add(s.name, s.kind, s.data);
    std::string bytes, error;
    // A failed build stops the target, so no package is silently left out.
    if (!writer.Build(&bytes, &error)) Fuzz::Fail("a real package does not build: " + error);
    files.emplace_back(package, std::move(bytes));
  }
  return files;
}

}  // namespace FuzzAssets
