// The game server's account requests: gift codes, the world broadcast line, rebirth, the
// anti-idle answer, renaming, the auto-sell options and the reward ad of the options page.
#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/global.h"
#include "config/rows/reincarnation.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/server_core.h"
#include "tools/devserver/text_rules.h"

namespace devserver {
namespace {

using LogicSer::MsgId;
constexpr int32_t Id(MsgId id) { return static_cast<int32_t>(id); }

// The gift codes of the development server, each once per role.
struct GiftCode {
  // Compared byte for byte with the key sent in, so upper and lower case differ.
  const char* key;
  // Reward cells in the text form GiveCell takes. A code with fewer than three is filled up with
  // nullptr, which CdKeyReward passes over.
  const char* cells[3];
};
// Keys must differ: the search in CdKeyReward runs to the end of the table, so of two equal keys
// the later one would win.
constexpr GiftCode kGiftCodes[] = {
    {"QUORIN", {"1#100000", "2#1000", nullptr}},
    {"NEWBIE", {"31#50", "32#50", "107#2"}},
    {"DEVSERVER", {"430#20", "431#20", "55#10"}},
};

constexpr int64_t kRenameIngots = 1000;
constexpr int64_t kBroadcastIngots = 500;

}  // namespace

// The account desk: one method a request of the gift codes, the world broadcast line, rebirth,
// the anti-idle answer, renaming, the auto-sell options and the options page's reward ad. Wire
// gives every handler the one desk it registers.
class DevServer::Core::AccountDesk {
 public:
  explicit AccountDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  void CdKeyReward(const Call& call, const LogicSer::ReqCdKeyReward& req);
  void SendGameLineNotice(const Call& call, const LogicSer::ReqSendGameLineNotice& req);
  void RoleReborn(const Call& call, const LogicSer::ReqRoleReborn&);
  void InputCheckLineString(const Call& call, const LogicSer::ReqInputCheckLineString&);
  void AlterName(const Call& call, const LogicSer::ReqAlterName& req);
  void AutoGameOption(const Call& call, const LogicSer::ReqAutoGameOption& req);
  void WatchAd(const Call& call, const LogicSer::ReqWatchAd&);

  // The desk keeps no state besides this reference. What a role has used, taken or has left lives
  // in the call's info and extra records.
  Core& core;
};

void DevServer::Core::AccountDesk::Wire(Core& core) {
  auto desk = std::make_shared<AccountDesk>(core);
  core.OnRole(MsgId::CdKeyReward, desk, &AccountDesk::CdKeyReward);
  core.OnRole(MsgId::SendGameLineNotice, desk, &AccountDesk::SendGameLineNotice);
  core.OnRole(MsgId::RoleReborn, desk, &AccountDesk::RoleReborn);
  core.OnRole(MsgId::InputCheckLineString, desk, &AccountDesk::InputCheckLineString);
  core.OnRole(MsgId::AlterName, desk, &AccountDesk::AlterName);
  core.OnRole(MsgId::AutoGameOption, desk, &AccountDesk::AutoGameOption);
  core.OnRole(MsgId::WatchAd, desk, &AccountDesk::WatchAd);
}

void DevServer::Core::WireAccount() { AccountDesk::Wire(*this); }

// Both refusals, for an unknown and for a used code, come before the ledger is opened, so a
// refused request changes nothing.
void DevServer::Core::AccountDesk::CdKeyReward(const Call& call, const LogicSer::ReqCdKeyReward& req) {
  const std::string key = req.Key.str();
  const GiftCode* code = nullptr;
  for (const GiftCode& g : kGiftCodes) {
    if (key == g.key) code = &g;
  }
  if (!code) return call.Refuse("无效激活码");
  // Held by reference, because the push_back below has to land in the role's own record.
  auto& used = call.extra().CdKeysUsed;
  if (std::any_of(used.begin(), used.end(), [&](const auto& k) { return k.str() == key; })) {
    return call.Refuse("该激活码已使用");
  }
  Ledger ledger = call.NewLedger();
  for (const char* cell : code->cells) {
    if (cell) ledger.GiveCell(cell);
  }
  used.push_back(key);
  LogicSer::ResCdKeyReward res;
  // With InReply the settled items come back as a list for this reply, where other handlers have
  // them pushed.
  res.List = call.Settle(ledger, Delivery::InReply);
  call.Reply(res);
}

void DevServer::Core::AccountDesk::SendGameLineNotice(const Call& call, const LogicSer::ReqSendGameLineNotice& req) {
  const std::string line = req.Line.str();
  if (line.empty()) return call.Refuse("无法发送空消息");
  // The limit counts UTF-16 units and not the bytes of the string: 50 units pass, 51 are refused.
  if (Utf16Units(line) > 50) return call.Refuse("写作文呢？兄弟？");
  Ledger ledger = call.NewLedger();
  // Payment is the last check. If it fails the ledger holds the reason, and the handler returns
  // before anything is settled or sent to others.
  if (!ledger.Pay(CannedWorld::kIngots, kBroadcastIngots)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  call.Reply(LogicSer::ResSendGameLineNotice{});
  LogicSer::GameLineNoticeNotify push;
  push.Msg = call.info().Name.str() + "：" + line;
  // The line goes to the game sessions whose role carries the same ServerName as the caller's.
  // Sessions without a role are skipped, and nothing here leaves the sender out.
  for (const auto& [connection, s] : core.gameSessions) {
    if (s.role && s.role->Info->ServerName.str() == call.info().ServerName.str()) {
      core.Send(core.game, connection, Id(MsgId::GameLineNoticeNotify), push);
    }
  }
}

void DevServer::Core::AccountDesk::RoleReborn(const Call& call, const LogicSer::ReqRoleReborn&) {
  auto& info = call.info();
  // The row id is the rebirth level to be reached: a role at rebirth level 0 reads row 1. No such
  // row means the top has been reached.
  const auto* next = extendOfConfig::GetConfigById<PlanTable::Reincarnation>(info.RebornLevel + 1);
  if (!next) return call.Refuse("已达到最高转生等级");
  if (info.Level < next->Needlevel) return call.Refuse("无法转生等级不足");
  Ledger ledger = call.NewLedger();
  if (!ledger.PayCells(next->NeedItem)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  // A negative deduction counts as 0 and the level stops at 1: level 80 less 30 gives 50, while
  // level 80 less 100 gives 1.
  info.Level = std::max(1, info.Level - std::max(0, next->Deduction));
  info.RebornLevel += 1;
  info.MapId = CannedWorld::kStartMapId;
  // Level, rebirth level and map are set by now, so UnlockHeroes, Restat and Save work with the
  // new values.
  UnlockHeroes(info);
  call.Restat();
  call.Save();
  LogicSer::ResRoleReborn res;
  res.NowLevel = info.Level;
  res.NowRebornLevel = info.RebornLevel;
  call.Reply(res);
}

// The anti-idle question is never asked here; an answer is taken as right.
void DevServer::Core::AccountDesk::InputCheckLineString(const Call& call, const LogicSer::ReqInputCheckLineString&) {
  call.Reply(LogicSer::ResInputCheckLineString{});
}

// The free checks run first and the payment last, so a name that is refused costs nothing.
void DevServer::Core::AccountDesk::AlterName(const Call& call, const LogicSer::ReqAlterName& req) {
  const std::string name = req.Name.str();
  if (name.empty() || !IsValidRoleName(name)) return call.Refuse("名字不合法");
  // Asked before the taken check, so that the role's own name gets its own answer.
  if (name == call.info().Name.str()) return call.Refuse("新名字与原名字相同");
  // Names are looked up per server, with the server of the caller's session.
  if (core.roles->NameTaken(call.session.server, name)) return call.Refuse("名字已被使用");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(CannedWorld::kIngots, kRenameIngots)) return call.Refuse(ledger.refusal());
  call.info().Name = name;
  call.Settle(ledger, Delivery::Push);
  call.Save();
  call.Reply(LogicSer::ResAlterName{});
}

void DevServer::Core::AccountDesk::AutoGameOption(const Call& call, const LogicSer::ReqAutoGameOption& req) {
  // Every option is overwritten from the request, so the client has to send the full set and not
  // just a change. AutoSell must exist by now.
  auto& sell = *call.info().AutoSell;
  sell.MinLevel = std::max(0, req.Lv);
  sell.Medal = req.ContainMedal;
  // Zero, One, Two and Three stand for white, green, blue and red, in that order.
  sell.White = req.Zero;
  sell.Green = req.One;
  sell.Blue = req.Two;
  sell.Red = req.Three;
  call.Save();
  call.Reply(LogicSer::ResAutoGameOption{});
}

// A reward ad of the options page: one of the global ad rewards in turn, shown as it comes.
void DevServer::Core::AccountDesk::WatchAd(const Call& call, const LogicSer::ReqWatchAd&) {
  auto& ads = *call.info().AdTimes;
  if (ads.LeftGoldAdTimes <= 0) return call.Refuse("观看次数不足");
  Ledger ledger = call.NewLedger();
  // Without a global row or with an empty reward list the ad still counts, with nothing in the
  // ledger. The empty check also keeps the modulo below from dividing by zero.
  if (const auto* global = PlanTable::ConfigManager::GetGlobalData(); global && !global->Advertisement.empty()) {
    const auto& cells = global->Advertisement;
    // The count of ads watched so far picks the cell: with three cells, counts 0, 1, 2, 3 pick
    // cells 0, 1, 2, 0.
    ledger.GiveCell(cells[static_cast<size_t>(call.extra().AdsWatched) % cells.size()]);
  }
  // The two counters move together but serve different ends: the one left limits the ads, the one
  // watched picks the next reward.
  --ads.LeftGoldAdTimes;
  ++call.extra().AdsWatched;
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResWatchAd{});
}

}  // namespace devserver
