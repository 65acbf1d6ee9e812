// Registers every toolkit component by name with the template registry, so that object
// templates can carry them with their fields, and Text's reader with the console presenter's
// tree. Call once at start-up (again after the registry was cleared); calling twice is harmless.
//
// Fields, by component (JSON names as the members; every Behaviour also takes "enabled"):
//   Canvas: renderMode, sortingOrder, overrideSorting       CanvasGroup: alpha, interactable, blocksRaycasts
//   Image: sprite, color, raycastTarget, imageType, fillMethod, fillAmount, fillOrigin, fillClockwise, preserveAspect
//   Text: text, color, fontSize, font, alignment, raycastTarget, supportRichText, lineSpacing
//   Button: interactable, targetGraphic      Toggle: isOn, interactable, graphic, group
//   ToggleGroup: allowSwitchOff
//   InputField: text, characterLimit, contentType, lineType, readOnly, interactable, textComponent, placeholder
//   Slider: minValue, maxValue, wholeNumbers, value, direction, interactable, fillRect, handleRect
//   Scrollbar: value, size, numberOfSteps, direction, interactable, handleRect
//   ScrollRect: content, viewport, horizontal, vertical, movementType, inertia, scrollSensitivity,
//               horizontalScrollbar, verticalScrollbar
//   Dropdown: options (texts), value, interactable, captionText, captionImage
//   HorizontalLayoutGroup / VerticalLayoutGroup: padding [l, r, t, b], spacing, childAlignment,
//               childForceExpandWidth/Height, childControlWidth/Height, reverseArrangement
//   GridLayoutGroup: padding, cellSize, spacing, startCorner, startAxis, constraint, constraintCount
//   ContentSizeFitter: horizontalFit, verticalFit     LayoutElement: ignoreLayout, min/preferred/flexible Width/Height
//   Shadow / Outline: effectColor, effectDistance, useGraphicAlpha     CanvasScaler: uiScaleMode, referenceResolution
//   EventTrigger: none
// Enumerations are written by member name ("Filled", "MiddleCenter", "IntegerNumber").
// References to other objects ("targetGraphic", "content", ...) are paths: relative to the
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
