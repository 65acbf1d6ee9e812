// An interface label. The text is kept exactly as written, rich-text tags included
// ("<color=#00a0e9>..</color>", "<size=30>..</size>", "<b>", "<i>"); StripTags gives what the
// player reads.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  std::string font = "Arial";
  TextAlign alignment = TextAlign::UpperLeft;
  bool richTextOn = true;
  float lineSpacing = 1;

  // The text without its rich-text tags (tags of the toolkit's kinds only: color, size, b, i,
  // material, quad; anything else in angle brackets stays).
  std::string plainText() const { return StripTags(text); }
  // The width the text takes on one line at its font size, as this headless toolkit measures
  // it: a full em for each character of U+1000 and above (Chinese, full-width forms), half an
  // em for the others; the widest line counts.
  float preferredWidth() const;
  static std::string StripTags(std::string_view richText);
};

}  // namespace engine
