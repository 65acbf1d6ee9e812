// Rows of item slots under a list node: copies of the shared item-slot template, named
// "itemSlot", made when the list is short and reused afterwards. Main thread only.
#pragma once

#include <cstddef>

#include "engine/core/transform.h"

namespace SocialRows {

// Hides every row of content; the rows stay for reuse.
void HideAll(engine::Transform* content);
// Row `index` of content, shown: the existing child, or a new item-slot copy when content has
// fewer children. Null (logged by the loader) when the template cannot be made.
engine::Transform* ItemSlotRow(engine::Transform* content, size_t index);

}  // namespace SocialRows
