// Registers every toolkit component by name with the template registry, so that object
// templates can carry them with their fields, and Text's reader, the cover of a tap and the
// dropdown's "choose" command with the console presenter. Call once at start-up (again after the
// registry was cleared); calling twice is harmless.
//
// Fields, by component (JSON names as the members; every LifecycleComponent also takes "enabled"):
//   Canvas: canvasSpace, drawOrder, overrideSorting       InteractionGroup: alpha, acceptsInput, blocksPointer
//   Image: sprite, color, pointerTarget, imageType, fillShape, fillPart, fillOrigin, fillClockwise, keepAspect
//   Text: text, color, fontSize, font, alignment, pointerTarget, richTextOn, lineSpacing
//   Button: acceptsInput, shownGraphic      Toggle: turnedOn, acceptsInput, graphic, group
//   TabGroup: allowAllOff
//   TextInput: text, characterLimit, inputKind, lineMode, readOnly, acceptsInput, shownText, placeholder
//   Slider: minValue, maxValue, integersOnly, value, direction, acceptsInput, fillNode, handleNode
//   ScrollTrack: value, size, stepCount, direction, acceptsInput, handleNode
//   ScrollView: content, viewport, horizontal, vertical, edgeRule, inertia, scrollSensitivity,
//               horizontalScrollTrack, verticalScrollTrack
//   Dropdown: options (texts), value, acceptsInput, captionText, captionImage
//   RowStack / ColumnStack: padding [l, r, t, b], spacing, alignChildren,
//               stretchWidth/Height, sizeChildWidth/Height, reverseOrder
//   CellGrid: padding, cellSize, spacing, firstCorner, fillAxis, constraint, fixedCount
//   FitToContent: horizontalFit, verticalFit     LayoutHints: ignoreLayout, min/preferred/flexible Width/Height
//   Shadow / Outline: shadowColor, shadowOffset, followAlpha     ScreenFit: fitRule, designResolution
//   PointerCallbacks: none
// Enumerations are written by member name ("Filled", "MiddleCenter", "Integer").
// References to other objects ("shownGraphic", "content", ...) are paths: relative to the
// component's object ("" itself, "Text", "../Group"), or from the template's root with a
// leading "/".
#pragma once

#include <functional>
#include <string_view>

#include "engine/ui/sprite.h"

namespace engine {

class UiComponents {
 public:
  using SpriteResolver = std::function<SpritePtr(std::string_view name)>;

  static void Register();
  // Turns the "sprite" names of templates into sprites (the asset cache sets it); without one a
  // sprite of that name and no size is made.
  static void SetSpriteResolver(SpriteResolver resolver);
  static SpritePtr ResolveSprite(std::string_view name);
};

}  // namespace engine
