/*
 * Advances a playing clip by the time step on each Update and fires the events whose times were
 * passed. The functions to call come from one shared table keyed by component type and method
 * name, which ClipEvents::Add must fill before Dispatch can find anything. Handlers may stop or
 * switch the animation or destroy its object in the middle of an update, so state is copied, held
 * or checked again around the calls.
 */
#include "engine/world/animation.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

std::map<std::type_index, std::map<std::string, ClipEvents::Invoker, std::less<>>>& Methods() {
  static std::map<std::type_index, std::map<std::string, ClipEvents::Invoker, std::less<>>> methods;
  return methods;
}

// Fires the clip's events with from < time <= to (from <= time when inclusive). Stops when a
// handler destroys the object.
void FireBetween(SceneObject& object, const AnimationTrack& clip, float from, float to, bool inclusive) {
  // Copy: a handler may change the clip's events.
  const auto events = clip.events();
  Ref<SceneObject> alive(&object);
  for (const auto& e : events) {
    if (!alive) return;
    // The open lower bound keeps an event on a step boundary from firing twice: with steps 0 to
    // 0.5 and 0.5 to 1, an event at 0.5 fires in the first only.
    const bool after = inclusive ? e.time >= from : e.time > from;
    if (after && e.time <= to && !ClipEvents::Dispatch(object, e))
      EngineLog::LogWarning("animation event " + e.methodName + " of clip " + clip.name + " on " + object.Path() +
                        " has no receiver");
  }
}

}  // namespace

void AnimationTrack::AddEvent(ClipEvent e) {
  auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const ClipEvent& x) { return t < x.time; });
  events_.insert(at, std::move(e));
}

void ClipEvents::Add(std::type_index type, std::string name, Invoker invoker) {
  Methods()[type][std::move(name)] = std::move(invoker);
}

bool ClipEvents::Dispatch(SceneObject& object, const ClipEvent& e) {
  bool received = false;
  // Weak handles: a handler may destroy a sibling component or the object at once.
  Ref<SceneObject> alive(&object);
  const std::vector<Component*> present = object.GetComponents();
  std::vector<Ref<Component>> components(present.begin(), present.end());
  for (const Ref<Component>& ref : components) {
    if (!alive) break;
    Component* c = ref.get();
    if (!c) continue;
    // The lookup uses the component's exact run-time type, so a method registered for a base class
    // is not found on a derived component.
    auto type = Methods().find(typeid(*c));
    if (type == Methods().end()) continue;
    auto method = type->second.find(e.methodName);
    if (method == type->second.end()) continue;
    // Set before the call: a handler that throws still counts as a receiver, and the remaining
    // components get their turn.
    received = true;
    try {
      method->second(*c, e);
    } catch (...) {
      EngineLog::LogException("animation event " + e.methodName, std::current_exception());
    }
  }
  return received;
}

void Animation::AddClip(AnimationTrackPtr c) {
  if (c) clips_[c->name] = std::move(c);
}

AnimationTrackPtr Animation::GetClip(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // A clip added under this name wins over the default clip.
  return clip && clip->name == name ? clip : nullptr;
}

bool Animation::Play() {
  if (!clip) return false;
  playing_ = clip;
  time_ = 0;
  // Lets the first Update include events at time 0, which the open lower bound would skip.
  fresh_ = true;
  return true;
}

bool Animation::Play(std::string_view name) {
  auto c = GetClip(name);
  if (!c) {
    EngineLog::LogWarning("animation " + std::string(name) + " not found on " + sceneObject()->Path());
    return false;
  }
  playing_ = std::move(c);
  time_ = 0;
  fresh_ = true;
  return true;
}

void Animation::Stop() {
  playing_ = nullptr;
  time_ = 0;
}

void Animation::OnActivate() {
  if (autoPlay && clip && !playing_) Play();
}

void Animation::Update() {
  if (!playing_) return;
  AnimationTrackPtr c = playing_;  // handlers may stop or switch the animation
  Ref<Animation> self(this);      // or destroy it
  float from = time_;
  float to = time_ + Time::stepSeconds();
  bool inclusive = fresh_;
  fresh_ = false;
  const float length = std::max(c->length, 0.0f);
  if (c->repeat == AnimationTrack::Repeat::Loop && length > 0) {
    // With length 1, time 0.9 and a step of 0.3, this fires the events up to 1, then those at 0,
    // and leaves about 0.2 for the last call below. A step longer than the clip goes round several
    // times.
    while (to >= length && playing_ == c) {
      FireBetween(*sceneObject(), *c, from, length, inclusive);
      if (!self) return;
      to -= length;
      from = 0;
      inclusive = false;
      // The next run starts at 0: its events at 0 fire with it.
      if (playing_ == c) FireBetween(*sceneObject(), *c, 0, 0, true);
      if (!self) return;
    }
    if (playing_ == c) {
      FireBetween(*sceneObject(), *c, from, to, inclusive);
      if (self) time_ = to;
    }
    return;
  }
  // Clips that play once end exactly at their length, so events beyond it do not fire. Looping
  // clips of zero length also come here, because the loop above would never finish for them.
  to = std::min(to, length);
  FireBetween(*sceneObject(), *c, from, to, inclusive);
  if (!self || playing_ != c) return;
  time_ = to;
  if (to >= length) Stop();
}

}  // namespace engine
