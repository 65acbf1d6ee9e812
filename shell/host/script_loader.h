// The host component that starts the application, on an object of the first scene "Update".
//
// At its first frame it chooses where the two start packages come from: the built-in
// "UpdateManifest.txt" and the stored preference "Version" (the manifest applied last) are
// compared by their Version numbers. No stored manifest: the built-in packages. A stored one at
// least as new: the on-device package cache. An older one (an application update installed
// over an older cache): the cache is emptied, then the built-in packages. It loads the scripts
// package first, loads the logic module from its asset "scripts" (signed by "scripts.sig") into
// a fresh script domain and registers the package in the module's asset-package registry; then
// the object-template package, which it registers before creating the update screen from its
// template "hotupdate" as a child of its own object. Last it makes the persistent "Updateable".
//
// When a start package cannot be taken from the cache (gone, damaged, its module refused, or its
// update screen missing or refused), the built-in one is used instead: a refused cached module
// sends both packages to the built-in path, as with no stored manifest; the preference is left
// as it is. The first scene entered again (the player sent back to the update screen) also drops
// the timed tasks of the game left behind.
//
// When "Update" unloads (the update screen asked for the game scene), the logic module is loaded
// once more, from the scripts package now registered (the update may have replaced it), before
// the game scene is built; every registered package is registered again in the new module, in
// the same order. Without a registered scripts package the running module stays; one whose
// module is refused leaves the package cache, and the player is sent back to the update screen
// (PackageRefusal) while the running module stays for the scene being made.
//
// The loader reaches the module only by name: ScriptHost.HUResources.AddAssetBundle,
// RemoveAllAssetBundle, Backup and AddRangeAssetBundle. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "shell/host/asset_package.h"
#include "shell/host/script_api.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API ScriptLoader : public engine::BehaviourComponent {
 public:
  using PackageAction = std::function<void(const engine::AssetPackagePtr&)>;

  static constexpr const char* kFirstScene = "Update";
  static constexpr const char* PackageSuffix = "_p";
  static constexpr const char* TemplatePackage = "prefab_p";
  static constexpr const char* ScriptName = "scripts";
  static constexpr const char* ScriptPackage = "scripts_p";
  // The module's asset inside the scripts package, and its signature's.
  static std::string ScriptAsset() { return std::string(ScriptPackage) + "/" + ScriptName; }
  static std::string SignatureAsset() { return ScriptAsset() + ".sig"; }
  // "AssetBundles" in the application's built-in asset folder.
  static std::filesystem::path AssetBundleFolder();

  // Name of the update screen's template inside the object-template package.
  std::string UpdateScriptName = "hotupdate";

  // Subscribes OnSceneUnloaded to the scene-unloaded notice, unless it is subscribed already.
  void OnActivate() override;
  void Start() override;

  // The start-up routine: empties the registry of a module still loaded (the first scene
  // entered again), waits a frame, runs Load, then Updateable::Attach.
  engine::FrameRoutine StartUp();
  // Chooses and loads the two start packages.
  engine::FrameRoutine Load();
  // One built-in package; onComplete is not called when it cannot be read or loaded.
  engine::FrameRoutine LoadPackage(std::string name, PackageAction onComplete);
  // One package from the on-device cache, the first version kept there.
  engine::FrameRoutine LoadCache(std::string name, PackageAction onComplete);
  // The first folder of the package cache; none without one.
  static std::optional<std::string> GetCache();
  // The first hash under which the cache keeps the package, as text; none when it keeps none.
  static std::optional<std::string> GetPackageHash(std::string_view name);
  // Loads the module from the package into a fresh domain and registers the package there.
  // True when the domain holds a module afterwards.
  bool LoadScript(const engine::AssetPackagePtr& package);
  // Registers the package, then creates the update screen from it. False when the package holds
  // no usable screen (then it is not registered) or there is no domain to register it in.
  bool LoadTemplatePackage(const engine::AssetPackagePtr& package);
  // The reload when the first scene unloads. True once the scene was the first scene (the
  // subscription then ends).
  static bool OnSceneUnloaded(const engine::Scene& scene);

  // The Version number of a manifest's JSON text; none when the text is not a manifest.
  static std::optional<int32_t> ManifestVersion(std::string_view text);
};

}  // namespace ScriptHost
