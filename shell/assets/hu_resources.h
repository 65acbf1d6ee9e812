// The logic module's registry of loaded asset packages. An asset path's first segment (up to
// the first "/", a "\" counting as "/") names the package, lower-cased for the lookup; the
// whole path, as written, is the asset's name inside the package. The registry holds packages,
// never assets: every load asks the package again.
// The start-up host calls AddAssetBundle, RemoveAllAssetBundle, Backup and AddRangeAssetBundle
// by name, so these keep their names and arguments. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/host/asset_package.h"

namespace ScriptHost {

using engine::AssetPackagePtr;
using engine::AssetPtr;

class HUResources {
 public:
  // "AssetBundles" in the application's built-in asset folder.
  static std::filesystem::path AssetBundleFolder();

  // Logs the package's name, then registers it under that name. Throws
  // std::invalid_argument naming "assetBundle" for no package, and for a name already
  // registered (the registry then keeps the first).
  static void AddAssetBundle(const AssetPackagePtr& assetBundle);
  // AddAssetBundle for each element in order; a failing element stops the loop, the ones
  // before it stay registered. Throws std::invalid_argument naming "assetBundles" for null.
  static void AddRangeAssetBundle(const std::vector<AssetPackagePtr>* assetBundles);
  static void AddRangeAssetBundle(const std::vector<AssetPackagePtr>& assetBundles) { AddRangeAssetBundle(&assetBundles); }
  // Forgets and unloads the package registered under exactly this name; nothing otherwise.
  static void RemoveAssetBundle(std::string_view name, bool dropReadAssets);
  // Unloads every registered package in registration order, then forgets them all.
  static void RemoveAllAssetBundle(bool dropReadAssets);
  // All registered packages in registration order.
  static std::vector<AssetPackagePtr> Backup();
  static bool Contains(std::string_view name);

  static std::string GetPackageName(std::string_view path);
  // The registered package of the path, or null (logged unless the path names no package).
  static AssetPackagePtr ParsePath(std::string_view path);

  static AssetPtr Load(std::string_view path, engine::AssetKindTest kind = engine::IsAssetOfKind<engine::Asset>);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, engine::IsAssetOfKind<T>));
  }

  // The assets of the path's package whose names sort after the path (ordinal) and contain it;
  // an entry is null where the asset is not of the kind. Null when the package is missing.
  static std::unique_ptr<std::vector<AssetPtr>> LoadAll(std::string_view path,
                                                         engine::AssetKindTest kind = engine::IsAssetOfKind<engine::Asset>);
  // Typed form: every name that sorts after the path, without the substring test.
  template <class T>
  static std::unique_ptr<std::vector<std::shared_ptr<T>>> LoadAll(std::string_view path) {
    auto names = NamesAfter(path, false);
    if (!names) return nullptr;
    auto out = std::make_unique<std::vector<std::shared_ptr<T>>>();
    for (const auto& n : *names) out->push_back(Load<T>(n));
    return out;
  }

  // All assets of the kind in the package registered under exactly this name; null otherwise.
  static std::unique_ptr<std::vector<AssetPtr>> LoadAllAssets(std::string_view name,
                                                               engine::AssetKindTest kind = engine::IsAssetOfKind<engine::Asset>);
  template <class T>
  static std::unique_ptr<std::vector<std::shared_ptr<T>>> LoadAllAssets(std::string_view name) {
    return Cast<T>(LoadAllAssets(name, engine::IsAssetOfKind<T>));
  }

  static std::unique_ptr<std::vector<AssetPtr>> LoadAssetWithSubAssets(
      std::string_view path, engine::AssetKindTest kind = engine::IsAssetOfKind<engine::Asset>);
  template <class T>
  static std::unique_ptr<std::vector<std::shared_ptr<T>>> LoadAssetWithSubAssets(std::string_view path) {
    return Cast<T>(LoadAssetWithSubAssets(path, engine::IsAssetOfKind<T>));
  }

  // Ordinal comparison by UTF-16 code units, as the game's names are compared.
  static int CompareOrdinal(std::string_view a, std::string_view b);

 private:
  // Names of the path's package that sort after the path (and contain it when asked).
  static std::unique_ptr<std::vector<std::string>> NamesAfter(std::string_view path, bool mustContain);
  template <class T>
  static std::unique_ptr<std::vector<std::shared_ptr<T>>> Cast(std::unique_ptr<std::vector<AssetPtr>> all) {
    if (!all) return nullptr;
    auto out = std::make_unique<std::vector<std::shared_ptr<T>>>();
    for (auto& a : *all) out->push_back(std::dynamic_pointer_cast<T>(a));
    return out;
  }
  static std::vector<std::pair<std::string, AssetPackagePtr>>& mAssetBundles();
};

}  // namespace ScriptHost
