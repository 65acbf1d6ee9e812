/*
 * Runs a dig from start to collection, with the videos, protection and plunder around it. A click
 * reads the role record, asks the player to confirm and sends a request; the reply patches the
 * record, and the per-frame status task redraws from it. Callbacks can run long after the click,
 * when the page is gone or a relogin has replaced the record, so they fetch the record again and
 * test a page reference before touching the page. Start, time cut and collection all compare one
 * end time with one clock.
 */
#include "pages/social/dig_mine_page.h"

#include <optional>
#include <string>
#include <utility>

#include "config/config_manager.h"
#include "config/rows/global.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using LogicSer::MsgId;
using SocialPages::Format;
using SocialPages::SetShown;
using SocialPages::SetText;

// The mining state of the current role record (a relogin replaces the record); null before
// login.
LogicSer::MineRoleData* Mine() {
  // The pointer is borrowed from the record, so it is for immediate use: code that runs later,
  // such as a reply handler, calls Mine() again instead of capturing the result.
  const auto& role = ServerData::roleInfo;
  return role && role->MineData ? role->MineData.get() : nullptr;
}
LogicSer::AdTime* Ads() {
  const auto& role = ServerData::roleInfo;
  return role && role->AdTimes ? role->AdTimes.get() : nullptr;
}

int64_t Now() { return UtilsExtend::CurTimeOfSeconds(); }

// The item of an "itemId#count" cell of exactly two parts, both numbers in the strict form; null
// (logged) otherwise.
std::shared_ptr<LogicSer::Item> CostItem(const std::string& cell) {
  const PlanTable::CellReader reader(cell);
  const std::optional<int32_t> id = reader.Number(0), count = reader.Number(1);
  // "1001#5" passes and gives item 1001 with count 5. The size test is needed besides the two
  // numbers, because "1001#5#2" also starts with two valid ones.
  if (reader.size() != 2 || !id || !count) {
    engine::EngineLog::LogError("DigMinePage: the protection cost \"" + cell + "\" is no item cell");
    return nullptr;
  }
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = *id;
  item->Count = *count;
  item->ItemType = ItemShow::GetItemType(*id);
  return item;
}

}  // namespace

// ---- creation and showing ----

void DigMinePage::OnWake() {
  engine::Transform* t = transform();
  normalDigButtonText = Utils::Find<engine::Text>(t, "normal/Button/Text");
  superDigButtonText = Utils::Find<engine::Text>(t, "high/Button/Text");
  digMineTimesText = Utils::Find<engine::Text>(t, "DigTimes");
  digMineList = Utils::Find<engine::Transform>(t, "DigMineContent/Content");
  normalImg = Utils::Find<engine::Image>(t, "normal/Image");
  superImg = Utils::Find<engine::Image>(t, "high/Image");
  if (engine::Transform* panel = Utils::Find<engine::Transform>(t, "battle"))
    battlePage = UtilsExtend::TryFindComponent<BattleRoundInstance>(panel);

  engine::Ref<DigMinePage> self(this);
  // Wires one button to a member call. The click holds a page reference rather than the bare
  // pointer, so a click after the page is gone does nothing; a missing child leaves just that
  // button unbound.
  auto bind = [&](const char* path, std::function<void(DigMinePage&)> act) {
    engine::Transform* btn = Utils::Find<engine::Transform>(t, path);
    if (!btn) return;
    Extend::Btn(
        btn,
        [self, act = std::move(act)] {
          if (self) act(*self.get());
        },
        true);
  };
  // The argument is the dig level, 0 for normal and 1 for high; StartDig sends it to the server
  // and stores it in DigMineLevel.
  bind("normal/Button", [](DigMinePage& p) { p.DigButton(0); });
  bind("high/Button", [](DigMinePage& p) { p.DigButton(1); });
  bind("WatchAd", [](DigMinePage& p) { p.WatchAd(); });
  bind("WatchAdBuy", [](DigMinePage& p) { p.WatchAdBuy(); });
  bind("protectMine", [](DigMinePage& p) { p.ProtectMine(); });

  // The status line follows the dig once per frame for as long as the page lives.
  statusTask_ = UIManager::NewRoundTask(1, [self](TaskHelper::GameTaskCell& cell) {
    if (!self) {
      cell.end = true;  // the page is gone
      return;
    }
    self->FlashStatus();
  });
}

void DigMinePage::OnActivate() { AskDigList(); }

void DigMinePage::SetLabels(const char* normal, const char* high) {
  if (engine::Text* t = normalDigButtonText.get()) t->text = normal;
  if (engine::Text* t = superDigButtonText.get()) t->text = high;
}

void DigMinePage::FlashStatus() {
  // The task keeps running while the page is hidden, so this test skips the drawing until the page
  // is visible again.
  if (!sceneObject()->shownInTree()) return;
  const LogicSer::MineRoleData* mine = Mine();
  engine::Text* status = digMineTimesText.get();
  if (!mine || !status) return;
  // Without a dig the button labels are left alone here, which is why Collect has to set them back
  // to kStart itself.
  if (!mine->DigMineStart) {
    status->text = Format("挖矿次数{0}/3", std::to_string(mine->DigMineTimes));
    return;
  }
  // With an end of 4600 and a clock of 4000, 600 seconds remain. At 4600 the result is 0, which is
  // below 1, so the dig shows as ready at the same second from which DigButton accepts collection.
  const int64_t remaining = mine->DigMineEndSec - Now();
  if (remaining < 1) {
    status->text = kReady;
    SetLabels(kTake, kTake);
    return;
  }
  status->text = "<color=magenta>挖矿剩余时间" + UtilsExtend::GetDay(remaining) + "</color>";
  // A nonzero level means the high dig is the running one, so the high button gets the digging
  // label and the normal button the idle one.
  if (mine->DigMineLevel != 0) SetLabels(kIdle, kDigging);
  else SetLabels(kDigging, kIdle);
}

// ---- the mine list ----

void DigMinePage::AskDigList() {
  SocketTcp* net = LogicService::GameNet("the mine list");
  if (!net) return;
  engine::Ref<DigMinePage> self(this);
  net->SendAndListen<LogicSer::ReqDigMineList, LogicSer::ResDigMineList>(
      MsgId::DigMineList,
      [self](std::shared_ptr<LogicSer::ResDigMineList> res) {
        // A null reply is treated as an empty list, so the rows are hidden rather than left
        // showing old mines.
        if (self) self->FlashDigList(res ? res->Datas : std::vector<std::shared_ptr<LogicSer::DigMineData>>());
      },
      false);
}

void DigMinePage::FlashDigList(const std::vector<std::shared_ptr<LogicSer::DigMineData>>& digList) {
  engine::Transform* content = digMineList.get();
  if (!content) return;
  // Rows are reused, so all are hidden first; otherwise a shorter list would leave old mines
  // visible at its end.
  SocialPages::HideChildren(content);
  if (digList.empty()) return;
  if (content->childTotal() == 0) {
    engine::EngineLog::LogError("DigMinePage: the mine list has no row template");
    return;
  }
  engine::Ref<DigMinePage> self(this);
  int index = 0;
  for (const auto& mine : digList) {
    if (!mine) {
      engine::EngineLog::LogError("DigMinePage: a mine of the list is missing; left out");
      continue;
    }
    // The index moves on only when a row is drawn, so a missing mine leaves no gap: if the second
    // of three entries is null, the third takes the second row.
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      if (auto* image = Utils::Find<engine::Image>(row, "Image")) {
        const engine::Image* picture = mine->Level != 0 ? superImg.get() : normalImg.get();
        if (picture) image->sprite = picture->sprite;
      }
      SetText(row, "Name", mine->Name.str() + "的矿");
      SetText(row, "Attribute", "战斗力:" + UtilsExtend::NumShowChinese(mine->BattleCnt));
      // The role id is copied into the click, because the list entries may be freed long before
      // the row is pressed.
      Extend::Btn(row, [self, roleId = mine->BelongRole] {
        if (self) self->Plunder(roleId);
      });
    });
  }
}

// ---- digging and collecting ----

void DigMinePage::DigButton(int32_t level) {
  const LogicSer::MineRoleData* mine = Mine();
  if (!mine) {
    engine::EngineLog::LogError("DigMinePage: no mining state before login");
    return;
  }
  if (!mine->DigMineStart) {
    StartDig(level);
    return;
  }
  // Either button collects whichever dig runs.
  if (Now() < mine->DigMineEndSec) {
    ExtentOfTips::Fly("挖矿还未结束");
    return;
  }
  engine::Ref<DigMinePage> self(this);
  ExtentOfTips::Confirm(
      "是否领取挖矿收益 ？",
      [self] {
        if (self) self->Collect();
      },
      nullptr);
}

void DigMinePage::Collect() {
  SocketTcp* net = LogicService::GameNet("collecting the dig");
  if (!net) return;
  engine::Ref<DigMinePage> self(this);
  net->SendAndListen<LogicSer::ReqDigMineTakeReward, LogicSer::ResDigMineTakeReward>(
      MsgId::DigMineTakeReward,
      [self](std::shared_ptr<LogicSer::ResDigMineTakeReward> res) {
        if (!res) return;
        // The items are the player's before the window shows them.
        ServerData::ReadItemChange(res->Reward);
        TipsManager::GetInstance().ItemShowWindows(
            res->Reward, Format("挖矿时被掠夺了{0}次,收益如下", std::to_string(res->PkTimes)), nullptr, nullptr);
        // The record is reset even if the page has gone. Clearing DigMineStart makes the next
        // status run show the dig count again and lets DigButton start a new dig.
        if (LogicSer::MineRoleData* mine = Mine()) {
          mine->DigMineStart = false;
          mine->DigMineLevel = 0;
          mine->Protect = false;
        }
        if (self) self->SetLabels(kStart, kStart);
      },
      true);
}

void DigMinePage::StartDig(int32_t level) {
  const char* question = level == 0 ? "是否确定开始普通挖矿，持续一个小时，到时后可以领取收益"
                                    : "是否确定开始高级挖矿，持续一个小时，到时后可以领取收益\n高级稿子收益是普通的2倍";
  engine::Ref<DigMinePage> self(this);
  // The digs left are the server's to check.
  ExtentOfTips::Confirm(
      question,
      [self, level] {
        // The connection is fetched after the confirmation, not before the dialog, because it may
        // change while the dialog is open.
        SocketTcp* net = LogicService::GameNet("starting a dig");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqDigMineStart, LogicSer::ResDigMineStart>(
            MsgId::DigMineStart, [level](LogicSer::ReqDigMineStart& req) { req.Level = level; },
            [self, level](std::shared_ptr<LogicSer::ResDigMineStart>) {
              if (LogicSer::MineRoleData* mine = Mine()) {
                // The local count follows the server without a fresh record: the status line goes,
                // for example, from 3 to 2.
                --mine->DigMineTimes;
                // An hour from now on this device's clock; the reply's end time is not read.
                // The status line and the time-cut videos count against the same clock.
                mine->DigMineEndSec = Now() + kDigSeconds;
                mine->DigMineStart = true;
                // Protection belongs to a single dig. It is cleared here and in Collect, so each
                // new dig starts unprotected.
                mine->Protect = false;
                mine->DigMineLevel = level;
              }
              if (self) self->AskDigList();
            },
            true);
      },
      nullptr);
}

// ---- videos and protection ----

void DigMinePage::WatchAd() {
  const LogicSer::AdTime* ads = Ads();
  if (!ads || ads->LeftDigMineDecTimes <= 0) {
    ExtentOfTips::Fly("次数不足");
    return;
  }
  const LogicSer::MineRoleData* mine = Mine();
  // The boundary is the same as in FlashStatus: at the end second the dig is already ready, and
  // there is nothing left to shorten.
  if (!mine || !mine->DigMineStart || Now() >= mine->DigMineEndSec) {
    ExtentOfTips::Fly("现在无需观看了");
    return;
  }
  ExtentOfTips::Confirm(
      Format("观看一段广告可以缩短现在挖矿时间30分钟\n剩余{0}次", std::to_string(ads->LeftDigMineDecTimes)),
      [] {
        UIManager::GetAd(
            [] {
              SocketTcp* net = LogicService::GameNet("the dig's time cut");
              if (!net) return;
              net->SendAndListen<LogicSer::ReqDigMineAdDecTimeSec, LogicSer::ResDigMineAdDecTimeSec>(
                  MsgId::DigMineAdDecTimeSec,
                  [](std::shared_ptr<LogicSer::ResDigMineAdDecTimeSec>) {
                    // A dig ending at 4600 now ends at 2800. If the clock is already at 3000, the
                    // remainder is negative, and the next status run shows the dig as ready, so no
                    // clamping is needed.
                    if (LogicSer::MineRoleData* m = Mine()) m->DigMineEndSec -= kAdCutSeconds;
                    if (LogicSer::AdTime* a = Ads()) --a->LeftDigMineDecTimes;
                  },
                  true);
            },
            [](const std::string& text) { ExtentOfTips::Alert(text, nullptr); });
      },
      nullptr);
}

void DigMinePage::WatchAdBuy() {
  const LogicSer::AdTime* ads = Ads();
  if (!ads || ads->LeftSuperDigTimes <= 0) {
    ExtentOfTips::Fly("次数不足");
    return;
  }
  ExtentOfTips::Confirm(
      Format("观看一段广告可获得高级稿子一把\n剩余{0}次", std::to_string(ads->LeftSuperDigTimes)),
      [] {
        UIManager::GetAd(
            [] {
              SocketTcp* net = LogicService::GameNet("the high pick");
              if (!net) return;
              // The pick reaches the bag through the server's item-change push.
              net->SendAndListen<LogicSer::ReqDigMineGetDigTool, LogicSer::ResDigMineGetDigTool>(
                  MsgId::DigMineGetDigTool, [](LogicSer::ReqDigMineGetDigTool& req) { req.Ad = true; },
                  [](std::shared_ptr<LogicSer::ResDigMineGetDigTool>) {
                    if (LogicSer::AdTime* a = Ads()) --a->LeftSuperDigTimes;
                  },
                  true);
            },
            [](const std::string& text) { ExtentOfTips::Alert(text, nullptr); });
      },
      nullptr);
}

void DigMinePage::ProtectMine() {
  const LogicSer::MineRoleData* mine = Mine();
  // DigMineStart stays true until the dig is collected, so a finished dig that waits for
  // collection also passes this test.
  if (!mine || !mine->DigMineStart) {
    ExtentOfTips::Fly("挖矿未开始");
    return;
  }
  if (mine->Protect) {
    ExtentOfTips::Fly("已保护");
    return;
  }
  const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData();
  // The price is read from the global config row at each press. A missing row or a malformed cell
  // gives null, and then no window opens.
  std::shared_ptr<LogicSer::Item> cost = global ? CostItem(global->Protect) : nullptr;
  if (!cost) return;
  // Whether the player holds the cost is the server's to check.
  TipsManager::GetInstance().ItemShowWindows(
      {cost}, "保护矿场\n保护期间无法被其他玩家掠夺\n需求如下道具",
      [] {
        SocketTcp* net = LogicService::GameNet("protecting the mine");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqDigMineProtectMine, LogicSer::ResDigMineProtectMine>(
            MsgId::DigMineProtectMine,
            [](std::shared_ptr<LogicSer::ResDigMineProtectMine>) {
              ExtentOfTips::Fly("保护成功");
              // From now on a further press is answered with the "已保护" tip and sends no request.
              if (LogicSer::MineRoleData* m = Mine()) m->Protect = true;
            },
            true);
      },
      [] {});
}

// ---- plunder ----

void DigMinePage::ShowPanel(bool on) {
  if (BattleRoundInstance* panel = battlePage.get()) panel->sceneObject()->SetShown(on);
}

void DigMinePage::Plunder(int64_t roleId) {
  const LogicSer::MineRoleData* mine = Mine();
  const int32_t left = mine ? mine->DigMinePkTimes : 0;
  engine::Ref<DigMinePage> self(this);
  // Asked also with none left: the server decides.
  ExtentOfTips::Confirm(
      Format("确定掠夺该玩家吗?今日还可以掠夺{0}次", std::to_string(left)),
      [self, roleId] {
        SocketTcp* net = LogicService::GameNet("a plunder");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqDigMinePk, LogicSer::ResDigMinePk>(
            MsgId::DigMinePk, [roleId](LogicSer::ReqDigMinePk& req) { req.RoleId = roleId; },
            [self](std::shared_ptr<LogicSer::ResDigMinePk> res) {
              if (!res) return;
              // The attempt is used up whether the fight was won or lost. This stands before the
              // page test so that the count is right even when the page is gone.
              if (LogicSer::MineRoleData* m = Mine()) --m->DigMinePkTimes;
              if (!self) return;
              self->ShowPanel(true);
              self->FlashDigList(res->Datas);
              // The outcome and its items wait for the replay's end; the reward is applied
              // only once the outcome window is confirmed.
              auto end = [self, reward = res->Reward, won = res->Succeed] {
                // The panel stays up behind the outcome window, since ShowPanel(false) waits for
                // the confirm callback.
                TipsManager::GetInstance().ItemShowWindows(
                    reward, won ? "掠夺成功" : "掠夺失败",
                    [self, reward] {
                      if (self) self->ShowPanel(false);
                      if (!reward.empty()) ServerData::ReadItemChange(reward);
                    },
                    nullptr);
              };
              BattleRoundInstance* panel = self->battlePage.get();
              if (!panel) {
                engine::EngineLog::LogError("DigMinePage: no round-battle panel; the outcome is shown at once");
                // Calling end directly keeps the outcome window, and with it the reward, when
                // there is nothing to replay on.
                end();
                return;
              }
              // The rounds are moved out of the reply rather than copied. That is fine here
              // because end already holds its own copies of the reward and the result.
              panel->StartRoundBattle(std::move(res->List), std::move(end), kReplayMillis, kReplayGap);
            },
            true);
      },
      nullptr);
}
