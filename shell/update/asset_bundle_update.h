// The update protocol behind the update screen. It fetches the update server's manifest and the
// one built into the application, compares both with the manifest applied last time (the
// preference "Version") and loads every package of the chosen set, in the set's order, from the
// package cache, from the update server or from the application (each built-in package after
// its dependencies), registering each in the package registry. After a load from the server or
// from the application the applied manifest is stored under "Version"; after a load through the
// cache nothing is stored.
//
//   stored "Version"     condition            way                      "Version" afterwards
//   none (or unreadable) server >= built-in   server                   server manifest
//   none (or unreadable) server <  built-in   application              built-in manifest
//   older than built-in  (cache emptied and "Version" emptied first, then as for none)
//   >= built-in          stored >= server     cache, stored manifest   unchanged
//   >= built-in          stored <  server     server                   server manifest
//
// Server layout under the address: "<platform>/UpdateManifest.txt" and
// "<platform>/AssetBundles/<package name>" (the platform folder is "Android").
//
// Each fetch is capped (DownloadLimits): a manifest at kManifestBytes, a package at its manifest
// Size (and kPackageBytes), so an endless or lying answer fails its step like any other.
//
// Every failed step (a manifest that cannot be fetched or read, the package manifest, a package
// that cannot be fetched, fails its CRC or hash check, holds another package, or is a scripts
// package whose logic module would be refused) is logged as an error naming what failed,
// reported to onException, and repeated once TryContinue allows it (it is tested once per
// frame; without one the step repeats at the next frame). A package missing from the cache or
// the application is first fetched from the server with the same hash and CRC, without a
// report ("<name> is not in the package cache: fetching it again"). Nothing that fails a check
// is kept or registered: a package that was fetched but cannot be used leaves the package cache
// (PackageRefusal), so that the repeat fetches it again.
//
// The routines run across frames on the main thread; the object must outlive them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "shell/assets/asset_bundle_loader.h"
#include "shell/assets/custom_loading.h"
#include "shell/host/asset.h"
#include "shell/host/asset_package.h"
#include "shell/update/update_manifest.h"

namespace ScriptHost {

class AssetBundleUpdate {
 public:
  // The preference that holds the manifest applied last, as plain JSON text.
  static constexpr const char* kVersionKey = "Version";

  enum class Way { Remote, Local, Cache };
  struct Decision {
    Way way = Way::Remote;
    // The stored set is older than the application's: empty the cache and "Version" first.
    bool clearCache = false;
  };
  // The choice of the table above, by Version numbers only.
  static Decision Decide(const std::optional<ScriptHost::UpdateManifest>& stored,
                         const ScriptHost::UpdateManifest& server, const ScriptHost::UpdateManifest& builtin);

  // The download counters the screen shows (shared with the package requests).
  static inline int64_t& downloadSpeed = DownloadCounters::downloadSpeed;
  static inline int64_t& curDataSize = DownloadCounters::curDataSize;
  static inline int64_t& downloadSize = DownloadCounters::downloadSize;

  using OnUpdate = std::function<void(LoadingItem&)>;
  using OnComplete = std::function<void()>;
  using OnException = std::function<void(const std::string&)>;
  using Loading = FixedLoading<UpdateItem, engine::AssetPackagePtr>;

  // remoteAddress: the server's address with the path of the update folder, with or without
  // "http://" or "https://" (none means "http://"); localPath: the application's built-in asset
  // folder.
  AssetBundleUpdate(std::string remoteAddress, std::string localPath);
  AssetBundleUpdate(const AssetBundleUpdate&) = delete;
  AssetBundleUpdate& operator=(const AssetBundleUpdate&) = delete;

  void SetRemoteAddress(std::string remoteAddress);
  void SetLocalPath(std::string localPath);

  std::string RemoteAddress;            // the address with its scheme
  std::string RemoteAssetAddress;       // + "/" + the platform folder
  std::string RemoteAssetBundle;        // + "/AssetBundles/": the server's package folder
  std::string RemoteAssetBundleConfig;  // + "/UpdateManifest.txt": the server's manifest
  std::string UpdateManifest;           // local path + "/UpdateManifest.txt": the built-in manifest

  // What a failed step waits for before it repeats; set by the screen.
  std::function<bool()> TryContinue;

  // The whole update: onUpdate after each package with the queue's progress record, onComplete
  // once when every package of the chosen set is loaded, onException with an error text each
  // time a step fails. "Version" is stored right after onComplete returns, in the same frame.
  engine::FrameRoutine Start(OnUpdate onUpdate, OnComplete onComplete, OnException onException);

  // Asks the size of each package on the server, one after the other, and calls back once with
  // the sizes in the items' order; a failed probe reports "<Name> 获取文件大小失败" and is
  // repeated at the next frame.
  engine::FrameRoutine PackageSize(std::vector<UpdateItem> items, std::function<void(std::vector<int64_t>)> callback,
                                OnException onException);

  // The steps of the update, each repeated until it succeeds.
  engine::FrameRoutine LoadConfig(std::string address, std::function<void(ScriptHost::UpdateManifest)> callback);
  engine::FrameRoutine LoadAssetBundleManifest(std::function<void(std::shared_ptr<const engine::AssetBundleManifest>)> callback);
  engine::FrameRoutine LoadRemotePackage(ScriptHost::UpdateManifest manifest, OnUpdate onUpdate, OnComplete onComplete);
  engine::FrameRoutine LoadCachePackage(ScriptHost::UpdateManifest manifest, OnUpdate onUpdate, OnComplete onComplete);
  engine::FrameRoutine LoadLocalPackage(ScriptHost::UpdateManifest manifest, OnUpdate onUpdate, OnComplete onComplete);
  // The package's dependencies (as the package manifest orders them), then the package.
  engine::FrameRoutine LoadDependencies(std::shared_ptr<const engine::AssetBundleManifest> packageManifest,
                                     std::shared_ptr<const ScriptHost::UpdateManifest> manifest, UpdateItem item,
                                     std::function<void(engine::AssetPackagePtr)> result);
  // One package from the server, by the item's hash and CRC.
  engine::FrameRoutine Download(UpdateItem item, std::function<void(engine::AssetPackagePtr)> result);
  // One package from the folder (the cache's or the application's), unless the registry holds
  // it already (then an absent result); a failure there fetches it from the server.
  engine::FrameRoutine LoadAssetBundle(std::string path, std::string name,
                                    std::shared_ptr<const ScriptHost::UpdateManifest> manifest,
                                    std::function<void(engine::AssetPackagePtr)> result);
  // The package cache's folder.
  static std::string GetCache();
  // A queue over the items in order, each counted by its Size, handled by handler.
  static std::unique_ptr<Loading> CreateFixedLoading(const std::vector<UpdateItem>& items, OnUpdate onUpdate,
                                                     OnComplete onComplete, Loading::Handler handler);

 private:
  // Logs the failure as an error and reports it to onException.
  void Fail(const std::string& error);
  // Waits until the step may be repeated.
  engine::FrameRoutine WaitToRepeat();
  // The registered package, checked to be the one asked for; an error text otherwise.
  static std::string Register(const std::string& name, const engine::AssetPackagePtr& bundle);
  engine::FrameRoutine RunQueue(std::unique_ptr<Loading> loading);

  OnException onException_;
};

}  // namespace ScriptHost
