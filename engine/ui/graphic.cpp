/*
 * Works out sizes, canvas order and text width for the visible elements. Canvas order is found by
 * climbing the parents, and text width is an estimate from character counts and the font size,
 * with no font measured.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/rich_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

// Null when the transform is not a RectNode, so callers check it.
RectNode* Graphic::rectNode() const { return dynamic_cast<RectNode*>(transform()); }

void Image::SetFillPart(float value) { fillPart_ = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNaturalSize() {
  if (!sprite) return;
  if (auto* rt = rectNode()) rt->rectSize = sprite->size;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->sceneObject()->GetComponent<Canvas>()) return false;
  return true;
}

int Canvas::EffectiveDrawOrder() const {
  if (overrideSorting || isRootCanvas()) return drawOrder;
  // The nearest canvas above answers by the same rule, so the climb ends at one that overrides the
  // sorting or is the root.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->sceneObject()->GetComponent<Canvas>()) return c->EffectiveDrawOrder();
  return drawOrder;
}

std::string Text::StripTags(std::string_view richText) { return RichText::Plain(richText); }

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
    // At font size 20 a Latin letter adds 10 and a Chinese character 20.
    line += wide ? em : em / 2;
    i += length;
  }
  // The last line has no newline to close it, so it is compared here.
  return std::max(widest, line);
}

}  // namespace engine
