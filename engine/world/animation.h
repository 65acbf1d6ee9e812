// Animation tracks with named events. An Animation component plays a clip on its object in game
// time; when the clip's time passes an event, the method of that name is called on every
// component of the object that registered it (ClipEvents::Register). An event nobody receives
// is logged as a warning.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

struct ClipEvent {
  float time = 0;  // seconds into the clip
  std::string methodName;
  std::string textArg;
  float floatArg = 0;
  int intArg = 0;
};

class AnimationTrack {
 public:
  enum class Repeat { Once, Loop };

  std::string name;
  float length = 1;
  float frameRate = 60;
  Repeat repeat = Repeat::Once;

  // Kept in time order (events at equal times in the order added).
  void AddEvent(ClipEvent e);
  const std::vector<ClipEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  std::vector<ClipEvent> events_;
};
using AnimationTrackPtr = std::shared_ptr<AnimationTrack>;

class ClipEvents {
 public:
  using Invoker = std::function<void(Component&, const ClipEvent&)>;

  template <class T>
  static void Register(std::string name, void (T::*method)()) {
    Add(typeid(T), std::move(name), [method](Component& c, const ClipEvent&) { (static_cast<T&>(c).*method)(); });
  }
  template <class T>
  static void Register(std::string name, void (T::*method)(const ClipEvent&)) {
    Add(typeid(T), std::move(name),
        [method](Component& c, const ClipEvent& e) { (static_cast<T&>(c).*method)(e); });
  }
  static void Add(std::type_index type, std::string name, Invoker invoker);
  // Calls the event's method on every component of object that has one; false when none has.
  static bool Dispatch(SceneObject& object, const ClipEvent& e);
};

class Animation : public BehaviourComponent {
 public:
  AnimationTrackPtr clip;  // the default clip
  bool autoPlay = true;

  void AddClip(AnimationTrackPtr c);
  AnimationTrackPtr GetClip(std::string_view name) const;
  // Plays the default clip, or the named one; false when there is none.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool Plays(std::string_view name) const { return playing_ && playing_->name == name; }
  float time() const { return time_; }

  void OnActivate() override;
  void Update() override;

 private:
  std::map<std::string, AnimationTrackPtr, std::less<>> clips_;
  AnimationTrackPtr playing_;
  float time_ = 0;
  bool fresh_ = false;  // events at time 0 still due
};

}  // namespace engine
