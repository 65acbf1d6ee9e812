// The game login and the post-login loading sequence on the interface manager.
#include "module/game_entry.h"

#include "battle/battle_instance.h"
#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/tween.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"
#include "services/logic_pushes.h"
#include "services/logic_service.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_doors.h"

namespace GameEntry {

namespace {

using LogicSer::MsgId;
using UIType = UIManager::UIType;

void LogError(const std::string& line) { engine::EngineLog::LogError("UIManager: " + line); }

// Sorts the login reply into three cases: a new account opens role creation, a missing reply or
// one without Info returns to the login page, and a role record starts the loading page and the
// chat service.
void OnGameLogin(UIManager& manager, const std::shared_ptr<LogicSer::ResLogin>& res) {
  // Tested before Info, so a new account's reply need not carry a role record.
  if (res && res->IsNewHuman) {
    if (engine::SceneObject* create = UIManager::MakePage("createRole/createRole", manager.transform()))
      create->SetShown(true);
    return;
  }
  if (!res || !res->Info) {
    // Nothing to enter with: back to the login page, on a closed game connection that the next
    // server choice opens again.
    LogError("the game server's login reply holds neither a new account nor a role record");
    if (LogicService* logic = LogicService::GetInstance(); logic && logic->net) logic->net->CloseAll();
    if (engine::SceneObject* page = manager.loadingPage.get()) page->SetShown(false);
    ExtentOfTips::Alert(UIManager::kLoginRefused, nullptr, false);
    if (UIManager::Page(UIType::Login)) UIManager::OpenPanel(UIType::Login);
    return;
  }
  // The role record is stored first, so whatever the loading page starts can already read it.
  ServerData::SetRoleData(res->Info, false);
  manager.StartLoadingPage();
  if (ChatService* chat = ChatService::GetInstance()) chat->StartServer();
}

// Handed to the logic service's EnterGame as a plain function, so it captures nothing and looks
// the service up again when it runs.
void RequestOfflineReward() {
  LogicService* logic = LogicService::GetInstance();
  if (!logic) return;
  logic->EntryRequest<LogicSer::ReqOfflineReward, LogicSer::ResOfflineReward>(
      MsgId::OfflineReward, [](std::shared_ptr<LogicSer::ResOfflineReward> res) {
        if (!res) return;
        const auto items = LogicPushes::KnownItems(res->List, "the offline reward (2060)");
        // The items reach ServerData only through the action given to the window, not when the
        // reply arrives. The action holds its own copy because it may run after this callback has
        // returned.
        TipsManager::GetInstance().ItemShowWindows(items, UIManager::kOfflineLine + UtilsExtend::GetDay(res->Long),
                                                   [items] { ServerData::ReadItemChange(items); }, nullptr);
      });
}

// The completion of the loading sequence, and the offline reward it asks for.
void LoadingCompleted(UIManager& manager) {
  // The world view is made from its template under the interface root, under every page.
  if (BattleInstance* battle = BattleInstance::CreateView()) battle->StartBattle();
  else engine::EngineLog::LogError("UIManager: the battle view could not be made");
  if (LogicService* logic = LogicService::GetInstance()) logic->EnterGame(RequestOfflineReward);
  // Also reached when the battle view could not be made, so that failure does not leave the
  // loading page up.
  if (engine::SceneObject* page = manager.loadingPage.get()) page->SetShown(false);
}

}  // namespace

// ---- game login ----

void EnterGame(UIManager& manager) {
  manager.ShowLoadingPage();
  LogicService* logic = LogicService::GetInstance();
  if (!logic || !logic->net) {
    LogError("no game connection to log in on");
    return;
  }
  // The manager may be gone when the reply comes, so the callback tests a Ref instead of capturing
  // the reference.
  engine::Ref<UIManager> self(&manager);
  logic->LoginToSer([self](std::shared_ptr<LogicSer::ResLogin> res) {
    if (self) OnGameLogin(*self, res);
  });
}

// ---- loading sequence ----

engine::FrameRoutine LoadAllPage(UIManager& manager) {
  manager.ShowLoadingPage();
  if (engine::Image* bar = manager.LoadingBar()) {
    // A tween still running on the bar would overwrite the zero set next.
    engine::Tweens::Kill(bar);
    bar->SetFillPart(0);
  }
  LogicService* logic = LogicService::GetInstance();
  // Leaves before loadingCnt or completLoading is touched.
  if (!logic || !logic->net) {
    LogError("no game connection: the loading sequence cannot ask for its data");
    co_return;
  }
  engine::Ref<UIManager> self(&manager);

  // Each request is counted before it is sent, so its step is already in the count whenever the
  // reply is handled. A first run adds 3 plus kPageSteps, a repeat run only 3.
  ++manager.loadingCnt;
  logic->EntryRequest<LogicSer::ReqGetStorageData, LogicSer::ResGetStorageData>(
      MsgId::GetStorageData, [self](std::shared_ptr<LogicSer::ResGetStorageData> res) {
        // A null reply keeps the old storage data but still completes its step.
        if (res) ServerData::SetStorageData(LogicPushes::KnownItems(res->List, "the storage reply (2016)"));
        if (self) self->CompleteOneLoading();
      });
  ++manager.loadingCnt;
  logic->EntryRequest<LogicSer::ReqEquipCollectionInfo, LogicSer::ResEquipCollectionInfo>(
      MsgId::EquipCollectionInfo, [self](std::shared_ptr<LogicSer::ResEquipCollectionInfo> res) {
        // Assigned even when null, so a failed reply replaces an earlier good one.
        ServerData::ResEquipCollectionInfo = res;
        if (self) self->CompleteOneLoading();
      });
  ++manager.loadingCnt;
  logic->EntryRequest<LogicSer::ReqMailList, LogicSer::ResMailList>(
      MsgId::MailList, [self](std::shared_ptr<LogicSer::ResMailList> res) {
        // Cleared before the null test: a repeat run does not double the mails, and a failed reply
        // leaves the box empty.
        ServerData::mailBox.clear();
        if (res) {
          for (const auto& mail : res->MailList)
            if (mail) ServerData::mailBox.push_back(mail);
        }
        if (!self) return;
        self->FlashMailRedDot();
        self->CompleteOneLoading();
      });
  // Set before the early exit below, so a repeat run has its completion too.
  manager.completLoading = [self] {
    if (self) LoadingCompleted(*self);
  };
  if (manager.lastLoad) co_return;  // tables and pages are made once; this run waits for the replies alone

  // First run: the tables before the first page, then one frame of pages at a time.
  PlanTable::ConfigManager::GetInstance();
  // Set before the first suspension, so a run started while pages are still being made does not
  // make them again.
  manager.lastLoad = true;
  // Added in one go, so replies arriving between frames find the steps of the unmade pages already
  // counted.
  manager.loadingCnt += UIManager::kPageSteps;
  UIManager::MakePage("item/itemShow", manager.transform());
  manager.CompleteOneLoading();
  co_await engine::NextFrame{};

  manager.MakeMainPage("battle/battlePage", UIType::BattlePage, false);
  co_await engine::NextFrame{};
  manager.MakeMainPage("map/mapPage", UIType::MapPage, true);
  co_await engine::NextFrame{};
  manager.MakeMainPage("role/rolePage", UIType::RolePage, true);
  co_await engine::NextFrame{};
  manager.MakeMainPage("gamePlay/GamePlay", UIType::GamePlay, true);
  co_await engine::NextFrame{};

  if (engine::SceneObject* page = UIManager::MakePage("gamePlay/Rank", manager.transform()))
    UIManager::SetUI(page, UIType::RankPage, true);
  if (engine::SceneObject* page = UIManager::MakePage("chat/chat", manager.transform()))
    UIManager::SetUI(page, UIType::ChatPage, true);
  // Rank and chat share this one step, which completes even if either page could not be made.
  manager.CompleteOneLoading();
}

// Needed before the manager's doors are used, as they lead here only once set.
void Wire() {
  UIDoors::enterGame.Set([](UIManager& manager) { EnterGame(manager); });
  UIDoors::loadAllPage.Set([](UIManager& manager) { return LoadAllPage(manager); });
}

}  // namespace GameEntry
