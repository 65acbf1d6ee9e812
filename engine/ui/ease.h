// Easing curves: map the linear progress 0..1 of a tween to the eased progress (overshooting
// curves such as Back and Elastic leave 0..1 between the ends).
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The eased value of t (0..1); always 0 at t = 0 and 1 at t = 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
