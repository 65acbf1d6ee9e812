// Battle step playback of the world view: the boss owner, spawns, deaths with shared experience
// and the own loot, skill uses drawn as chains of cast, fly and hit effects ending in damage,
// heals and buffs, moves, and recoveries.
#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/game_object.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/player/server_data.h"
#include "pages/social/chat_page.h"
#include "pages/social/option_page.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/item.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

namespace {

using ScriptHost::ResourcesLoader;

// Time a projectile flies.
constexpr float kFlySeconds = 0.1f;
// Drop icons wait, then fly to their owner in this time.
constexpr float kDropDelay = 0.5f;
constexpr float kDropFlight = 0.5f;
// The row a skill id without a row of its own is drawn as.
constexpr int32_t kFallbackSkill = 1;

const PlanTable::Magic* SkillRow(int32_t id) {
  if (const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(id)) return row;
  engine::EngineLog::LogWarning("BattleInstance: no Magic row " + std::to_string(id) + "; drawn as skill 1");
  const auto* fallback = extendOfConfig::GetConfigById<PlanTable::Magic>(kFallbackSkill);
  if (!fallback) engine::EngineLog::LogError("BattleInstance: no Magic row 1 either; the hits land without effects");
  return fallback;
}

bool Contains(const std::vector<int64_t>& list, int64_t uid) {
  return std::find(list.begin(), list.end(), uid) != list.end();
}

engine::Vector3 LocalOf(const Game::Role* role) { return role->transform()->localPosition; }

// A role view still showing the uid (a view may die or be reused while an effect flies).
Game::Role* Alive(const engine::Ref<Game::Role>& ref, int64_t uid) {
  Game::Role* r = ref.get();
  return r && r->battleRoleUid == uid ? r : nullptr;
}

}  // namespace

// ---- one step ----

void BattleInstance::ReadBattleDataNotify(std::shared_ptr<LogicSer::BattleDataBean> data) {
  if (!data) {
    engine::EngineLog::LogError("BattleInstance: an empty battle step; skipped");
    return;
  }
  ChangeBossBelong(data->BossBelongRoleUid);
  if (!data->RoleList.empty()) AddBattleRole(data->RoleList);
  if (!data->DeadRoles.empty()) BattleRoleDead(data->DeadRoles);
  for (const auto& use : data->ListOfDmg)
    if (use) PlaySkill(use);
  for (const auto& [uid, cell] : data->RoleMoving)
    if (Game::Role* role = FindRoleInMap(uid)) role->MakeMoving(cell, nullptr, kPushedMoveMills);
}

void BattleInstance::ChangeBossBelong(int64_t uid) {
  Game::Role* owner = FindRoleInMap(uid);
  if (!owner || !owner->roleNetBean) return;
  const auto& kind = owner->roleNetBean->BattleKind;
  if (BattlePage* page = UIManager::GetUI<BattlePage>(UIManager::UIType::BattlePage))
    page->SetBossBelong(uid, kind ? kind->RoleName.str() : std::string());
}

void BattleInstance::PlaySkill(const std::shared_ptr<LogicSer::BattleSkillDmg>& use) {
  Game::Role* attacker = FindRoleInMap(use->Attacker);
  if (!attacker) return;  // nothing of it is drawn or applied
  if (use->BuffDmg) {
    attacker->BuffEffect(*use->BuffDmg);
    BattleRoleDead(use->BuffDmg->DeadRole);
    attacker->FlashRoleStateBar();
    return;
  }
  const PlanTable::Magic* skill = SkillRow(use->UseSkill);
  attacker->FlashMaxHp(use->MaxHp);
  attacker->CostMp(use->CostMp, use->AttackerMp);
  attacker->FlashRoleStateBar();

  engine::Vector3 mainTarget = LocalOf(attacker);
  if (!use->TargetDmg.empty() && use->TargetDmg.front())
    if (Game::Role* first = FindRoleInMap(use->TargetDmg.front()->Uid)) mainTarget = LocalOf(first);

  engine::Ref<BattleInstance> me(this);
  engine::Ref<Game::Role> attackerRef(attacker);
  const int64_t attackerUid = use->Attacker;
  SkillCastEffect(skill, LocalOf(attacker), mainTarget, [me, skill, use, attackerRef, attackerUid, mainTarget] {
    BattleInstance* view = me.get();
    if (!view) return;
    Game::Role* caster = Alive(attackerRef, attackerUid);
    if (caster) caster->PlaySkillSound(use->UseSkill);
    for (const auto& dmg : use->TargetDmg) {
      if (!dmg) continue;
      Game::Role* target = view->FindRoleInMap(dmg->Uid);
      if (!target) continue;
      engine::Ref<Game::Role> targetRef(target);
      const int64_t targetUid = dmg->Uid;
      auto hit = [me, skill, dmg, targetRef, targetUid, attackerRef, attackerUid] {
        if (BattleInstance* v = me.get())
          v->BattleRoleGetHit(skill, Alive(targetRef, targetUid), Alive(attackerRef, attackerUid), dmg);
      };
      caster = Alive(attackerRef, attackerUid);
      if (skill && !skill->FlyEffect.empty()) {
        view->SkillFlyEffect(skill, caster ? LocalOf(caster) : LocalOf(target), LocalOf(target), hit);
      } else if (skill && skill->Atfirst.empty() && caster) {
        caster->MoveToTarget(target, hit);
      } else {
        hit();
      }
    }
    view->SkillCastRangeEffect(skill, mainTarget);
  });
}

void BattleInstance::BattleRoleGetHit(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
                                      const std::shared_ptr<LogicSer::BattleDamage>& dmg) {
  if (!dmg) return;
  if (target) {
    SkillHitEffect(skill, LocalOf(target));
    if (dmg->Cure != 0) target->TakeCure(dmg->Cure, dmg->HpCur);
    else if (skill && skill->EffectType == 5) target->TakeCure(0, dmg->HpCur);
    else target->TakeDmg(dmg->Dmg, dmg->Critical ? 1 : 0, dmg->HpCur);
    target->FlashRoleStateBar();
    target->BuffEffectPlay(*dmg);
    if (attacker) attacker->BuffSelfEffect(*dmg);
    const std::string who = attacker ? attacker->ShownName() : std::string("?");
    if (dmg->Cure != 0)
      engine::Notices::Post(engine::Notices::kBattle, fmt::format("{} → {} +{}", who, target->ShownName(), dmg->Cure));
    else if (!(skill && skill->EffectType == 5))
      engine::Notices::Post(engine::Notices::kBattle,
                            fmt::format("{} → {} {}", who, target->ShownName(),
                                        dmg->Dmg == 0 ? std::string("MISS")
                                                      : (dmg->Critical ? "暴击 -" : "-") + std::to_string(dmg->Dmg)));
  }
  BattleRoleDead(dmg->DeadRole);
}

// ---- spawns ----

void BattleInstance::AddBattleRole(const std::vector<std::shared_ptr<LogicSer::SpawnRole>>& list) {
  const int64_t self = ServerData::GetRoleUid();
  for (const auto& record : list) {
    if (!record || !record->BattleKind || !record->Location) {
      engine::EngineLog::LogError("BattleInstance: a spawn without its kind or cell; skipped");
      continue;
    }
    if (ServerData::roleInfo && record->Uid == self)
      if (ProgressBar* bar = roleBarNode.get()) bar->gameObject()->SetActive(false);
    if (Game::Role* view = FindRoleInMap(record->Uid)) {
      view->InitHUD(record, this);
      view->transform()->localPosition = GetPostionByXY(record->Location->X, record->Location->Y);
      continue;
    }
    if (Game::Role* view = MakeBattleRole(record, firstEnter)) {
      RoleMap.Set(record->Uid, engine::Ref<Game::Role>(view));
      engine::Notices::Post(engine::Notices::kBattle, "出现 " + view->ShownName());
    }
  }
  firstEnter = false;
}

Game::Role* BattleInstance::MakeBattleRole(const std::shared_ptr<LogicSer::SpawnRole>& role, bool first) {
  Game::Role* view = GetFromRolePool();
  if (!view) {
    engine::EngineLog::LogError("BattleInstance: no role view can be made");
    return nullptr;
  }
  const engine::Vector3 at = GetPostionByXY(role->Location->X, role->Location->Y);
  view->transform()->localPosition = at;
  view->InitHUD(role, this);
  if (!first && role->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypePerson)
    SkillHitEffect(std::string("瞬息移动"), at);
  return view;
}

// ---- deaths and loot ----

void BattleInstance::BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) {
  const bool loggedIn = ServerData::roleInfo != nullptr;
  const int64_t self = ServerData::GetRoleUid();
  for (const auto& dead : list) {
    if (!dead) continue;
    if (loggedIn && Contains(dead->ShareUids, self)) {
      ServerData::AddExp(dead->ExpShare);
      ServerData::AddHeroExp(dead->YsShare);
    }
    Game::Role* owner = FindRoleInMap(dead->Belong);
    Game::Role* view = FindRoleInMap(dead->RoleUid);
    if (loggedIn && dead->RoleUid == self) SelfRoleDead();
    if (loggedIn && dead->Belong == self) {
      ServerData::ReadItemChange(dead->ItemList);
      ServerData::AddHeroExp(dead->YsExp);
      if (owner)
        DropFunc(dead->ItemList, view ? view->transform()->position() : engine::Vector3::zero(),
                 owner->transform()->position());
    }
    if (view) {
      if (dead->RemoveDead) engine::Notices::Post(engine::Notices::kBattle, view->ShownName() + " 被击杀");
      RemoveBattleByUid(dead->RoleUid);
      view->Dead(dead->RemoveDead);
    }
  }
}

void BattleInstance::DropFunc(const std::vector<std::shared_ptr<LogicSer::Item>>& drops, engine::Vector3 from,
                              engine::Vector3 to) {
  const bool shown = gameObject()->activeInTree();
  std::uniform_real_distribution<float> offset(0.1f, 0.4f);
  for (const auto& item : drops) {
    if (!item) continue;
    if (item->ItemId == ServerData::gameExpId) {
      const std::string line = fmt::format("<color=red>经验增加 {} </color>", item->Count);
      if (OptionPage::dropTextEffect) ChatPage::AddSystemMsg(line);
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
    if (OptionPage::dropTextEffect) ChatPage::AddSystemMsg(line);
    engine::Notices::Post(engine::Notices::kBattle, engine::Text::StripTags(line));
    if (!shown || !OptionPage::dropEffect) continue;
    engine::Transform* icon = getFlyImg();
    if (!icon) continue;
    if (auto* image = icon->gameObject()->GetComponent<engine::Image>()) {
      image->sprite = ResourcesLoader::LoadItemImg(item->ItemId);
      image->SetNaturalSize();
    }
    from.x += offset(UtilsExtend::RandomGenerator());
    from.y += offset(UtilsExtend::RandomGenerator());
    icon->SetPosition(from);
    engine::Ref<BattleInstance> me(this);
    engine::Ref<engine::Transform> iconRef(icon);
    engine::TweenMove(icon, to, kDropFlight)->SetDelay(kDropDelay).OnComplete([me, iconRef] {
      if (me && iconRef) me->putInFlyPool(iconRef.get());
    });
  }
}

// ---- recoveries ----

void BattleInstance::ReadRecoverNotify(const LogicSer::RecoverNotify& msg) {
  for (const auto& r : msg.MsgList) {
    if (!r) continue;
    Game::Role* view = FindRoleInMap(r->Uid);
    if (!view) continue;
    view->TakeCure(r->Hp, r->CurHp);
    view->AddMp(r->Mp, r->CurMp);
    view->FlashRoleStateBar();
  }
}

// ---- effects ----

bool BattleInstance::NearSelf(engine::Vector3 position) const {
  const engine::Ref<Game::Role>* own = ServerData::roleInfo ? RoleMap.Find(ServerData::GetRoleUid()) : nullptr;
  const Game::Role* view = own ? own->get() : nullptr;
  if (!view) return true;
  const engine::Vector3 at = view->transform()->localPosition;
  const float dx = at.x - position.x, dy = at.y - position.y;
  return std::sqrt(dx * dx + dy * dy) <= Game::Role::kNearDistance;
}

engine::Transform* BattleInstance::PlayEffect(const std::string& name, engine::Vector3 at, engine::Quaternion rotation,
                                              int rate) {
  auto sprites = ResourcesLoader::LoadAtlas(std::string(skillSrcPath) + name);
  if (!sprites || sprites->empty()) return nullptr;
  engine::Transform* node = getEffectImg();
  if (!node) return nullptr;
  SrcAnimator* animator = node->gameObject()->GetComponent<SrcAnimator>();
  if (!animator) animator = node->gameObject()->AddComponent<SrcAnimator>();
  node->localPosition = at;
  node->localRotation = rotation;
  animator->SetClips(*sprites, rate, true);
  animator->setNativeSize(initScale);
  return node;
}

namespace {

// Parks the effect node after its last frame, then runs the follow-up.
void EndOnLastFrame(BattleInstance* view, engine::Transform* node, std::function<void()> then) {
  engine::Ref<BattleInstance> me(view);
  engine::Ref<engine::Transform> nodeRef(node);
  node->gameObject()->GetComponent<SrcAnimator>()->OnComplete(
      [me, nodeRef, then = std::move(then)] {
        if (me && nodeRef) me->putInEffectPool(nodeRef.get());
        if (then) then();
      },
      true);
}

engine::Quaternion Towards(engine::Vector3 from, engine::Vector3 to) {
  return UtilsExtend::AngleByVector({from.x, from.y}, {to.x, to.y});
}

}  // namespace

void BattleInstance::SkillCastEffect(const PlanTable::Magic* skill, engine::Vector3 castRole, engine::Vector3 endTarget,
                                     std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && OptionPage::skillEffect && !skill->Atfirst.empty() && !mute && NearSelf(castRole))
    node = PlayEffect(skill->Atfirst, castRole, Towards(castRole, endTarget), animationSpeed);
  if (!node) {
    if (endAction) endAction();
    return;
  }
  EndOnLastFrame(this, node, std::move(endAction));
}

void BattleInstance::SkillFlyEffect(const PlanTable::Magic* skill, engine::Vector3 start, engine::Vector3 end,
                                    std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && OptionPage::skillEffect && !skill->FlyEffect.empty() && !mute && NearSelf(start))
    node = PlayEffect(skill->FlyEffect, start, Towards(start, end), animationSpeed);
  if (!node) {
    if (endAction) endAction();
    return;
  }
  engine::Ref<BattleInstance> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  engine::TweenLocalMove(node, end, kFlySeconds)
      ->SetEase(engine::Ease::Linear)
      .OnComplete([me, nodeRef, endAction = std::move(endAction)] {
        if (me && nodeRef) me->putInEffectPool(nodeRef.get());
        if (endAction) endAction();
      });
}

void BattleInstance::SkillHitEffect(const PlanTable::Magic* skill, engine::Vector3 target) {
  if (skill) SkillHitEffect(skill->HitEffect, target);
}

void BattleInstance::SkillHitEffect(const std::string& effectPath, engine::Vector3 target) {
  if (!OptionPage::skillEffect || effectPath.empty() || mute || !NearSelf(target)) return;
  if (engine::Transform* node = PlayEffect(effectPath, target, initValue, animationSpeed))
    EndOnLastFrame(this, node, nullptr);
}

// The area effect is drawn as a hit effect of its own atlas at the centre.
void BattleInstance::SkillCastRangeEffect(const PlanTable::Magic* skill, engine::Vector3 center) {
  if (skill) SkillHitEffect(skill->CastRangeEffect, center);
}

void BattleInstance::SkillBuffEffect(const PlanTable::Buff* buff, int32_t time, Game::Role* role) {
  if (!buff || buff->effectId.empty() || mute || !role) return;
  engine::Transform* node = PlayEffect(buff->effectId, LocalOf(role), initValue, animationSpeed / 2);
  if (!node) return;
  engine::Ref<BattleInstance> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  engine::Ref<Game::Role> follow(role);
  engine::TweenPtr timer = UtilsExtend::WaitForSeconds(node, static_cast<float>(time) / 1000.0f);
  timer->OnUpdate([nodeRef, follow] {
    if (nodeRef && follow) nodeRef->localPosition = follow->transform()->localPosition;
  });
  timer->OnComplete([me, nodeRef] {
    if (me && nodeRef) me->putInEffectPool(nodeRef.get());
  });
  // A dying role ends its buff effects at once.
  std::weak_ptr<engine::Tween> weak = timer;
  role->deadInvoker.push_back([weak] {
    if (auto t = weak.lock(); t && t->IsActive()) t->Kill(true);
  });
}
