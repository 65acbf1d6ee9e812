/*
 * Turns marked-up label text into plain text or into text with terminal escape codes. Both public
 * functions run the same scan, Walk, which copies characters to the output and hands each tag that
 * TagAt recognises to a callback; the callback decides what, if anything, is written in the tag's
 * place. Plain writes nothing, while ForTerminal tracks the open colours and the bold and italic
 * depths in local variables and appends codes as they change. Nothing is kept between calls.
 */
#include "engine/core/rich_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

namespace {

bool IsTagName(std::string_view name) {
  static constexpr std::string_view kTags[] = {"color", "size", "b", "i", "material", "quad"};
  return std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
}

// A tag at text[pos] ('<'): its length, whether it closes, its name and its value ("" without
// "=").
struct Tag {
  size_t length = 0;
  bool closing = false;
  // Both are views into the scanned text, so a Tag must not outlive it.
  std::string_view name, value;
};

std::optional<Tag> TagAt(std::string_view text, size_t pos) {
  const size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return std::nullopt;
  Tag tag;
  std::string_view inner = text.substr(pos + 1, end - pos - 1);
  if (!inner.empty() && inner.front() == '/') {
    tag.closing = true;
    inner.remove_prefix(1);
  }
  // "size=30" splits at index 4 into name "size" and value "30"; when a space comes first, as in
  // "quad x=1", the value stays empty.
  const size_t nameEnd = inner.find_first_of("= ");
  tag.name = inner.substr(0, nameEnd);
  // In "a < b <b>" the first '<' takes everything up to the '>' as inner, finds an empty name
  // before the space and is rejected; Walk then copies that '<' as text and meets the real tag
  // later.
  if (tag.name.empty() || !IsTagName(tag.name)) return std::nullopt;
  if (nameEnd != std::string_view::npos && inner[nameEnd] == '=') {
    tag.value = inner.substr(nameEnd + 1);
    if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
        tag.value.back() == tag.value.front())
      tag.value = tag.value.substr(1, tag.value.size() - 2);
  }
  tag.length = end - pos + 1;
  return tag;
}

struct Rgb {
  int r, g, b;
};

// The colour names of the toolkit's rich text.
std::optional<Rgb> NamedColour(std::string_view name) {
  struct Named {
    std::string_view name;
    Rgb rgb;
  };
  static constexpr Named kNames[] = {
      {"aqua", {0, 255, 255}},     {"black", {0, 0, 0}},         {"blue", {0, 0, 255}},
      {"brown", {165, 42, 42}},    {"cyan", {0, 255, 255}},      {"darkblue", {0, 0, 160}},
      {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},       {"grey", {128, 128, 128}},
      {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},     {"magenta", {255, 0, 255}},
      {"maroon", {128, 0, 0}},     {"navy", {0, 0, 128}},        {"olive", {128, 128, 0}},
      {"orange", {255, 165, 0}},   {"purple", {128, 0, 128}},    {"red", {255, 0, 0}},
      {"silver", {192, 192, 192}}, {"teal", {0, 128, 128}},      {"white", {255, 255, 255}},
      {"yellow", {255, 255, 0}},
  };
  for (const Named& n : kNames)
    if (n.name == name) return n.rgb;
  Color c;
  if (!ParseHexColour(name, c)) return std::nullopt;
  // Clamping first keeps each channel in 0..255; 0.5 becomes 127.5 and rounds to 128. Alpha is
  // dropped, as Rgb has no place for it.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return Rgb{byte(c.r), byte(c.g), byte(c.b)};
}

std::string Foreground(const std::optional<Rgb>& rgb) {
  // Code 39 selects the terminal's default foreground, for when no known colour is open.
  if (!rgb) return "\x1b[39m";
  return "\x1b[38;2;" + std::to_string(rgb->r) + ";" + std::to_string(rgb->g) + ";" + std::to_string(rgb->b) + "m";
}

// Walks the text: plain runs go to out, each tag to onTag.
template <class OnTag>
std::string Walk(std::string_view text, OnTag&& onTag) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (auto tag = TagAt(text, i)) {
        onTag(*tag, out);
        i += tag->length;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace

std::string RichText::Plain(std::string_view richText) {
  return Walk(richText, [](const Tag&, std::string&) {});
}

std::string RichText::ForTerminal(std::string_view richText) {
  // Open colours, innermost last (an unknown value is an entry too, so that its end tag ends it
  // and not the colour around it); open bold and italic tags by count.
  std::vector<std::optional<Rgb>> colours;
  int bold = 0, italic = 0;
  std::string out = Walk(richText, [&](const Tag& tag, std::string& o) {
    if (tag.name == "color") {
      if (!tag.closing) {
        std::optional<Rgb> rgb = NamedColour(tag.value);
        if (!rgb && !colours.empty()) rgb = colours.back();  // unknown: the colour around it
        colours.push_back(rgb);
      } else if (!colours.empty()) {
        colours.pop_back();
      } else {
        return;
      }
      // The terminal holds one current foreground and no stack, so closing a tag has to write the
      // surrounding colour again: in "<color=red>a<color=blue>b</color>c" the end tag writes red
      // before c.
      o += Foreground(colours.empty() ? std::nullopt : colours.back());
    } else if (tag.name == "b" || tag.name == "i") {
      int& depth = tag.name == "b" ? bold : italic;
      if (tag.closing && depth == 0) return;
      const bool was = depth > 0;
      depth += tag.closing ? -1 : 1;
      // Only a step between depth 0 and 1 writes a code, so in "<b><b>x</b>y</b>" the inner pair
      // writes nothing and y stays bold.
      if (was != (depth > 0))
        o += tag.name == "b" ? (depth > 0 ? "\x1b[1m" : "\x1b[22m") : (depth > 0 ? "\x1b[3m" : "\x1b[23m");
    }
  });
  if (!colours.empty() || bold > 0 || italic > 0) out += "\x1b[0m";
  return out;
}

}  // namespace engine
