// The flip-book animator: plays a sequence of sprites on one object, on the engine's fixed
// step (50 steps a second), so its speed does not depend on the frame rate. Actions can be
// attached to frames; the usual one removes an effect object when its last frame shows.
//
// Timing: a rate of n frames a second lasts speed = 50 / n fixed steps per frame (rate 0:
// 2 x the frame count). SetClips shows the first frame at once; every `speed` steps the frame
// `curFrame` is shown (again, for the first), its event fires, and the animation advances. So
// with rate 10 and 4 frames, frame 0 shows at SetClips and again at step 5, frame 1 at step 10,
// frame 3 at step 20 and frame 0 again at step 25. Without loop the last frame stays and is
// shown again, its kept event fired again, at every later interval.
//
// Engine main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/world/world_sprite.h"

// One key-frame event: an action and whether it goes once it has fired.
class EventFrame {
 public:
  std::function<void()> a;
  bool invokeDel = false;

  static std::shared_ptr<EventFrame> Get(std::function<void()> action, bool invokeDel);
  // Runs the action and returns invokeDel; without an action logs the error "empty" and
  // returns true. An action that throws is logged and counts as fired.
  bool Invoke();
};

class SrcAnimator : public engine::BehaviourComponent {
 public:
  // The display: the image on an interface node, the sprite renderer on a world object.
  engine::Ref<engine::Image> image;
  engine::Ref<engine::WorldSprite> render;
  // The frames; empty when stopped.
  std::vector<engine::SpritePtr> clips;
  int32_t clipsCount = 0;
  bool loop = true;
  // Fixed steps each frame lasts.
  float speed = 0;
  // A path callers may keep with the animator; the animator does not use it.
  std::string path;
  std::map<int32_t, std::shared_ptr<EventFrame>> keyFramePool;
  bool inited = false;
  // The next frame to show.
  int32_t curFrame = 0;
  // Fixed steps counted since the last frame change.
  float timeLine = 0;

  static constexpr float kStepsPerSecond = 50;

  SrcAnimator() = default;
  // A copy (an instantiated effect) keeps the frames and the timing; it binds its own display
  // and carries no events, which belong to the original's user.
  SrcAnimator(const SrcAnimator& other);
  SrcAnimator& operator=(const SrcAnimator&) = delete;

  // Starts an animation of the sprites at `rate` frames a second; all key-frame events are
  // dropped (not fired). No sprites: the animation stops, the object keeps its last sprite.
  SrcAnimator* SetClips(const std::vector<engine::SpritePtr>& sprites, int32_t rate, bool loopFlag);
  SrcAnimator* SetSpeed(float rate);
  void Loop(bool loopFlag) { loop = loopFlag; }
  SrcAnimator* SetPath(std::string p);
  // Sets the event of a frame; an event already set there fires first and is removed. With no
  // frames the warning "frame img length is 0,so this event is happened now" is logged and the
  // action runs at once.
  void OnEvent(int32_t index, std::function<void()> action, bool invokeDel);
  // The event of the last frame.
  void OnComplete(std::function<void()> action, bool invokeDel);
  // Native sprite size and a uniform scale (image: the image node; renderer: this node).
  SrcAnimator* setNativeSize(int scale);
  SrcAnimator* setNativeSize(engine::Vector3 scale);

  // The sprite on display, or null.
  engine::SpritePtr shownSprite() const;

  void OnWake() override;
  void OnFixedStep() override;
  void OnTeardown() override;

 private:
  // Binds the image or the sprite renderer, adding the missing one.
  void Bind();
  void Show(int32_t frame);
  static void RunAtOnce(const std::function<void()>& action);
  // Counts SetClips calls, so that an event that restarts the animation is noticed.
  int64_t clipsGeneration_ = 0;
};
