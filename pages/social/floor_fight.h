// What the three server-computed fights of the hub share (endless trial, demon tower, world
// boss): one request with the waiting mask, the reply's rounds replayed on the page's own
// round-battle panel (its child "battle", shown for the replay and hidden when it ends), then
// the page's end action with the reply; and the guardian card of a ladder floor (number,
// name, hit points, attributes, reward slots). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_round_instance.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/utils_extend.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/battle.h"
#include "protocol/shared/item.h"

namespace FloorFight {

using Rounds = std::vector<std::shared_ptr<LogicSer::BattleDataCollection>>;

inline constexpr int32_t kGapMills = 250;
inline constexpr int32_t kLimitMills = static_cast<int32_t>(UtilsExtend::OneMinMills);
inline constexpr int32_t kWorldBossLimitMills = 3 * kLimitMills;
inline constexpr const char* kWonTitle = "战斗胜利了，这是您的战利品";

// Shows the panel and replays the rounds (gap kGapMills, at most maxMills); when the replay is
// over the panel is hidden and then end runs. Without a panel (logged) end runs at once, so the
// outcome is still shown and applied.
void Replay(const engine::Ref<BattleRoundInstance>& panel, Rounds rounds, int32_t maxMills, std::function<void()> end);

// Sends the fight request (waiting mask on); on the reply replays its List and then runs
// end(reply).
template <class Req, class Res, class Id>
void Start(const engine::Ref<BattleRoundInstance>& panel, Id msgId, std::function<void(Req&)> fill,
           int32_t maxMills, std::function<void(const Res&)> end, std::string_view who) {
  SocketTcp* net = LogicService::GameNet(who);
  if (!net) return;
  net->SendAndListen<Req, Res>(
      msgId, std::move(fill),
      [panel, maxMills, end](std::shared_ptr<Res> res) {
        if (!res) return;
        Rounds rounds = res->List;
        Replay(panel, std::move(rounds), maxMills, [res, end] {
          if (end) end(*res);
        });
      },
      true);
}

// The floor card of the endless trial and the demon tower.
class FloorView {
 public:
  // Finds the children of the page: "RewardAttribute/Text", "RewardText/layout/Viewport/Content",
  // "RoleAttribute", "role" with "roleName" and "hp/Text", "startBtn/Name" and the panel "battle".
  void Bind(engine::Transform* page);

  // "第{floor}关", the guardian's name, "{hp}/{hp}", its attributes, and one slot per reward
  // cell (a click opens the item's description); slots beyond the list are hidden.
  void Draw(int32_t floor, const std::string& name, int32_t hp, const LogicSer::Attribute& guardian,
            const std::vector<std::string>& rewards);
  // Past the last floor: empty name, attributes and bonus, no reward slots; the floor text stays.
  void DrawNone();

  engine::Ref<engine::Text> rewardAttribute;
  engine::Ref<engine::Transform> rewardContent;
  engine::Ref<engine::Text> roleAttributeText;
  engine::Ref<engine::Transform> roleNode;
  engine::Ref<engine::Text> roleName;
  engine::Ref<engine::Text> hpText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<BattleRoundInstance> panel;
};

// One item slot per cell under content ("itemId#count"), reused in order, the others hidden;
// with clickOpens a click opens the item's description.
void FillCellSlots(engine::Transform* content, const std::vector<std::string>& cells, bool clickOpens);

// Shows the leaderboard popup (page type RankPage) with the records, each value after the
// prefix; nothing (logged, naming who) without the popup.
void ShowRanking(const std::vector<std::shared_ptr<LogicSer::RankBean>>& beans, const std::string& prefix,
                 std::string_view who);

// Applies the won items to the player model and shows them under kWonTitle (one close button).
void ShowSpoils(const std::vector<std::shared_ptr<LogicSer::Item>>& reward);

}  // namespace FloorFight
