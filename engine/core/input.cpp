/*
 * Key state changes only in BeginFrame, which applies queued injections, so queries stay stable
 * within a frame; the pointer position is written at once. The static calls use the current
 * Engine's input, and without an Engine injections are dropped and key queries answer false.
 */
#include "engine/core/input.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
Input* Current() {
  Engine* e = Engine::Current();
  return e ? &e->input() : nullptr;
}
}  // namespace

bool Input::IsHeld(InputKey key) {
  Input* in = Current();
  return in && in->held_.contains(key);
}
bool Input::WentDown(InputKey key) {
  Input* in = Current();
  return in && in->down_.contains(key);
}
bool Input::WentUp(InputKey key) {
  Input* in = Current();
  return in && in->up_.contains(key);
}

void Input::PressKey(InputKey key) {
  if (Input* in = Current()) {
    in->queued_.push_back({key, true, 0});
    in->queued_.push_back({key, false, 1});
  }
}
void Input::HoldKey(InputKey key) {
  if (Input* in = Current()) in->queued_.push_back({key, true, 0});
}
void Input::ReleaseKey(InputKey key) {
  if (Input* in = Current()) in->queued_.push_back({key, false, 0});
}

Vector3 Input::pointerPosition() {
  Input* in = Current();
  return in ? Vector3{in->pointer_.x, in->pointer_.y, 0} : Vector3{};
}
void Input::SetPointerPosition(Vector2 screen) {
  if (Input* in = Current()) in->pointer_ = screen;
}

void Input::BeginFrame() {
  down_.clear();
  up_.clear();
  std::vector<Change> later;
  // A PressKey queues a down with 0 and an up with 1: the first frame applies the down and
  // requeues the up with 0, and the next applies it.
  for (auto& c : queued_) {
    if (c.framesAhead > 0) {
      later.push_back({c.key, c.down, c.framesAhead - 1});
      continue;
    }
    // Only a real change counts, so holding a held key gives no second down.
    if (c.down && held_.insert(c.key).second) down_.insert(c.key);
    if (!c.down && held_.erase(c.key)) up_.insert(c.key);
  }
  queued_ = std::move(later);
}

}  // namespace engine
