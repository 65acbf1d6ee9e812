// The game server's lucky box: a board of 16 different prizes of the lucky-box table's first
// prize pool; a pick pays the price of the pick's number on the board (keys or ingots), wins one
// of the slots not yet won and gives its prize; the pick that empties the board deals a new one,
// and so does a watched ad (three times a day).
#include <algorithm>
#include <vector>

#include "config/config_manager.h"
#include "tables/items/lottery.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

constexpr int32_t kSlots = 16;
constexpr int32_t kPool = 1;
constexpr int32_t kKey = 923;  // "抽奖钥匙"
constexpr int64_t kIngotsPerPick = 200;
constexpr int32_t kAdBoardsADay = 3;

}  // namespace

OrderedMap<int32_t, int32_t> DevServer::Core::DealLuckyBoard(const Call& call) {
  std::vector<int32_t> pool;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Lottery>()) {
    for (const PlanTable::Lottery* row : *rows) {
      if (row && row->Group == kPool) pool.push_back(row->Id);
    }
  }
  OrderedMap<int32_t, int32_t> board;
  for (int32_t slot = 1; slot <= kSlots && !pool.empty(); ++slot) {
    const auto at = static_cast<size_t>(call.Roll(0, static_cast<int64_t>(pool.size()) - 1));
    board.Set(slot, pool[at]);
    if (pool.size() > 1) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  auto& info = call.info();
  info.LotteryData = board;
  info.LotteryPicked.clear();
  info.LotteryPickTimes = 0;
  return board;
}

// The lucky-box desk: one method a request of the picks and the boards; it holds nothing of its
// own. Wire gives every handler the one desk it registers.
class DevServer::Core::LuckyDesk {
 public:
  static void Wire(Core& core);

 private:
  void LotteryPick(const Call& call, const LogicSer::ReqLotteryPick& req);
  void FlashBoxList(const Call& call, const LogicSer::ReqFlashBoxList&);
};

void DevServer::Core::LuckyDesk::Wire(Core& core) {
  auto desk = std::make_shared<LuckyDesk>();
  core.OnRole(MsgId::LotteryPick, desk, &LuckyDesk::LotteryPick);
  core.OnRole(MsgId::FlashBoxList, desk, &LuckyDesk::FlashBoxList);
}

void DevServer::Core::WireLuckyBox() { LuckyDesk::Wire(*this); }

void DevServer::Core::LuckyDesk::LotteryPick(const Call& call, const LogicSer::ReqLotteryPick& req) {
  auto& info = call.info();
  if (info.LotteryData.size() == 0) DealLuckyBoard(call);
  std::vector<int32_t> open;
  for (const auto& [slot, prize] : info.LotteryData) {
    const bool* won = info.LotteryPicked.Find(slot);
    if (!won || !*won) open.push_back(slot);
  }
  if (open.empty()) {
    DealLuckyBoard(call);
    for (const auto& [slot, prize] : info.LotteryData) open.push_back(slot);
  }
  if (open.empty()) return call.Refuse("功能暂未开放");
  Ledger cost = call.NewLedger();
  const int64_t times = std::max(0, info.LotteryPickTimes);
  const bool paid = req.PickType == LogicSer::PickType::DiamondPick
                        ? cost.Pay(CannedWorld::kIngots, times * kIngotsPerPick + kIngotsPerPick)
                        : req.PickType == LogicSer::PickType::KeyPick && cost.Pay(kKey, times + 1);
  if (!paid) return call.Refuse(cost.ok() ? "请求无法解析" : cost.refusal());
  // The price goes quietly; the prize travels in the reply, which the client shows.
  call.Settle(cost, Delivery::Push);
  const int32_t slot = open[static_cast<size_t>(call.Roll(0, static_cast<int64_t>(open.size()) - 1))];
  const auto* prize = extendOfConfig::GetConfigById<PlanTable::Lottery>(*info.LotteryData.Find(slot));
  Ledger gain = call.NewLedger();
  if (prize) gain.GiveCell(prize->Item);
  LogicSer::ResLotteryPick res;
  res.PickedIndex = slot;
  res.Reward = call.Settle(gain, Delivery::InReply);
  info.LotteryPicked.Set(slot, true);
  info.LotteryPickTimes += 1;
  if (open.size() == 1) res.NewSlot = DealLuckyBoard(call);
  call.Save();
  call.Reply(res);
}

void DevServer::Core::LuckyDesk::FlashBoxList(const Call& call, const LogicSer::ReqFlashBoxList&) {
  auto& info = call.info();
  if (info.LotteryAdFlashTimes >= kAdBoardsADay) return call.Refuse("次数不足");
  LogicSer::ResFlashBoxList res;
  res.NewSlot = DealLuckyBoard(call);
  info.LotteryAdFlashTimes += 1;
  call.Save();
  call.Reply(res);
}

}  // namespace devserver
