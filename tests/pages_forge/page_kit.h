// What the tests of the forging, town-service and appearance pages share: a page mounted from its
// built-in template as its owner mounts it (hidden under a parent, then shown), bag items, clicks
// that wait out the click animation, and readers of what a page shows: texts, active flags, the
// items of item slots and of the item picker.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/item_kind.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "net/player/server_data.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace page_kit {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// The page's template instantiated under the page group (hidden, as its template leaves it),
// then shown.
inline engine::Transform* Mount(harness::PageHarness& h, const std::string& shortPath) {
  auto prefab = ScriptHost::ResourcesLoader::LoadPrefab(shortPath);
  if (!prefab) return nullptr;
  engine::Transform* parent = h.ui().uiGroup ? h.ui().uiGroup.get() : h.ui().transform();
  std::string error;
  engine::SceneObject* page = prefab->Instantiate(parent, &error);
  EXPECT_TRUE(page) << error;
  if (!page) return nullptr;
  EXPECT_FALSE(page->shownInTree()) << shortPath << " should start hidden until its owner shows it";
  page->SetShown(true);
  return page->transform();
}

// An item record of the table id, its kind from the item table.
inline ItemPtr Item(int32_t id, int64_t uuid, int64_t count = 1) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->ItemUUID = uuid;
  item->Count = count;
  item->ItemType = ItemKindLookup::GetItemType(id);
  return item;
}

// The item, appended to the bag of the player model.
inline ItemPtr Bag(harness::PageHarness& h, ItemPtr item) {
  h.Role().Package->Items.push_back(item);
  return item;
}
inline ItemPtr Bag(harness::PageHarness& h, int32_t id, int64_t uuid, int64_t count = 1) {
  return Bag(h, Item(id, uuid, count));
}

inline engine::Transform* At(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  EXPECT_TRUE(t) << "no " << path;
  return t;
}

// A click on the node at path, then the frames of the click animation.
inline bool Click(harness::PageHarness& h, engine::Transform* root, std::string_view path) {
  engine::Transform* t = At(root, path);
  if (!t) return false;
  const bool taken = engine::EventRouter::Click(t->sceneObject());
  h.Step(100);
  return taken;
}

inline std::string Text(engine::Transform* root, std::string_view path) {
  engine::Transform* t = At(root, path);
  auto* text = t ? t->sceneObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<no text at " + std::string(path) + ">";
}

inline bool Shown(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  return t && t->sceneObject()->shownInTree();
}

// The item an item slot at path shows, or null when the slot is missing or hidden.
inline ItemPtr SlotItem(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  if (!t || !t->sceneObject()->shownInTree()) return nullptr;
  ItemSlot* slot = t->sceneObject()->GetComponent<ItemSlot>();
  return slot ? slot->thisItem() : nullptr;
}

// The item shown in the first child of a holder, or null when it shows none.
inline ItemPtr FirstChildItem(engine::Transform* holder) {
  if (!holder || holder->childTotal() == 0) return nullptr;
  engine::Transform* first = holder->NthChild(0);
  if (!first->sceneObject()->shownInTree()) return nullptr;
  ItemSlot* slot = first->sceneObject()->GetComponent<ItemSlot>();
  return slot ? slot->thisItem() : nullptr;
}

// The active rows of a list that shows item slots, as the items they show.
inline std::vector<ItemPtr> ListedItems(engine::Transform* content) {
  std::vector<ItemPtr> out;
  if (!content) return out;
  for (engine::Transform* row : content->children())
    if (row->sceneObject()->shownInTree())
      if (ItemSlot* slot = row->sceneObject()->GetComponent<ItemSlot>()) out.push_back(slot->thisItem());
  return out;
}

// The instance ids of items.
inline std::vector<int64_t> Uids(const std::vector<ItemPtr>& items) {
  std::vector<int64_t> out;
  for (const ItemPtr& item : items) out.push_back(item ? item->ItemUUID : -1);
  return out;
}

// The item picker on top: its slots, and what they show.
inline engine::Transform* PickerContent(harness::PageHarness& h) {
  TipsNode* top = h.TopWindow();
  if (!top || top->kind() != TipsNode::Kind::ItemPicker) return nullptr;
  return top->transform()->Find("window/itemList/view/con");
}
inline std::vector<int64_t> PickerUids(harness::PageHarness& h) { return Uids(ListedItems(PickerContent(h))); }

// Picks the item with that instance id in the picker on top and confirms.
inline bool Pick(harness::PageHarness& h, int64_t uuid) {
  engine::Transform* content = PickerContent(h);
  if (!content) return false;
  for (engine::Transform* row : content->children()) {
    if (!row->sceneObject()->shownInTree()) continue;
    ItemSlot* slot = row->sceneObject()->GetComponent<ItemSlot>();
    if (!slot || !slot->thisItem() || slot->thisItem()->ItemUUID != uuid) continue;
    engine::EventRouter::Click(row->sceneObject());
    h.Step(100);
    return h.PressYes();
  }
  return false;
}

}  // namespace page_kit
