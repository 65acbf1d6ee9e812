/*
 * Plays battle steps on the role views. Spawns enter RoleMap, and a skill use runs as a chain of
 * callbacks: cast effect, then a projectile, a lunge or nothing, then the hit, which writes the
 * new values and settles deaths. An effect that cannot be shown runs its follow-up at once, so
 * results do not depend on graphics settings or distance. A chain goes on after the call that
 * began it, so its links check their references and seek roles again by uid. Effect nodes are
 * borrowed through getEffectImg and go back through putInEffectPool when their animation or tween
 * ends.
 */
#include "battle/playback_view.h"

#include <cmath>
#include <utility>

#include "config/config_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/player/server_data.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "state/client_settings.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

namespace Battle {

namespace {

using ScriptHost::ResourcesLoader;

// Time a projectile flies.
constexpr float kFlySeconds = 0.1f;
// The row a skill id without a row of its own is drawn as.
constexpr int32_t kFallbackSkill = 1;

engine::Vector3 LocalOf(const Game::Role* role) { return role->transform()->positionInParent; }

// Only x and y count; the depth of the two points has no part in the angle.
engine::Quaternion Towards(engine::Vector3 from, engine::Vector3 to) {
  return UtilsExtend::AngleByVector({from.x, from.y}, {to.x, to.y});
}

// Copies the references out of the map, because the calls made on the views may erase entries from
// it: Role::Dead reaches RemoveBattleByUid.
std::vector<engine::Ref<Game::Role>> Snapshot(const RoleViewMap& map) {
  std::vector<engine::Ref<Game::Role>> views;
  views.reserve(map.size());
  for (const auto& [uid, role] : map) views.push_back(role);
  return views;
}

}  // namespace

// ---- the role map ----

engine::Transform* PlaybackView::SelfTransform() { return transform(); }

// Drops the map entry only; putting the view back into its pool is a separate step, which
// Role::Dead takes through PutInRolePool.
void PlaybackView::RemoveBattleByUid(int64_t uid) { RoleMap.Erase(uid); }

Game::Role* PlaybackView::FindRoleInMap(int64_t uid) {
  // Null covers two cases: the uid is not in the map, or its reference no longer leads to a view.
  const engine::Ref<Game::Role>* found = RoleMap.Find(uid);
  return found ? found->get() : nullptr;
}

// The earlier view is ignored here, so a role that left during an effect gives null, and one that
// was spawned again under the same uid gives its new view.
Game::Role* PlaybackView::RoleAgain(const engine::Ref<Game::Role>& /*seen*/, int64_t uid) { return FindRoleInMap(uid); }

void PlaybackView::AllRoles(const std::function<void(Game::Role*)>& f) {
  if (!f) return;
  for (const auto& role : Snapshot(RoleMap))
    if (Game::Role* r = role.get()) f(r);
}

void PlaybackView::EndAllRoles(bool kill) {
  // Dead also erases the role from RoleMap, which would upset a loop over the map itself.
  for (const auto& role : Snapshot(RoleMap))
    if (Game::Role* r = role.get()) r->Dead(kill);
  RoleMap.clear();
  // The next batch of spawns counts as a first one again, so its players appear without the
  // arrival effect.
  firstEnter = true;
  lastSelectRole = nullptr;
}

// ---- one step ----

void PlaybackView::PlayStep(const LogicSer::BattleDataBean& step) {
  // Spawns come first so that the skill uses and moves of the same step find their views. An empty
  // list is not passed on, because AddBattleRole clears firstEnter even when it places nobody.
  if (!step.RoleList.empty()) AddBattleRole(step.RoleList);
  if (!step.DeadRoles.empty()) BattleRoleDead(step.DeadRoles);
  for (const auto& use : step.ListOfDmg)
    if (use) PlaySkill(use);
  for (const auto& [uid, cell] : step.RoleMoving)
    if (Game::Role* role = FindRoleInMap(uid)) role->MakeMoving(cell, nullptr, kStepMoveMills);
}

void PlaybackView::AddBattleRole(const std::vector<std::shared_ptr<LogicSer::SpawnRole>>& list) {
  for (const auto& record : list) {
    // Everything below reads the kind and the cell without asking again, so a record lacking
    // either is dropped here.
    if (!record || !record->BattleKind || !record->Location) {
      PlaybackLog(true, "a spawn without its kind or cell; skipped");
      continue;
    }
    OnRoleJoining(*record);
    // A uid already in the map keeps its view, which is drawn anew from the record and put on its
    // cell; OnRoleJoined is not called for it.
    if (Game::Role* view = FindRoleInMap(record->Uid)) {
      view->InitHUD(record, this);
      view->transform()->positionInParent = GetPostionByXY(record->Location->X, record->Location->Y);
      continue;
    }
    if (Game::Role* view = MakeBattleRole(record, firstEnter)) {
      RoleMap.Set(record->Uid, engine::Ref<Game::Role>(view));
      OnRoleJoined(view);
    }
  }
  // Cleared after the loop, not inside it, so that the whole first batch is placed without arrival
  // effects.
  firstEnter = false;
}

Game::Role* PlaybackView::MakeBattleRole(const std::shared_ptr<LogicSer::SpawnRole>& role, bool first) {
  Game::Role* view = GetFromRolePool();
  if (!view) {
    PlaybackLog(true, "no role view can be made");
    return nullptr;
  }
  const engine::Vector3 at = GetPostionByXY(role->Location->X, role->Location->Y);
  // Placed before InitHUD, which centres the camera on the own role's position in the live world.
  view->transform()->positionInParent = at;
  view->InitHUD(role, this);
  if (!first && role->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypePerson)
    SkillHitEffect(std::string(kArrivalEffect), at);
  return view;
}

void PlaybackView::ApplyRecoveries(const std::vector<std::shared_ptr<LogicSer::BattleRoleRecover>>& list) {
  for (const auto& r : list) {
    if (!r) continue;
    Game::Role* view = FindRoleInMap(r->Uid);
    if (!view) continue;  // left the view
    // The amount is for the floating text; the current value replaces the one in the record. The
    // bars follow with the flash below.
    view->TakeCure(r->Hp, r->CurHp);
    view->AddMp(r->Mp, r->CurMp);
    view->FlashRoleStateBar();
  }
}

// ---- skill uses and hits ----

const PlanTable::Magic* PlaybackView::SkillRow(int32_t id) const {
  if (const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(id)) return row;
  PlaybackLog(false, "no Magic row " + std::to_string(id) + "; drawn as skill 1");
  const auto* fallback = extendOfConfig::GetConfigById<PlanTable::Magic>(kFallbackSkill);
  if (!fallback) PlaybackLog(true, "no Magic row 1 either; the hits land without effects");
  return fallback;
}

void PlaybackView::PlaySkill(const std::shared_ptr<LogicSer::BattleSkillDmg>& use) {
  Game::Role* attacker = FindRoleInMap(use->Attacker);
  if (!attacker) return;  // nothing of it is drawn or applied
  // Damage from a running buff has no cast, flight or target list: it falls on the attacker's own
  // view and is settled at once.
  if (use->BuffDmg) {
    attacker->BuffEffect(*use->BuffDmg);
    BattleRoleDead(use->BuffDmg->DeadRole);
    attacker->FlashRoleStateBar();
    return;
  }
  const PlanTable::Magic* skill = SkillRow(use->UseSkill);
  // Maximum and mana are written to the record before the flash, which draws the bars from it.
  attacker->FlashMaxHp(use->MaxHp);
  attacker->CostMp(use->CostMp, use->AttackerMp);
  attacker->FlashRoleStateBar();

  // The cast is aimed at the first target. If that one is not shown, the attacker's own position
  // serves, and the area effect is then centred there too.
  engine::Vector3 mainTarget = LocalOf(attacker);
  if (!use->TargetDmg.empty() && use->TargetDmg.front())
    if (Game::Role* first = FindRoleInMap(use->TargetDmg.front()->Uid)) mainTarget = LocalOf(first);

  engine::Ref<PlaybackView> me(this);
  engine::Ref<Game::Role> attackerRef(attacker);
  const int64_t attackerUid = use->Attacker;
  SkillCastEffect(skill, LocalOf(attacker), mainTarget, [me, skill, use, attackerRef, attackerUid, mainTarget] {
    PlaybackView* view = me.get();
    if (!view) return;
    // Views are sought again: a role may have died or left while the cast played.
    if (Game::Role* caster = view->RoleAgain(attackerRef, attackerUid)) caster->PlaySkillSound(use->UseSkill);
    for (const auto& dmg : use->TargetDmg) {
      if (!dmg) continue;
      Game::Role* target = view->FindRoleInMap(dmg->Uid);
      if (!target) continue;
      engine::Ref<Game::Role> targetRef(target);
      const int64_t targetUid = dmg->Uid;
      auto hit = [me, skill, dmg, targetRef, targetUid, attackerRef, attackerUid] {
        if (PlaybackView* v = me.get())
          v->BattleRoleGetHit(skill, v->RoleAgain(targetRef, targetUid), v->RoleAgain(attackerRef, attackerUid), dmg);
      };
      // Sought again for each target, because a hit that lands at once may settle the caster's
      // death before the next target's turn.
      Game::Role* caster = view->RoleAgain(attackerRef, attackerUid);
      // A fly effect wins over the other ways: the hit lands when the projectile arrives. Without
      // one, a skill that also lacks a cast effect makes the caster lunge. Otherwise the hit lands
      // now, as it does when there is no skill row. With the caster gone, the projectile starts
      // and ends at the target.
      if (skill && !skill->FlyEffect.empty()) {
        view->SkillFlyEffect(skill, caster ? LocalOf(caster) : LocalOf(target), LocalOf(target), hit);
      } else if (skill && skill->Atfirst.empty() && caster) {
        caster->MoveToTarget(target, hit);
      } else {
        hit();
      }
    }
    // Uses the position taken when the skill began, even if the first target has moved or died
    // since.
    view->SkillCastRangeEffect(skill, mainTarget);
  });
}

void PlaybackView::BattleRoleGetHit(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
                                    const std::shared_ptr<LogicSer::BattleDamage>& dmg) {
  if (!dmg) return;
  if (target) {
    SkillHitEffect(skill, LocalOf(target));
    // A heal is told by a non-zero Cure. Effect type 5 only takes over the current hit points,
    // without a text; through TakeDmg its zero damage would read as a miss.
    if (dmg->Cure != 0) target->TakeCure(dmg->Cure, dmg->HpCur);
    else if (skill && skill->EffectType == 5) target->TakeCure(0, dmg->HpCur);
    else target->TakeDmg(dmg->Dmg, dmg->Critical ? 1 : 0, dmg->HpCur);
    target->FlashRoleStateBar();
    target->BuffEffectPlay(*dmg);
    if (attacker) attacker->BuffSelfEffect(*dmg);
    OnHitLanded(skill, target, attacker, *dmg);
  }
  // Outside the target check, so that deaths are settled even when the target's view has gone.
  BattleRoleDead(dmg->DeadRole);
}

// ---- effects ----

bool PlaybackView::NearSelf(engine::Vector3 position) const {
  // The own uid is asked for only once the role info is there; until then, or while the own view
  // is missing, every position counts as near.
  const engine::Ref<Game::Role>* own = ServerData::roleInfo ? RoleMap.Find(ServerData::GetRoleUid()) : nullptr;
  const Game::Role* view = own ? own->get() : nullptr;
  if (!view) return true;
  const engine::Vector3 at = LocalOf(view);
  const float dx = at.x - position.x, dy = at.y - position.y;
  return std::sqrt(dx * dx + dy * dy) <= Game::Role::kNearDistance;
}

engine::Transform* PlaybackView::PlayEffect(const std::string& name, engine::Vector3 at, engine::Quaternion rotation,
                                            int rate) {
  // The atlas is checked before a node is taken, so a missing atlas does not draw a node from the
  // pool.
  auto sprites = ResourcesLoader::LoadAtlas(std::string(skillSrcPath) + name);
  if (!sprites || sprites->empty()) return nullptr;
  engine::Transform* node = getEffectImg();
  if (!node) return nullptr;
  // A pooled node already has its animator from an earlier effect; one is added only where it is
  // lacking.
  SrcAnimator* animator = node->sceneObject()->GetComponent<SrcAnimator>();
  if (!animator) animator = node->sceneObject()->AddComponent<SrcAnimator>();
  node->positionInParent = at;
  node->rotationInParent = rotation;
  animator->SetClips(*sprites, rate, true);
  animator->setNativeSize(initScale);
  return node;
}

void PlaybackView::ParkOnLastFrame(engine::Transform* node, std::function<void()> then) {
  engine::Ref<PlaybackView> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  node->sceneObject()->GetComponent<SrcAnimator>()->OnComplete(
      [me, nodeRef, then = std::move(then)] {
        if (me && nodeRef) me->putInEffectPool(nodeRef.get());
        if (then) then();
      },
      true);
}

void PlaybackView::SkillCastEffect(const PlanTable::Magic* skill, engine::Vector3 castRole, engine::Vector3 endTarget,
                                   std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && ClientSettings::skillEffect && !skill->Atfirst.empty() && !Mute() && NearSelf(castRole))
    node = PlayEffect(skill->Atfirst, castRole, Towards(castRole, endTarget), animationSpeed);
  if (!node) {
    // The follow-up carries the hits, so it must run even when nothing is drawn.
    if (endAction) endAction();
    return;
  }
  ParkOnLastFrame(node, std::move(endAction));
}

void PlaybackView::SkillFlyEffect(const PlanTable::Magic* skill, engine::Vector3 start, engine::Vector3 end,
                                  std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && ClientSettings::skillEffect && !skill->FlyEffect.empty() && !Mute() && NearSelf(start))
    node = PlayEffect(skill->FlyEffect, start, Towards(start, end), animationSpeed);
  if (!node) {
    if (endAction) endAction();
    return;
  }
  engine::Ref<PlaybackView> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  // The tween sets the end of the flight, not the frames: after 0.1 seconds the node is parked and
  // the follow-up lands the hit.
  engine::TweenLocalMove(node, end, kFlySeconds)
      ->WithEase(engine::Ease::Linear)
      .OnComplete([me, nodeRef, endAction = std::move(endAction)] {
        if (me && nodeRef) me->putInEffectPool(nodeRef.get());
        if (endAction) endAction();
      });
}

void PlaybackView::SkillHitEffect(const PlanTable::Magic* skill, engine::Vector3 target) {
  if (skill) SkillHitEffect(skill->HitEffect, target);
}

void PlaybackView::SkillHitEffect(const std::string& effectPath, engine::Vector3 target) {
  if (!ClientSettings::skillEffect || effectPath.empty() || Mute() || !NearSelf(target)) return;
  if (engine::Transform* node = PlayEffect(effectPath, target, initValue, animationSpeed))
    ParkOnLastFrame(node, nullptr);
}

// The area effect is drawn as a hit effect of its own atlas at the centre.
void PlaybackView::SkillCastRangeEffect(const PlanTable::Magic* skill, engine::Vector3 center) {
  if (skill) SkillHitEffect(skill->CastRangeEffect, center);
}

void PlaybackView::SkillBuffEffect(const PlanTable::Buff* buff, int32_t time, Game::Role* role) {
  // Neither the skillEffect setting nor the distance to the own role is asked here, unlike for
  // cast, fly and hit effects.
  if (!buff || buff->effectId.empty() || Mute() || !role) return;
  engine::Transform* node = PlayEffect(buff->effectId, LocalOf(role), initValue, animationSpeed / 2);
  if (!node) return;
  engine::Ref<PlaybackView> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  engine::Ref<Game::Role> follow(role);
  // The time is in milliseconds: 2500 keeps the effect for 2.5 seconds. On each update the node is
  // moved to the role's position, so it follows a walking role.
  engine::TweenPtr timer = UtilsExtend::WaitForSeconds(node, static_cast<float>(time) / 1000.0f);
  timer->OnUpdate([nodeRef, follow] {
    if (nodeRef && follow) nodeRef->positionInParent = follow->transform()->positionInParent;
  });
  timer->OnComplete([me, nodeRef] {
    if (me && nodeRef) me->putInEffectPool(nodeRef.get());
  });
  // A dying role ends its buff effects at once.
  std::weak_ptr<engine::Tween> weak = timer;
  // The list on the role is emptied only at its death, so it may outlast the timer; the weak
  // pointer keeps it from holding finished timers. Kill(true) completes the tween, which parks the
  // node.
  role->deadInvoker.push_back([weak] {
    if (auto t = weak.lock(); t && t->IsActive()) t->Kill(true);
  });
}

}  // namespace Battle
