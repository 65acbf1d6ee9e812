#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

RectNode* Graphic::rectNode() const { return dynamic_cast<RectNode*>(transform()); }

void Image::SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNaturalSize() {
  if (!sprite) return;
  if (auto* rt = rectNode()) rt->rectSize = sprite->size;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
  return sortingOrder;
}

namespace {

bool IsTagName(std::string_view name) {
  static constexpr std::string_view kTags[] = {"color", "size", "b", "i", "material", "quad"};
  return std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
}

// Length of a rich-text tag starting at text[pos] ('<'), or 0 when it is not one.
size_t TagLength(std::string_view text, size_t pos) {
  size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return 0;
  std::string_view inner = text.substr(pos + 1, end - pos - 1);
  if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
  size_t nameEnd = inner.find_first_of("= ");
  std::string_view name = inner.substr(0, nameEnd);
  if (name.empty() || !IsTagName(name)) return 0;
  return end - pos + 1;
}

}  // namespace

std::string Text::StripTags(std::string_view richText) {
  std::string out;
  out.reserve(richText.size());
  for (size_t i = 0; i < richText.size();) {
    if (richText[i] == '<') {
      if (size_t n = TagLength(richText, i)) {
        i += n;
        continue;
      }
    }
    out.push_back(richText[i++]);
  }
  return out;
}

float Text::preferredWidth() const {
  const std::string plain = plainText();
  const float em = static_cast<float>(fontSize);
  float widest = 0;
  float line = 0;
  for (size_t i = 0; i < plain.size();) {
    const unsigned char c = static_cast<unsigned char>(plain[i]);
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++i;
      continue;
    }
    // A UTF-8 sequence of 1 to 4 bytes; the lead byte tells how wide its character is drawn.
    size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const bool wide = c >= 0xE1;  // U+1000 and above: East Asian scripts and full-width forms
    line += wide ? em : em / 2;
    i += length;
  }
  return std::max(widest, line);
}

}  // namespace engine
