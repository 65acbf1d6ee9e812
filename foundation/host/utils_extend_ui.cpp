/*
 * Binds pointer events, converts points between screen, world and interface space, and starts
 * tweens for flights, counters, bars and scrolling. The camera functions fetch the main camera
 * afresh on each call and fall back to a fixed or unconverted result when there is none. Event
 * entries live on the node's PointerCallbacks component, which OnEvent fills and EventCancel
 * empties. Tween callbacks run after the function that made them has returned, so those that write
 * to a label or node hold a Ref and test it first.
 */
#include "foundation/host/utils_extend_ui.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/input.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scroll_track.h"
#include "engine/ui/control_base.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_shortcuts.h"
#include "engine/world/camera.h"
#include "engine/world/grid.h"
#include "engine/world/particle_effect.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_names.h"

namespace UtilsExtend {

namespace {

engine::PointerCallbacks* TriggerOf(engine::Transform* obj) {
  return obj->sceneObject()->GetComponent<engine::PointerCallbacks>();
}

std::string WithoutCommas(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

// The whole text must be one number: from_chars stops at the first character that does not fit, so
// "12a" leaves ptr short of the end and gives nullopt, as do empty text and a value out of T's
// range.
template <class T>
std::optional<T> ReadNumber(const std::string& s) {
  T value{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Unlike the integer NumTo, which starts from 0, this throws when the label cannot be read. The
// return on equality comes before any tween is made, so the text then keeps its commas and format.
template <class T>
void DecimalTo(engine::Text* text, T endVal, float duration) {
  auto start = ReadNumber<T>(WithoutCommas(text->text));
  if (!start) throw std::invalid_argument("NumTo: the label shows no number: " + text->text);
  if (*start == endVal) return;
  engine::Ref<engine::Text> label(text);
  auto write = [label](T v) {
    if (label) label->text = fmt::format("{}", v);
  };
  auto tween = engine::Tweens::To<T>([s = *start] { return s; }, write, endVal, duration);
  tween->OwnedBy(text);
  // Ends on exactly endVal, whatever value the last interpolated step wrote.
  tween->OnComplete([write, endVal] { write(endVal); });
}

// Logs on each call without a camera and returns null, so every caller must test the result.
engine::Camera* MainCamera() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) engine::EngineLog::LogError("no main camera");
  return cam;
}

}  // namespace

engine::PlatformKind platForm() {
  static const engine::PlatformKind platform = engine::DeviceInfo::platform();
  return platform;
}

void OnEvent(engine::Transform* obj, engine::PointerKind tp, std::function<void(engine::PointerEvent&)> callBack) {
  engine::PointerCallbacks* trigger = TriggerOf(obj);
  if (!trigger) trigger = obj->sceneObject()->AddComponent<engine::PointerCallbacks>();
  engine::PointerCallbacks::Entry entry;
  entry.pointerKind = tp;
  entry.callback.AddListener(std::move(callBack));
  // Replacing the whole entry drops the listeners the old one held, so a kind bound here has one
  // callback and not a growing list.
  for (auto& e : trigger->triggers) {
    if (e.pointerKind == tp) {
      e = std::move(entry);
      return;
    }
  }
  trigger->triggers.push_back(std::move(entry));
}

void OnEvent(engine::SceneObject* obj, engine::PointerKind tp, std::function<void(engine::PointerEvent&)> callBack) {
  OnEvent(obj->transform(), tp, std::move(callBack));
}

engine::Transform* EventCancel(engine::Transform* obj) {
  if (auto* trigger = TriggerOf(obj)) trigger->triggers.clear();
  return obj;
}

engine::Transform* EventCancel(engine::Transform* obj, engine::PointerKind tp) {
  if (auto* trigger = TriggerOf(obj)) {
    auto& list = trigger->triggers;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->pointerKind == tp) {
        // erase invalidates the iterator, so the loop has to end here; a later entry of the same
        // kind stays.
        list.erase(it);
        break;
      }
    }
  }
  return obj;
}

engine::Vector2 CurClickPosition(engine::Transform* parent, bool worldCamera) {
  engine::Vector3 p = engine::Input::pointerPosition();
  if (worldCamera) {
    // Without a main camera p stays in screen pixels and is still taken into parent's space below.
    if (engine::Camera* cam = MainCamera()) p = cam->ScreenToWorld(p);
  }
  engine::Vector3 local = parent->WorldToLocal(p);
  return {local.x, local.y};
}

engine::SceneObject* GetClickObj() { return engine::ControlBase::selectedObject(); }

bool ObjCastRayPosition(engine::Transform* transform, std::string_view tag) {
  engine::Camera* cam = MainCamera();
  if (!cam) return false;
  engine::RayHit hit;
  if (!engine::Physics::FirstHitTagged(cam->RayThroughScreen(engine::Input::pointerPosition()), tag, hit)) return false;
  transform->SetPosition(hit.point + engine::Vector3{0, 0.1f, 0});
  return true;
}

bool CheckInRange(engine::RectNode* self, engine::RectNode* other) {
  engine::Camera* cam = MainCamera();
  if (!cam) return false;
  engine::Vector3 a = cam->WorldToScreen(self->position());
  engine::Vector3 b = cam->WorldToScreen(other->position());
  engine::Rect r1 = self->rect(), r2 = other->rect();
  // Half the summed sides form the diagonal that serves as a radius: rectangles of 100 × 50 and 60
  // × 30 give w = 80 and h = 40, so the points may lie about 89.4 apart. The test is a distance,
  // not an overlap of the rectangles.
  float w = (r1.width + r2.width) / 2, h = (r1.height + r2.height) / 2;
  return (a - b).magnitude() <= std::sqrt(w * w + h * h);
}

bool CheckIsInCarmera(engine::Transform* transform) {
  engine::Camera* cam = MainCamera();
  if (!cam) return false;
  engine::Vector3 v = cam->WorldToViewport(transform->position());
  return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

engine::Vector2 ObjPositonToUILocalPosition(engine::Transform* obj, engine::Transform* parentOfChild) {
  engine::Camera* cam = MainCamera();
  if (!cam) return {};
  engine::Vector3 screen = cam->WorldToScreen(obj->position());
  // The screen point's depth is replaced by 0, so obj's distance from the camera does not enter
  // the conversion.
  engine::Vector3 local = parentOfChild->WorldToLocal({screen.x, screen.y, 0});
  return {local.x, local.y};
}

engine::Vector3 ObjPositonToUILocalPosition(engine::Transform* obj) {
  engine::Camera* cam = MainCamera();
  if (!cam) return obj->position();
  return cam->ScreenToWorld(cam->WorldToScreen(obj->position()));
}

engine::Vector3 GetCellCenterWorld(const engine::TileLayer* map, int x, int y, int z) {
  return map->GetCellCenterWorld({x, y, z});
}

engine::Quaternion AngleByVector(engine::Vector2 startPoint, engine::Vector2 endPoint) {
  // The factor is 180 / π, degrees per radian. From (0, 0) to (1, 1) the angle is 45; equal points
  // give 0, as atan2(0, 0) does.
  float degrees = std::atan2(endPoint.y - startPoint.y, endPoint.x - startPoint.x) * 57.295776f;
  return engine::Quaternion::Euler(0, 0, degrees);
}

// The three weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25, so the curve is drawn
// towards p1 without reaching it, while t = 0 and t = 1 give p0 and p2.
engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2) {
  float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

std::vector<engine::Vector3> DrawCurve(engine::Vector3 start, engine::Vector3 end, int count) {
  std::vector<engine::Vector3> points;
  if (count < 1) return points;
  float r = RandomRange(0.1f, 0.5f);
  engine::Vector3 control{start.x + end.x, r * (start.y + end.y), start.z + end.z};
  points.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(count);
    // The last point is end itself, free of rounding. With count = 4 the others lie at t = 0.25,
    // 0.5 and 0.75.
    points.push_back(i == count ? end : CalculateCubicBezierPoint(t, start, control, end));
  }
  return points;
}

engine::Vector3 Parabola(engine::Vector3 start, engine::Vector3 end, float height, float t) {
  engine::Vector3 line = start + (end - start) * t;
  // The added term 4h(t − t²) is 0 at both ends: with height 100 it is 75 at t = 0.25 and 100 at t
  // = 0.5.
  line.y += 4 * (height * t - height * t * t);
  return line;
}

engine::Vector2 Parabola(engine::Vector2 start, engine::Vector2 end, float height, float t) {
  engine::Vector3 p = Parabola(engine::Vector3(start), engine::Vector3(end), height, t);
  return {p.x, p.y};
}

// The tween runs from 0 to 1, so its value is the t of Parabola, and linear easing keeps the
// progress along the line even. The start is read once here; moving the node during the flight
// does not shift the path.
engine::TweenPtr DoParabola(engine::Transform* self, engine::Vector3 endPosition, float duration) {
  engine::Vector3 start = self->position();
  engine::Ref<engine::Transform> node(self);
  auto tween = engine::Tweens::To<float>(
      [] { return 0.0f; },
      [node, start, endPosition](float v) {
        if (node) node->SetPosition(Parabola(start, endPosition, 100, v));
      },
      1.0f, duration);
  tween->WithEase(engine::Ease::Linear).OwnedBy(self);
  tween->OnComplete([node, endPosition] {
    if (node) node->SetPosition(endPosition);
  });
  return tween;
}

engine::TweenPtr ScrollToY(engine::ScrollView* rect, float endVal, float duration) {
  // The tweened position counts from the bottom, so endVal = 0.25 scrolls to 0.75.
  return engine::TweenVerticalScrollPosition(rect, 1 - endVal, duration);
}

engine::TweenPtr ScrollToX(engine::ScrollView* rect, float endVal, float duration) {
  return engine::TweenHorizontalScrollPosition(rect, endVal, duration);
}

engine::TweenPtr SizeTo(engine::ScrollTrack* bar, float endVal, float duration) {
  engine::Image* handle = bar->handleNode ? bar->handleNode->sceneObject()->GetComponent<engine::Image>() : nullptr;
  if (handle && handle->type == engine::Image::Type::Filled) {
    // The bar is set to full size first, so that the fill alone shows the value.
    bar->SetSize(1);
    engine::TweenPtr t = engine::TweenFillPart(handle, endVal, duration);
    // The tween acts on the handle's image, so the bar has to be named as its owner explicitly.
    t->OwnedBy(bar);
    return t;
  }
  return engine::TweenScrollTrackSize(bar, endVal, duration);
}

engine::TweenPtr NumTo(engine::Text* text, int64_t endVal, float duration) {
  // "1,234" starts at 1234; text that is not a whole number, such as "1.5", starts at 0.
  int64_t start = ReadNumber<int64_t>(WithoutCommas(text->text)).value_or(0);
  auto format = [](int64_t v) { return NumSplit(v); };
  engine::TweenPtr t = engine::TweenCount(text, start, endVal, duration, format);
  engine::Ref<engine::Text> label(text);
  t->OnComplete([label, endVal] {
    if (label) label->text = NumSplit(endVal);
  });
  return t;
}

void NumTo(engine::Text* text, float endVal, float duration) { DecimalTo<float>(text, endVal, duration); }
void NumTo(engine::Text* text, double endVal, float duration) { DecimalTo<double>(text, endVal, duration); }

engine::TweenPtr WaitForSeconds(engine::Transform* form, float secs) {
  // The value runs from 0 to secs in secs seconds, so under linear easing it equals the elapsed
  // time.
  auto t = engine::Tweens::To<float>([] { return 0.0f; }, [](float) {}, secs, secs);
  t->WithEase(engine::Ease::Linear).OwnedBy(form);
  return t;
}

std::optional<engine::ClipEvent> AddClipsEvent(const engine::AnimationTrackPtr& clips, std::string_view funcName,
                                                    float percentOfAnimation) {
  if (funcName.empty() || !clips || clips->events().empty()) return std::nullopt;
  engine::ClipEvent e;
  e.methodName = std::string(funcName);
  e.time = clips->length * percentOfAnimation;
  // The times are compared exactly, so the same fraction of an unchanged clip matches again and is
  // not added twice. An event with another name at that time blocks the new one too; e is returned
  // either way and does not tell whether the clip changed.
  for (const auto& old : clips->events())
    if (old.time == e.time) return e;
  clips->AddEvent(e);
  return e;
}

int GetParticleSystemPlayLongMills(engine::Transform* transform) {
  for (engine::Transform* child : transform->children()) {
    auto* ps = child->sceneObject()->GetComponent<engine::ParticleEffect>();
    // The cast cuts off fractions of a millisecond: 2.5 seconds give 2500. The search stops at the
    // first match, even if a later child plays longer.
    if (ps && ps->duration != 0) return static_cast<int>(ps->duration * 1000);
  }
  return 1000;
}

std::vector<engine::SpritePtr> AllSprite(std::span<const engine::SpritePtr> atlas, std::string_view name) {
  // Sized up front and filled from the start, so matches close up: searching "a" in a, b, a gives
  // a, a and an empty place. Callers must expect empty pointers at the end.
  std::vector<engine::SpritePtr> out(atlas.size());
  size_t n = 0;
  for (const auto& s : atlas)
    if (name.empty() || (s && s->name == name)) out[n++] = s;
  return out;
}

void CopyToClibord(std::string_view line) { engine::Clipboard::SetText(line); }

void SwitchPlatformFunction(const std::function<void()>& mobile, const std::function<void()>& /*editor*/) {
  if (mobile) mobile();
}

void ShowToast(std::string_view /*toastMsg*/, bool /*isLong*/) {}

void empty() {}

}  // namespace UtilsExtend
