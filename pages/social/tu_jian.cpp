/*
 * Turns the codex table and the server's counts into a list of reward entries. Opening the page
 * sends a request; the reply is kept in res and loadAll pairs each monster's chain of tiers with
 * its kill count and taken value. A slot then picks the tier to show, writes its texts and arms
 * its click. A taken reward leads back to a new request, so the list is always redrawn from a
 * server reply and not from a local guess. The chains are static and shared by every instance of
 * the page, while res belongs to one.
 */
#include "pages/social/tu_jian.h"

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/monster.h"
#include "config/rows/tujian_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "services/logic_service.h"
#include "pages/social/reward_chains.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/item.h"

namespace {

using Tier = const PlanTable::TujianShow*;

// The first tier whose kill requirement is above the taken value.
bool Taken(int32_t takedCnt, Tier tier) { return tier->RewardNeed <= takedCnt; }

// A monster missing from the map counts as 0, so one never killed or never rewarded needs no entry
// from the server. A tier that requires 0 kills therefore counts as taken from the start, because
// 0 <= 0.
int32_t CountOf(const Serializer::OrderedMap<std::string, int32_t>& map, const std::string& key) {
  const int32_t* n = map.Find(key);
  return n ? *n : 0;
}

}  // namespace

// ---- TujianSlot ----

void TujianSlot::Bind() {
  // Show calls this before each draw, so the lookups must run once only and must not depend on the
  // slot having been woken first.
  if (load_) return;
  load_ = true;
  monName = Utils::Find<engine::Text>(transform(), "Title");
  need = Utils::Find<engine::Text>(transform(), "need");
  reward = Utils::Find<engine::Text>(transform(), "reward");
  showNameText = Utils::Find<engine::Text>(transform(), "ShowName");
}

// takedCnt is compared with kill requirements; it is not a number of tiers. With tiers at 10, 50
// and 100 and takedCnt 50, the first two count as taken and the tier at 100 is drawn.
void TujianSlot::Show(int32_t killCnt, int32_t takedCnt, std::string name, std::function<void()> ResCall,
                      const std::vector<const PlanTable::TujianShow*>& group) {
  Bind();
  // An earlier draw may have hidden this row, so it is shown again before the tier is chosen.
  sceneObject()->SetShown(true);
  name = UtilsExtend::replaceAllDigt(name);
  const Tier* found = group.empty() ? nullptr
                                    : RewardChains::FirstUntaken(takedCnt, group, [](int32_t taken, Tier t) {
                                        return Taken(taken, t);
                                      });
  if (!found) {
    sceneObject()->SetShown(false);
    return;
  }
  const PlanTable::TujianShow& tier = **found;
  SocialPages::SetText(monName.get(), tier.Top);
  SocialPages::SetText(showNameText.get(), tier.ShowName);
  // The count follows the name directly: 7 kills of 10 end in "7/10击杀" and are red; from 10 kills
  // on the text is green.
  const std::string progress = name + std::to_string(killCnt) + "/" + std::to_string(tier.RewardNeed) + "击杀";
  SocialPages::SetText(need.get(), UtilsExtend::ColorText(progress, killCnt < tier.RewardNeed ? "red" : "green"));

  // The click handler outlives this call, so it holds its own copies of the requirement and the
  // key. It also tests the kill count of this draw; newer kills count only after the next redraw.
  const int32_t needed = tier.RewardNeed;
  const std::string key = tier.MonName;
  Extend::Btn(transform(), [killCnt, needed, key, ResCall] {
    if (killCnt < needed) {
      ExtentOfTips::Fly(kTooFew);
      return;
    }
    SocketTcp* net = LogicService::GameNet("TujianSlot");
    if (!net) return;
    net->SendDataToServer<LogicSer::ReqTujianRewardTake>(
        LogicSer::MsgId::TujianRewardTake, [key](LogicSer::ReqTujianRewardTake& req) { req.MonName = key; }, false);
    net->RegistFunc<LogicSer::ResTujianRewardTake>(LogicSer::MsgId::TujianRewardTake,
                                                   [ResCall](std::shared_ptr<LogicSer::ResTujianRewardTake>) {
                                                     // The reply's content is not read. ResCall asks for
                                                     // the whole codex again, and that brings in the new
                                                     // taken value.
                                                     if (ResCall) ResCall();
                                                   });
  }, true);

  std::string line = "奖励内容:\n";
  for (const std::string& cell : tier.Reward) {
    if (auto parts = SocialPages::TwoParts(cell)) {
      const auto id = Extend::ParseInt32(parts->first);
      if (const auto* item = id ? extendOfConfig::GetConfigById<PlanTable::Item>(*id) : nullptr)
        line += item->Name + "*" + parts->second;
      else
        engine::EngineLog::LogError("TujianSlot: codex row " + std::to_string(tier.Id) + " rewards item " +
                                    parts->first + ", which has no row; left out");
    }
    // Every reward cell ends its line, including one that could not be split or names an unknown
    // item.
    line += "\n";
  }
  if (!tier.RewardAttribute.empty()) {
    // All cells are added into one attribute set first, so the bonus is printed as one block;
    // cells that give no pair are skipped.
    LogicSer::Attribute bonus;
    for (const std::string& cell : tier.RewardAttribute)
      if (auto pair = PlanTable::LenientPair(cell)) Extend::Add(bonus, pair->first, pair->second);
    line += extendItemShowCell::GetAttributeText(bonus, "\n");
  }
  SocialPages::SetText(reward.get(), line);
}

// ---- TuJian ----

void TuJian::OnWake() {
  content = Utils::Find<engine::Transform>(transform(), "view/port/Content");
  // The rows already under the content stay hidden until a reply gives them something to show.
  if (engine::Transform* c = content.get())
    for (engine::Transform* row : c->children()) row->sceneObject()->SetShown(false);
  // Filled by the first page that finds the table; later pages reuse the chains. If the table is
  // not there, the list stays empty and the next page made tries again.
  if (listOfShow.empty()) {
    auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::TujianShow>();
    if (rows) {
      auto chains = RewardChains::GroupInOrder<std::string, Tier>(
          *rows, [](Tier row) { return std::optional<std::string>(row->MonName); });
      for (auto& [key, chain] : chains) listOfShow.push_back(std::move(chain));
    }
  }
}

void TuJian::OnActivate() { Ask(); }

void TuJian::Ask() {
  SocketTcp* net = LogicService::GameNet("TuJian");
  if (!net) return;
  engine::Ref<TuJian> self(this);
  net->SendAndListen<LogicSer::ReqTujianData, LogicSer::ResTujianData>(
      LogicSer::MsgId::TujianData,
      [self](std::shared_ptr<LogicSer::ResTujianData> reply) {
        // The page may be gone when the reply arrives. An empty reply leaves the previous res and
        // its drawing in place.
        if (!self || !reply) return;
        self->res = reply;
        self->loadAll();
      },
      false);
}

void TuJian::loadAll() {
  if (!res) return;
  // Each monster's chain, keyed by its codex text; a monster without a monster row is left out.
  struct Monster {
    std::string key;
    std::string name;
    bool operator==(const Monster& o) const { return key == o.key; }
  };
  RewardChains::Chains<Monster, Tier> chains;
  for (const auto& group : listOfShow) {
    if (group.empty()) continue;
    const std::string& key = group.front()->MonName;
    const auto id = Extend::ParseInt32(key);
    // The codex key is text and the monster table is looked up by number; a key that is not a
    // number is looked up as id 0.
    const auto* mon = extendOfConfig::GetConfigById<PlanTable::Monster>(id.value_or(0));
    if (!mon) {
      engine::EngineLog::LogError("TuJian: codex monster " + key + " has no monster row; left out");
      continue;
    }
    chains.emplace_back(Monster{key, mon->Name}, group);
  }
  engine::Ref<TuJian> self(this);
  auto again = [self] {
    if (self) self->Ask();
  };
  const auto& data = *res;
  // The test here is the same one Show applies, so both agree on which tier comes first. The
  // callbacks borrow locals of this method and must not be kept; only again, which holds a checked
  // reference to the page, is passed on to the slots.
  RewardChains::DrawFirstUntaken(
      content.get(), chains, [&](const Monster& m, Tier tier) { return Taken(CountOf(data.TakeList, m.key), tier); },
      [&](engine::Transform* row, const Monster& m, const std::vector<Tier>& group, Tier) {
        if (TujianSlot* slot = row->sceneObject()->GetComponent<TujianSlot>())
          slot->Show(CountOf(data.KillMap, m.key), CountOf(data.TakeList, m.key), m.name, again, group);
      },
      "TuJian");
}
