// Scenes: named lists of root objects, built by code (or from an object template) when loaded.
// Loading a scene unloads the previous one: its objects are destroyed, except those kept by
// SurviveSceneLoads (objects that its callbacks create meanwhile go with it); then the scene-unloaded notice is raised with the old scene, and only then
// is the new scene built and its objects woken (OnWake, OnActivate), followed by the
// scene-loaded notice.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class SceneObject;
class ObjectTemplate;

class Scene {
 public:
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<SceneObject*>& TopObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class Transform;
  std::string name_;
  bool loaded_ = false;
  std::vector<SceneObject*> roots_;
};

// Progress of an asynchronous scene load; it completes at the end of a later frame.
class LoadProgress {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Runs callback when the load completes (at once when it already has).
  void OnCompleted(std::function<void(LoadProgress&)> callback);

 private:
  friend class Engine;
  void Complete();
  bool done_ = false;
  std::vector<std::function<void(LoadProgress&)>> callbacks_;
};

// Static door to the scenes of the current Engine.
class SceneDirector {
 public:
  using Builder = std::function<void(Scene&)>;

  // The builder creates the scene's root objects (SceneObject::Create puts them into the scene
  // being built); they wake after the builder returns. Registering a name again replaces it.
  static void RegisterScene(std::string name, Builder builder);
  // A scene whose one root object is instantiated from the template.
  static void RegisterScene(std::string name, std::shared_ptr<const ObjectTemplate> root);
  static bool HasScene(std::string_view name);

  // Outside a frame the load happens at once; inside a frame at the end of it; asked for while
  // another load runs, right after that one. An unknown name is a logged error and nothing
  // changes.
  static void LoadScene(std::string_view name);
  // Loads at the end of the next frame; null (and a logged error) for an unknown name.
  static std::shared_ptr<LoadProgress> LoadSceneLater(std::string_view name);

  static Scene* ActiveScene();
  static Event<const Scene&>& sceneUnloaded();
  static Event<const Scene&>& sceneLoaded();
};

}  // namespace engine
