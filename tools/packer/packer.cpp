// Packs the asset sources into the application's built-in asset folder.
//
//   quorin_packer <assets source folder> <output folder> [--add <asset name>=<file>]...
//
// --add puts a file made by the build (the logic module, its signature) into a package as a
// bytes asset; the package is the asset name's first segment and must be listed. A listed
// package needs a source folder unless --add gives it assets.
//
// The source folder holds "packages.json" and one folder per package:
//   {"Version": 1,
//    "Packages": [{"Name": "prefab_p", "Dependencies": ["common_p"]}, ...]}
// The packages are listed in load order. Every file under a package's folder is one asset,
// named by the package folder and its path without the extension ("sound_p/mon/1.audio" is the
// asset "sound_p/mon/1"); the extension gives the kind:
//   .prefab template, .sprite sprite, .atlas atlas, .audio audio clip, .txt / .json text,
//   .bytes bytes, .tilemap tile map.
// Output: "AssetBundles/<name>" per package, the manifest package "AssetBundles/AssetBundles"
// (asset "AssetBundleManifest" with each package's dependencies), and "UpdateManifest.txt"
// with Version and Items (Name, Hash = MD5 as 32 hex digits, CRC = CRC-32, Size), in load
// order. Packages are written only when their bytes change, so that unchanged packages keep
// their time stamps.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/host/asset_bundle_writer.h"
#include "shell/host/hash128.h"

namespace fs = std::filesystem;
using engine::AssetBundleWriter;
using engine::AssetKind;

namespace {

struct PackageSource {
  std::string name;
  std::vector<std::string> dependencies;
};

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
  if (auto old = ReadFile(path); old && *old == bytes) return true;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

bool Fail(const std::string& message) {
  std::cerr << "packer: " << message << "\n";
  return false;
}

bool ReadPackages(const fs::path& src, int* version, std::vector<PackageSource>* packages) {
  auto text = ReadFile(src / "packages.json");
  if (!text) return Fail("cannot read " + (src / "packages.json").string());
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("Version") || !j["Version"].is_number_integer() ||
      !j.contains("Packages") || !j["Packages"].is_array())
    return Fail("packages.json needs an integer Version and a Packages list");
  *version = j["Version"].get<int>();
  std::set<std::string> names;
  for (const auto& p : j["Packages"]) {
    if (!p.is_object() || !p.contains("Name") || !p["Name"].is_string())
      return Fail("every package needs a Name");
    PackageSource ps{p["Name"].get<std::string>(), {}};
    const std::string& n = ps.name;
    if (n.empty() || n == "AssetBundles" || n.find_first_of("/\\") != std::string::npos ||
        n.find("..") != std::string::npos || std::any_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      return Fail("bad package name \"" + n + "\" (lower case, no path separators)");
    if (!names.insert(n).second) return Fail("package " + n + " listed twice");
    for (const auto& d : p.value("Dependencies", nlohmann::json::array())) {
      if (!d.is_string()) return Fail(n + ": dependencies are names");
      ps.dependencies.push_back(d.get<std::string>());
    }
    packages->push_back(std::move(ps));
  }
  for (const auto& p : *packages)
    for (const auto& d : p.dependencies)
      if (!names.count(d)) return Fail(p.name + " depends on unlisted package " + d);
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory() && !names.count(entry.path().filename().string()))
      return Fail("folder " + entry.path().filename().string() + " is not listed in packages.json");
  return true;
}

struct AddedFile {
  std::string asset;
  fs::path file;
};

bool PackFolder(const fs::path& src, const std::string& name, const std::vector<AddedFile>& added,
                std::string* bytes) {
  fs::path folder = src / name;
  const bool hasAdded = std::any_of(added.begin(), added.end(),
                                    [&](const AddedFile& a) { return a.asset.rfind(name + "/", 0) == 0; });
  if (!fs::is_directory(folder) && !hasAdded) return Fail("no folder for package " + name);
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  AssetBundleWriter writer(name);
  for (const AddedFile& a : added) {
    if (a.asset.rfind(name + "/", 0) != 0) continue;
    auto data = ReadFile(a.file);
    if (!data) return Fail("cannot read " + a.file.string());
    writer.Add(a.asset, AssetKind::Bytes, std::move(*data));
  }
  for (const fs::path& file : files) {
    auto kind = engine::AssetBundleFormat::KindOfSourceExtension(file.extension().string());
    if (!kind) return Fail(file.string() + ": unknown asset kind " + file.extension().string());
    fs::path rel = fs::relative(file, folder);
    rel.replace_extension();
    auto data = ReadFile(file);
    if (!data) return Fail("cannot read " + file.string());
    writer.Add(name + "/" + rel.generic_string(), *kind, std::move(*data));
  }
  std::string error;
  if (!writer.Build(bytes, &error)) return Fail(error);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<AddedFile> added;
  bool usage = argc < 3;
  for (int i = 3; !usage && i < argc; i += 2) {
    std::string addArg = i + 1 < argc ? argv[i + 1] : "";
    size_t eq = addArg.find('=');
    if (std::string(argv[i]) != "--add" || eq == std::string::npos || eq == 0 || eq + 1 == addArg.size()) {
      usage = true;
      break;
    }
    added.push_back({addArg.substr(0, eq), addArg.substr(eq + 1)});
  }
  if (usage) {
    std::cerr << "usage: quorin_packer <assets source folder> <output folder> [--add <asset name>=<file>]...\n";
    return 2;
  }
  const fs::path src = argv[1];
  const fs::path out = argv[2];
  int version = 0;
  std::vector<PackageSource> packages;
  if (!ReadPackages(src, &version, &packages)) return 1;
  for (const AddedFile& a : added) {
    const std::string package = a.asset.substr(0, a.asset.find('/'));
    if (std::none_of(packages.begin(), packages.end(), [&](const PackageSource& p) { return p.name == package; }) ||
        a.asset.size() <= package.size() + 1)
      return Fail("--add " + a.asset + ": not an asset of a listed package"), 1;
  }

  nlohmann::ordered_json manifest;
  manifest["Version"] = version;
  manifest["Items"] = nlohmann::ordered_json::object();
  nlohmann::ordered_json deps;
  deps["AssetBundles"] = nlohmann::ordered_json::object();
  std::set<std::string> written;
  for (const PackageSource& p : packages) {
    std::string bytes;
    if (!PackFolder(src, p.name, added, &bytes)) return 1;
    if (!WriteIfChanged(out / "AssetBundles" / p.name, bytes)) return Fail("cannot write package " + p.name), 1;
    written.insert(p.name);
    manifest["Items"][p.name] = {{"Name", p.name},
                                 {"Hash", engine::Hash128::Of(bytes).ToString()},
                                 {"CRC", engine::Crc32Of(bytes)},
                                 {"Size", static_cast<int64_t>(bytes.size())}};
    deps["AssetBundles"][p.name] = {{"Dependencies", p.dependencies}};
  }
  AssetBundleWriter manifestPackage("AssetBundles");
  manifestPackage.Add("AssetBundleManifest", AssetKind::Manifest, deps.dump(1));
  std::string manifestBytes, error;
  if (!manifestPackage.Build(&manifestBytes, &error)) return Fail(error), 1;
  if (!WriteIfChanged(out / "AssetBundles" / "AssetBundles", manifestBytes)) return Fail("cannot write the manifest package"), 1;
  written.insert("AssetBundles");
  // Packages no longer listed leave the output too.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out / "AssetBundles", ec))
    if (entry.is_regular_file() && !written.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  // Always rewritten: it is the build step's output and must be newer than the sources.
  std::ofstream manifestFile(out / "UpdateManifest.txt", std::ios::binary | std::ios::trunc);
  manifestFile << manifest.dump(2) << "\n";
  if (!manifestFile.flush()) return Fail("cannot write UpdateManifest.txt"), 1;
  return 0;
}
