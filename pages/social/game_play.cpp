/*
 * Builds the hub: a hidden content frame holding the sub-pages, a row of system buttons and a grid
 * of function buttons. Most buttons end in OpenPage, which finds a sub-page by name under the
 * frame, titles it and shows both; the close button hides the two again. MakeSubPages runs before
 * the buttons are bound and names each page after its asset, so the node names in the button
 * tables must match those names. Unlock gates are asked at the click, and two mail events keep the
 * mail dot current until teardown.
 */
#include "pages/social/game_play.h"

#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "services/login_service.h"
#include "protocol/logic/account.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/hu_resources.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset.h"
#include "shell/host/asset_package.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using SystemType = UIManager::SystemType;

// One function button: its label, its gate (none: always open), whether it is hidden while
// locked, and the sub-page it opens with its title.
struct HubButton {
  const char* label;
  bool gated;
  // Read only when gated is true; the ungated rows carry MailSys merely to fill the field.
  SystemType gate;
  // Handed to the gate as lockDisable, and it also decides in BindGrid whether the click asks the
  // gate.
  bool hiddenWhileLocked;
  const char* node;
  const char* title;
};

// The order here is the order of the buttons in the grid. The size has to follow the entries: too
// many fail to compile, while too few leave zeroed rows with null label and node pointers.
constexpr std::array<HubButton, 13> kGrid{{
    {"开服福利", false, SystemType::MailSys, false, "rewardPage", "开服福利"},
    {"游戏成就", true, SystemType::Achievement, false, "achieve", "游戏成就"},
    {"怪物图鉴", false, SystemType::MailSys, false, "tujian", "怪物图鉴"},
    {"装备收集", true, SystemType::EquipCollection, false, "equipCollection", "装备收集"},
    {"游戏任务", true, SystemType::Task, true, "taskPage", "游戏任务"},
    {"幸运开箱", true, SystemType::GoldPick, false, "newLottery", "幸运开箱"},
    {"沙巴行会", true, SystemType::Guild, false, "guild", "沙巴行会"},
    {"装备强化", true, SystemType::EquipCombine, false, "equipPage", "装备强化"},
    {"世界BOSS", false, SystemType::MailSys, false, "WorldBoss", "世界BOSS"},
    {"镇魔妖塔", false, SystemType::MailSys, false, "ZhenMoTa", "镇魔妖塔"},
    {"无尽之地", false, SystemType::MailSys, false, "EndlessTower", "无尽之地"},
    {"激情挖矿", true, SystemType::DigMine, false, "biqiKuangQu", "激情挖矿"},
    {"交易市场", true, SystemType::ShopArea, false, "transaction", "交易市场"},
}};

// The gate of a node: the interface manager's unlock check, or always open without a manager.
std::function<bool()> Gate(engine::Transform* node, SystemType type, bool lockDisable) {
  UIManager* manager = UIManager::instance.get();
  if (!manager) {
    engine::EngineLog::LogError("GamePlay: no interface manager for the unlock gates");
    return [] { return true; };
  }
  return manager->CheckUnlockSystem(node, type, lockDisable);
}

}  // namespace

void GamePlay::OnWake() {
  // 1. The content frame (hidden until a sub-page opens), its sub-pages and its close button.
  engine::Transform* frame = Utils::Find<engine::Transform>(transform(), "pageBg/pageContent");
  pageNode = frame;
  if (frame) {
    // The frame is hidden before the sub-pages are made, because a page instantiated under a
    // visible frame would wake at once.
    frame->sceneObject()->SetShown(false);
    if (engine::Transform* content = Utils::Find<engine::Transform>(frame, "Content")) MakeSubPages(content);
    if (engine::Transform* close = Utils::Find<engine::Transform>(frame, "Close")) {
      engine::Ref<GamePlay> self(this);
      Extend::Btn(
          close,
          [self] {
            if (!self) return;
            // Frame and sub-page are both hidden, so the next page opened does not appear together
            // with the old one. Before any page has been opened childNode is null and is skipped.
            if (engine::Transform* f = self->pageNode.get()) f->sceneObject()->SetShown(false);
            if (engine::Transform* c = self->childNode.get()) c->sceneObject()->SetShown(false);
          },
          true);
    }
  }
  // 2. and 3. The system row with the mail dot; 4. the function grid.
  BindSystemRow();
  BindGrid();
}

void GamePlay::OnTeardown() {
  // Removal passes the same owner and name as the Add calls in BindSystemRow, with no callback, so
  // a change of the listener's name has to be made in both places.
  EventManager::Remove(EventManager::EType::NewMail_Received, EventListener(this, "hub mail dot", nullptr));
  EventManager::Remove(EventManager::EType::Mail_StateChanged, EventListener(this, "hub mail dot", nullptr));
}

void GamePlay::MakeSubPages(engine::Transform* content) {
  // Every child starts hidden; the frame is hidden too, so nothing made here wakes before it is
  // first opened.
  for (engine::Transform* child : content->children()) child->sceneObject()->SetShown(false);
  const std::string prefix = std::string(ScriptHost::ResourcesLoader::kPrefabRoot) + std::string(kContentFolder);
  engine::AssetPackagePtr package = ScriptHost::HUResources::ParsePath(prefix);
  if (!package) return;  // logged by the registry
  for (const std::string& full : package->AssetNames()) {
    if (full.rfind(prefix, 0) != 0) continue;
    // What follows the prefix is the page name. The slash test below relies on the prefix ending
    // in a slash: a remainder "Rank" is taken, while "Rank/Row" is skipped.
    const std::string name = full.substr(prefix.size());
    // Templates in folders below belong to the sub-pages themselves (their rows and parts).
    if (name.empty() || name.find('/') != std::string::npos) continue;
    if (content->Find(name)) continue;  // the hub's own template holds this sub-page
    auto tmpl = ScriptHost::HUResources::Load<engine::TemplateAsset>(full);
    if (!tmpl || !tmpl->objectTemplate) continue;  // not a template
    engine::SceneObject* page = tmpl->objectTemplate->Instantiate(content);
    if (!page) continue;  // logged by the template
    // OpenPage looks pages up as "Content/" plus the name, so the copy must carry the plain asset
    // name, whatever name the template gave it.
    page->name = name;
    page->SetShown(false);
  }
}

void GamePlay::OpenPage(const std::string& pageName, const std::string& titleName) {
  engine::Transform* frame = pageNode.get();
  if (!frame) {
    engine::EngineLog::LogError("GamePlay: no content frame to open " + pageName + " in");
    return;
  }
  engine::Transform* child = Utils::Find<engine::Transform>(frame, "Content/" + pageName);
  if (!child) return;  // logged by the lookup
  // Remembered for the close button, which has to hide this page along with the frame.
  childNode = child;
  if (auto* title = Utils::Find<engine::Text>(frame, "Page/PageTitle")) title->text = titleName;
  // The frame is switched on last, so it appears with the title and the page already in place.
  child->sceneObject()->SetShown(true);
  frame->sceneObject()->SetShown(true);
  // The frame is what the player sees: the title over the page, its close button.
  if (child->sceneObject()->shownInTree()) UIManager::PostPageShown(frame->sceneObject());
}

void GamePlay::BindSystemRow() {
  engine::Transform* row = Utils::Find<engine::Transform>(transform(), "pageBg/btnGroupSys");
  if (!row) return;
  engine::Ref<GamePlay> self(this);
  // A button that opens a sub-page, behind a gate when given.
  auto bindOpen = [&](const char* name, bool gated, SystemType gate, const char* node, const char* title) {
    engine::Transform* btn = Utils::Find<engine::Transform>(row, name);
    if (!btn) return btn;
    // An ungated button gets an empty function, which the click handler below takes as open.
    std::function<bool()> guard = gated ? Gate(btn, gate, false) : std::function<bool()>();
    // node and title are captured as bare pointers, which works because the callers pass string
    // literals that live as long as the program.
    Extend::Btn(
        btn,
        [self, guard, node, title] {
          if (guard && !guard()) return;
          if (self) self->OpenPage(node, title);
        },
        true);
    return btn;
  };

  // Kept for the mail dot. If the row has no such button this is null, and FlashMailDot and the
  // new-mail listener do nothing.
  mailBtn_ = bindOpen("Mail", true, SystemType::MailSys, "MailBoxPage", "邮箱");
  if (engine::Transform* bulletin = Utils::Find<engine::Transform>(row, "Bulletin")) {
    // The bulletin text is read at the click, so the alert shows its current value, not the one at
    // creation.
    Extend::Btn(
        bulletin, [] { ExtentOfTips::Alert(LoginService::bulletin, nullptr); }, true);
  }
  bindOpen("Option", false, SystemType::MailSys, "Option", "游戏设置");
  bindOpen("Fashion", true, SystemType::FashionStyle, "FashionPage", "人物时装");
  if (engine::Transform* voice = Utils::Find<engine::Transform>(row, "WorldVoice")) {
    std::function<bool()> guard = Gate(voice, SystemType::WorldTalk, false);
    Extend::Btn(
        voice,
        [self, guard] {
          if (!guard() || !self) return;
          self->WorldVoice();
        },
        true);
  }
  bindOpen("Rank", true, SystemType::RankPage, "Rank", "游戏排行");

  // 3. The mail dot: at creation, on a new mail, and on every change of a mail's state.
  FlashMailDot();
  EventManager::Add(EventManager::EType::NewMail_Received, EventListener(this, "hub mail dot", [self] {
                      if (!self) return;
                      // A new mail is reason enough for the dot, so it is set without asking the
                      // player model. A state change may also clear it and therefore goes through
                      // FlashMailDot.
                      if (engine::Transform* mail = self->mailBtn_.get()) Extend::SetOnRedDot(mail);
                    }));
  EventManager::Add(EventManager::EType::Mail_StateChanged, EventListener(this, "hub mail dot", [self] {
                      if (self) self->FlashMailDot();
                    }));
}

void GamePlay::FlashMailDot() {
  engine::Transform* mail = mailBtn_.get();
  if (!mail) return;
  if (ServerData::HaveNotTakeMail()) Extend::SetOnRedDot(mail);
  else Extend::SetRedDotOff(mail);
}

void GamePlay::BindGrid() {
  engine::Transform* grid = Utils::Find<engine::Transform>(transform(), "pageBg/btnGroup");
  if (!grid) return;
  if (grid->childTotal() == 0) {
    engine::EngineLog::LogError("GamePlay: the function grid has no button to copy");
    return;
  }
  engine::Ref<GamePlay> self(this);
  for (size_t i = 0; i < kGrid.size(); ++i) {
    const HubButton& b = kGrid[i];
    engine::Transform* btn = nullptr;
    // Existing children are used first, then child 0 is copied. Each copy joins the grid and
    // raises childTotal by one together with i, so the test stays right: with 5 children, rows 0
    // to 4 reuse them and rows 5 to 12 are copies.
    if (static_cast<int>(i) < grid->childTotal()) {
      btn = grid->children()[i];
    } else {
      engine::SceneObject* copy = engine::Instantiate(grid->children()[0]->sceneObject(), grid);
      btn = copy->transform();
    }
    // The button is shown before Gate is called, because the gate may hide a locked button and
    // showing it afterwards would undo that.
    btn->sceneObject()->SetShown(true);
    if (auto* label = Utils::Find<engine::Text>(btn, "Text")) label->text = b.label;
    std::function<bool()> guard;
    if (b.gated) {
      // Gate is called even for a button whose guard is dropped next, since handing it the node is
      // what ties the button's visibility to the unlock state.
      guard = Gate(btn, b.gate, b.hiddenWhileLocked);
      // A button hidden while locked cannot be pressed then: it opens without asking.
      if (b.hiddenWhileLocked) guard = nullptr;
    }
    Extend::Btn(
        btn,
        [self, guard, node = b.node, title = b.title] {
          if (guard && !guard()) return;
          if (self) self->OpenPage(node, title);
        },
        true);
  }
}

void GamePlay::WorldVoice() {
  TipsManager::GetInstance().InputWindows(
      kVoiceNotice, kVoicePlaceholder,
      [](const std::string& line) {
        if (line.empty()) return false;
        // The length counts UTF-16 units, not bytes or visible characters: a common Chinese
        // character counts 1 although it takes 3 bytes in UTF-8, and an emoji outside the basic
        // plane counts 2.
        if (engine::TextInput::Utf16Length(line) > kVoiceMaxLength) {
          ExtentOfTips::Fly(kVoiceTooLong);
          return false;
        }
        SocketTcp* net = LogicService::GameNet("GamePlay: the world voice");
        if (!net) return false;
        net->SendAndListen<LogicSer::ReqSendGameLineNotice, LogicSer::ResSendGameLineNotice>(
            LogicSer::MsgId::SendGameLineNotice, [line](LogicSer::ReqSendGameLineNotice& req) { req.Line = line; },
            [](std::shared_ptr<LogicSer::ResSendGameLineNotice>) { ExtentOfTips::Fly(kVoiceSent); }, false);
        // True means the line was handed to the connection, not that the server has answered; the
        // kVoiceSent tip waits for the reply. Each rejected case above returns false instead.
        return true;
      },
      nullptr);
}
