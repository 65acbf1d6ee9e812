// An interface image: a sprite by name, a colour, and the fill of a filled image.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // 0 to 1; values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);

  // The sprite's name, or "" without a sprite.
  std::string spriteName() const { return sprite ? sprite->name : std::string(); }
  // Gives the rectangle the sprite's natural size; nothing without a sprite.
  void SetNaturalSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
