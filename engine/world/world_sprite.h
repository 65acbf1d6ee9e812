// A sprite drawn in the world (effects, role figures on world objects).
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/sprite.h"

namespace engine {

class WorldSprite : public LifecycleComponent {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  int drawOrder = 0;
  std::string sortingLayer = "Default";
  bool flipX = false;
  bool flipY = false;

  std::string spriteName() const { return sprite ? sprite->name : std::string(); }
};

}  // namespace engine
