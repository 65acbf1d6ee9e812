/*
 * Keeps list rows for reuse: HideAll hides what is there, then ItemSlotRow shows rows again one by
 * one and adds a copy when they run out.
 */
#include "pages/social/item_slot_rows.h"

#include "engine/core/game_object.h"
#include "shell/assets/resources_loader.h"

namespace SocialRows {

void HideAll(engine::Transform* content) {
  if (!content) return;
  for (engine::Transform* row : content->children()) row->gameObject()->SetActive(false);
}

// Adds at most one row per call, so callers should count index up from 0 without gaps.
engine::Transform* ItemSlotRow(engine::Transform* content, size_t index) {
  if (!content) return nullptr;
  engine::Transform* row = nullptr;
  if (index < static_cast<size_t>(content->childCount())) {
    row = content->children()[index];
  } else {
    auto prefab = ScriptHost::ResourcesLoader::getItemSlotPrefab();
    engine::GameObject* made = prefab ? prefab->Instantiate(content) : nullptr;
    if (!made) return nullptr;
    made->name = "itemSlot";
    row = made->transform();
  }
  row->gameObject()->SetActive(true);
  return row;
}

}  // namespace SocialRows
