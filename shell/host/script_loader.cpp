#include "shell/host/script_loader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"
#include "engine/platform/preference_store.h"
#include "foundation/host/task_helper.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/asset_bundle_format.h"
#include "shell/host/asset_bundle_request.h"
#include "shell/host/download_limits.h"
#include "shell/host/module_signature.h"
#include "shell/host/package_refusal.h"
#include "shell/host/script_domain.h"
#include "shell/host/updateable.h"

namespace ScriptHost {

using engine::AssetPackagePtr;
using engine::FrameRoutine;
using engine::EngineLog;
using engine::NextFrame;

namespace {

// The package reader gives the module its own limit by these names.
constexpr std::string_view kPackage = ScriptLoader::ScriptPackage, kScript = ScriptLoader::ScriptName;
static_assert(engine::AssetBundleFormat::kScriptsPackage == kPackage &&
              engine::AssetBundleFormat::kModuleEntry.size() == kPackage.size() + 1 + kScript.size() &&
              engine::AssetBundleFormat::kModuleEntry.starts_with(kPackage) &&
              engine::AssetBundleFormat::kModuleEntry[kPackage.size()] == '/' &&
              engine::AssetBundleFormat::kModuleEntry.ends_with(kScript));

constexpr const char* kRegistry = "HUResources";
constexpr const char* kRegistryNamespace = "ScriptHost";
constexpr const char* kVersionKey = "Version";

using ReadResult = std::function<void(std::optional<std::string> bytes, std::string error)>;

// Reads a file of the built-in asset folder, of at most maxBytes, as one step of the routine:
// the bytes at once, then the routine goes on at the next frame, so that the frame loop (console
// commands, a quit) runs between the large steps of start-up. Local files need no HTTP client.
FrameRoutine ReadAll(std::string path, uint64_t maxBytes, ReadResult done) {
  std::string error;
  std::optional<std::string> bytes = engine::AtomicFile::Read(path, maxBytes, &error);
  co_await NextFrame{};
  done(std::move(bytes), std::move(error));
}

std::string JoinPath(const std::filesystem::path& folder, std::string_view name) { return (folder / name).string(); }

// The module or the signature asset of a scripts package, read without a copy of its bytes (the
// module is the one large asset); empty bytes when missing.
struct ScriptBytes {
  ScriptBytes(const engine::AssetPackage& package, const std::string& asset)
      : text(package.LoadAsset<engine::TextAsset>(asset)) {}
  std::string_view bytes() const { return text ? std::string_view(text->bytes) : std::string_view(); }
  std::shared_ptr<engine::TextAsset> text;
};

void LogFailed(const std::string& name, const std::string& path, const std::string& why) {
  EngineLog::LogError("Load " + name + " Failed " + path + (why.empty() ? "" : ": " + why));
}

}  // namespace

std::filesystem::path ScriptLoader::AssetBundleFolder() {
  return engine::Folders::AssetFolder() / "AssetBundles";
}

std::optional<int32_t> ScriptLoader::ManifestVersion(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("Version") || !j["Version"].is_number_integer())
    return std::nullopt;
  const int64_t v = j["Version"].get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

void ScriptLoader::OnActivate() {
  // One subscription at a time, however many loaders are enabled: the token lives as long as
  // the listener does (until it removes itself, or the engine goes).
  static std::weak_ptr<int> subscription;
  if (!subscription.expired()) return;
  // The handler outlives this component: the first scene, and the loader with it, is gone
  // before the unload is announced.
  auto id = std::make_shared<int>(0);
  subscription = id;
  *id = engine::SceneDirector::sceneUnloaded().Add([id](const engine::Scene& scene) {
    if (OnSceneUnloaded(scene)) engine::SceneDirector::sceneUnloaded().Remove(*id);
  });
}

void ScriptLoader::Start() { StartRoutine(StartUp()); }

FrameRoutine ScriptLoader::StartUp() {
  if (ScriptDomain::IsInit()) {
    try {
      ScriptDomain::Call(kRegistryNamespace, kRegistry, "RemoveAllAssetBundle", nullptr, {false});
    } catch (const std::exception& e) {
      EngineLog::LogException(e);
    }
    // The game left behind goes with its scene: none of its timed tasks runs in the next one.
    TaskHelper::ClearAll();
  }
  co_await NextFrame{};
  try {
    FrameRoutine load = Load();  // built before the co_await (g++ 12)
    co_await std::move(load);
  } catch (...) {
    EngineLog::LogException("start-up", std::current_exception());
  }
  Updateable::Attach();
}

FrameRoutine ScriptLoader::Load() {
  std::optional<std::string> manifest;
  {
    FrameRoutine read = ReadAll(JoinPath(engine::Folders::AssetFolder(), "UpdateManifest.txt"), DownloadLimits::kManifestBytes,
                                [&](std::optional<std::string> bytes, std::string) { manifest = std::move(bytes); });
    co_await std::move(read);
  }
  const std::optional<int32_t> builtIn = manifest ? ManifestVersion(*manifest) : std::nullopt;
  if (!builtIn) {
    EngineLog::LogError("localManifest is null");
    co_return;
  }

  bool fromCache = false;
  const std::string storedText = engine::PreferenceStore::GetString(kVersionKey, "");
  if (!storedText.empty()) {
    const std::optional<int32_t> stored = ManifestVersion(storedText);
    if (!stored) {
      EngineLog::LogWarning("the stored Version is not a manifest: starting from the built-in packages");
    } else if (*stored >= *builtIn) {
      fromCache = true;
    } else if (!engine::AssetBundleCache::ClearCache()) {
      EngineLog::LogError("the package cache could not be emptied");
    }
  }

  if (fromCache) {
    bool scripts = false;
    {
      FrameRoutine load = LoadCache(ScriptPackage, [&](const AssetPackagePtr& p) { scripts = LoadScript(p); });
      co_await std::move(load);
    }
    if (scripts) {
      bool cached = false, screen = false;
      {
        FrameRoutine load = LoadCache(TemplatePackage, [&](const AssetPackagePtr& p) {
          cached = true;
          screen = LoadTemplatePackage(p);
        });
        co_await std::move(load);
      }
      if (screen) co_return;
      EngineLog::LogWarning(std::string(TemplatePackage) +
                            (cached ? " of the package cache holds no usable update screen: taking the built-in one"
                                    : " is not in the package cache: taking the built-in one"));
      FrameRoutine load = LoadPackage(TemplatePackage, [this](const AssetPackagePtr& p) { LoadTemplatePackage(p); });
      co_await std::move(load);
      co_return;
    }
    EngineLog::LogWarning("the package cache gave no logic module: starting from the built-in packages");
  }

  {
    FrameRoutine load = LoadPackage(ScriptPackage, [this](const AssetPackagePtr& p) { LoadScript(p); });
    co_await std::move(load);
  }
  FrameRoutine load = LoadPackage(TemplatePackage, [this](const AssetPackagePtr& p) { LoadTemplatePackage(p); });
  co_await std::move(load);
}

FrameRoutine ScriptLoader::LoadPackage(std::string name, PackageAction onComplete) {
  const std::string path = JoinPath(AssetBundleFolder(), name);
  std::optional<std::string> bytes;
  std::string error;
  {
    FrameRoutine read = ReadAll(path, DownloadLimits::kPackageBytes, [&](std::optional<std::string> b, std::string e) {
      bytes = std::move(b);
      error = std::move(e);
    });
    co_await std::move(read);
  }
  if (!bytes) {
    LogFailed(name, path, error);
    co_return;
  }
  AssetPackagePtr package;
  try {
    package = engine::AssetPackage::LoadFromBytes(std::move(*bytes), &error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!package) {
    LogFailed(name, path, error);
    co_return;
  }
  if (onComplete) onComplete(package);
}

FrameRoutine ScriptLoader::LoadCache(std::string name, PackageAction onComplete) {
  const std::optional<std::string> folder = GetCache();
  const std::optional<std::string> hashText = GetPackageHash(name);
  const std::optional<engine::Hash128> hash = hashText ? engine::Hash128::Parse(*hashText) : std::nullopt;
  if (!folder || !hash) {
    LogFailed(name, folder.value_or(std::string()), "not in the package cache");
    co_return;
  }
  // The request names the cache's own file: a kept file found damaged is removed, and the
  // failure then names that file.
  const std::string path = engine::AssetBundleCache::FileOf(name, *hash).string();
  auto request = engine::AssetBundleRequest::GetCached(path, name, *hash, 0);
  request->Send();
  while (!request->isDone()) co_await NextFrame{};
  if (!request->error().empty() || !request->assetBundle()) {
    LogFailed(name, path, request->error());
    co_return;
  }
  if (onComplete) onComplete(request->assetBundle());
}

std::optional<std::string> ScriptLoader::GetCache() {
  auto paths = engine::AssetBundleCache::GetAllCachePaths();
  if (paths.empty()) return std::nullopt;
  return paths.front().string();
}

std::optional<std::string> ScriptLoader::GetPackageHash(std::string_view name) {
  auto versions = engine::AssetBundleCache::GetCachedVersions(name);
  if (versions.empty()) return std::nullopt;
  return versions.front().ToString();
}

bool ScriptLoader::LoadScript(const AssetPackagePtr& package) {
  try {
    const ScriptBytes module(*package, ScriptAsset()), signature(*package, SignatureAsset());
    ScriptDomain::LoadAssembly(module.bytes(), signature.bytes());
  } catch (const ArgumentError&) {
    EngineLog::LogError("加载程序集失败: " + package->name() + " holds no logic module (" + ScriptAsset() + ")");
    return false;
  }
  try {
    ScriptDomain::Call(kRegistryNamespace, kRegistry, "AddAssetBundle", nullptr, {package});
  } catch (const std::exception& e) {
    EngineLog::LogException(e);
  }
  return ScriptDomain::HasModule();
}

bool ScriptLoader::LoadTemplatePackage(const AssetPackagePtr& package) {
  // Read before the package is registered: a package without a usable screen (missing, or
  // refused by the template reader) is not registered, so that another one can stand in.
  const std::string name = std::string(TemplatePackage) + "/" + UpdateScriptName;
  auto screen = package->LoadAsset<engine::TemplateAsset>(name);
  if (!screen || !screen->objectTemplate) {
    EngineLog::LogError("the object-template package has no update screen " + name);
    return false;
  }
  try {
    ScriptDomain::Call(kRegistryNamespace, kRegistry, "AddAssetBundle", nullptr, {package});
  } catch (const std::exception& e) {
    // Without a domain there is no update screen to run.
    EngineLog::LogException(e);
    return false;
  }
  return screen->objectTemplate->Instantiate(transform()) != nullptr;
}

bool ScriptLoader::OnSceneUnloaded(const engine::Scene& scene) {
  if (scene.name() != kFirstScene) return false;
  std::vector<AssetPackagePtr> kept;
  if (ScriptDomain::HasModule()) {
    try {
      kept = ScriptDomain::Invoke<std::vector<AssetPackagePtr>>(kRegistryNamespace, kRegistry, "Backup", nullptr);
    } catch (const std::exception& e) {
      EngineLog::LogException(e);
    }
  }
  auto scripts = std::find_if(kept.begin(), kept.end(),
                              [](const AssetPackagePtr& p) { return p && p->name() == ScriptPackage; });
  if (scripts == kept.end()) {
    EngineLog::LogError(std::string("no scripts package ") + ScriptPackage +
                    " is registered: the logic module is not loaded again");
    return true;
  }
  std::optional<ScriptBytes> module, signature;
  std::string refused;
  // Read and checked before the running module is let go, so that a refused one (or one the
  // memory left cannot hold) leaves it running.
  try {
    module.emplace(**scripts, ScriptAsset());
    signature.emplace(**scripts, SignatureAsset());
    refused = module->bytes().empty() ? "the package holds no module"
                                      : ModuleSignature::Check(module->bytes(), signature->bytes());
  } catch (const std::bad_alloc&) {
    refused = "out of memory reading the module";
  }
  if (!refused.empty()) {
    // The refused copy leaves the cache, and the player goes back to the update screen, which
    // fetches it again; the running module stays for the game scene that is made meanwhile.
    EngineLog::LogError("加载程序集失败: " + refused + "; the running logic module stays");
    PackageRefusal::Report(ScriptPackage, refused);
    return true;
  }
  ScriptDomain::LoadAssembly(module->bytes(), signature->bytes());
  EngineLog::Log("Reread Assembly");
  try {
    ScriptDomain::Call(kRegistryNamespace, kRegistry, "AddRangeAssetBundle", nullptr, {kept});
  } catch (const std::exception& e) {
    EngineLog::LogException(e);
  }
  return true;
}

}  // namespace ScriptHost
