// A one-shot action fired by an animation event: the clip's event calls Call, which runs the
// stored action once and forgets it. Registered for animation events under "Call".
#pragma once

#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/world/animation.h"

class AnimationHelper : public engine::BehaviourComponent {
 public:
  std::function<void()> action;
  // The animation track the helper was made for; kept only.
  engine::AnimationTrackPtr clips;

  // Always a new helper on obj, also when one is there.
  static AnimationHelper* GetInstance(engine::SceneObject* obj, engine::AnimationTrackPtr clips,
                                      std::function<void()> a) {
    auto* helper = obj->AddComponent<AnimationHelper>();
    helper->clips = std::move(clips);
    helper->action = std::move(a);
    return helper;
  }
  void SetAction(std::function<void()> a) { action = std::move(a); }
  void Call() {
    if (auto a = std::exchange(action, nullptr)) a();
  }
};
