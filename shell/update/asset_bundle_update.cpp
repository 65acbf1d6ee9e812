/*
 * Brings the game's asset packages up to date before the game runs from them. Start fetches the
 * server's and the built-in manifest, weighs them against the one stored in the preferences, and
 * loads each listed package from the server, the cache or the application folder. A package counts
 * as loaded once Register has put it into the HUResources registry, which the later steps consult
 * to avoid loading a package twice. Failed steps are reported through the callback that Start
 * stores and are then repeated, so Start must come first. The applied manifest is stored last,
 * when the whole run has completed.
 */
#include "shell/update/asset_bundle_update.h"

#include <exception>
#include <new>
#include <utility>

#include "engine/core/engine_log.h"
#include "engine/platform/device_info.h"
#include "engine/platform/preference_store.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/module_signature.h"
#include "shell/host/package_refusal.h"
#include "shell/host/script_loader.h"

namespace ScriptHost {

using engine::AssetPackagePtr;
using engine::FrameRoutine;
using engine::EngineLog;
using Manifest = ScriptHost::UpdateManifest;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The manifest applied last, or none: no entry, the empty text, or a text that is not a
// manifest (logged; the update then goes on as after a first installation).
std::optional<Manifest> ReadStored() {
  // A missing entry and the empty text look the same here, which lets Start erase the stored
  // manifest by writing "".
  const std::string text = engine::PreferenceStore::GetString(AssetBundleUpdate::kVersionKey, "");
  if (text.empty()) return std::nullopt;
  std::string why;
  auto stored = Manifest::FromJson(text, &why);
  if (!stored) EngineLog::LogError(std::string("stored ") + AssetBundleUpdate::kVersionKey + " ignored: " + why);
  return stored;
}

}  // namespace

// Picks the source by version alone. With built-in 4 and stored 5, server 5 gives Cache and server
// 7 gives Remote. With stored 3 the application is newer than what was applied, so the cache is
// cleared, and server 4 gives Remote while server 3 gives Local. Without a stored manifest the
// same last choice is made, with nothing to clear.
AssetBundleUpdate::Decision AssetBundleUpdate::Decide(const std::optional<Manifest>& stored, const Manifest& server,
                                                      const Manifest& builtin) {
  Decision d;
  // Cache can be chosen in this branch alone, where stored holds a value; Start relies on that
  // when it dereferences stored.
  if (stored && stored->Version >= builtin.Version) {
    d.way = stored->Version >= server.Version ? Way::Cache : Way::Remote;
    return d;
  }
  d.clearCache = stored.has_value();
  d.way = server.Version >= builtin.Version ? Way::Remote : Way::Local;
  return d;
}

AssetBundleUpdate::AssetBundleUpdate(std::string remoteAddress, std::string localPath) {
  SetRemoteAddress(std::move(remoteAddress));
  SetLocalPath(std::move(localPath));
}

void AssetBundleUpdate::SetRemoteAddress(std::string remoteAddress) {
  while (!remoteAddress.empty() && remoteAddress.back() == '/') remoteAddress.pop_back();
  if (StartsWithNoCase(remoteAddress, "http://") || StartsWithNoCase(remoteAddress, "https://"))
    RemoteAddress = std::move(remoteAddress);
  else
    RemoteAddress = "http://" + remoteAddress;
  RemoteAssetAddress = RemoteAddress + "/" + engine::DeviceInfo::PlatformName();
  // The closing slash is part of the value. LoadAssetBundle compares its path with this exact text
  // to tell whether it is already asking the server.
  RemoteAssetBundle = RemoteAssetAddress + "/AssetBundles/";
  RemoteAssetBundleConfig = RemoteAssetAddress + "/UpdateManifest.txt";
}

void AssetBundleUpdate::SetLocalPath(std::string localPath) {
  // Inside the class UpdateManifest is this path, not the manifest type of the same name, which is
  // why the code uses the alias Manifest for the type.
  UpdateManifest = AssetBundleLoader::JoinPath(localPath, "UpdateManifest.txt");
}

// Logs the error and passes it to the callback given to Start; without a callback the log is all
// there is.
void AssetBundleUpdate::Fail(const std::string& error) {
  EngineLog::LogError(error);
  // Calls a copy, so a callback that leads to onException_ being replaced does not destroy the
  // function that is still running.
  if (auto report = onException_) report(error);
}

// The pause between two attempts of a retry loop. When TryContinue is set, it decides when the
// next attempt may begin, for instance after the player has agreed; otherwise the loop goes on in
// the next frame.
FrameRoutine AssetBundleUpdate::WaitToRepeat() {
  if (TryContinue) {
    // Built before the co_await: g++ 12 mishandles non-trivial temporaries inside one.
    engine::WaitForCondition allowed{TryContinue};
    co_await allowed;
  } else {
    // At least one frame, so that a step that fails at once never holds up the frame.
    co_await engine::NextFrame{};
  }
}

namespace {

// Why the logic module of a scripts package would not be loaded; empty when it would.
std::string RefusedModule(const engine::AssetPackage& package) {
  try {
    auto module = package.LoadAsset<engine::TextAsset>(ScriptLoader::ScriptAsset());
    if (!module || module->bytes.empty()) return "the package holds no logic module";
    // A missing signature is not refused here: it reaches the check as an empty view, and the
    // check gives the verdict.
    auto signature = package.LoadAsset<engine::TextAsset>(ScriptLoader::SignatureAsset());
    return ModuleSignature::Check(module->bytes, signature ? std::string_view(signature->bytes) : std::string_view());
  } catch (const std::bad_alloc&) {
    // Turned into a reason like the others, so running out of memory ends in the caller's retry
    // instead of an exception leaving the coroutine.
    return "out of memory reading the logic module";
  }
}

}  // namespace

// Returns the empty text on success and the reason otherwise. All checks come before the package
// is added, because a refused package left in the registry would make LoadAssetBundle skip it as
// already loaded.
std::string AssetBundleUpdate::Register(const std::string& name, const AssetPackagePtr& bundle) {
  if (!bundle) return name + ": no package";
  // The registry keys packages by their own name; a file holding another package must not
  // stand in for this one.
  if (bundle->name() != name) return name + ": the file holds the package \"" + bundle->name() + "\"";
  // The game is run from the scripts package's module once the update is done: a module that
  // would be refused then is refused now, while the player can still retry.
  if (name == ScriptLoader::ScriptPackage)
    if (std::string why = RefusedModule(*bundle); !why.empty()) return name + ": the logic module is refused: " + why;
  try {
    HUResources::AddAssetBundle(bundle);
  } catch (const std::exception& e) {
    return name + ": " + e.what();
  }
  return {};
}

// Runs the whole update. Both LoadConfig calls return once they have delivered a manifest, so
// server and builtin hold values when they are dereferenced below. The lambdas write into locals
// of this coroutine, which stay alive while it waits.
FrameRoutine AssetBundleUpdate::Start(OnUpdate onUpdate, OnComplete onComplete, OnException onException) {
  onException_ = std::move(onException);
  std::optional<Manifest> server, builtin;
  FrameRoutine fetchServer = LoadConfig(RemoteAssetBundleConfig, [&](Manifest m) { server = std::move(m); });
  co_await std::move(fetchServer);
  FrameRoutine fetchBuiltin = LoadConfig(UpdateManifest, [&](Manifest m) { builtin = std::move(m); });
  co_await std::move(fetchBuiltin);
  const std::optional<Manifest> stored = ReadStored();

  const Decision d = Decide(stored, *server, *builtin);
  if (d.clearCache) {
    if (!engine::AssetBundleCache::ClearCache()) EngineLog::LogError("the package cache could not be emptied entirely");
    EngineLog::Log("ClearCache");
    // The stored manifest goes together with the cache it describes. If the update is broken off
    // after this, the next start decides as after a first installation.
    engine::PreferenceStore::SetString(kVersionKey, "");
  }
  bool completed = false;
  // Wraps the caller's completion to note that the queue really finished. It refers to a local of
  // Start, which is valid because Start waits for the routine that uses it.
  OnComplete complete = [&completed, onComplete] {
    completed = true;
    if (onComplete) onComplete();
  };
  // Null for the cache way, where the stored manifest is already the right one.
  const Manifest* applied = d.way == Way::Remote ? &*server : d.way == Way::Local ? &*builtin : nullptr;
  EngineLog::Log(d.way == Way::Remote ? "Load From Remote" : d.way == Way::Local ? "Load From Local" : "Load From Cache");
  // Just one of the three calls is evaluated. That matters because LoadRemotePackage and
  // LoadCachePackage empty the registry as soon as they are called.
  FrameRoutine way = d.way == Way::Remote  ? LoadRemotePackage(*server, onUpdate, complete)
                  : d.way == Way::Local ? LoadLocalPackage(*builtin, onUpdate, complete)
                                        : LoadCachePackage(*stored, onUpdate, complete);
  co_await std::move(way);
  // Written after the packages are in. If stored is 5, server is 7 and the run stops halfway, 5 is
  // still stored and the next start chooses Remote again.
  if (completed && applied) engine::PreferenceStore::SetString(kVersionKey, applied->ToJson());
}

// Repeats the request until the text parses as a manifest, then hands it over once and ends. A
// transport error, a missing body and an unreadable manifest all take the same path: report, wait,
// ask again.
FrameRoutine AssetBundleUpdate::LoadConfig(std::string address, std::function<void(Manifest)> callback) {
  for (;;) {
    // Declared inside the loop so that an attempt starts without the error or body of the one
    // before.
    AssetBundleLoader::Error error;
    std::optional<std::string> body;
    FrameRoutine request = AssetBundleLoader::LoadTextAsset(
        address,
        [&](const AssetBundleLoader::Error& e, std::optional<std::string> b) {
          error = e;
          body = std::move(b);
        },
        DownloadLimits::kManifestBytes);
    co_await std::move(request);
    std::string failure;
    // An error that is present but empty counts as success, here and in the other loaders.
    if (error && !error->empty()) {
      failure = address + ": " + *error;
    } else if (!body) {
      failure = address + ": no answer";
    } else {
      std::string why;
      if (auto manifest = Manifest::FromJson(*body, &why)) {
        if (callback) callback(std::move(*manifest));
        co_return;
      }
      failure = address + ": " + why;
    }
    Fail(failure);
    FrameRoutine wait = WaitToRepeat();
    co_await std::move(wait);
  }
}

// Reads the dependency table of the packages shipped in the application folder, with the same
// retry loop as LoadConfig. A file that loads but lacks the table is a failure too, so the
// callback receives a table that exists.
FrameRoutine AssetBundleUpdate::LoadAssetBundleManifest(
    std::function<void(std::shared_ptr<const engine::AssetBundleManifest>)> callback) {
  const std::string folder = HUResources::AssetBundleFolder().string();
  for (;;) {
    AssetBundleLoader::Error error;
    AssetPackagePtr bundle;
    FrameRoutine request = AssetBundleLoader::LoadAssetBundleManifest(folder, [&](const AssetBundleLoader::Error& e,
                                                                               AssetPackagePtr b) {
      error = e;
      bundle = std::move(b);
    });
    co_await std::move(request);
    std::string failure;
    if (error && !error->empty()) {
      failure = "AssetBundles: " + *error;
    } else if (auto asset = bundle ? bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest") : nullptr) {
      if (callback) callback(std::move(asset));
      co_return;
    } else {
      failure = "AssetBundles: the package holds no AssetBundleManifest";
    }
    Fail(failure);
    FrameRoutine wait = WaitToRepeat();
    co_await std::move(wait);
  }
}

// Takes the queue over as a coroutine parameter, so it lives in this coroutine's frame until
// Handle has ended. Awaiting Handle directly in a plain function would leave nobody to own the
// queue.
FrameRoutine AssetBundleUpdate::RunQueue(std::unique_ptr<Loading> loading) {
  FrameRoutine run = loading->Handle();
  co_await std::move(run);
}

// Sends every item through Download, which fetches it even if a package of that name was
// registered before.
FrameRoutine AssetBundleUpdate::LoadRemotePackage(Manifest manifest, OnUpdate onUpdate, OnComplete onComplete) {
  HUResources::RemoveAllAssetBundle(false);
  return RunQueue(CreateFixedLoading(manifest.Items, std::move(onUpdate), std::move(onComplete),
                                     [this](UpdateItem item, std::function<void(AssetPackagePtr)> result) {
                                       return Download(std::move(item), std::move(result));
                                     }));
}

FrameRoutine AssetBundleUpdate::LoadCachePackage(Manifest manifest, OnUpdate onUpdate, OnComplete onComplete) {
  HUResources::RemoveAllAssetBundle(false);
  // The folder only names the request: a package kept in the cache under its name and hash is
  // served from there, and one that is not kept fails on the folder and comes from the server.
  const std::string cache = GetCache();
  // Shared, because the handler runs after this function has returned and its manifest parameter
  // is gone.
  auto items = std::make_shared<const Manifest>(manifest);
  return RunQueue(CreateFixedLoading(manifest.Items, std::move(onUpdate), std::move(onComplete),
                                     [this, cache, items](UpdateItem item, std::function<void(AssetPackagePtr)> result) {
                                       return LoadAssetBundle(cache, item.Name, items, std::move(result));
                                     }));
}

// Loads from the application folder in dependency order. The table is fetched first, so the
// registry stays as it was until the table has arrived.
FrameRoutine AssetBundleUpdate::LoadLocalPackage(Manifest manifest, OnUpdate onUpdate, OnComplete onComplete) {
  std::shared_ptr<const engine::AssetBundleManifest> packageManifest;
  FrameRoutine fetch = LoadAssetBundleManifest([&](std::shared_ptr<const engine::AssetBundleManifest> m) {
    packageManifest = std::move(m);
  });
  co_await std::move(fetch);
  HUResources::RemoveAllAssetBundle(false);
  auto items = std::make_shared<const Manifest>(manifest);
  FrameRoutine run = RunQueue(CreateFixedLoading(
      manifest.Items, std::move(onUpdate), std::move(onComplete),
      [this, packageManifest, items](UpdateItem item, std::function<void(AssetPackagePtr)> result) {
        return LoadDependencies(packageManifest, items, std::move(item), std::move(result));
      }));
  co_await std::move(run);
}

// Loads what the item depends on before the item itself. If A needs B, A's turn loads B and then
// A; when B's own turn comes it is found in the registry and its result gets null. Dependencies
// have to be listed in the manifest as well, since their hash and CRC are taken from there.
FrameRoutine AssetBundleUpdate::LoadDependencies(std::shared_ptr<const engine::AssetBundleManifest> packageManifest,
                                              std::shared_ptr<const Manifest> manifest, UpdateItem item,
                                              std::function<void(AssetPackagePtr)> result) {
  const std::string folder = HUResources::AssetBundleFolder().string();
  for (const std::string& dependency : packageManifest->GetAllDependencies(item.Name)) {
    // No result callback: the queue is waiting for the item, not for its dependencies.
    FrameRoutine load = LoadAssetBundle(folder, dependency, manifest, nullptr);
    co_await std::move(load);
  }
  FrameRoutine load = LoadAssetBundle(folder, item.Name, manifest, std::move(result));
  co_await std::move(load);
}

// Fetches one package from the server until it is both downloaded and registered. The result
// callback runs after registration, so the package can already be found in the registry by then.
FrameRoutine AssetBundleUpdate::Download(UpdateItem item, std::function<void(AssetPackagePtr)> result) {
  // Takes out an older package of this name first, so that the new one can take its place.
  HUResources::RemoveAssetBundle(item.Name, false);
  for (;;) {
    curDataSize = item.Size;
    AssetBundleLoader::Error error;
    AssetPackagePtr bundle;
    FrameRoutine request = AssetBundleLoader::LoadAssetBundle(
        RemoteAssetBundle, item.Name, item.GetHash(), item.CRC,
        [&](const AssetBundleLoader::Error& e, AssetPackagePtr b) {
          error = e;
          bundle = std::move(b);
        },
        DownloadLimits::ForPackage(item.Size));
    co_await std::move(request);
    // Separates a failed transfer from a package that arrived but was refused by Register; the
    // second kind alone is reported as a refusal.
    const bool fetched = !error || error->empty();
    std::string failure = fetched ? Register(item.Name, bundle) : item.Name + ": " + *error;
    if (failure.empty()) {
      if (result) result(std::move(bundle));
      co_return;
    }
    // What passed the download's checks but cannot be used leaves the cache: the retry fetches
    // it again.
    if (fetched) PackageRefusal::Report(item.Name, failure);
    Fail(failure);
    FrameRoutine wait = WaitToRepeat();
    co_await std::move(wait);
  }
}

// Loads one package from the given folder and falls back to the server when that fails. Path
// changes at most once, to the server's address, and later attempts stay there. The result
// callback gets null when the package was already registered, so it must accept null.
FrameRoutine AssetBundleUpdate::LoadAssetBundle(std::string path, std::string name, std::shared_ptr<const Manifest> manifest,
                                             std::function<void(AssetPackagePtr)> result) {
  // Nothing is loaded twice: a package an earlier item pulled in as a dependency is skipped.
  if (HUResources::Contains(name)) {
    if (result) result(nullptr);
    co_return;
  }
  // Points into the manifest, which the shared pointer parameter keeps alive through all the
  // waits. Null means the name is not listed, and then there is no hash or CRC to request it with.
  const UpdateItem* item = manifest->Find(name);
  const bool fromCache = path == GetCache();
  for (;;) {
    std::string failure;
    bool fetched = false;  // loaded whole (a failure then is a package that cannot be used)
    AssetPackagePtr bundle;
    if (!item) {
      failure = name + ": not listed in the manifest";
    } else {
      AssetBundleLoader::Error error;
      FrameRoutine request = AssetBundleLoader::LoadAssetBundle(
          path, name, item->GetHash(), item->CRC,
          [&](const AssetBundleLoader::Error& e, AssetPackagePtr b) {
            error = e;
            bundle = std::move(b);
          },
          DownloadLimits::ForPackage(item->Size));
      co_await std::move(request);
      fetched = !error || error->empty();
      failure = fetched ? Register(name, bundle) : name + ": " + *error;
      if (failure.empty()) {
        if (result) result(std::move(bundle));
        co_return;
      }
    }
    if (fetched) PackageRefusal::Report(name, failure);
    // The first failure away from the server is just logged and the source switched, without
    // calling the caller's exception callback. Failures at the server, and names the manifest
    // lacks, go through Fail.
    if (item && path != RemoteAssetBundle) {
      // Not in the cache or the application: the server has it under the same hash and CRC.
      if (fromCache && !fetched) EngineLog::LogWarning(name + " is not in the package cache: fetching it again");
      else EngineLog::LogError(failure + "; fetching it from the update server");
      path = RemoteAssetBundle;
    } else {
      Fail(failure);
    }
    FrameRoutine wait = WaitToRepeat();
    co_await std::move(wait);
  }
}

// The first cache path, or the cache root when there are none. LoadAssetBundle compares its path
// with this text to recognise a request meant for the cache.
std::string AssetBundleUpdate::GetCache() {
  auto paths = engine::AssetBundleCache::GetAllCachePaths();
  return paths.empty() ? engine::AssetBundleCache::Root().string() : paths.front().string();
}

// Builds the queue that the three ways share; they differ in the handler that loads one item. The
// caller's update callback is wrapped because it takes the progress alone, and an empty one leaves
// OnUpdate unset.
std::unique_ptr<AssetBundleUpdate::Loading> AssetBundleUpdate::CreateFixedLoading(const std::vector<UpdateItem>& items,
                                                                                   OnUpdate onUpdate,
                                                                                   OnComplete onComplete,
                                                                                   Loading::Handler handler) {
  auto loading = std::make_unique<Loading>();
  loading->OnComplete = std::move(onComplete);
  if (onUpdate)
    loading->OnUpdate = [onUpdate = std::move(onUpdate)](const UpdateItem&, const AssetPackagePtr&, LoadingItem& progress) {
      onUpdate(progress);
    };
  loading->OnHandle = std::move(handler);
  for (const UpdateItem& item : items) {
    // Copied out so that the closure keeps the number and not a reference to the loop's item. The
    // size comes from the manifest, so no request is needed for it.
    const int64_t size = item.Size;
    loading->AddItem(item, [size] { return size; });
  }
  return loading;
}

// Asks the server for the size of each item, one after another, and delivers the sizes in the
// order of the items; an empty list gives an empty result. It reports through its own callback
// instead of Fail and does not consult TryContinue. If the second of three items fails twice,
// onException runs twice and callback still gets three sizes.
FrameRoutine AssetBundleUpdate::PackageSize(std::vector<UpdateItem> items, std::function<void(std::vector<int64_t>)> callback,
                                         OnException onException) {
  std::vector<int64_t> sizes;
  for (const UpdateItem& item : items) {
    for (;;) {
      AssetBundleLoader::Error error;
      int64_t size = -1;
      FrameRoutine probe = AssetBundleLoader::LoadAssetBundleSize(
          AssetBundleLoader::JoinPath(RemoteAssetBundle, item.Name), [&](const AssetBundleLoader::Error& e, int64_t s) {
            error = e;
            size = s;
          });
      co_await std::move(probe);
      if (!error || error->empty()) {
        sizes.push_back(size);
        // Leaves the retry loop and moves on to the next item.
        break;
      }
      EngineLog::LogError(item.Name + ": " + *error);
      if (onException) onException(item.Name + " 获取文件大小失败");
      // Gives up the frame before asking again, so a probe that fails at once cannot hold the
      // frame in this loop.
      co_await engine::NextFrame{};
    }
  }
  if (callback) callback(std::move(sizes));
}

}  // namespace ScriptHost
