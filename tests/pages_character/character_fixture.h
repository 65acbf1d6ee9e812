// What the character page tests share: the page harness with a game connection, the role window
// made from its template as the loading sequence makes it, the item window and the quantity
// picker answered by the test, bag entries, taps and frames.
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
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "pages/character/item_window_door.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace chartest {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// One opening of the item window as the page asked for it.
struct ItemWindow {
  std::vector<ItemPtr> cards;
  bool firstWorn = false;
  std::vector<ItemWindowButton> buttons;

  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const auto& b : buttons) out.push_back(b.label);
    return out;
  }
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
  std::vector<ItemWindow> windows;
  // The quantity picker's openings (current, maximum) and the last pick action.
  std::vector<std::pair<int64_t, int64_t>> countsAsked;
  std::function<void(int64_t)> countPick;

  void SetUp() override {
    // The design tables are built first: building them logs its time at error level.
    PlanTable::ConfigManager::GetInstance();
    h.ClearLogs();
    h.Connect(harness::PageHarness::Connection::Game);
    h.Step(20);
    ItemWindowDoors::openItemWindow.Set([this](const std::vector<ItemPtr>& cards, bool firstWorn,
                                             const std::vector<ItemWindowButton>& buttons) {
      windows.push_back({cards, firstWorn, buttons});
    });
    ItemWindowDoors::openCountPage.Set([this](std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal) {
      countsAsked.emplace_back(cur, maxVal);
      countPick = std::move(pick);
    });
  }
  void TearDown() override {
    ItemWindowDoors::openItemWindow.Unset();
    ItemWindowDoors::openCountPage.Unset();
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
  engine::GameObject* Make(const std::string& path) {
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(path);
    if (!tmpl) return nullptr;
    return tmpl->Instantiate(UIManager::instance->uiGroup.get());
  }
  // The role window, created hidden and registered, then shown.
  engine::GameObject* OpenRoleWindow() {
    engine::GameObject* window = Make("role/rolePage");
    if (!window) return nullptr;
    UIManager::SetUI(window, UIManager::UIType::RolePage, true);
    UIManager::OpenPanel(UIManager::UIType::RolePage);
    return window;
  }

  static engine::GameObject* At(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static engine::Text* TextAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = At(root, path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
  }
  static engine::Toggle* ToggleAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = At(root, path);
    return go ? go->GetComponent<engine::Toggle>() : nullptr;
  }
  static bool Shown(engine::GameObject* go) { return go && go->shownInTree(); }
  // The active item slot of a cell (its first child carrying one), or null.
  static ItemSlot* ShownSlot(engine::Transform* cell) {
    for (int i = 0; cell && i < cell->childCount(); ++i)
      if (auto* slot = cell->GetChild(i)->GetComponent<ItemSlot>())
        return slot->gameObject()->shownInTree() ? slot : nullptr;
    return nullptr;
  }

  // A tap through the input path, then the frames of the click punch.
  bool Tap(engine::GameObject* target) {
    const bool taken = target && engine::EventRouter::Click(target);
    h.Step(100);
    return taken;
  }
  bool Tap(engine::GameObject* root, const std::string& path) { return Tap(At(root, path)); }

  // Presses the labelled button of the last item window (the window closes first).
  bool Press(const std::string& label) {
    if (windows.empty()) return false;
    for (const auto& b : windows.back().buttons) {
      if (b.label != label) continue;
      const auto action = b.action;
      if (action) action();
      h.Step(20);
      return true;
    }
    return false;
  }
  // Confirms the quantity picker with n.
  void Pick(int64_t n) {
    ASSERT_TRUE(countPick) << "no quantity picker was opened";
    auto pick = countPick;
    countPick = nullptr;
    pick(n);
    h.Step(20);
  }
};

}  // namespace chartest
