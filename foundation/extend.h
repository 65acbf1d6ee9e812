// Extend: the one way every clickable control is bound (click sound, optional scale punch,
// rebinding replaces the action), the red-dot and lock marks on interface nodes, the panel
// slide under an input-blocking mask, and the visitors of lists, arrays and maps.
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/world/animation.h"

class AnimationHelper;

namespace Extend {

inline constexpr engine::Vector3 clickPunchScale{0.1f, 0.1f, 0.1f};
inline constexpr engine::Vector2 redDotSize{25, 25};
inline constexpr engine::Vector2 offsetSize{redDotSize.x * 2 / 3, redDotSize.y * 2 / 3};
inline constexpr const char* redDotName = "red dot of this parent";
inline constexpr const char* lockofParentName = "locked Mark of this node";
inline constexpr const char* clickSoundObjName = "BtnClickSoundObj";

// Binds action to the object's button (added when missing) as its only click action; an empty
// action switches the button off instead. A click plays the click sound, then runs the action
// at once, or with needAnimation after a 0.05 s punch of the scale during which the button is
// off (further clicks are ignored) and after which the scale is restored.
void AddBtnEvent(engine::SceneObject* btnTans, std::function<void()> event_, bool needAnimation);
inline void AddBtnEvent(engine::Transform* btnTans, std::function<void()> event_, bool needAnimation) {
  AddBtnEvent(btnTans->sceneObject(), std::move(event_), needAnimation);
}
inline void Btn(engine::Transform* obj, std::function<void()> action, bool needAnimation = false) {
  AddBtnEvent(obj->sceneObject(), std::move(action), needAnimation);
}
inline void ButtonEvent(engine::SceneObject* obj, std::function<void()> action, bool needAnimation = false) {
  AddBtnEvent(obj, std::move(action), needAnimation);
}

// The red dot near the parent's top-right corner, created on first use (25 × 25, the sprite or
// "etc_p/red"); nothing while the parent itself is switched off.
void SetOnRedDot(engine::Transform* parent, engine::SpritePtr sp = nullptr);
void SetRedDotOff(engine::Transform* parent);
// The lock mark at the parent's centre in the sprite's own size (the sprite or
// "etc_p/locked"), created on first use, also under a parent that is switched off.
void SetOnLock(engine::Transform* parent, engine::SpritePtr sp = nullptr);
void SetLockOff(engine::Transform* parent);

// Slides a panel in from one screen height above its home position, or out to one screen
// height below it, in timeLong seconds under an input-blocking mask; at the end the panel is
// back at home and `end` runs. The home is the position the panel had before its first slide.
engine::TweenPtr UIAnimation(engine::Transform* transform, float timeLong, bool back, std::function<void()> end = {});

// A new one-shot animation-event component on obj (AnimationHelper::GetInstance).
AnimationHelper* AddAnimationEvent(engine::SceneObject* obj, engine::AnimationTrackPtr clips, std::function<void()> a);

namespace detail {
template <class F>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
// Visitors that can be empty: function objects of the library and function pointers.
template <class F>
constexpr bool kMaybeEmpty = IsFunction<F>::value || std::is_pointer_v<F>;
template <class F, class... A>
bool Visit(F& f, A&&... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, A...>>) {
    f(std::forward<A>(args)...);
    return true;
  } else {
    return static_cast<bool>(f(std::forward<A>(args)...));
  }
}
template <class Seq, class F>
void EachIndexed(Seq& seq, F& visitor) {
  const size_t count = std::size(seq);  // taken once: a visitor that shrinks the list fails
  for (size_t i = 0; i < count; ++i) {
    if (i >= std::size(seq)) throw std::out_of_range("Extend::Each: the list shrank during the visit");
    auto& item = seq[i];
    bool go;
    if constexpr (std::is_invocable_v<F&, int, decltype(item)>) go = Visit(visitor, static_cast<int>(i), item);
    else go = Visit(visitor, item);
    if (!go) return;
  }
}
}  // namespace detail

// Visits a list or an array in index order until the visitor returns false (a visitor with an
// int first parameter also gets the index; one returning nothing visits everything). A null
// visitor, or a null list, does nothing.
template <class Seq, class F>
  requires std::ranges::random_access_range<Seq> && std::ranges::sized_range<Seq>
void Each(Seq& list, F visitor) {
  if constexpr (detail::kMaybeEmpty<F>)
    if (!static_cast<bool>(visitor)) return;
  detail::EachIndexed(list, visitor);
}
template <class Seq, class F>
void Each(Seq* list, F visitor) {
  if (list) Each(*list, std::move(visitor));
}

// Visits a map's entries (key, value) in its order until the visitor returns false. A visitor
// that adds or removes entries makes the visit throw std::logic_error.
template <class Map, class F>
  requires requires(Map m) { typename Map::mapped_type; m.find(m.begin()->first); }
void Each(Map& map, F visitor) {
  if constexpr (detail::kMaybeEmpty<F>)
    if (!static_cast<bool>(visitor)) return;
  std::vector<typename Map::key_type> keys;
  keys.reserve(map.size());
  for (auto& entry : map) keys.push_back(entry.first);
  for (const auto& key : keys) {
    auto it = map.find(key);
    if (it == map.end() || map.size() != keys.size())
      throw std::logic_error("Extend::Each: the map changed during the visit");
    if (!detail::Visit(visitor, it->first, it->second)) return;
  }
}

}  // namespace Extend
