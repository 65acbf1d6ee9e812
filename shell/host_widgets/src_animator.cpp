/*
 * Plays sprites by counting fixed steps: SetClips resets the sequence, and OnFixedStep shows the
 * current frame, fires the event stored under its index and moves on. Actions are caller code that
 * may restart the animation, change the events or destroy the component, so state is checked again
 * after they run. The display is bound on waking or by the first call that needs it, whichever
 * comes first.
 */
#include "shell/host_widgets/src_animator.h"

#include <exception>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"

namespace {
constexpr const char* kNoFrames = "frame img length is 0,so this event is happened now";
}

std::shared_ptr<EventFrame> EventFrame::Get(std::function<void()> action, bool invokeDel) {
  auto e = std::make_shared<EventFrame>();
  e->a = std::move(action);
  e->invokeDel = invokeDel;
  return e;
}

bool EventFrame::Invoke() {
  if (!a) {
    engine::EngineLog::LogError("empty");
    return true;
  }
  try {
    a();
  } catch (...) {
    engine::EngineLog::LogException("SrcAnimator frame event", std::current_exception());
  }
  return invokeDel;
}

// A new field is carried to copies only if it is listed here. inited is left out and stays false,
// which makes the copy bind its own display.
SrcAnimator::SrcAnimator(const SrcAnimator& other)
    : engine::BehaviourComponent(other),
      clips(other.clips),
      clipsCount(other.clipsCount),
      loop(other.loop),
      speed(other.speed),
      path(other.path),
      curFrame(other.curFrame),
      timeLine(other.timeLine) {}

void SrcAnimator::OnWake() {
  if (!inited) Bind();
}

void SrcAnimator::Bind() {
  engine::SceneObject* go = sceneObject();
  if (transform()->IsRect()) {
    engine::Image* img = go->GetComponent<engine::Image>();
    image = img ? img : go->AddComponent<engine::Image>();
  } else {
    engine::WorldSprite* r = go->GetComponent<engine::WorldSprite>();
    render = r ? r : go->AddComponent<engine::WorldSprite>();
  }
  inited = true;
}

void SrcAnimator::Show(int32_t frame) {
  // An index outside the clips leaves the current sprite in place.
  if (frame < 0 || frame >= static_cast<int32_t>(clips.size())) return;
  if (auto* img = image.get()) img->sprite = clips[frame];
  else if (auto* r = render.get()) r->sprite = clips[frame];
}

engine::SpritePtr SrcAnimator::shownSprite() const {
  if (auto* img = image.get()) return img->sprite;
  if (auto* r = render.get()) return r->sprite;
  return nullptr;
}

SrcAnimator* SrcAnimator::SetClips(const std::vector<engine::SpritePtr>& sprites, int32_t rate, bool loopFlag) {
  if (!inited) Bind();
  // Raised for an empty list as well, so an event that stops the animation also keeps OnFixedStep
  // from advancing afterwards.
  ++clipsGeneration_;
  clipsCount = 0;
  if (sprites.empty()) {
    clips.clear();
    keyFramePool.clear();
    return this;
  }
  clips = sprites;
  clipsCount = static_cast<int32_t>(clips.size());
  Show(0);
  // The cast keeps fractions: rate 20 gives 2.5, and since timeLine counts whole steps from 0,
  // each frame then lasts 3 steps. Rate 0 with 4 clips gives 8.
  speed = rate != 0 ? kStepsPerSecond / static_cast<float>(rate) : 2.0f * static_cast<float>(clipsCount);
  loop = loopFlag;
  keyFramePool.clear();
  curFrame = 0;
  return this;
}

SrcAnimator* SrcAnimator::SetSpeed(float rate) {
  speed = kStepsPerSecond / rate;
  return this;
}

SrcAnimator* SrcAnimator::SetPath(std::string p) {
  path = std::move(p);
  return this;
}

void SrcAnimator::RunAtOnce(const std::function<void()>& action) {
  engine::EngineLog::LogWarning(kNoFrames);
  if (!action) return;
  try {
    action();
  } catch (...) {
    engine::EngineLog::LogException("SrcAnimator event", std::current_exception());
  }
}

void SrcAnimator::OnEvent(int32_t index, std::function<void()> action, bool invokeDel) {
  if (clipsCount == 0) {
    RunAtOnce(action);
    return;
  }
  if (auto it = keyFramePool.find(index); it != keyFramePool.end()) {
    // The old event leaves the map before it runs, so an action that calls OnEvent for the same
    // frame does not find itself there and recurse.
    auto old = std::move(it->second);
    keyFramePool.erase(it);
    engine::Ref<SrcAnimator> self(this);
    old->Invoke();
    if (!self) return;
  }
  keyFramePool[index] = EventFrame::Get(std::move(action), invokeDel);
}

void SrcAnimator::OnComplete(std::function<void()> action, bool invokeDel) {
  if (clipsCount == 0) {
    RunAtOnce(action);
    return;
  }
  // The index is fixed at the time of the call: 4 clips put the event on frame 3. It has to follow
  // SetClips, which empties the pool.
  OnEvent(clipsCount - 1, std::move(action), invokeDel);
}

SrcAnimator* SrcAnimator::setNativeSize(int scale) {
  const float s = static_cast<float>(scale);
  return setNativeSize(engine::Vector3{s, s, s});
}

SrcAnimator* SrcAnimator::setNativeSize(engine::Vector3 scale) {
  if (!inited) Bind();
  if (auto* img = image.get()) {
    img->SetNaturalSize();
    img->transform()->scaleInParent = scale;
  } else if (render) {
    // The renderer branch sets the scale only; an image is first given its natural size.
    transform()->scaleInParent = scale;
  }
  return this;
}

void SrcAnimator::OnFixedStep() {
  if (clips.empty()) return;
  timeLine += 1;
  if (timeLine < speed) return;
  timeLine = 0;
  // Both values are taken before the action runs, because a SetClips inside it resets curFrame and
  // raises the generation.
  const int32_t frame = curFrame;
  const int64_t generation = clipsGeneration_;
  Show(frame);
  if (auto it = keyFramePool.find(frame); it != keyFramePool.end()) {
    // This shared pointer keeps the event alive while its own action replaces it or empties the
    // pool.
    std::shared_ptr<EventFrame> event = it->second;
    engine::Ref<SrcAnimator> self(this);
    const bool remove = event->Invoke();
    if (!self) return;  // the action destroyed the animator at once
    if (remove) {
      // Looked up afresh, since the action may have invalidated the iterator; the pointer
      // comparison spares a new event the action has put on the same frame.
      auto again = keyFramePool.find(frame);
      if (again != keyFramePool.end() && again->second == event) keyFramePool.erase(again);
    }
    // The action started another animation: it begins at its own first frame.
    if (generation != clipsGeneration_) return;
  }
  // With 4 clips the index runs 0, 1, 2, 3, then returns to 0 when looping or stays at 3.
  if (curFrame < clipsCount - 1) ++curFrame;
  else if (loop) curFrame = 0;
}

// Releases the actions together with whatever they captured.
void SrcAnimator::OnTeardown() { keyFramePool.clear(); }
