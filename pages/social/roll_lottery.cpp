/*
 * Runs the prize board. BtnEvent asks the server for a pick, OnPicked updates the counters and
 * then either finishes at once or starts Run, whose timed task moves the light along PathTo and
 * ends in Finish. The board and its counters are kept in ServerData::roleInfo and the drawing
 * methods read them there, so the model has to be changed before a redraw. OnWake must have filled
 * the slot maps first. While the light runs, starting is true and further picks are turned away.
 */
#include "pages/social/roll_lottery.h"

#include <fmt/format.h>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/world/sound_player.h"
#include "foundation/extend.h"
#include "foundation/shell_doors.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/lottery.h"

namespace {

// The wait of the first lap: 340 ms speeding up by 20 ms a step; the two laps after it: 40 ms.
constexpr float kFirstWait = 340;
constexpr float kWaitStep = 20;
constexpr float kFastWait = 40;
// Three whole laps, 48 steps, so step 49 falls on slot 1 again; PathTo relies on this when it
// derives the slot from the step number.
constexpr int kFixedSteps = 3 * RollLottery::maxCnt;
// The slowing lap waits 20 ms times the slot, and 300 ms on slot 16.
constexpr float kLastSlotWait = 300;
constexpr float kFirstRunMills = 300;

}  // namespace

void RollLottery::OnWake() {
  engine::Transform* board = Utils::Find<engine::Transform>(transform(), "lottery");
  for (int k = 1; k <= maxCnt; ++k) {
    engine::Transform* slot = board ? Utils::Find<engine::Transform>(board, fmt::format("slot{}", k)) : nullptr;
    // A missing slot is stored as null, so both maps still have an entry for each number from 1 to
    // 16.
    slotMap[k] = slot;
    slotLightMap[k] = slot ? Utils::Find<engine::Transform>(slot, "light") : nullptr;
    // Slot 1 waits 340 ms, slot 2 waits 320 and slot 16 waits 340 - 15 * 20 = 40, which is already
    // the speed of the next two laps.
    roundList[k] = kFirstWait - kWaitStep * static_cast<float>(k - 1);
  }
  for (int k = maxCnt + 1; k <= kFixedSteps; ++k) roundList[k] = kFastWait;
  toggle = Utils::Find<engine::Toggle>(transform(), "Stop");
  // last has to name the lit light, because each step turns it off before lighting the next one.
  last = slotLightMap[1];
}

void RollLottery::OnActivate() { Redraw(); }

void RollLottery::Redraw() {
  FlashSlotItem();
  DrawCost();
  engine::Ref<RollLottery> self(this);
  auto bind = [&](const char* path, std::function<void(RollLottery&)> action) {
    if (engine::Transform* btn = Utils::Find<engine::Transform>(transform(), path))
      Extend::Btn(btn, [self, action] {
        if (self) action(*self.get());
      }, true);
  };
  bind("startBtn", [](RollLottery& p) { p.BtnEvent(LogicSer::PickType::KeyPick); });
  bind("diamondBtn", [](RollLottery& p) { p.BtnEvent(LogicSer::PickType::DiamondPick); });
  bind("flashBtn", [](RollLottery& p) { p.AdRefresh(); });
}

void RollLottery::FlashSlotItem() {
  const auto& role = ServerData::roleInfo;
  if (!role) return;
  for (const auto& [slotNo, id] : role->LotteryData) {
    // find and not the index operator: a slot number that is off the board must not add an entry
    // to slotMap.
    auto it = slotMap.find(slotNo);
    engine::Transform* slotNode = it == slotMap.end() ? nullptr : it->second.get();
    if (!slotNode) {
      engine::EngineLog::LogError("RollLottery: the board has no slot " + std::to_string(slotNo));
      continue;
    }
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Lottery>(id);
    if (!row) {
      engine::EngineLog::LogError("RollLottery: slot " + std::to_string(slotNo) + " holds lottery row " +
                                  std::to_string(id) + ", which does not exist; it keeps what it showed");
      continue;
    }
    ItemSlot* slot = SocialPages::SlotIn(slotNode, "slot");
    if (!slot) continue;
    slot->Show(row->Item);
    slot->ShowBg(false);
    slot->ClickEventOpenDialog();
    // A slot without an entry counts as not won, the same as an entry holding false.
    const bool* picked = role->LotteryPicked.Find(slotNo);
    if (picked && *picked) slot->SetBlack();
    else slot->SetWhite();
  }
}

void RollLottery::DrawCost() {
  const auto& role = ServerData::roleInfo;
  // The price grows with the picks made on this board: the first costs 200 ingots or 1 key, and
  // after three picks the next costs 3 * 200 + 200 = 800 or 4 keys.
  const int64_t times = role ? role->LotteryPickTimes : 0;
  SocialPages::SetText(Utils::Find<engine::Text>(transform(), "Need"),
                       fmt::format("本次需要消耗元宝{} \n或{}个钥匙", times * 200 + 200, times + 1));
  SocialPages::SetText(Utils::Find<engine::Text>(transform(), "Count/Text"),
                       std::to_string(ServerData::GetItemCountByItemId(kKeyItemId)));
}

void RollLottery::BtnEvent(LogicSer::PickType tp) {
  if (starting) {
    ExtentOfTips::Fly(kWait);
    return;
  }
  SocketTcp* net = LogicService::GameNet("RollLottery");
  if (!net) return;
  engine::Ref<RollLottery> self(this);
  net->SendAndListen<LogicSer::ReqLotteryPick, LogicSer::ResLotteryPick>(
      LogicSer::MsgId::LotteryPick, [tp](LogicSer::ReqLotteryPick& req) { req.PickType = tp; },
      [self](std::shared_ptr<LogicSer::ResLotteryPick> res) {
        if (self && res) self->OnPicked(res);
      },
      true);
}

void RollLottery::OnPicked(const std::shared_ptr<LogicSer::ResLotteryPick>& res) {
  // A won slot off the board cannot be marked or run to: the pick still counts and its prize
  // is shown and applied at once.
  const bool onBoard = res->PickedIndex >= 1 && res->PickedIndex <= maxCnt;
  if (!onBoard)
    engine::EngineLog::LogError("RollLottery: the server's won slot " + std::to_string(res->PickedIndex) +
                                " is not on the board of " + std::to_string(maxCnt) + "; the prize is shown at once");
  if (const auto& role = ServerData::roleInfo) {
    role->LotteryPickTimes += 1;
    if (onBoard) role->LotteryPicked.Set(res->PickedIndex, true);
  }
  // The counter has gone up by now, so the text gives the price of the next pick. If the reply
  // also brings a new board, Finish draws the cost again from zero picks.
  DrawCost();
  engine::Toggle* stop = toggle.get();
  // A missing "Stop" toggle counts as off, so the light runs.
  if (!onBoard || (stop && stop->turnedOn())) {
    Finish(res);
    return;
  }
  Run(res);
}

// Adds the slowing lap to a copy of roundList. For won slot 5 it appends steps 49 to 53 with waits
// of 20, 40, 60, 80 and 100 ms. Slot 16 shows up as remainder 0 and so never equals pickedIndex;
// the loop then runs out at step 64, which is slot 16 all the same.
std::map<int, float> RollLottery::PathTo(int32_t pickedIndex) const {
  std::map<int, float> path = roundList;
  for (int s = kFixedSteps + 1; s <= kFixedSteps + maxCnt; ++s) {
    const int slot = s % maxCnt;
    path[s] = slot == 0 ? kLastSlotWait : kWaitStep * static_cast<float>(slot);
    if (slot == pickedIndex) break;
  }
  return path;
}

void RollLottery::Light(engine::Transform* light, bool on) {
  if (light) light->sceneObject()->SetShown(on);
}

void RollLottery::Run(const std::shared_ptr<LogicSer::ResLotteryPick>& res) {
  engine::Transform* first = slotLightMap[1].get();
  // After an earlier run the light still stands on the slot won then, so it is moved back to slot
  // 1 before the new run.
  if (last.get() != first) {
    Light(first, true);
    Light(last.get(), false);
  }
  auto path = std::make_shared<std::map<int, float>>(PathTo(res->PickedIndex));
  // Held by shared pointer so that the count carries over from one call of the task to the next.
  auto step = std::make_shared<int>(0);
  starting = true;
  engine::Ref<RollLottery> self(this);
  task_ = UIManager::NewRoundTask(kFirstRunMills, [self, path, step, res](TaskHelper::GameTaskCell& cell) {
    if (!self) {
      cell.end = true;
      return;
    }
    RollLottery& page = *self.get();
    *step += 1;
    auto it = path->find(*step);
    // The run ends one call after the last step, so the wait stored for the won slot passes before
    // the prize shows: for slot 5, step 53 waits 100 ms and step 54 is not in the path.
    if (it == path->end()) {
      cell.end = true;
      page.starting = false;
      page.Finish(res);
      return;
    }
    page.Light(page.last.get(), false);
    // Steps 16, 32, 48 and 64 have remainder 0 and stand for slot 16.
    const int slot = *step % maxCnt == 0 ? maxCnt : *step % maxCnt;
    page.last = page.slotLightMap[slot];
    page.Light(page.last.get(), true);
    if (engine::SoundPlayer* source = UIManager::GetAudioSource()) {
      source->clip = ShellDoors::loadClip(kStepSound);
      source->Play();
    }
    // The path holds milliseconds and the gap is in seconds: 340 becomes 0.34.
    cell.invokeGap = it->second / 1000.0f;
  });
}

void RollLottery::Finish(const std::shared_ptr<LogicSer::ResLotteryPick>& res) {
  ServerData::ReadItemChange(res->Reward);
  TipsManager::GetInstance().ItemShowWindows(res->Reward, kPrizeTitle, nullptr, nullptr);
  if (!res->NewSlot.empty()) {
    // The model takes the new board first, because Redraw reads the slots and the cost from it.
    NewBoard(res->NewSlot);
    Redraw();
  } else {
    // OnPicked marked the won slot in the model only; this redraw is what turns it dark on the
    // board.
    FlashSlotItem();
  }
}

void RollLottery::NewBoard(const Serializer::OrderedMap<int32_t, int32_t>& board) {
  if (const auto& role = ServerData::roleInfo) {
    role->LotteryData = board;
    // The marks are keyed by slot number, so old ones left here would darken slots of the new
    // board.
    role->LotteryPicked.clear();
    role->LotteryPickTimes = 0;
  }
}

void RollLottery::AdRefresh() {
  const auto& role = ServerData::roleInfo;
  // Refreshes are allowed at counts 0, 1 and 2, which makes three; the count goes up only when a
  // reply with the new board arrives.
  if (role && role->LotteryAdFlashTimes > 2) {
    ExtentOfTips::Fly(kNoTimes);
    return;
  }
  engine::Ref<RollLottery> self(this);
  UIManager::GetAd(
      [self] {
        SocketTcp* net = LogicService::GameNet("RollLottery");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqFlashBoxList, LogicSer::ResFlashBoxList>(
            LogicSer::MsgId::FlashBoxList,
            [self](std::shared_ptr<LogicSer::ResFlashBoxList> res) {
              if (!res) return;
              // Stored without needing the page, so a board that arrives after the page is gone
              // still reaches the model.
              NewBoard(res->NewSlot);
              if (self) self->Redraw();
              if (const auto& role = ServerData::roleInfo) role->LotteryAdFlashTimes += 1;
            },
            true);
      },
      [](const std::string& error) { ExtentOfTips::Alert(error, nullptr); });
}
