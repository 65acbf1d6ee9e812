// Doors to the client shell that the foundation calls but does not own: the asset cache (sprites and
// clips), the input-blocking mask and the long-press button. The shell sets them when it starts: the
// asset cache's doors when it is set up (ScriptHost::ResourcesLoader::InstallResolvers), the mask and
// the long-press button by their owners. Until then sprites are plain sprites by name, the mask is not
// shown and long presses are refused.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/sprite.h"
#include "engine/world/audio_source.h"

struct ShellHooks {
  // The asset cache's sprite by path (ResourcesLoader.Load).
  static inline std::function<engine::SpritePtr(std::string_view path)> loadSprite;
  // The asset cache's audio clip by path.
  static inline std::function<engine::AudioClipPtr(std::string_view path)> loadClip;
  // Shows an invisible input-blocking mask that ends itself after `seconds` (TipsManager.Mask).
  static inline std::function<void(float seconds)> showMask;
  // Ends that mask (TipsNode.EndMask).
  static inline std::function<void()> endMask;
  // Gets or adds the node's long-press button and starts it with the action and the gap in
  // milliseconds (BtnPress.OnPressStart); returns the component.
  static inline std::function<engine::Component*(engine::Transform*, std::function<void()>, int gapMills)> onPress;

  // The sprite through the asset cache, or a sprite of that name when no cache is set.
  static engine::SpritePtr LoadSprite(std::string_view path);
  // The clip through the asset cache, or a silent clip of that name when no cache is set.
  static engine::AudioClipPtr LoadClip(std::string_view path);
};
