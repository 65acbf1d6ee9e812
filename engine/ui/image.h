// An interface image: a sprite by name, a colour, and the fill of a filled image.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillShape { AlongWidth, AlongHeight, QuarterPie, HalfPie, FullPie };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillShape fillShape = FillShape::FullPie;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool keepAspect = false;

  // 0 to 1; values outside are clamped.
  float fillPart() const { return fillPart_; }
  void SetFillPart(float value);

  // The sprite's name, or "" without a sprite.
  std::string spriteName() const { return sprite ? sprite->name : std::string(); }
  // Gives the rectangle the sprite's natural size; nothing without a sprite.
  void SetNaturalSize();

 private:
  float fillPart_ = 1;
};

}  // namespace engine
