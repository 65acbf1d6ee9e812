#include "engine/core/scene.h"

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"

namespace engine {

void LoadProgress::OnCompleted(std::function<void(LoadProgress&)> callback) {
  if (!callback) return;
  if (done_) callback(*this);
  else callbacks_.push_back(std::move(callback));
}

void LoadProgress::Complete() {
  done_ = true;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) {
    try {
      cb(*this);
    } catch (...) {
      EngineLog::LogException("scene load completion", std::current_exception());
    }
  }
}

void SceneDirector::RegisterScene(std::string name, Builder builder) {
  Engine::Get().sceneBuilders_[std::move(name)] = std::move(builder);
}

bool SceneDirector::HasScene(std::string_view name) {
  return Engine::Get().sceneBuilders_.contains(std::string(name));
}

void SceneDirector::LoadScene(std::string_view name) {
  Engine& e = Engine::Get();
  if (!HasScene(name)) {
    EngineLog::LogError("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name");
    return;
  }
  // A load asked for while another one runs (from a callback of its unload or wake) follows it.
  if (e.inFrame_ || e.loadingScene_) e.RequestLoad(std::string(name), nullptr, 0);
  else e.LoadSceneNow(std::string(name));
}

std::shared_ptr<LoadProgress> SceneDirector::LoadSceneLater(std::string_view name) {
  Engine& e = Engine::Get();
  if (!HasScene(name)) {
    EngineLog::LogError("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name");
    return nullptr;
  }
  auto op = std::make_shared<LoadProgress>();
  e.RequestLoad(std::string(name), op, e.frameCount_ + 1);
  return op;
}

Scene* SceneDirector::ActiveScene() { return Engine::Get().activeScene_; }
Event<const Scene&>& SceneDirector::sceneUnloaded() { return Engine::Get().sceneUnloaded_; }
Event<const Scene&>& SceneDirector::sceneLoaded() { return Engine::Get().sceneLoaded_; }

void Engine::RequestLoad(std::string name, std::shared_ptr<LoadProgress> op, int64_t notBefore) {
  pendingLoads_.push_back({std::move(name), notBefore, std::move(op)});
}

void Engine::ProcessSceneLoads() {
  // Loads run in the order asked for; each one at the end of its frame.
  while (!pendingLoads_.empty() && pendingLoads_.front().notBeforeFrame <= frameCount_) {
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.erase(pendingLoads_.begin());
    LoadSceneNow(load.scene);
    if (load.op) load.op->Complete();
  }
}

void Engine::LoadSceneNow(const std::string& name) {
  auto it = sceneBuilders_.find(name);
  if (it == sceneBuilders_.end()) return;
  SceneDirector::Builder builder = it->second;  // the builder may register scenes
  loadingScene_ = true;
  // Unload: every root of the active scene is destroyed now. Objects that callbacks of the
  // unload create land in the old scene and go with it in the next round.
  std::unique_ptr<Scene> old = std::move(scene_);
  scene_ = std::make_unique<Scene>();
  scene_->name_ = name;
  for (int round = 0; !old->roots_.empty(); ++round) {
    if (round == kUnloadRounds) {
      EngineLog::LogError("Unloading scene " + old->name_ + ": objects keep being created; " +
                      std::to_string(old->roots_.size()) + " move to " + name);
      for (SceneObject* root : std::vector<SceneObject*>(old->roots_)) AddRoot(root, scene_.get());
      old->roots_.clear();
      break;
    }
    for (SceneObject* root : std::vector<SceneObject*>(old->roots_)) {
      if (!objects_.contains(root)) continue;
      if (root->destroying_) {
        // Already going (the load was asked for from its own destruction): it ends in the new
        // scene, where its destruction finds it.
        std::erase(old->roots_, root);
        AddRoot(root, scene_.get());
        continue;
      }
      DestroyObjectNow(root);
    }
    ProcessDestroys();
  }
  old->loaded_ = false;
  activeScene_ = scene_.get();
  try {
    sceneUnloaded_.Invoke(*old);
  } catch (...) {
    EngineLog::LogException("sceneUnloaded listener", std::current_exception());
  }
  SuspendWake();
  try {
    builder(*scene_);
  } catch (...) {
    EngineLog::LogException("building scene " + name, std::current_exception());
  }
  ResumeWake();
  scene_->loaded_ = true;
  std::vector<Ref<SceneObject>> roots(scene_->roots_.begin(), scene_->roots_.end());
  for (auto& root : roots)
    if (root) Wake(root.get());
  Wake(nullptr);
  try {
    sceneLoaded_.Invoke(*scene_);
  } catch (...) {
    EngineLog::LogException("sceneLoaded listener", std::current_exception());
  }
  loadingScene_ = false;
  if (!inFrame_) ProcessSceneLoads();
}

}  // namespace engine
