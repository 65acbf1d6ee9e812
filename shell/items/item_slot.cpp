/*
 * Fills the widgets of an item icon from an item and its table row, and supplies such icons as
 * rows of a list. The overloads of Show that take an id or a cell text end in the one that takes
 * an item, which resets the slot, checks the item and then fills in text, sprite and frame.
 * Children are bound lazily, so code that touches one goes through get() first and still tests the
 * pointer for null. The stored item outlives the call, because the click handler reads it later.
 */
#include "shell/items/item_slot.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/object_template.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/log.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "tables/items/item.h"

namespace {

template <class T>
engine::Ref<T> Child(engine::Transform* slot, const char* path) {
  engine::Transform* child = slot->Find(path);
  if (!child) {
    engine::EngineLog::LogError("ItemSlot " + slot->sceneObject()->Path() + ": no child \"" + path + "\"");
    return nullptr;
  }
  // A SceneObject is the child itself rather than a component on it, so it can't be fetched
  // through GetComponent.
  if constexpr (std::is_same_v<T, engine::SceneObject>) {
    return child->sceneObject();
  } else {
    T* component = child->sceneObject()->GetComponent<T>();
    if (!component)
      engine::EngineLog::LogError("ItemSlot " + slot->sceneObject()->Path() + ": child \"" + path + "\" has no " +
                              engine::DemangleTypeName(typeid(T)));
    return component;
  }
}

}  // namespace

engine::Color ItemSlot::blackColor() {
  static const engine::Color color = UtilsExtend::HexToColor("505050FF");
  return color;
}

const char* ItemSlot::FrameName(int32_t star) {
  switch (star) {
    case 0: return "bai";
    case 1: return "lu";
    case 2: return "lan";
    case 3: return "hong";
    case 4: return "zi";
    case 5: return "huang";
    default: return nullptr;
  }
}

void ItemSlot::Register() { engine::RegisterComponent<ItemSlot>("ItemSlot"); }

void ItemSlot::get() {
  if (bound_) return;
  // Set before the lookups, so an absent child is searched for and logged just once.
  bound_ = true;
  engine::Transform* t = transform();
  itemImg_ = Child<engine::Image>(t, "item");
  count_ = Child<engine::Text>(t, "count");
  lvUp_ = Child<engine::Text>(t, "lvUp");
  bgImg_ = Child<engine::Image>(t, "bg");
  check_ = Child<engine::SceneObject>(t, "check");
  itemName_ = Child<engine::Text>(t, "name");
  takeMark_ = Child<engine::SceneObject>(t, "takeMark");
  // Show leaves this mark alone, so a reused slot keeps it until SetTakeMark changes it.
  if (takeMark_) takeMark_->SetShown(false);
}

void ItemSlot::SetIconColor(engine::Color c) {
  get();
  if (itemImg_) itemImg_->color = c;
}

void ItemSlot::Hide() { sceneObject()->SetShown(false); }

// Call with index 0 first and then rising by one. With 3 existing children and 5 items, rows 0 to
// 2 are reused and 3 and 4 are made; with 2 items the third child stays hidden from the pass at
// index 0.
ItemSlot* ItemSlot::ListRow(engine::Transform* content, int index) {
  if (!content) return nullptr;
  const int count = index == 0 ? UtilsExtend::CloseAllChild(content, false) : content->childTotal();
  if (index < count) {
    engine::Transform* row = content->NthChild(index);
    row->sceneObject()->SetShown(true);
    ItemSlot* slot = row->GetComponent<ItemSlot>();
    if (!slot) engine::EngineLog::LogError(row->sceneObject()->Path() + " holds no item slot");
    return slot;
  }
  std::shared_ptr<engine::ObjectTemplate> slotTemplate = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* made = slotTemplate ? slotTemplate->Instantiate(content) : nullptr;
  ItemSlot* slot = made ? made->GetComponent<ItemSlot>() : nullptr;
  if (!slot) {
    engine::EngineLog::LogError("no item slot could be made under " + content->sceneObject()->Path());
    return nullptr;
  }
  made->name = "itemSlot";
  return slot;
}

// Returns the slot even when it ends up hidden, so a chained call can't tell failure from the
// result. A null item or zero count leaves the previously stored item in place.
ItemSlot* ItemSlot::Show(std::shared_ptr<LogicSer::Item> item) {
  get();
  SetIconColor(engine::Color::white());
  if (check_) check_->SetShown(false);
  if (lvUp_) lvUp_->text.clear();
  if (itemName_) itemName_->text.clear();

  if (!item || item->Count == 0) {
    Hide();
    Log::Error("item is null");
    return this;
  }
  // Stored before the row lookup; the parameter is empty from here on, so the rest reads through
  // the member.
  thisItem_ = std::move(item);
  const LogicSer::Item& shown = *thisItem_;
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(shown.ItemId);
  if (!row) {
    Hide();
    return this;
  }

  // A reused slot may still be hidden by an earlier Show that failed.
  sceneObject()->SetShown(true);
  if (itemName_) itemName_->text = row->Name;
  if (itemImg_) {
    itemImg_->sprite = ScriptHost::ResourcesLoader::LoadItemImg(row->Id);
    // Must follow the sprite assignment, since the size is taken from the sprite.
    itemImg_->SetNaturalSize();
  }
  if (lvUp_ && shown.ChangeType == LogicSer::ChangeType::Cover) lvUp_->text = kAutoSellLabel;

  if (count_) {
    // Equipment with three entries in SlotIdArray shows three yellow stars. Other items show their
    // number from 2 upwards; a count of 1 leaves the text blank.
    if (Extend::IsEquip(shown)) {
      std::string stars;
      for (size_t i = 0; i < shown.SlotIdArray.size(); ++i) stars += "★";
      count_->text = UtilsExtend::ColorText(stars, "yellow");
    } else {
      count_->text = shown.Count < 2 ? std::string() : UtilsExtend::NumShowChinese(shown.Count);
    }
  }
  flashBg(shown.Star);
  return this;
}

// Fields not set here keep their defaults, including the star that picks the frame. A count of 0
// hides the slot.
ItemSlot* ItemSlot::Show(int32_t itemId, int64_t count) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = itemId;
  item->Count = count;
  item->ItemType = ItemShow::GetItemType(itemId);
  return Show(std::move(item));
}

// "1001#5" shows five of item 1001.
ItemSlot* ItemSlot::Show(std::string_view cell) {
  const auto pair = PlanTable::LenientPair(cell);
  if (!pair) {
    engine::EngineLog::LogError("ItemSlot.Show: \"" + std::string(cell) + "\" is no item cell (id#count)");
    get();
    Hide();
    return this;
  }
  return Show(pair->first, pair->second);
}

ItemSlot* ItemSlot::SetSize(int width, int height) {
  // The casts select the float overload; without them this would call itself.
  return SetSize(static_cast<float>(width), static_cast<float>(height));
}

ItemSlot* ItemSlot::SetSize(float width, float height) {
  if (auto* rect = dynamic_cast<engine::RectNode*>(transform())) rect->rectSize = {width, height};
  return this;
}

// Copies the parent's size at this moment; later changes of the parent aren't followed.
ItemSlot* ItemSlot::SetSize() {
  engine::Transform* parent = transform()->parent();
  auto* parentRect = parent ? dynamic_cast<engine::RectNode*>(parent) : nullptr;
  if (!parentRect) return this;
  engine::Rect r = parentRect->rect();
  return SetSize(r.width, r.height);
}

ItemSlot* ItemSlot::ClickEventOpenDialog() {
  engine::Ref<ItemSlot> self(this);
  Extend::Btn(
      transform(),
      [self] {
        // The item is read at click time, so one registration also serves items shown later.
        if (!self) return;
        extendItemShowCell::OpenDialog(self->thisItem_);
      },
      true);
  return this;
}

ItemSlot* ItemSlot::SetWhite() {
  SetIconColor(engine::Color::white());
  return this;
}

// Call after Show, which turns the icon white again.
ItemSlot* ItemSlot::SetBlack() {
  SetIconColor(blackColor());
  return this;
}

ItemSlot* ItemSlot::SetYellow() {
  SetIconColor(kYellow);
  return this;
}

ItemSlot* ItemSlot::SetCheck(bool on) {
  get();
  if (check_) check_->SetShown(on);
  return this;
}

// Show doesn't undo this, so a reused slot keeps its setting.
ItemSlot* ItemSlot::ShowBg(bool on) {
  get();
  if (bgImg_) bgImg_->SetEnabled(on);
  return this;
}

void ItemSlot::SetTakeMark(bool on) {
  get();
  if (takeMark_) takeMark_->SetShown(on);
}

// Star 3 loads "common_p/itemImg/hong". For a grade without a name, a reused slot keeps the frame
// of its previous item.
void ItemSlot::flashBg(int32_t star) {
  const char* name = FrameName(star);
  if (!name) return;
  get();
  engine::Ref<engine::Image> frame = bgImg_;
  ScriptHost::ResourcesLoader::Load<engine::SpriteAsset>(
      std::string(bgImgRoot) + name, [frame](std::shared_ptr<engine::SpriteAsset> asset) {
        // The callback holds the image rather than the slot, and tests it because it may be gone
        // or never bound.
        if (frame && asset && asset->sprite) frame->sprite = asset->sprite;
      });
}
