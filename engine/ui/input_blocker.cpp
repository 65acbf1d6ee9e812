/*
 * Finds what lies over an object by walking the active objects of the loaded scenes and comparing
 * drawing positions. A position is the canvas order and then the visit number, so tree order
 * decides only between equal canvas orders. Both queries share this search and differ only in
 * which graphics they accept as a cover.
 */
#include "engine/ui/input_blocker.h"

#include <tuple>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

bool IsAncestorOf(const SceneObject* a, const SceneObject* b) {
  for (Transform* t = b->transform()->parent(); t; t = t->parent())
    if (t->sceneObject() == a) return true;
  return false;
}

// The nearest canvas at or above the object decides; without one the order is 0.
int DrawOrderOf(const SceneObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->sceneObject()->GetComponent<Canvas>()) return c->EffectiveDrawOrder();
  return 0;
}

bool BlocksPointer(const SceneObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent())
    for (auto* g : t->sceneObject()->GetComponents<InteractionGroup>())
      if (g->enabled() && !g->blocksPointer) return false;
  return true;
}

bool CoversParent(const Graphic* g) {
  auto* rt = g->rectNode();
  // Anchors alone are not enough: a negative rectSize on either axis rules the graphic out.
  return rt && rt->anchorMin.x <= 0 && rt->anchorMin.y <= 0 && rt->anchorMax.x >= 1 && rt->anchorMax.y >= 1 &&
         rt->rectSize.x >= 0 && rt->rectSize.y >= 0;
}

// Visits the active objects of the loaded scenes, depth first, numbering them in drawing order.
template <class Fn>
void VisitActive(Transform* t, int& index, Fn& fn) {
  SceneObject* go = t->sceneObject();
  // An inactive object ends the descent, so its subtree is neither visited nor numbered.
  if (!go->shownInTree()) return;
  // A parent takes its number before its children, so they count as drawn above it.
  fn(go, index++);
  for (Transform* child : t->children()) VisitActive(child, index, fn);
}

// The topmost object drawn above target whose graphic passes covers, or null. Ancestors and
// descendants of target never count.
template <class Covers>
SceneObject* TopCoverOf(const SceneObject* target, Covers&& covers) {
  Engine* engine = Engine::Current();
  if (!engine || !target || !target->shownInTree()) return nullptr;
  // The index stays -1 until the walk meets the target. A target at (0, 5) is covered from (0, 9)
  // or (1, 2), but not from (0, 3).
  std::tuple<int, int> targetKey{DrawOrderOf(target), -1};
  SceneObject* cover = nullptr;
  std::tuple<int, int> coverKey{0, 0};
  auto visit = [&](SceneObject* go, int index) {
    if (go == target) {
      std::get<1>(targetKey) = index;
      return;
    }
    auto* g = go->GetComponent<Graphic>();
    if (!g || !CoversParent(g) || !covers(go, *g)) return;
    if (IsAncestorOf(go, target) || IsAncestorOf(target, go)) return;
    std::tuple<int, int> key{DrawOrderOf(go), index};
    // The target may not have been met yet, so only the highest cover is kept here and compared
    // after the walk.
    if (!cover || key > coverKey) {
      cover = go;
      coverKey = key;
    }
  };
  // One count runs through all the scenes, so at equal canvas order a later scene is above an
  // earlier one.
  int index = 0;
  for (Scene* scene : engine->LoadedScenes())
    for (SceneObject* root : scene->TopObjects()) VisitActive(root->transform(), index, visit);
  if (!cover || std::get<1>(targetKey) < 0) return nullptr;
  // If even the highest cover is not above the target, no other can be.
  return coverKey > targetKey ? cover : nullptr;
}

// The alpha an element is drawn with: its own times that of every interaction group above it.
float DrawnAlpha(const SceneObject* go, const Graphic& g) {
  // An alpha of 1 under a group at 0.5 gives 0.5, too little for HiderOf.
  float alpha = g.alpha();
  for (Transform* t = go->transform(); t; t = t->parent())
    for (auto* group : t->sceneObject()->GetComponents<InteractionGroup>())
      if (group->enabled()) alpha *= group->alpha;
  return alpha;
}

}  // namespace

SceneObject* InputBlocker::BlockerOf(const SceneObject* target) {
  // Alpha plays no part here, so a fully transparent pointer target still blocks.
  return TopCoverOf(target, [](const SceneObject* go, const Graphic& g) { return g.CatchesPointer() && BlocksPointer(go); });
}

SceneObject* InputBlocker::HiderOf(const SceneObject* target) {
  return TopCoverOf(target, [](const SceneObject* go, const Graphic& g) {
    return g.isLive() && dynamic_cast<const Image*>(&g) && DrawnAlpha(go, g) >= 1;
  });
}

}  // namespace engine
