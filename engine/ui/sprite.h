// A sprite as the headless engine knows it: its name (the asset path or the atlas entry), the
// atlas it came from and its natural size in pixels. No pixels are kept.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

struct Sprite {
  std::string name;
  std::string atlas;  // empty for a single sprite
  Vector2 size{0, 0};

  static std::shared_ptr<const Sprite> Make(std::string name, Vector2 size = {0, 0},
                                            std::string atlas = {}) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), std::move(atlas), size});
  }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
