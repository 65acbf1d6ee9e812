// What the world view adds to the shared step playback: the boss owner, deaths with shared
// experience and the own loot, the floating texts of joins and hits, the revival bar hidden by an
// own spawn, and the recoveries pushed apart from the steps.
#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/player/server_data.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "state/chat_state.h"
#include "state/client_settings.h"
#include "tables/items/item.h"
#include "tables/skills/magic.h"

namespace {

using ScriptHost::ResourcesLoader;

// Drop icons wait, then fly to their owner in this time.
constexpr float kDropDelay = 0.5f;
constexpr float kDropFlight = 0.5f;

bool Contains(const std::vector<int64_t>& list, int64_t uid) {
  return std::find(list.begin(), list.end(), uid) != list.end();
}

}  // namespace

// ---- one step ----

void BattleInstance::ReadBattleDataNotify(std::shared_ptr<LogicSer::BattleDataBean> data) {
  if (!data) {
    engine::EngineLog::LogError("BattleInstance: an empty battle step; skipped");
    return;
  }
  // The owner is looked up before the step plays, so a role that this step takes off the map can
  // still be named.
  ChangeBossBelong(data->BossBelongRoleUid);
  PlayStep(*data);
}

void BattleInstance::ChangeBossBelong(int64_t uid) {
  Game::Role* owner = FindRoleInMap(uid);
  // An owner without a view or net bean leaves the tip as it was; one whose BattleKind is missing
  // is still set, with an empty name.
  if (!owner || !owner->roleNetBean) return;
  const auto& kind = owner->roleNetBean->BattleKind;
  if (BattlePage* page = UIManager::GetUI<BattlePage>(UIManager::UIType::BattlePage))
    page->SetBossBelong(uid, kind ? kind->RoleName.str() : std::string());
}

void BattleInstance::PlaybackLog(bool fault, const std::string& line) const {
  if (fault) engine::EngineLog::LogError("BattleInstance: " + line);
  else engine::EngineLog::LogWarning("BattleInstance: " + line);
}

// A role view still showing the uid (a view may die or be reused while an effect flies).
Game::Role* BattleInstance::RoleAgain(const engine::Ref<Game::Role>& seen, int64_t uid) {
  Game::Role* r = seen.get();
  return r && r->battleRoleUid == uid ? r : nullptr;
}

// A cure wins over damage: a non-zero Cure posts only the plus line. Without one, a skill of
// EffectType 5 posts nothing, and a null skill counts as an ordinary hit. Dmg 0 reads "MISS", and
// a critical 120 from A on B reads "A → B 暴击 -120". The attacker may be null and shows as "?", but
// the target is used unchecked and must exist.
void BattleInstance::OnHitLanded(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
                                 const LogicSer::BattleDamage& dmg) {
  const std::string who = attacker ? attacker->ShownName() : std::string("?");
  if (dmg.Cure != 0)
    engine::Notices::Post(engine::Notices::kBattle, fmt::format("{} → {} +{}", who, target->ShownName(), dmg.Cure));
  else if (!(skill && skill->EffectType == 5))
    engine::Notices::Post(engine::Notices::kBattle,
                          fmt::format("{} → {} {}", who, target->ShownName(),
                                      dmg.Dmg == 0 ? std::string("MISS")
                                                   : (dmg.Critical ? "暴击 -" : "-") + std::to_string(dmg.Dmg)));
}

// ---- spawns ----

void BattleInstance::OnRoleJoining(const LogicSer::SpawnRole& record) {
  if (ServerData::roleInfo && record.Uid == ServerData::GetRoleUid())
    if (ProgressBar* bar = roleBarNode.get()) bar->sceneObject()->SetShown(false);
}

void BattleInstance::OnRoleJoined(Game::Role* view) {
  // The net bean and its Location may each be absent; the notice then carries the name without
  // coordinates.
  const LogicSer::Position* at = view->roleNetBean ? view->roleNetBean->Location.get() : nullptr;
  engine::Notices::Post(engine::Notices::kBattle,
                        "出现 " + view->ShownName() + (at ? fmt::format(" ({}, {})", at->X, at->Y) : std::string()));
}

// ---- deaths and loot ----

void BattleInstance::BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) {
  // The own uid counts only together with this flag: without roleInfo no death is matched to the
  // player, yet the dead views are still removed below.
  const bool loggedIn = ServerData::roleInfo != nullptr;
  const int64_t self = ServerData::GetRoleUid();
  for (const auto& dead : list) {
    if (!dead) continue;
    // Sharing and owning are separate: a player who is in ShareUids and is also Belong gets both,
    // so YsShare 10 and YsExp 40 add 50 hero experience in two calls.
    if (loggedIn && Contains(dead->ShareUids, self)) {
      ServerData::AddExp(dead->ExpShare);
      ServerData::AddHeroExp(dead->YsShare);
    }
    // Both views are fetched before RemoveBattleByUid drops the dead role from the lookup, since
    // the drop flight and Dead still need them.
    Game::Role* owner = FindRoleInMap(dead->Belong);
    Game::Role* view = FindRoleInMap(dead->RoleUid);
    if (loggedIn && dead->RoleUid == self) SelfRoleDead();
    if (loggedIn && dead->Belong == self) {
      // The loot is booked whether or not a view exists. A missing owner view costs only the drop
      // texts and icons; a missing dead view makes the icons start at the zero vector.
      ServerData::ReadItemChange(dead->ItemList);
      ServerData::AddHeroExp(dead->YsExp);
      if (owner)
        DropFunc(dead->ItemList, view ? view->transform()->position() : engine::Vector3::zero(),
                 owner->transform()->position());
    }
    if (view) {
      if (dead->RemoveDead) engine::Notices::Post(engine::Notices::kBattle, view->ShownName() + " 被击杀");
      // Taken out of the map first, so a later lookup of this uid no longer finds a view that is
      // already ending.
      RemoveBattleByUid(dead->RoleUid);
      view->Dead(dead->RemoveDead);
    }
  }
}

void BattleInstance::DropFunc(const std::vector<std::shared_ptr<LogicSer::Item>>& drops, engine::Vector3 from,
                              engine::Vector3 to) {
  // Read once for the whole list: a hidden view still gets its texts, and only the flying icons
  // are left out.
  const bool shown = sceneObject()->shownInTree();
  std::uniform_real_distribution<float> offset(0.1f, 0.4f);
  for (const auto& item : drops) {
    if (!item) continue;
    if (item->ItemId == ServerData::gameExpId) {
      const std::string line = fmt::format("<color=red>经验增加 {} </color>", item->Count);
      if (ClientSettings::dropTextEffect) ChatState::AddSystemMsg(line);
      engine::Notices::Post(engine::Notices::kBattle, engine::Text::StripTags(line));
      continue;
    }
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId);
    if (!row) {
      engine::EngineLog::LogWarning("BattleInstance: loot of item " + std::to_string(item->ItemId) + " without a row");
      continue;
    }
    std::string line = std::string("<color=") + Extend::StarColorText(item->Star) + ">" + row->Name;
    if (item->Count >= 2) line += fmt::format(" * {}", item->Count);
    line += "  被发现</color>";
    if (ClientSettings::dropTextEffect) ChatState::AddSystemMsg(line);
    engine::Notices::Post(engine::Notices::kBattle, engine::Text::StripTags(line));
    if (!shown || !ClientSettings::dropEffect) continue;
    engine::Transform* icon = getFlyImg();
    if (!icon) continue;
    if (auto* image = icon->sceneObject()->GetComponent<engine::Image>()) {
      image->sprite = ResourcesLoader::LoadItemImg(item->ItemId);
      image->SetNaturalSize();
    }
    // The start point is this call's own copy and keeps growing, so the icons fan out instead of
    // stacking: each axis gains 0.1 to 0.4 per icon, and the third lies 0.3 to 1.2 from the death
    // position.
    from.x += offset(UtilsExtend::RandomGenerator());
    from.y += offset(UtilsExtend::RandomGenerator());
    icon->SetPosition(from);
    // The tween ends about one second later (0.5 delay plus 0.5 flight), and the view or the icon
    // may be gone by then; the references let the callback notice that, where raw pointers would
    // dangle.
    engine::Ref<BattleInstance> me(this);
    engine::Ref<engine::Transform> iconRef(icon);
    engine::TweenMove(icon, to, kDropFlight)->WithDelay(kDropDelay).OnComplete([me, iconRef] {
      if (me && iconRef) me->putInFlyPool(iconRef.get());
    });
  }
}

// ---- recoveries ----

void BattleInstance::ReadRecoverNotify(const LogicSer::RecoverNotify& msg) { ApplyRecoveries(msg.MsgList); }
