/*
 * Builds the item slot widgets and tab bars that several pages place into their own nodes. There
 * are two ways to keep a slot: NamedSlot finds its widget by a fixed child name, while FirstSlot
 * and FirstChildSlot take whatever child comes first. Each makes a widget from the shared template
 * when none is there and reuses it afterwards, so repeated redraws do not pile up widgets. The
 * exported functions accept a null node and then do nothing.
 */
#include "pages/character/page_parts.h"

#include <array>

#include "config/extend_cells.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/host/utils_extend_lookup.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"

namespace PageParts {

namespace {

// A new widget from the shared item-slot template under parent; null (logged) when the template
// or its component is missing.
ItemSlot* MakeSlot(engine::Transform* parent) {
  std::shared_ptr<engine::ObjectTemplate> slotTemplate = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* made = slotTemplate ? slotTemplate->Instantiate(parent) : nullptr;
  ItemSlot* slot = made ? made->GetComponent<ItemSlot>() : nullptr;
  // parent must exist, because the error text reads its path.
  if (!slot) engine::EngineLog::LogError("no item slot could be made under " + parent->sceneObject()->Path());
  return slot;
}

ItemSlot* SlotOf(engine::Transform* node) {
  ItemSlot* slot = node->sceneObject()->GetComponent<ItemSlot>();
  if (!slot) engine::EngineLog::LogError(node->sceneObject()->Path() + " holds no item slot");
  return slot;
}

}  // namespace

bool Drawn(const ItemPtr& item) { return item && item->Count != 0; }

bool Named(const ItemPtr& item) { return Drawn(item) && item->ItemUUID != 0; }

ItemSlot* NamedSlot(engine::Transform* parent) {
  if (!parent) return nullptr;
  // A widget found here comes back as it is: one hidden by HideNamedSlot is still hidden.
  if (engine::Transform* child = parent->Find(kSlotChild)) return SlotOf(child);
  ItemSlot* slot = MakeSlot(parent);
  if (!slot) return nullptr;
  // The name is what the next call's Find looks for; without it each call would add another
  // widget.
  slot->sceneObject()->name = kSlotChild;
  slot->SetSize();
  return slot;
}

void HideNamedSlot(engine::Transform* parent) {
  if (!parent) return;
  if (engine::Transform* child = parent->Find(kSlotChild)) child->sceneObject()->SetShown(false);
}

void HideChildren(engine::Transform* holder) {
  if (!holder) return;
  for (engine::Transform* child : holder->children()) child->sceneObject()->SetShown(false);
}

ItemSlot* FirstChildSlot(engine::Transform* holder) {
  if (!holder) return nullptr;
  // Hiding comes first, because FirstSlot then shows the first child again; the reverse order
  // would leave it hidden.
  HideChildren(holder);
  return FirstSlot(holder);
}

ItemSlot* FirstSlot(engine::Transform* holder) {
  if (!holder) return nullptr;
  if (holder->childTotal() == 0) {
    ItemSlot* slot = MakeSlot(holder);
    if (slot) slot->SetSize();
    return slot;
  }
  engine::Transform* first = holder->NthChild(0);
  first->sceneObject()->SetShown(true);
  return SlotOf(first);
}

void BuildTabs(engine::Transform* bar, const std::vector<Tab>& tabs) {
  if (!bar) return;
  if (bar->childTotal() == 0) {
    engine::EngineLog::LogError(bar->sceneObject()->Path() + ": the tab bar has no row to copy");
    return;
  }
  std::vector<engine::Toggle*> toggles;
  int index = 0;
  for (const Tab& tab : tabs) {
    // The returned index feeds the next call, so each tab gets a row of its own.
    index = UtilsExtend::ReloadViewListWithOldChild(bar, index, [&](engine::Transform* row) {
      if (engine::Transform* label = row->Find("Text"))
        SetText(label->sceneObject()->GetComponent<engine::Text>(), tab.label);
      auto* toggle = row->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        engine::EngineLog::LogError(row->sceneObject()->Path() + ": a tab row without a toggle");
        return;
      }
      // A reused row can still hold the listener of its earlier tab, which would run beside the
      // new one.
      toggle->valueChanged.ClearListeners();
      toggle->valueChanged.AddListener(tab.changed);
      toggles.push_back(toggle);
    });
  }
  if (toggles.empty()) return;
  // Switched on afresh, so that the first tab's action runs even where the row starts on (a live
  // group that may not be all off keeps it on: then the action is run directly).
  engine::Toggle* first = toggles.front();
  first->SetTurnedOnQuietly(false);
  if (first->turnedOn()) {
    if (tabs.front().changed) tabs.front().changed(true);
  } else {
    first->SetTurnedOn(true);
  }
}

std::span<const WornSlot> WornSlots() {
  using LogicSer::EquipIndex;
  // Static storage keeps the returned span valid after the call. The child strings are node names,
  // so their spelling has to match the page's nodes.
  static constexpr std::array<WornSlot, 11> kSlots{{
      {EquipIndex::Weapon, "weapon"},
      {EquipIndex::Cloth, "cloth"},
      {EquipIndex::Belt, "blet"},
      {EquipIndex::Shoes, "shoes"},
      {EquipIndex::HandOne, "hand1"},
      {EquipIndex::HandTwo, "hand2"},
      {EquipIndex::RingOne, "ring1"},
      {EquipIndex::RingTwo, "ring2"},
      {EquipIndex::Medal, "medal"},
      {EquipIndex::NeckLace, "necklace"},
      {EquipIndex::Het, "helmat"},
  }};
  return kSlots;
}

void SetText(engine::Text* text, std::string value) {
  if (text) text->text = std::move(value);
}

}  // namespace PageParts
