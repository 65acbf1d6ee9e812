// Registers every toolkit component by name with the template registry, so that object
// templates can carry them with their fields, and Text's reader with the console presenter's
// tree. Call once at start-up (again after the registry was cleared); calling twice is harmless.
//
// Fields, by component (JSON names as the members; every LifecycleComponent also takes "enabled"):
//   Canvas: canvasSpace, sortingOrder, overrideSorting       InteractionGroup: alpha, interactable, blocksPointer
//   Image: sprite, color, pointerTarget, imageType, fillMethod, fillAmount, fillOrigin, fillClockwise, preserveAspect
//   Text: text, color, fontSize, font, alignment, pointerTarget, richTextOn, lineSpacing
//   Button: interactable, shownGraphic      Toggle: isOn, interactable, graphic, group
//   ToggleGroup: allowAllOff
//   TextInput: text, characterLimit, inputKind, lineMode, readOnly, interactable, shownText, placeholder
//   Slider: minValue, maxValue, integersOnly, value, direction, interactable, fillNode, handleNode
//   Scrollbar: value, size, stepCount, direction, interactable, handleNode
//   ScrollView: content, viewport, horizontal, vertical, movementType, inertia, scrollSensitivity,
//               horizontalScrollbar, verticalScrollbar
//   Dropdown: options (texts), value, interactable, captionText, captionImage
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
