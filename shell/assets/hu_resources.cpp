/*
 * Keeps the loaded packages in one process-wide list and serves asset requests from it. A path
 * request goes through ParsePath, which takes the package name from the front of the path, and
 * then hands the whole path to the package found. LoadAll adds a step: NamesAfter picks names with
 * CompareOrdinal, and each name goes back through Load. Path lookups fold the name to lower case
 * but compare it exactly, so a package must be registered in lower case to be reached by path.
 */
#include "shell/assets/hu_resources.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine_log.h"
#include "engine/platform/folders.h"

namespace ScriptHost {

using engine::EngineLog;

// A vector rather than a map, because Backup and RemoveAllAssetBundle depend on registration
// order; lookups are linear scans. The list is built on first use, so it is ready whichever caller
// comes first.
std::vector<std::pair<std::string, AssetPackagePtr>>& HUResources::mAssetBundles() {
  static std::vector<std::pair<std::string, AssetPackagePtr>> bundles;
  return bundles;
}

std::filesystem::path HUResources::AssetBundleFolder() {
  return engine::Folders::AssetFolder() / "AssetBundles";
}

void HUResources::AddAssetBundle(const AssetPackagePtr& assetBundle) {
  if (!assetBundle) throw std::invalid_argument("Value cannot be null. (Parameter 'assetBundle')");
  EngineLog::Log(assetBundle->name());
  // Checked before the insert, so a duplicate leaves the list untouched, although its name has
  // already been logged.
  if (Contains(assetBundle->name()))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + assetBundle->name());
  mAssetBundles().emplace_back(assetBundle->name(), assetBundle);
}

void HUResources::AddRangeAssetBundle(const std::vector<AssetPackagePtr>* assetBundles) {
  if (!assetBundles) throw std::invalid_argument("Value cannot be null. (Parameter 'assetBundles')");
  for (const auto& b : *assetBundles) AddAssetBundle(b);
}

void HUResources::RemoveAssetBundle(std::string_view name, bool dropReadAssets) {
  auto& all = mAssetBundles();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == name; });
  if (it == all.end()) return;
  // This copy keeps the package alive once erase drops the list's reference. The entry goes first,
  // so a lookup made while the package unloads no longer finds it.
  AssetPackagePtr bundle = it->second;
  all.erase(it);
  bundle->Unload(dropReadAssets);
}

void HUResources::RemoveAllAssetBundle(bool dropReadAssets) {
  // The list is taken out before anything unloads, so the registry is already empty while Unload
  // runs and the loop cannot be upset by changes to it.
  auto all = std::move(mAssetBundles());
  mAssetBundles().clear();
  for (auto& [name, bundle] : all) bundle->Unload(dropReadAssets);
}

// The result shares the packages with the registry, so it keeps the objects alive after removal
// but does not keep them from being unloaded.
std::vector<AssetPackagePtr> HUResources::Backup() {
  std::vector<AssetPackagePtr> out;
  for (const auto& [name, bundle] : mAssetBundles()) out.push_back(bundle);
  return out;
}

bool HUResources::Contains(std::string_view name) {
  for (const auto& e : mAssetBundles())
    if (e.first == name) return true;
  return false;
}

std::string HUResources::GetPackageName(std::string_view path) {
  // Without a separator this is npos and the whole path becomes the name. "Common_P/skillIcon"
  // gives "common_p"; a leading slash gives an empty name, which ParsePath answers with null and
  // no log.
  size_t end = path.find_first_of("/\\");
  std::string name(path.substr(0, end));
  // Package names are ASCII; other bytes are kept as they are.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

AssetPackagePtr HUResources::ParsePath(std::string_view path) {
  std::string name = GetPackageName(path);
  if (name.empty()) return nullptr;
  for (const auto& e : mAssetBundles())
    if (e.first == name) return e.second;
  EngineLog::LogError(name + " Package Not Found(" + std::string(path) + ")");
  return nullptr;
}

AssetPtr HUResources::Load(std::string_view path, engine::AssetKindTest kind) {
  AssetPackagePtr bundle = ParsePath(path);
  // A package can be registered and yet unloaded, so both are tested. A missing package is logged
  // twice, by ParsePath and here; an asset missing inside a usable package is not logged here.
  if (!bundle || bundle->isUnloaded()) {
    EngineLog::LogError("Load " + std::string(path) + " Failed");
    return nullptr;
  }
  return bundle->LoadAsset(path, kind);
}

namespace {

// The UTF-16 code units of one code point read from UTF-8 at s[i]; advances i. Bytes that do
// not form UTF-8 count as one unit each.
void NextUnits(std::string_view s, size_t& i, uint16_t units[2], int& count) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
  // the range tests below.
  auto b = static_cast<unsigned char>(s[i]);
  uint32_t cp = b;
  int len = 1;
  const size_t left = s.size() - i;
  if (b >= 0xF0 && left >= 4) {
    cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
    len = 4;
  } else if (b >= 0xE0 && left >= 3) {
    // For example E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D, a single unit.
    cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    len = 3;
  } else if (b >= 0xC0 && left >= 2) {
    cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
    len = 2;
  }
  i += len;
  // Code points above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
  // which gives 0xD83D and 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    units[0] = static_cast<uint16_t>(0xD800 + (cp >> 10));
    units[1] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<uint16_t>(cp);
    count = 1;
  }
}

}  // namespace

// Comparing the UTF-8 bytes directly would give another order: U+FF01 comes before U+1F600 by
// bytes (EF against F0) but after it by units (FF01 against D83D).
int HUResources::CompareOrdinal(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  uint16_t ua[2], ub[2];
  int na = 0, nb = 0, ka = 0, kb = 0;
  for (;;) {
    // ua and ub buffer the units of one code point, with ka and kb as read positions. Each side
    // refills only when its buffer is used up, as the two may hold different numbers of units.
    if (ka == na) {
      if (i >= a.size()) break;
      NextUnits(a, i, ua, na);
      ka = 0;
    }
    if (kb == nb) {
      // a still has a unit here while b has ended, so a is greater: a longer string sorts after
      // its own prefix.
      if (j >= b.size()) return 1;
      NextUnits(b, j, ub, nb);
      kb = 0;
    }
    if (ua[ka] != ub[kb]) return ua[ka] < ub[kb] ? -1 : 1;
    ++ka;
    ++kb;
  }
  // a is used up; b is greater when it still has units.
  return (kb < nb || j < b.size()) ? -1 : 0;
}

std::unique_ptr<std::vector<std::string>> HUResources::NamesAfter(std::string_view path, bool mustContain) {
  AssetPackagePtr bundle = ParsePath(path);
  if (!bundle) return nullptr;
  auto out = std::make_unique<std::vector<std::string>>();
  for (auto& name : bundle->AssetNames()) {
    // Zero is skipped too, so an asset named exactly like the path is left out. For "ui_p/icon",
    // "ui_p/icon/a" passes both tests, while "ui_p/zoom" sorts after the path but fails the
    // substring test.
    if (CompareOrdinal(name, path) <= 0) continue;
    if (mustContain && name.find(path) == std::string::npos) continue;
    out->push_back(std::move(name));
  }
  return out;
}

std::unique_ptr<std::vector<AssetPtr>> HUResources::LoadAll(std::string_view path, engine::AssetKindTest kind) {
  auto names = NamesAfter(path, true);
  if (!names) return nullptr;
  auto out = std::make_unique<std::vector<AssetPtr>>();
  // Failed loads stay in the result as null, so its entries match the selected names one for one.
  for (const auto& n : *names) out->push_back(Load(n, kind));
  return out;
}

std::unique_ptr<std::vector<AssetPtr>> HUResources::LoadAllAssets(std::string_view name, engine::AssetKindTest kind) {
  // The name is compared as given, without the lower-casing that paths get.
  for (const auto& e : mAssetBundles())
    if (e.first == name) return std::make_unique<std::vector<AssetPtr>>(e.second->LoadAllAssets(kind));
  return nullptr;
}

std::unique_ptr<std::vector<AssetPtr>> HUResources::LoadAssetWithSubAssets(std::string_view path,
                                                                            engine::AssetKindTest kind) {
  AssetPackagePtr bundle = ParsePath(path);
  if (!bundle) return nullptr;
  return std::make_unique<std::vector<AssetPtr>>(bundle->LoadAssetWithSubAssets(path, kind));
}

}  // namespace ScriptHost
