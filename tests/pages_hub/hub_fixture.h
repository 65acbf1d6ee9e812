// The hub made as the loading sequence makes it (under the page group, registered as the page of
// type GamePlay), the process-wide settings put back after each test, and short ways to press
// a control and to read what a node shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/item_kind.h"
#include "engine/core/scene_object.h"
#include "engine/core/event_router.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "net/request/error_policy.h"
#include "services/login_service.h"
#include "pages/social/game_play.h"
#include "pages/social/option_page.h"
#include "protocol/logic/msg_id.h"
#include "net/player/server_data.h"
#include "shell/assets/resources_loader.h"
#include "hud/top_ui.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace hubtest {

inline constexpr std::string_view kHub = "Canvas/ROOT/uiGroup/GamePlay";

// The settings statics as a fresh process has them.
struct SavedSettings {
  bool skill = OptionPage::skillEffect, drop = OptionPage::dropEffect, dmg = OptionPage::dmgTextEffect,
       dropText = OptionPage::dropTextEffect, quality = OptionPage::qualitySet;
  int32_t speedUp = OptionPage::battleSpeedUpTime;
  float hp = OptionPage::hpAutoVal, mp = OptionPage::mpAutoVal;
  void Restore() const {
    OptionPage::skillEffect = skill;
    OptionPage::dropEffect = drop;
    OptionPage::dmgTextEffect = dmg;
    OptionPage::dropTextEffect = dropText;
    OptionPage::qualitySet = quality;
    OptionPage::battleSpeedUpTime = speedUp;
    OptionPage::hpAutoVal = hp;
    OptionPage::mpAutoVal = mp;
  }
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_.Restore();
    game = h.Connect(Protocol::Connection::Game);
    Extend::RegisterErrorMsg(game, nullptr);  // refusals as the game connection shows them
    h.Step(20);
  }
  void TearDown() override {
    defaults_.Restore();
    LoginService::bulletin.clear();
  }

  // Makes the hub for a role of the level.
  GamePlay* MakeHub(int level = 1) {
    h.Role().Level = level;
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab("gamePlay/GamePlay");
    EXPECT_NE(tmpl, nullptr);
    engine::SceneObject* page = tmpl ? tmpl->Instantiate(UIManager::instance->uiGroup.get()) : nullptr;
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    UIManager::SetUI(page, UIManager::UIType::GamePlay, false);
    return page->GetComponent<GamePlay>();
  }

  std::string Hub(std::string_view rest) const { return std::string(kHub) + "/" + std::string(rest); }
  std::string Sub(std::string_view page, std::string_view rest = {}) const {
    std::string p = Hub("pageBg/pageContent/Content/") + std::string(page);
    if (!rest.empty()) p += "/" + std::string(rest);
    return p;
  }
  // Clicks the active object and lets the click animation and its action run.
  bool Press(const std::string& path) {
    const bool ok = h.Click(path);
    h.Step(100);
    return ok;
  }
  // The same for an object reached directly: rows made from one template share their name, so
  // a path would reach the first of them.
  bool Press(engine::Transform* target) {
    const bool ok = target && engine::EventRouter::Click(target->sceneObject());
    h.Step(100);
    return ok;
  }
  std::string LastToast() const {
    const auto texts = h.ToastTexts();
    return texts.empty() ? "<no toast>" : texts.back();
  }
  std::string LastQuestion() const {
    const auto texts = h.Questions();
    return texts.empty() ? "<no question>" : texts.back();
  }
  std::string LastAlert() const {
    const auto texts = h.Alerts();
    return texts.empty() ? "<no alert>" : texts.back();
  }
  bool Shown(const std::string& path) const { return h.FindActive(path) != nullptr; }
  engine::SceneObject* At(const std::string& path) const { return h.Find(path); }
  std::string TextAt(const std::string& path) const {
    engine::SceneObject* go = h.Find(path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  bool RedDot(const std::string& path) const {
    engine::SceneObject* go = h.Find(path);
    engine::Transform* dot = go ? go->transform()->Find(Extend::redDotName) : nullptr;
    return dot && dot->sceneObject()->ownShown();
  }
  bool Locked(const std::string& path) const {
    engine::SceneObject* go = h.Find(path);
    engine::Transform* mark = go ? go->transform()->Find(Extend::lockofParentName) : nullptr;
    return mark && mark->sceneObject()->ownShown();
  }
  // A top-bar notice of a role of that name; the bar's first one names its buttons, so that a
  // console made before can press them.
  void PostTopBar(const std::string& name) {
    h.Role().Name = name;
    TopUI::instance->FlashTopStateBar();
    h.Step(20);
  }

  // Opens a sub-page from the hub's system row (its gate must be open).
  void OpenFromSystemRow(std::string_view button) { ASSERT_TRUE(Press(Hub("pageBg/btnGroupSys/") + std::string(button))); }

  // Opens a sub-page through the function-grid button of that label (its gate must be open).
  void OpenGrid(const std::string& label) {
    engine::SceneObject* grid = h.Find(Hub("pageBg/btnGroup"));
    ASSERT_NE(grid, nullptr);
    for (engine::Transform* btn : grid->transform()->children()) {
      engine::Transform* t = btn->Find("Text");
      auto* text = t ? t->sceneObject()->GetComponent<engine::Text>() : nullptr;
      if (text && text->text == label) {
        // The grid's buttons share one name, so the click goes to the object, not to a path.
        ASSERT_TRUE(engine::EventRouter::Click(btn->sceneObject()));
        h.Step(100);
        return;
      }
    }
    FAIL() << "no grid button " << label;
  }

  // The shown children of a list object, in order (none for a missing list).
  static std::vector<engine::Transform*> ShownChildren(const engine::SceneObject* list) {
    std::vector<engine::Transform*> out;
    if (!list) return out;
    for (engine::Transform* row : list->transform()->children())
      if (row->sceneObject()->ownShown()) out.push_back(row);
    return out;
  }
  std::vector<engine::Transform*> ShownChildren(const std::string& path) const { return ShownChildren(h.Find(path)); }
  // The text of a row's child, or a marker naming the child when it has none.
  static std::string TextOf(engine::Transform* row, const char* child) {
    engine::Transform* t = row ? row->Find(child) : nullptr;
    auto* text = t ? t->sceneObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string("<no text ") + child + ">";
  }

  // A gold entry of an item-change list.
  static std::shared_ptr<LogicSer::Item> Gold(int64_t n) {
    auto item = std::make_shared<LogicSer::Item>();
    item->ItemId = ServerData::gameCoinId;
    item->Count = n;
    item->ItemType = ItemKindLookup::GetItemType(ServerData::gameCoinId);
    item->ChangeType = LogicSer::ChangeType::Add;
    return item;
  }
  // The shown item slots of a list: id#count each.
  std::vector<std::string> Slots(const std::string& path) const {
    std::vector<std::string> out;
    engine::SceneObject* list = h.Find(path);
    if (!list) return {"<no list at " + path + ">"};
    for (engine::Transform* row : list->transform()->children()) {
      if (!row->sceneObject()->ownShown()) continue;
      auto* slot = row->sceneObject()->GetComponent<ItemSlot>();
      if (slot && slot->thisItem())
        out.push_back(std::to_string(slot->thisItem()->ItemId) + "#" + std::to_string(slot->thisItem()->Count));
    }
    return out;
  }
  std::vector<std::string> WindowTexts(TipsNode::Kind kind) const {
    std::vector<std::string> out;
    for (const auto& w : h.WindowsSeen())
      if (w.kind == kind) out.push_back(w.text);
    return out;
  }

  harness::PageHarness h;
  std::shared_ptr<SocketTcp> game;

 private:
  SavedSettings defaults_{true, true, true, true, true, 0, 0, 0};
};

}  // namespace hubtest
