// The game server's pushes that LogicService::RegistNotify handles (the battle pushes belong to
// the battle view and the pages), and the texts they show. Main thread only.
//
//   3022 anti-idle question on the interface root's panel "question"; a picture answers (2052)
//   3019 broadcast line queued in LogicService::lineMsg, event "New_Broadcast"
//   3017 PK points into the role record, top bar redrawn
//   3014 being killed: worn set replaced, lost items out of the bag and listed, system chat line
//   3015 killing another player: the items taken, applied and listed
//   1699 new mails appended, NewMail_Received
//   3013 daily reset: ZeroTime_Out first, then the counters
//   3003 item change: the window first (when asked for), then the bag, then ItemChangeChange
//   3008 guild joined or left, 3009 a new applicant, 3007 the summed statistics,
//   3002 the whole worn set, 3010 a payment (applied, event "充值", listed)
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace LogicPushes {

inline constexpr std::string_view kAliveWarning = "答错三次或10分钟内不答题将封号一小时\n";
inline constexpr std::string_view kAliveAnswered = "验证成功";
// The sprite sheet of the question's pictures.
inline constexpr std::string_view kCodeAtlas = "common_p/code";
// The notice posted when the question comes up.
inline constexpr std::string_view kAliveNotice = "alive check";
inline constexpr std::string_view kBroadcastEvent = "New_Broadcast";
inline constexpr std::string_view kChargeEvent = "充值";

// The entries that name an item of the item table, in order; the others (and empty entries) are
// logged with `where` and left out.
std::vector<std::shared_ptr<LogicSer::Item>> KnownItems(const std::vector<std::shared_ptr<LogicSer::Item>>& list,
                                                        std::string_view where);

void OnAliveCheck(const LogicSer::MapCheckAliveNotify& push);
void OnBeingKilled(const LogicSer::BeingKilledNotify& push);
void OnKilledPerson(const LogicSer::KilledPersonNotify& push);
void OnItemChange(const LogicSer::ItemChangeNotify& push);
void OnGuildEnter(const LogicSer::GuildEnterNotify& push);
void OnCharge(const LogicSer::ChargeNotify& push);

}  // namespace LogicPushes
