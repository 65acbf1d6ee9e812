// The doors from the foundation to the client shell, which owns what they reach: the asset cache
// (sprites and clips), the input-blocking mask and the long-press button. The shell sets them as
// it starts: the asset cache's doors when it is set up (ScriptHost::ResourcesLoader::
// InstallResolvers), the mask's when the interface manager wakes, the long-press button's with the
// widgets (InstallLongPressDoor). Unset (logged once): a sprite is a plain sprite by name, a clip
// a silent clip by name, no mask shows and a long press is refused (null).
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/sprite.h"
#include "engine/world/sound_player.h"
#include "foundation/host/door.h"

struct ShellDoors {
  // A sprite of that name; a silent clip of that name.
  static engine::SpritePtr PlainSprite(std::string_view path);
  static engine::SoundClipPtr SilentClip(std::string_view path);

  // The asset cache's sprite by path (ResourcesLoader.Load).
  static inline Door<engine::SpritePtr(std::string_view path)> loadSprite{"ShellDoors.loadSprite", &PlainSprite};
  // The asset cache's audio clip by path.
  static inline Door<engine::SoundClipPtr(std::string_view path)> loadClip{"ShellDoors.loadClip", &SilentClip};
  // Shows an invisible input-blocking mask that ends itself after `seconds` (TipsManager.Mask).
  static inline Door<void(float seconds)> showMask{"ShellDoors.showMask"};
  // Ends that mask (TipsNode.EndMask).
  static inline Door<void()> endMask{"ShellDoors.endMask"};
  // Gets or adds the node's long-press button and starts it with the action and the gap in
  // milliseconds (BtnPress.OnPressStart); returns the component.
  static inline Door<engine::Component*(engine::Transform* node, std::function<void()> call, int gapMills)> onPress{
      "ShellDoors.onPress"};
};
