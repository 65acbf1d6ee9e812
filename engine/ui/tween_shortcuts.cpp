/*
 * Builds running tweens that animate one property of a transform, graphic, label or control. Apart
 * from the two punches, they go through Make, which wraps a pair of small get and set functions
 * around the component, lets Tweens::To create and start the tween, and then ties it to its owner.
 * The punches go through Punch, which builds a PunchTween and adds it itself. Both helpers keep
 * the component in a Ref that is tested at each read and write, and both return a null handle for
 * a null component, so a caller that may pass null must check before chaining.
 */
#include "engine/ui/tween_shortcuts.h"

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// A tween of one property of `owner`, read and written through `get` and `set`; the tween
// belongs to the owner and does nothing once the owner is gone.
template <class V, class C, class Get, class Set>
TweenPtr Make(C* owner, V end, float duration, Get get, Set set) {
  // No tween is made for a null owner; the null handle goes straight back to the caller.
  if (!owner) return nullptr;
  Ref<C> ref(owner);
  // V has to be named by the caller, while C, Get and Set are deduced. To has already added the
  // tween, so adding it again here would be wrong. The V{} only gives the getter something to
  // return when the owner is gone, and the setter drops its value in that case.
  auto t = Tweens::To<V>([ref, get]() -> V { return ref ? get(*ref) : V{}; },
                         [ref, set](V v) {
                           if (ref) set(*ref, v);
                         },
                         end, duration);
  t->OwnedBy(owner);
  return t;
}

}  // namespace

TweenPtr TweenMove(Transform* t, Vector3 end, float duration) {
  // Reads and writes through position() and SetPosition, whereas the local move below works on the
  // positionInParent field directly.
  return Make<Vector3>(t, end, duration, [](Transform& x) { return x.position(); },
                       [](Transform& x, Vector3 v) { x.SetPosition(v); });
}

TweenPtr TweenLocalMove(Transform* t, Vector3 end, float duration) {
  return Make<Vector3>(t, end, duration, [](Transform& x) { return x.positionInParent; },
                       [](Transform& x, Vector3 v) { x.positionInParent = v; });
}

TweenPtr TweenLocalMoveAxis(Transform* t, int axis, float end, float duration) {
  // Returns a reference, so the same function serves for reading and for writing. An axis other
  // than 0 or 1 means z. With axis 1 only y is written, so tweens of x and z can run on the same
  // transform at the same time.
  auto pick = [axis](Vector3& v) -> float& { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
  return Make<float>(t, end, duration, [pick](Transform& x) { return pick(x.positionInParent); },
                     [pick](Transform& x, float v) { pick(x.positionInParent) = v; });
}

TweenPtr TweenScale(Transform* t, Vector3 end, float duration) {
  return Make<Vector3>(t, end, duration, [](Transform& x) { return x.scaleInParent; },
                       [](Transform& x, Vector3 v) { x.scaleInParent = v; });
}

// One number for all three axes: 1.5 becomes {1.5, 1.5, 1.5}.
TweenPtr TweenScale(Transform* t, float end, float duration) { return TweenScale(t, Vector3{end, end, end}, duration); }

namespace {

// The field pointer chooses which Vector3 of the transform shakes, so scale and position share
// this code. Here punch is an offset from the start value, not an end value as in Make.
TweenPtr Punch(Transform* t, Vector3 Transform::*field, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return nullptr;
  Ref<Transform> ref(t);
  auto p = std::make_shared<PunchTween>([ref, field] { return ref ? (*ref).*field : Vector3{}; },
                                        [ref, field](Vector3 v) {
                                          if (ref) (*ref).*field = v;
                                        },
                                        punch, duration, vibrato, elasticity);
  p->OwnedBy(t);
  // Unlike Make, which gets a started tween from Tweens::To, this one is made directly and runs
  // only once it is added.
  Tweens::Add(p);
  return p;
}

}  // namespace

TweenPtr TweenPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(t, &Transform::scaleInParent, punch, duration, vibrato, elasticity);
}

TweenPtr TweenPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(t, &Transform::positionInParent, punch, duration, vibrato, elasticity);
}

TweenPtr TweenLocalRotate(Transform* t, Vector3 endEuler, float duration) {
  // The angles are blended as plain numbers, the way a position is, with no search for the shorter
  // turn: a start of 350 and an end of 10 pass through 180 instead of crossing 360.
  return Make<Vector3>(t, endEuler, duration, [](Transform& x) { return x.anglesInParent(); },
                       [](Transform& x, Vector3 v) { x.SetAnglesInParent(v); });
}

TweenPtr TweenAnchorOffset(RectNode* t, Vector2 end, float duration) {
  return Make<Vector2>(t, end, duration, [](RectNode& x) { return x.anchorOffset(); },
                       [](RectNode& x, Vector2 v) { x.SetAnchorOffset(v); });
}

TweenPtr TweenRectSize(RectNode* t, Vector2 end, float duration) {
  return Make<Vector2>(t, end, duration, [](RectNode& x) { return x.rectSize; },
                       [](RectNode& x, Vector2 v) { x.rectSize = v; });
}

TweenPtr TweenFade(Graphic* g, float endAlpha, float duration) {
  // Only alpha is written and the other channels stay as they are. TweenColor writes the whole
  // colour, alpha included, so the two overlap when they run on one graphic.
  return Make<float>(g, endAlpha, duration, [](Graphic& x) { return x.color.a; },
                     [](Graphic& x, float a) { x.color.a = a; });
}

TweenPtr TweenColor(Graphic* g, Color end, float duration) {
  return Make<Color>(g, end, duration, [](Graphic& x) { return x.color; }, [](Graphic& x, Color c) { x.color = c; });
}

TweenPtr TweenFillPart(Image* image, float end, float duration) {
  return Make<float>(image, end, duration, [](Image& x) { return x.fillPart(); },
                     [](Image& x, float v) { x.SetFillPart(v); });
}

TweenPtr TweenCount(Text* text, int64_t from, int64_t to, float duration, std::function<std::string(int64_t)> format) {
  // An empty std::function would throw when called, so the decimal form is put in its place before
  // the setter copies it.
  if (!format) format = [](int64_t v) { return std::to_string(v); };
  // The getter ignores the label and returns `from`, since the text shown is not parsed back into
  // a number. The label keeps its old text until the tween first sets a value.
  return Make<int64_t>(text, to, duration, [from](Text&) { return from; },
                       [format](Text& x, int64_t v) { x.text = format(v); });
}

TweenPtr TweenScrollPosition(ScrollView* s, Vector2 end, float duration) {
  return Make<Vector2>(s, end, duration, [](ScrollView& x) { return x.scrollPosition(); },
                       [](ScrollView& x, Vector2 v) { x.SetScrollPosition(v); });
}

TweenPtr TweenVerticalScrollPosition(ScrollView* s, float end, float duration) {
  return Make<float>(s, end, duration, [](ScrollView& x) { return x.verticalScrollPosition(); },
                     [](ScrollView& x, float v) { x.SetVerticalScrollPosition(v); });
}

TweenPtr TweenHorizontalScrollPosition(ScrollView* s, float end, float duration) {
  return Make<float>(s, end, duration, [](ScrollView& x) { return x.horizontalScrollPosition(); },
                     [](ScrollView& x, float v) { x.SetHorizontalScrollPosition(v); });
}

TweenPtr TweenValue(Slider* s, float end, float duration) {
  return Make<float>(s, end, duration, [](Slider& x) { return x.value(); }, [](Slider& x, float v) { x.SetValue(v); });
}

TweenPtr TweenScrollTrackValue(ScrollTrack* s, float end, float duration) {
  return Make<float>(s, end, duration, [](ScrollTrack& x) { return x.value(); },
                     [](ScrollTrack& x, float v) { x.SetValue(v); });
}

// Size and value tweens of one track have the same target, so Tweens::Kill on the track stops
// both.
TweenPtr TweenScrollTrackSize(ScrollTrack* s, float end, float duration) {
  return Make<float>(s, end, duration, [](ScrollTrack& x) { return x.size(); },
                     [](ScrollTrack& x, float v) { x.SetSize(v); });
}

}  // namespace engine
