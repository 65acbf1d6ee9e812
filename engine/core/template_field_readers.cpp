/*
 * Resolves a node reference by picking a starting transform, climbing one parent per leading "..",
 * and leaving the rest to Transform::Find.
 */
#include "engine/core/template_field_readers.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

Transform* ResolveTemplatePath(SceneObject* object, SceneObject* root, std::string_view path) {
  Transform* base = object->transform();
  if (!path.empty() && path.front() == '/') {
    base = root->transform();
    path.remove_prefix(1);
  }
  while (base && path.substr(0, 2) == "..") {
    base = base->parent();
    // "../Group" leaves "Group"; "../.." ends empty, which names the transform reached.
    path.remove_prefix(path.size() >= 3 && path[2] == '/' ? 3 : 2);
  }
  return base ? base->Find(path) : nullptr;
}

}  // namespace engine
