/*
 * Binds click actions to buttons, keeps mark images as named children of interface nodes, and
 * slides panels between their home position and a place off screen. A click goes from the button's
 * listener to RunTapAction, which runs the action directly or hands it to the end of a tween.
 * Callbacks that outlive their call hold engine::Ref handles and test them, because the node may
 * be gone by then. The default sprites and the panels' home positions are function-local statics
 * shared by every call.
 */
#include "foundation/extend.h"

#include <map>

#include "engine/core/engine_log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/tween_shortcuts.h"
#include "engine/world/screen.h"
#include "foundation/animation_helper.h"
#include "foundation/click_sound.h"
#include "foundation/shell_doors.h"

namespace Extend {

namespace {

// The default marks, loaded once through the asset cache.
engine::SpritePtr CachedSprite(engine::SpritePtr& slot, const char* path) {
  // A slot that is still null after a load is tried again at the next call.
  if (!slot) slot = ShellDoors::loadSprite(path);
  return slot;
}
engine::SpritePtr& RedSprite() {
  static engine::SpritePtr s;
  return s;
}
engine::SpritePtr& LockedSprite() {
  static engine::SpritePtr s;
  return s;
}

// A direct child of that name, or null.
engine::Transform* DirectChild(engine::Transform* parent, std::string_view name) {
  for (engine::Transform* c : parent->children())
    if (c->sceneObject()->name == name) return c;
  return nullptr;
}

// A new image child of parent, kept at local position 0 and scale 1.
engine::Image* NewImageChild(engine::Transform* parent, const char* name) {
  engine::SceneObject* go = engine::SceneObject::CreateUI(name);
  go->transform()->AttachTo(parent, false);
  go->transform()->positionInParent = engine::Vector3::zero();
  go->transform()->scaleInParent = engine::Vector3::one();
  return go->AddComponent<engine::Image>();
}

// Home positions of slid panels; an entry of a destroyed node is replaced by the next node
// that takes its place.
struct Home {
  engine::Ref<engine::Transform> node;
  engine::Vector3 position;
};
std::map<const engine::Transform*, Home>& animationPositionCache() {
  static std::map<const engine::Transform*, Home> cache;
  return cache;
}

// Does nothing once the button is gone. The sound comes first because the action may destroy the
// button.
void RunTapAction(const engine::Ref<engine::Button>& button, const std::function<void()>& action, bool needAnimation) {
  engine::Button* b = button.get();
  if (!b) return;
  ClickSound::Play(b->transform());
  if (!needAnimation) {
    action();
    return;
  }
  engine::Transform* t = b->transform();
  // Read before the tween starts to change it, so the exact starting scale can be put back.
  engine::Vector3 scale = t->scaleInParent;
  // Off before the punch begins: a second click would otherwise start another punch and save a
  // half-punched scale as the one to restore.
  b->SetEnabled(false);
  engine::Ref<engine::Transform> node(t);
  engine::TweenPunchScale(t, clickPunchScale, 0.05f, 10, 1)->OnComplete([node, button, scale, action] {
    if (node) node->scaleInParent = scale;
    // Switched on before the action runs, so an action that disables or rebinds the button has the
    // last word.
    if (button) button->SetEnabled(true);
    action();
  });
}

}  // namespace

void AddBtnEvent(engine::SceneObject* btnTans, std::function<void()> event_, bool needAnimation) {
  auto* button = btnTans->GetComponent<engine::Button>();
  if (!button) button = btnTans->AddComponent<engine::Button>();
  // This path returns before ResetTapped, so earlier listeners stay on the disabled button until a
  // later call binds a real action.
  if (!event_) {
    button->SetEnabled(false);
    return;
  }
  button->SetEnabled(true);
  // Without this, each rebinding would add one more action to the same click.
  button->ResetTapped();
  engine::Ref<engine::Button> ref(button);
  button->tapped.AddListener([ref, action = std::move(event_), needAnimation] { RunTapAction(ref, action, needAnimation); });
}

void SetOnRedDot(engine::Transform* parent, engine::SpritePtr sp) {
  if (!parent->sceneObject()->ownShown()) return;
  // A dot that exists is only shown again; its sprite, size and position stay as first made, and
  // sp is ignored.
  if (auto* dot = DirectChild(parent, redDotName)) {
    dot->sceneObject()->SetShown(true);
    return;
  }
  engine::Image* image = NewImageChild(parent, redDotName);
  engine::Vector2 size = parent->IsRect() ? static_cast<engine::RectNode*>(parent)->rectSize : engine::Vector2{};
  // Worked out once, at creation. A 100 × 60 parent gives x = 50 - 16.67 = 33.33 and y = 30 -
  // 16.67 = 13.33; a parent that is not a rect counts as size 0.
  image->transform()->positionInParent = {size.x / 2 - offsetSize.x, size.y / 2 - offsetSize.y, 0};
  image->sprite = sp ? sp : CachedSprite(RedSprite(), "etc_p/red");
  image->rectNode()->rectSize = redDotSize;
}

void SetRedDotOff(engine::Transform* parent) {
  if (auto* dot = DirectChild(parent, redDotName)) dot->sceneObject()->SetShown(false);
}

void SetOnLock(engine::Transform* parent, engine::SpritePtr sp) {
  if (!sp) sp = CachedSprite(LockedSprite(), "etc_p/locked");
  if (auto* mark = DirectChild(parent, lockofParentName)) {
    mark->sceneObject()->SetShown(true);
    return;
  }
  engine::Image* image = NewImageChild(parent, lockofParentName);
  image->sprite = sp;
  // Must follow the sprite assignment, since the size is taken from the sprite.
  image->SetNaturalSize();
}

void SetLockOff(engine::Transform* parent) {
  if (auto* mark = DirectChild(parent, lockofParentName)) mark->sceneObject()->SetShown(false);
}

engine::TweenPtr UIAnimation(engine::Transform* transform, float timeLong, bool back, std::function<void()> end) {
  auto& cache = animationPositionCache();
  auto it = cache.find(transform);
  // The home is recorded only on the first slide of a live node. Reading the position on each call
  // would take a half-finished slide's position as home. The key is a bare address, so the Ref
  // shows whether the entry still belongs to a living node.
  if (it == cache.end() || !it->second.node)
    it = cache.insert_or_assign(transform, Home{engine::Ref<engine::Transform>(transform), transform->positionInParent}).first;
  const engine::Vector3 home = it->second.position;
  ShellDoors::showMask(2);
  const float screen = static_cast<float>(engine::Screen::height());
  engine::TweenPtr move;
  // With home y 20 and a screen height of 1080, a slide out ends at y -1060, and a slide in starts
  // at y 1100.
  if (back) {
    move = engine::TweenLocalMove(transform, {home.x, home.y - screen, 0}, timeLong);
  } else {
    transform->positionInParent = {home.x, home.y + screen, 0};
    move = engine::TweenLocalMove(transform, home, timeLong);
  }
  engine::Ref<engine::Transform> node(transform);
  move->WithEase(engine::Ease::InOutExpo).OnComplete([node, home, end = std::move(end)] {
    // After a slide out this returns the panel to its visible place, so hiding it is left to the
    // caller.
    if (node) node->positionInParent = home;
    // Outside the node check, so the mask is released even when the panel is gone, and before end,
    // which may raise a mask of its own.
    ShellDoors::endMask();
    if (end) end();
  });
  return move;
}

AnimationHelper* AddAnimationEvent(engine::SceneObject* obj, engine::AnimationTrackPtr clips, std::function<void()> a) {
  return AnimationHelper::GetInstance(obj, std::move(clips), std::move(a));
}

}  // namespace Extend
