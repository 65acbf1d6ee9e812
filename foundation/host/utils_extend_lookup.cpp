/*
 * Finds top-level objects of the active scene, walks transform trees with a callback, and fills
 * list views by reusing their old rows. In the walkers a false answer from the callback stops the
 * level being walked. The list functions are called once per row with rising indexes from 0, since
 * the call for index 0 hides the rows left from the previous fill.
 */
#include "foundation/host/utils_extend_lookup.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene.h"

namespace UtilsExtend {

engine::SceneObject* GetRootObjInScene(std::string_view name) {
  engine::Scene* scene = engine::SceneDirector::ActiveScene();
  if (!scene) return nullptr;
  for (engine::SceneObject* root : scene->TopObjects())
    if (root->name == name) return root;
  return nullptr;
}

void AllChild(engine::Transform* parent, const std::function<bool(engine::Transform*)>& func) {
  if (!func) return;
  // The child count is read afresh on each pass, so the callback may change it.
  for (int i = 0; i < parent->childTotal(); ++i)
    if (!func(parent->NthChild(i))) return;
}

int CloseAllChild(engine::Transform* partent, bool destory) {
  // A copy of the list: deactivating runs callbacks that may reorder the children.
  std::vector<engine::Transform*> children = partent->children();
  for (engine::Transform* child : children) {
    if (destory) engine::Destroy(child->sceneObject());
    else child->sceneObject()->SetShown(false);
  }
  // Hidden children still count, which is how ReloadViewListWithOldChild learns how many rows it
  // can reuse.
  return partent->childTotal();
}

namespace {
// The walk of one level; false when an answer at this level was false.
void Walk(engine::Transform* father, const std::function<bool(engine::Transform*)>& action, bool* last) {
  for (int i = 0; i < father->childTotal(); ++i) {
    engine::Transform* child = father->NthChild(i);
    // Descendants come before their parent. A false answer below ends only that lower level; the
    // parent is still visited, and its own answer decides about its siblings.
    if (child->childTotal() > 0) Walk(child, action, last);
    bool answer = action(child);
    if (last) *last = answer;
    if (!answer) return;
  }
}
}  // namespace

void FindAllChild(engine::Transform* father, const std::function<bool(engine::Transform*)>& action) {
  if (action) Walk(father, action, nullptr);
}

void FindAllChild(engine::SceneObject* father, const std::function<bool(engine::Transform*)>& action) {
  FindAllChild(father->transform(), action);
}

void GetAllChildInScene(const std::function<bool(engine::Transform*)>& call) {
  engine::Scene* scene = engine::SceneDirector::ActiveScene();
  if (!scene || !call) return;
  std::vector<engine::SceneObject*> roots = scene->TopObjects();
  for (engine::SceneObject* root : roots) {
    bool last = false;
    // The root itself is not passed to call. Each answer overwrites the one before, so last ends
    // with that of the last direct child visited, and false there skips the remaining roots.
    Walk(root->transform(), call, &last);
    if (!last) return;
  }
}

int ReloadViewListWithOldChild(engine::Transform* content, int index, engine::Transform* prefab,
                               const std::function<void(engine::Transform*)>& dosomething) {
  // With two old rows and three items, calls 0 and 1 reuse rows and call 2 creates one. An empty
  // list makes no call, so its caller must hide the old rows itself.
  int count = index == 0 ? CloseAllChild(content, false) : content->childTotal();
  engine::Transform* row;
  if (index < count) {
    row = content->NthChild(index);
    row->sceneObject()->SetShown(true);
  } else {
    if (!prefab)
      throw std::invalid_argument("ReloadViewListWithOldChild: no row template for row " + std::to_string(index) +
                                  " of " + content->sceneObject()->Path());
    row = engine::Instantiate(prefab->sceneObject(), content)->transform();
  }
  if (dosomething) dosomething(row);
  // The result is the index to pass for the next row.
  return index + 1;
}

int ReloadViewListWithOldChild(engine::Transform* content, int index,
                               const std::function<void(engine::Transform*)>& dosomething) {
  if (content->childTotal() == 0)
    throw std::out_of_range("ReloadViewListWithOldChild: " + content->sceneObject()->Path() +
                            " has no row template");
  // The first child is both row 0 and the template, so by the time later rows are created
  // dosomething has already run on it.
  return ReloadViewListWithOldChild(content, index, content->NthChild(0), dosomething);
}

}  // namespace UtilsExtend
