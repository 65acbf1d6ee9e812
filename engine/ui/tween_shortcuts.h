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
class ScrollRect;
class Scrollbar;
class Slider;

TweenPtr DOMove(Transform* t, Vector3 end, float duration);
TweenPtr DOLocalMove(Transform* t, Vector3 end, float duration);
// One axis of the local position (0 x, 1 y, 2 z).
TweenPtr DOLocalMoveAxis(Transform* t, int axis, float end, float duration);
TweenPtr DOScale(Transform* t, Vector3 end, float duration);
TweenPtr DOScale(Transform* t, float end, float duration);
// Shakes the local scale by punch and returns it to where it was.
TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOLocalRotate(Transform* t, Vector3 endEuler, float duration);
TweenPtr DOAnchorPos(RectTransform* t, Vector2 end, float duration);
TweenPtr DOSizeDelta(RectTransform* t, Vector2 end, float duration);

// The graphic's alpha.
TweenPtr DOFade(Graphic* g, float endAlpha, float duration);
TweenPtr DOColor(Graphic* g, Color end, float duration);
TweenPtr DOFillAmount(Image* image, float end, float duration);
// Counts from `from` to `to`, writing each whole number into the label with `format`
// (decimal digits when none).
TweenPtr DOCounter(Text* text, int64_t from, int64_t to, float duration,
                   std::function<std::string(int64_t)> format = {});

TweenPtr DONormalizedPos(ScrollRect* s, Vector2 end, float duration);
TweenPtr DOVerticalNormalizedPos(ScrollRect* s, float end, float duration);
TweenPtr DOHorizontalNormalizedPos(ScrollRect* s, float end, float duration);
TweenPtr DOValue(Slider* s, float end, float duration);
TweenPtr DOScrollbarValue(Scrollbar* s, float end, float duration);
TweenPtr DOScrollbarSize(Scrollbar* s, float end, float duration);

}  // namespace engine
