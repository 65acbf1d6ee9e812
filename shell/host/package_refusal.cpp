/*
 * Drops a refused package from the cache and, when a scene other than the first is active, sends
 * the player back to the first scene. Report stores the reason in pending_, which also blocks
 * further scene requests until Take hands it over and clears it.
 */
#include "shell/host/package_refusal.h"

#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/start_scenes.h"

namespace ScriptHost {

std::optional<std::string> PackageRefusal::pending_;
const ProcessState::Kept<std::optional<std::string>> PackageRefusal::kept_{pending_};

void PackageRefusal::Report(std::string_view package, std::string_view reason) {
  const std::string name(package);
  engine::AssetBundleCache::ClearAllCachedVersions(name);
  engine::EngineLog::LogWarning(name + " is refused (" + std::string(reason) + "): removed from the package cache");
  engine::Engine* e = engine::Engine::Current();
  // The cached copies are already gone here, so a refusal that returns early is still fetched
  // anew. The first reason stays in pending_; later ones are only logged.
  if (pending_ || !e || !engine::SceneDirector::HasScene(StartScenes::kFirstScene)) return;
  const engine::Scene* active = engine::SceneDirector::ActiveScene();
  if (!active || active->name() == StartScenes::kFirstScene) return;
  pending_ = name + ": " + std::string(reason);
  engine::EngineLog::LogError("the game cannot go on without " + name + ": back to the update screen, which fetches it again");
  // Never at once: the caller (a page being made) is still running on the scene that goes.
  if (e->inFrame()) engine::SceneDirector::LoadScene(StartScenes::kFirstScene);
  else engine::SceneDirector::LoadSceneLater(StartScenes::kFirstScene);
}

std::optional<std::string> PackageRefusal::Take() {
  std::optional<std::string> out = std::move(pending_);
  // A moved-from optional still holds a value, so without this reset Pending would stay true.
  pending_.reset();
  return out;
}

}  // namespace ScriptHost
