// What the hero page tests share: the role window with its hero tab shown and the item window,
// the role's hero records, bag entries, and readers of what the page shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "shell/items/item_show.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pages/character/hero_page.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tests/pages_heroes/role_tab_fixture.h"

namespace herotest {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// A bag entry of the item id, its kind from the item table.
inline ItemPtr Entry(int64_t uuid, int32_t itemId, int64_t count = 1) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemUUID = uuid;
  item->ItemId = itemId;
  item->Count = count;
  item->ItemType = ItemShow::GetItemType(itemId);
  return item;
}

class HeroTest : public roletab::RoleTabTest {
 protected:
  engine::SceneObject* window = nullptr;  // the item window

  void SetUp() override {
    RoleTabTest::SetUp();
    HeroPage::heroId = 1;
    auto itemWindow = ScriptHost::ResourcesLoader::LoadPrefab(ItemShow::kPrefab);
    ASSERT_TRUE(itemWindow);
    window = itemWindow->Instantiate(h.ui().transform());
    ASSERT_TRUE(window);
  }
  void TearDown() override { HeroPage::heroId = 1; }

  std::vector<ItemPtr>& Bag() { return h.Role().Package->Items; }
  // A hero record of the role, as the server sent it.
  std::shared_ptr<LogicSer::HeroData> Hero(int32_t uid, int32_t level = 0, int64_t exp = 0, int32_t rate = 25) {
    auto hero = std::make_shared<LogicSer::HeroData>();
    hero->Uid = uid;
    hero->Level = level;
    hero->Exp = exp;
    for (int32_t k = 1; k <= 5; ++k) hero->RateMap.Set(k, rate);
    h.Role().HeroList.Set(uid, hero);
    return hero;
  }

  // The role window with its hero tab shown.
  HeroPage* Open() {
    engine::SceneObject* shown = OpenTab(HeroPage::kNode, "heroPage");
    return shown ? shown->GetComponent<HeroPage>() : nullptr;
  }
  void Reshow() {
    page->SetShown(false);
    page->SetShown(true);
    h.Step(20);
  }

  std::string TextAt(const std::string& path) const {
    engine::SceneObject* go = At(path);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<missing " + path + ">";
  }
  // The shown rows of a line list.
  std::vector<std::string> Lines(const std::string& path) const {
    std::vector<std::string> out;
    engine::SceneObject* list = At(path);
    if (!list) return out;
    for (engine::Transform* row : list->transform()->children())
      if (row->sceneObject()->shownInTree()) out.push_back(row->sceneObject()->GetComponent<engine::Text>()->text);
    return out;
  }
  std::vector<std::string> AttributeLines() const { return Lines("heroAttributeNode/attribute/Content"); }
  float ExpFill() const { return At("heroAttributeNode/bar/val")->GetComponent<engine::Image>()->fillPart(); }

  // The bag grid.
  InfinityScrollView* Grid() const { return At("Package")->GetComponent<InfinityScrollView>(); }
  // The item slot of bag cell k (row k / 7, cell k % 7), or null when the cell shows none.
  ItemSlot* Cell(int k) const {
    engine::SceneObject* row = At("Package/Viewport/Content/item_" + std::to_string(k / 7));
    if (!row) return nullptr;
    engine::Transform* cell = row->transform()->NthChild(k % 7);
    if (!cell || !cell->sceneObject()->shownInTree() || cell->childTotal() == 0) return nullptr;
    auto* slot = cell->NthChild(0)->GetComponent<ItemSlot>();
    return slot && slot->sceneObject()->shownInTree() ? slot : nullptr;
  }
  std::vector<int32_t> ListedIds(int upTo = 14) const {
    std::vector<int32_t> out;
    for (int k = 0; k < upTo; ++k)
      if (ItemSlot* s = Cell(k)) out.push_back(s->thisItem()->ItemId);
    return out;
  }
  void Tab(int k) { Tap(At("Package/btnList/tab" + std::to_string(k))); }
  void ShowHero(int n) { Tap(At("heroList/hero" + std::to_string(n))); }


  // The item window's cards shown now.
  std::vector<ItemShowCell*> Cards() const {
    std::vector<ItemShowCell*> out;
    if (!window->shownInTree()) return out;
    for (engine::Transform* card : ItemShow::GetInstance()->content()->children())
      if (card->sceneObject()->shownInTree()) out.push_back(card->GetComponent<ItemShowCell>());
    return out;
  }
  std::vector<std::string> Buttons() const {
    std::vector<std::string> out;
    auto cards = Cards();
    if (cards.empty()) return out;
    for (engine::Transform* b : cards.front()->transform()->Find("btnGroup")->children())
      if (b->sceneObject()->shownInTree()) out.push_back(b->Find("val")->GetComponent<engine::Text>()->text);
    return out;
  }
  // Presses the labelled button of the first card.
  bool Press(const std::string& label) {
    auto cards = Cards();
    if (cards.empty()) return false;
    for (engine::Transform* b : cards.front()->transform()->Find("btnGroup")->children())
      if (b->sceneObject()->shownInTree() && b->Find("val")->GetComponent<engine::Text>()->text == label)
        return Tap(b->sceneObject());
    return false;
  }
};

}  // namespace herotest
