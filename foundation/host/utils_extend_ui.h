// Interface, tween and geometry functions of UtilsExtend: pointer-event bindings, the pointer's
// position, camera and tile-map geometry, curves for flying effects, short tweens, animation
// events, particles, atlases and the clipboard. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/platform/device_info.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/world/animation.h"

namespace engine {
class ScrollView;
class ScrollTrack;
class Text;
class TileLayer;
}  // namespace engine

namespace UtilsExtend {

// The running platform, read once.
engine::PlatformKind platForm();

// Pointer events: one entry per kind on the node's event trigger (added when missing); binding
// a kind again replaces its first entry, a new kind is appended.
void OnEvent(engine::Transform* obj, engine::PointerKind tp, std::function<void(engine::PointerEvent&)> callBack);
void OnEvent(engine::SceneObject* obj, engine::PointerKind tp, std::function<void(engine::PointerEvent&)> callBack);
// Removes every entry, or the first entry of one kind; the node is handed back.
engine::Transform* EventCancel(engine::Transform* obj);
engine::Transform* EventCancel(engine::Transform* obj, engine::PointerKind tp);

// The pointer's screen position where the player last touched the screen (the engine's
// Input::pointerPosition, which a tap sets), through the main camera into world space with
// worldCamera, in parent's local space.
engine::Vector2 CurClickPosition(engine::Transform* parent, bool worldCamera);
// The object the event system has selected: the control the player pressed last.
engine::SceneObject* GetClickObj();
// Casts a ray from the main camera through the pointer (Input::pointerPosition); on a collider tagged `tag` the node is
// put at the hit point raised by 0.1 on y. False when nothing was hit.
bool ObjCastRayPosition(engine::Transform* transform, std::string_view tag);

// Whether the two nodes' screen points (main camera, depth as a third axis) lie within half
// their summed rectangle sizes (as a diagonal) of each other.
bool CheckInRange(engine::RectNode* self, engine::RectNode* other);
// Whether the node lies strictly inside the main camera's viewport (edges excluded).
bool CheckIsInCarmera(engine::Transform* transform);
// obj's screen point taken as a point of parentOfChild's local space (an interface drawn in
// screen pixels).
engine::Vector2 ObjPositonToUILocalPosition(engine::Transform* obj, engine::Transform* parentOfChild);
// obj's world position to a screen point and back to a world point.
engine::Vector3 ObjPositonToUILocalPosition(engine::Transform* obj);
engine::Vector3 GetCellCenterWorld(const engine::TileLayer* map, int x, int y, int z);
// A rotation about z by the angle of the line from start to end.
engine::Quaternion AngleByVector(engine::Vector2 startPoint, engine::Vector2 endPoint);

// The eight neighbours at distance gap: (x, y−g), (x, y+g), (x+g, y−g), (x+g, y), (x+g, y+g),
// (x−g, y+g), (x−g, y−g), (x−g, y).
template <class P, class G>
std::vector<P> EightRound(P p, G gap) {
  auto at = [&](auto dx, auto dy) {
    P q = p;
    q.x = p.x + dx;
    q.y = p.y + dy;
    return q;
  };
  G g = gap, z{};
  return {at(z, -g), at(z, g), at(g, -g), at(g, z), at(g, g), at(-g, g), at(-g, -g), at(-g, z)};
}

// The quadratic Bézier point (1−t)²·p0 + 2(1−t)t·p1 + t²·p2.
engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
// count points of a Bézier from start to end at t = i / count (i = 1..count): the end point is
// the last, the start is left out. The control point's height is drawn from the shared
// generator between 0.1 and 0.5 of the summed heights.
std::vector<engine::Vector3> DrawCurve(engine::Vector3 start, engine::Vector3 end, int count);
// Linear from start to end, with an arc rising `height` above the line at t = 0.5.
engine::Vector3 Parabola(engine::Vector3 start, engine::Vector3 end, float height, float t);
engine::Vector2 Parabola(engine::Vector2 start, engine::Vector2 end, float height, float t);
// Flies self along a parabola of height 100 to endPosition (world space) in duration seconds.
engine::TweenPtr DoParabola(engine::Transform* self, engine::Vector3 endPosition, float duration);

// Scrolls to the vertical position 1 − endVal (0 the top, 1 the bottom), or the horizontal one.
engine::TweenPtr ScrollToY(engine::ScrollView* rect, float endVal, float duration);
engine::TweenPtr ScrollToX(engine::ScrollView* rect, float endVal, float duration);
// Fills the handle's filled image (the bar's size set to 1), or else sizes the bar; the tween
// belongs to the bar.
engine::TweenPtr SizeTo(engine::ScrollTrack* bar, float endVal, float duration);
// Counts the label from the number it shows (commas ignored; 0 when it shows none) to endVal,
// with thousands separators.
engine::TweenPtr NumTo(engine::Text* text, int64_t endVal, float duration);
// The same for decimals in their shortest text; nothing when the label shows endVal already.
// Throws std::invalid_argument when the label shows no number.
void NumTo(engine::Text* text, float endVal, float duration);
void NumTo(engine::Text* text, double endVal, float duration);
// A linear tween that changes nothing for secs seconds, belonging to form (killing form's
// tweens ends it): a timer for per-step and completion work.
engine::TweenPtr WaitForSeconds(engine::Transform* form, float secs);

// An event calling funcName at length × percentOfAnimation: added to the clip unless one stands
// at exactly that time. Nothing with an empty name or a clip without events.
std::optional<engine::ClipEvent> AddClipsEvent(const engine::AnimationTrackPtr& clips, std::string_view funcName,
                                                    float percentOfAnimation);
// The duration in whole milliseconds of the first direct child with a particle effect whose
// duration is not 0; 1000 when there is none.
int GetParticleSystemPlayLongMills(engine::Transform* transform);
// As many places as the atlas has sprites: all of them with an empty name, else those of that
// name (the other places stay empty).
std::vector<engine::SpritePtr> AllSprite(std::span<const engine::SpritePtr> atlas, std::string_view name);
void CopyToClibord(std::string_view line);
// Runs mobile when given, on every platform; editor never runs.
void SwitchPlatformFunction(const std::function<void()>& mobile, const std::function<void()>& editor);
void ShowToast(std::string_view toastMsg, bool isLong);
void empty();

}  // namespace UtilsExtend
