// Registers the world components by name with the template registry. Call once at start-up;
// calling again is harmless.
//
// Fields (JSON names as the members; every LifecycleComponent also takes "enabled"):
//   Camera: orthographic, viewSize, nearPlane, farPlane, depth, backgroundColor
//   Collider: center, size, isTrigger
//   Grid: cellSize, cellGap            TileLayer: color, cells ([[x, y] or [x, y, tile], ...])
//   SoundPlayer: clip (a name), volume, loop, mute, playOnWake, pitch      SoundPlayerPool: none
//   Animation: autoPlay       ParticleEffect: duration, startDelay, loop, playOnWake
//   WorldSprite: sprite, color, drawOrder, sortingLayer, flipX, flipY
#pragma once

#include <functional>
#include <string_view>

#include "engine/world/sound_player.h"

namespace engine {

class WorldComponents {
 public:
  using ClipResolver = std::function<SoundClipPtr(std::string_view name)>;

  static void Register();
  // Turns "clip" names of templates into clips (the asset cache sets it); without one a clip of
  // that name and length 0 is made.
  static void SetClipResolver(ClipResolver resolver);
  static SoundClipPtr ResolveClip(std::string_view name);
};

}  // namespace engine
