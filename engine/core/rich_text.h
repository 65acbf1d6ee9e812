// The rich-text markup of interface labels ("<color=#00a0e9>..</color>", "<color=red>",
// "<size=30>", "<b>", "<i>", "<material=..>", "<quad ..>") as the console shows it: the text a
// player reads, or that text with its colours, bold and italics as terminal colour codes. Only
// tags of those kinds count; anything else in angle brackets is text.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class RichText {
 public:
  // The text without its tags.
  static std::string Plain(std::string_view richText);
  // The text without its tags, with ANSI colour codes (24-bit colours) where colour, bold and
  // italic tags start and end, and every style reset at the end when a tag was left open.
  // Colour names the toolkit knows ("red", "yellow", ...) and "#RRGGBB[AA]" values colour; an
  // unknown value keeps the colour around it.
  static std::string ForTerminal(std::string_view richText);
};

}  // namespace engine
