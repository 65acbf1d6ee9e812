// The interface manager's game login and post-login loading sequence.
#include "battle/battle_instance.h"
#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/game_object.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "net/services/chat_service.h"
#include "net/services/logic_pushes.h"
#include "net/services/logic_service.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using LogicSer::MsgId;

constexpr float kBarSeconds = 0.2f;

void LogError(const std::string& line) { engine::EngineLog::LogError("UIManager: " + line); }

}  // namespace

engine::GameObject* UIManager::MakePage(const std::string& path, engine::Transform* parent) {
  std::shared_ptr<engine::ObjectTemplate> prefab = ScriptHost::ResourcesLoader::LoadPrefab(path);
  engine::GameObject* page = prefab ? prefab->Instantiate(parent) : nullptr;
  if (!page) LogError("the page \"" + path + "\" could not be made; it is left out");
  return page;
}

void UIManager::MakeMainPage(const char* path, UIType type, bool hidden) {
  if (engine::Transform* group = uiGroup.get()) {
    if (engine::GameObject* page = MakePage(path, group)) SetUI(page, type, hidden);
  }
  BindBottomBar(type);
  CompleteOneLoading();
}

engine::Image* UIManager::LoadingBar() const {
  engine::GameObject* page = loadingPage.get();
  engine::Transform* bar = page ? page->transform()->Find("bar/val") : nullptr;
  return bar ? bar->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void UIManager::ShowLoadingPage() {
  engine::GameObject* page = loadingPage.get();
  if (!page) {
    LogError("there is no loading page");
    return;
  }
  const bool shown = page->ownActive();
  page->SetActive(true);
  page->transform()->MoveToLast();
  if (!shown) engine::Notices::Post(engine::Notices::kLoading, kLoadingLine);
}

// ---- game login ----

void UIManager::EnterGame() {
  ShowLoadingPage();
  LogicService* logic = LogicService::GetInstance();
  if (!logic || !logic->net) {
    LogError("no game connection to log in on");
    return;
  }
  engine::Ref<UIManager> self(this);
  logic->LoginToSer([self](std::shared_ptr<LogicSer::ResLogin> res) {
    // The reply may come after the manager is gone; the reference then tests false and the reply
    // is dropped.
    if (self) self->OnGameLogin(res);
  });
}

// Sorts the login reply three ways. A new account gets the role creation page and the sequence
// stops there; a reply without a role record, or no reply at all, goes back to login; a role
// record is stored first and then starts the loading run, followed by the chat service.
void UIManager::OnGameLogin(const std::shared_ptr<LogicSer::ResLogin>& res) {
  if (res && res->IsNewHuman) {
    if (engine::GameObject* create = MakePage("createRole/createRole", transform())) create->SetActive(true);
    return;
  }
  if (!res || !res->Info) {
    // Nothing to enter with: back to the login page, on a closed game connection that the next
    // server choice opens again.
    LogError("the game server's login reply holds neither a new account nor a role record");
    if (LogicService* logic = LogicService::GetInstance(); logic && logic->net) logic->net->CloseAll();
    if (engine::GameObject* page = loadingPage.get()) page->SetActive(false);
    ExtentOfTips::Alert(kLoginRefused, nullptr, false);
    if (Page(UIType::Login)) OpenPanel(UIType::Login);
    return;
  }
  ServerData::SetRoleData(res->Info, false);
  StartLoadingPage();
  if (ChatService* chat = ChatService::GetInstance()) chat->StartServer();
}

// ---- loading sequence ----

void UIManager::StartLoadingPage() { StartRoutine(loadAllPage()); }

// One run counts its work in loadingCnt and reports each end through CompleteOneLoading. Replies
// and page steps may end in either order; whichever is last fires completLoading. A later run has
// the three requests alone, so its bar goes 1/3, 2/3, 1.
engine::FrameRoutine UIManager::loadAllPage() {
  ShowLoadingPage();
  if (engine::Image* bar = LoadingBar()) {
    // A tween left from an earlier run would go on writing the fill after it is set to zero, so it
    // is killed first.
    engine::Tweens::Kill(bar);
    bar->SetFillAmount(0);
  }
  LogicService* logic = LogicService::GetInstance();
  if (!logic || !logic->net) {
    LogError("no game connection: the loading sequence cannot ask for its data");
    co_return;
  }
  engine::Ref<UIManager> self(this);

  ++loadingCnt;
  logic->EntryRequest<LogicSer::ReqGetStorageData, LogicSer::ResGetStorageData>(
      MsgId::GetStorageData, [self](std::shared_ptr<LogicSer::ResGetStorageData> res) {
        // A null reply leaves the stored items as they were but is still counted, so it does not
        // hold up the run. The store is written even when the manager is gone, since ServerData
        // does not belong to it.
        if (res) ServerData::SetStorageData(LogicPushes::KnownItems(res->List, "the storage reply (2016)"));
        if (self) self->CompleteOneLoading();
      });
  ++loadingCnt;
  logic->EntryRequest<LogicSer::ReqEquipCollectionInfo, LogicSer::ResEquipCollectionInfo>(
      MsgId::EquipCollectionInfo, [self](std::shared_ptr<LogicSer::ResEquipCollectionInfo> res) {
        ServerData::ResEquipCollectionInfo = res;
        if (self) self->CompleteOneLoading();
      });
  ++loadingCnt;
  logic->EntryRequest<LogicSer::ReqMailList, LogicSer::ResMailList>(
      MsgId::MailList, [self](std::shared_ptr<LogicSer::ResMailList> res) {
        // The mailbox is replaced, not added to: a second run would otherwise list each mail
        // twice. A null reply leaves it empty.
        ServerData::mailBox.clear();
        if (res) {
          for (const auto& mail : res->MailList)
            if (mail) ServerData::mailBox.push_back(mail);
        }
        if (!self) return;
        self->FlashMailRedDot();
        self->CompleteOneLoading();
      });
  // Set anew on each run, because CompleteOneLoading empties it when a run ends.
  completLoading = [self] {
    if (self) self->LoadingCompleted();
  };
  if (lastLoad) co_return;  // tables and pages are made once; this run waits for the replies alone

  // First run: the tables before the first page, then one frame of pages at a time.
  PlanTable::ConfigManager::GetInstance();
  // Set before the first wait, so a run started while this one is still making pages takes the
  // exit above and makes no second set.
  lastLoad = true;
  // Must match the CompleteOneLoading calls below: one after the item card, one in each of the
  // four MakeMainPage calls and one after the last pair, six in all. A larger number would leave
  // the run open for ever; a smaller one could end it with pages still to make.
  loadingCnt += kPageSteps;
  MakePage("item/itemShow", transform());
  CompleteOneLoading();
  co_await engine::NextFrame{};

  MakeMainPage("battle/battlePage", UIType::BattlePage, false);
  co_await engine::NextFrame{};
  MakeMainPage("map/mapPage", UIType::MapPage, true);
  co_await engine::NextFrame{};
  MakeMainPage("role/rolePage", UIType::RolePage, true);
  co_await engine::NextFrame{};
  MakeMainPage("gamePlay/GamePlay", UIType::GamePlay, true);
  co_await engine::NextFrame{};

  // These two hang on the manager's own transform instead of uiGroup, get no BindBottomBar call
  // and count as one step together.
  if (engine::GameObject* page = MakePage("gamePlay/Rank", transform())) SetUI(page, UIType::RankPage, true);
  if (engine::GameObject* page = MakePage("chat/chat", transform())) SetUI(page, UIType::ChatPage, true);
  CompleteOneLoading();
}

void UIManager::CompleteOneLoading() {
  if (loadingCnt <= 0) {
    engine::EngineLog::LogWarning("UIManager: a load finished outside a loading run is not counted");
    return;
  }
  ++completeCnt;
  if (engine::Image* bar = LoadingBar()) {
    engine::Tweens::Kill(bar);
    // The casts keep the fraction: 4 of 9 in whole numbers would be 0, and the bar would stay
    // empty until the last step.
    engine::TweenFillAmount(bar, static_cast<float>(completeCnt) / static_cast<float>(loadingCnt), kBarSeconds);
  }
  if (completeCnt < loadingCnt) return;
  std::function<void()> done = std::move(completLoading);
  completLoading = nullptr;
  loadingCnt = 0;
  completeCnt = 0;
  if (done) done();
}

void UIManager::LoadingCompleted() {
  // The world view is made from its template under the interface root, under every page.
  if (BattleInstance* battle = BattleInstance::CreateView()) battle->StartBattle();
  else engine::EngineLog::LogError("UIManager: the battle view could not be made");
  // RequestOfflineReward is handed over without an object, so it has to stay static.
  if (LogicService* logic = LogicService::GetInstance()) logic->EnterGame(RequestOfflineReward);
  if (engine::GameObject* page = loadingPage.get()) page->SetActive(false);
}

void UIManager::RequestOfflineReward() {
  LogicService* logic = LogicService::GetInstance();
  if (!logic) return;
  logic->EntryRequest<LogicSer::ReqOfflineReward, LogicSer::ResOfflineReward>(
      MsgId::OfflineReward, [](std::shared_ptr<LogicSer::ResOfflineReward> res) {
        if (!res) return;
        const auto items = LogicPushes::KnownItems(res->List, "the offline reward (2060)");
        // A null cancel callback gives the window one confirm button and a clickable mask. Both
        // run the same callback, so ReadItemChange is called when the player closes the window,
        // not when the reply comes.
        TipsManager::GetInstance().ItemShowWindows(items, kOfflineLine + UtilsExtend::GetDay(res->Long),
                                                   [items] { ServerData::ReadItemChange(items); }, nullptr);
      });
}
