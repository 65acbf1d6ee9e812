// What the character page tests share: the page harness with a game connection, the role window
// and the item description window made from their templates as the loading sequence makes them,
// each opening of the item window and of the quantity picker as the player sees it, bag entries,
// taps and frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "shell/items/item_show.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "net/request/error_policy.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/count_page.h"
#include "tests/support/page/page_harness.h"

namespace chartest {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// One opening of the item window as it showed: the items of its cards in order, whether the
// first card carries the worn mark, and the labels of the first card's buttons.
struct ItemWindowSeen {
  std::vector<ItemPtr> cards;
  bool firstWorn = false;
  std::vector<std::string> labels;

  const std::vector<std::string>& Labels() const { return labels; }
};

// A bag entry of the item id, its kind from the item table.
inline ItemPtr Entry(int64_t uuid, int32_t itemId, int64_t count = 1, int32_t star = 0) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemUUID = uuid;
  item->ItemId = itemId;
  item->Count = count;
  item->Star = star;
  item->ItemType = ItemShow::GetItemType(itemId);
  return item;
}

class CharacterTest : public ::testing::Test {
 protected:
  harness::PageHarness h;
  std::vector<ItemWindowSeen> windows;
  // The quantity picker's openings (current, maximum) as it showed them.
  std::vector<std::pair<int64_t, int64_t>> countsAsked;
  engine::SceneObject* itemWindow = nullptr;

  void SetUp() override {
    // The design tables are built first: building them logs its time at error level.
    PlanTable::ConfigManager::GetInstance();
    h.ClearLogs();
    // Refusals as the game connection shows them: the waiting mask closes, no reply handler runs.
    Extend::RegisterErrorMsg(h.Connect(harness::PageHarness::Connection::Game), nullptr);
    h.Step(20);
    auto windowTemplate = ScriptHost::ResourcesLoader::LoadPrefab(ItemShow::kPrefab);
    ASSERT_TRUE(windowTemplate);
    itemWindow = windowTemplate->Instantiate(h.ui().transform());
    ASSERT_TRUE(itemWindow);
    noticeId_ = engine::Notices::Subscribe([this](const engine::Notice& n) {
      if (n.kind == ItemShow::kNoticeKind) SeeItemWindow();
      if (n.kind == CountPage::kNoticeKind && CountPage::instance)
        countsAsked.emplace_back(CountPage::instance->curNum, CountPage::instance->maxNum);
    });
  }
  void TearDown() override { engine::Notices::Unsubscribe(noticeId_); }

  // The window posts one notice per card at the end of the frame it opened in: the first of
  // them records the opening.
  void SeeItemWindow() {
    if (engine::Time::frameCount() == seenFrame_) return;
    seenFrame_ = engine::Time::frameCount();
    ItemWindowSeen seen;
    const std::vector<ItemShowCell*> cards = Cards();
    for (ItemShowCell* card : cards) seen.cards.push_back(card->equip);
    if (!cards.empty()) {
      seen.firstWorn = cards.front()->wearing && cards.front()->wearing->ownShown();
      for (const auto& [label, action] : cards.front()->actionList) seen.labels.push_back(label);
    }
    windows.push_back(std::move(seen));
  }
  // The cards of the item window shown now, in order.
  std::vector<ItemShowCell*> Cards() const {
    std::vector<ItemShowCell*> out;
    if (!itemWindow->shownInTree()) return out;
    for (engine::Transform* card : ItemShow::GetInstance()->content()->children())
      if (card->sceneObject()->shownInTree()) out.push_back(card->GetComponent<ItemShowCell>());
    return out;
  }

  std::vector<ItemPtr>& Bag() { return h.Role().Package->Items; }
  // The newest toast's text, or "" when none was shown.
  std::string LastToast() const {
    const auto texts = h.ToastTexts();
    return texts.empty() ? std::string() : texts.back();
  }
  std::string LastQuestion() const {
    const auto texts = h.Questions();
    return texts.empty() ? std::string() : texts.back();
  }

  // The object template instantiated under the page group, as the loading sequence does.
  engine::SceneObject* Make(const std::string& path) {
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(path);
    if (!tmpl) return nullptr;
    return tmpl->Instantiate(UIManager::instance->uiGroup.get());
  }
  // The role window, created hidden and registered, then shown.
  engine::SceneObject* OpenRoleWindow() {
    engine::SceneObject* window = Make("role/rolePage");
    if (!window) return nullptr;
    UIManager::SetUI(window, UIManager::UIType::RolePage, true);
    UIManager::OpenPanel(UIManager::UIType::RolePage);
    return window;
  }

  static engine::SceneObject* At(engine::SceneObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->sceneObject() : nullptr;
  }
  static engine::Text* TextAt(engine::SceneObject* root, const std::string& path) {
    engine::SceneObject* go = At(root, path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
  }
  static engine::Toggle* ToggleAt(engine::SceneObject* root, const std::string& path) {
    engine::SceneObject* go = At(root, path);
    return go ? go->GetComponent<engine::Toggle>() : nullptr;
  }
  static bool Shown(engine::SceneObject* go) { return go && go->shownInTree(); }
  // The active item slot of a cell (its first child carrying one), or null.
  static ItemSlot* ShownSlot(engine::Transform* cell) {
    for (int i = 0; cell && i < cell->childTotal(); ++i)
      if (auto* slot = cell->NthChild(i)->GetComponent<ItemSlot>())
        return slot->sceneObject()->shownInTree() ? slot : nullptr;
    return nullptr;
  }

  // A tap through the input path, then the frames of the click punch.
  bool Tap(engine::SceneObject* target) {
    const bool taken = target && engine::EventRouter::Click(target);
    h.Step(100);
    return taken;
  }
  bool Tap(engine::SceneObject* root, const std::string& path) { return Tap(At(root, path)); }

  // Taps the labelled button of the first card of the item window shown now (the window
  // closes first).
  bool Press(const std::string& label) {
    const std::vector<ItemShowCell*> cards = Cards();
    if (cards.empty()) return false;
    for (engine::Transform* b : cards.front()->btnGroup->children()) {
      if (!b->sceneObject()->shownInTree()) continue;
      engine::Transform* text = b->Find("val");
      if (text && text->GetComponent<engine::Text>()->text == label) return Tap(b->sceneObject());
    }
    return false;
  }
  // Closes the item window as the player does, by a tap on its dark mask.
  bool CloseItemWindow() { return Tap(itemWindow, "bgMask"); }
  // Confirms the quantity picker shown now with n.
  void Pick(int64_t n) {
    CountPage* picker = CountPage::instance.get();
    ASSERT_TRUE(picker && picker->sceneObject()->shownInTree()) << "no quantity picker was opened";
    picker->curNum = n;
    ASSERT_TRUE(Tap(picker->sceneObject(), "page/btn"));
  }

 private:
  int noticeId_ = 0;
  int seenFrame_ = -1;
};

}  // namespace chartest
