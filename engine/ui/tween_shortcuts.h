// Tweens of the usual properties. Each starts running at once, belongs to the component it
// changes (Tweens::Kill(component) stops it) and returns its handle for ease, delay, loops and
// callbacks. Values are read when the tween starts, after its delay.
#pragma once

#include <functional>
#include <string>

#include "engine/core/transform.h"
#include "engine/ui/tween.h"

namespace engine {

class Graphic;
class Image;
class Text;
class ScrollView;
class ScrollTrack;
class Slider;

TweenPtr TweenMove(Transform* t, Vector3 end, float duration);
TweenPtr TweenLocalMove(Transform* t, Vector3 end, float duration);
// One axis of the local position (0 x, 1 y, 2 z).
TweenPtr TweenLocalMoveAxis(Transform* t, int axis, float end, float duration);
TweenPtr TweenScale(Transform* t, Vector3 end, float duration);
TweenPtr TweenScale(Transform* t, float end, float duration);
// Shakes the local scale by punch and returns it to where it was.
TweenPtr TweenPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr TweenPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr TweenLocalRotate(Transform* t, Vector3 endEuler, float duration);
TweenPtr TweenAnchorOffset(RectNode* t, Vector2 end, float duration);
TweenPtr TweenRectSize(RectNode* t, Vector2 end, float duration);

// The graphic's alpha.
TweenPtr TweenFade(Graphic* g, float endAlpha, float duration);
TweenPtr TweenColor(Graphic* g, Color end, float duration);
TweenPtr TweenFillPart(Image* image, float end, float duration);
// Counts from `from` to `to`, writing each whole number into the label with `format`
// (decimal digits when none).
TweenPtr TweenCount(Text* text, int64_t from, int64_t to, float duration,
                   std::function<std::string(int64_t)> format = {});

TweenPtr TweenScrollPosition(ScrollView* s, Vector2 end, float duration);
TweenPtr TweenVerticalScrollPosition(ScrollView* s, float end, float duration);
TweenPtr TweenHorizontalScrollPosition(ScrollView* s, float end, float duration);
TweenPtr TweenValue(Slider* s, float end, float duration);
TweenPtr TweenScrollTrackValue(ScrollTrack* s, float end, float duration);
TweenPtr TweenScrollTrackSize(ScrollTrack* s, float end, float duration);

}  // namespace engine
