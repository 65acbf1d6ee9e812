#include "battle/battle_round_instance.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "pages/social/option_page.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/ui/ui_manager.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

namespace {

using ScriptHost::ResourcesLoader;

// Time a projectile flies.
constexpr float kFlySeconds = 0.1f;
// The row a skill id without a row of its own is drawn as.
constexpr int32_t kFallbackSkill = 1;

void Log(const std::string& line) { engine::EngineLog::LogWarning("BattleRoundInstance: " + line); }

const PlanTable::Magic* SkillRow(int32_t id) {
  if (const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(id)) return row;
  Log("no Magic row " + std::to_string(id) + "; drawn as skill 1");
  return extendOfConfig::GetConfigById<PlanTable::Magic>(kFallbackSkill);
}

engine::Vector3 LocalOf(const Game::Role* role) { return role->transform()->localPosition; }

engine::Quaternion Towards(engine::Vector3 from, engine::Vector3 to) {
  return UtilsExtend::AngleByVector({from.x, from.y}, {to.x, to.y});
}

}  // namespace

// ---- lifecycle and set-up ----

void BattleRoundInstance::OnActivate() {
  if (!awake) SetUp();
  mute_ = false;
}

void BattleRoundInstance::OnDeactivate() { mute_ = true; }

void BattleRoundInstance::OnTeardown() {
  // The page goes away with its panel: the replay stops without its end action, which belongs to the page.
  if (running_ && running_->task) running_->task->end = true;
  running_.reset();
}

void BattleRoundInstance::SetUp() {
  awake = true;
  engine::Vector2 size{0, 0};
  if (const auto* rect = dynamic_cast<const engine::RectNode*>(transform())) size = rect->rectSize;
  else Log("the panel has no rectangle; every cell is at its centre");
  gapSize = {size.x / x, size.y / y};
  startPoint = {-size.x / 2 + size.x / (2 * x), -size.y / 2 + size.y / (2 * y)};
  RoleMap.clear();
}

// ---- the replay ----

void BattleRoundInstance::StartRoundBattle(std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> dataList,
                                           std::function<void()> end, int32_t maxMills, int32_t gap) {
  if (!awake) SetUp();
  if (running_) {
    // One replay at a time: the earlier one ends now with its own end action, and the panel the
    // caller has just shown for this one stays shown.
    const bool shown = gameObject()->ownActive();
    Log("a replay started while another ran; the earlier one ends now");
    FinishReplay(running_);
    if (shown && !gameObject()->ownActive()) gameObject()->SetActive(true);
  }

  auto replay = std::make_shared<Replay>();
  for (auto& round : dataList) replay->rounds.push_back(std::move(round));
  replay->end = std::move(end);
  if (engine::Transform* time = transform()->Find(kTimeText))
    replay->timeText = time->gameObject()->GetComponent<engine::Text>();

  int32_t useGap = gap;
  if (OptionPage::battleSpeedUpTime > 0) {
    --OptionPage::battleSpeedUpTime;
    PlayerCache::StoreInDevice(kSpeedUpKey, OptionPage::battleSpeedUpTime);
    useGap = kSpeedUpGapMills;
  }
  replay->gapMills = useGap;
  replay->remainingMills = maxMills;
  if (engine::Text* text = replay->timeText.get())
    text->text = std::string(kTimeLine) + UtilsExtend::GetDay(static_cast<int64_t>(maxMills / 1000));

  running_ = replay;
  engine::Ref<BattleRoundInstance> self(this);
  std::weak_ptr<Replay> weak = replay;
  replay->task = UIManager::NewRoundTask(static_cast<float>(useGap), [self, weak](TaskHelper::GameTaskCell& cell) {
    std::shared_ptr<Replay> r = weak.lock();
    BattleRoundInstance* panel = self.get();
    if (!r || !panel) {
      cell.end = true;
      return;
    }
    panel->RunRound(r);
  });
}

void BattleRoundInstance::RunRound(const std::shared_ptr<Replay>& replay) {
  if (running_ != replay) {  // ended or replaced meanwhile
    if (replay->task) replay->task->end = true;
    return;
  }
  replay->remainingMills -= replay->gapMills;
  if (engine::Text* text = replay->timeText.get())
    text->text = std::string(kTimeLine) + UtilsExtend::GetDay(replay->remainingMills / 1000);
  if (replay->rounds.empty() || replay->remainingMills <= 0) {
    FinishReplay(replay);
    return;
  }
  std::shared_ptr<LogicSer::BattleDataCollection> round = std::move(replay->rounds.front());
  replay->rounds.pop_front();
  if (!round) {
    Log("an empty round; passed over");
    return;
  }
  if (round->Data) PlayStep(*round->Data);
  for (const auto& recover : round->Recover) {
    if (!recover) continue;
    Game::Role* role = FindRoleInMap(recover->Uid);
    if (!role) continue;  // left the panel
    role->TakeCure(recover->Hp, recover->CurHp);
    role->AddMp(recover->Mp, recover->CurMp);
    role->FlashRoleStateBar();
  }
}

void BattleRoundInstance::FinishReplay(const std::shared_ptr<Replay>& replay) {
  std::shared_ptr<Replay> keep = replay;  // the caller's reference may be running_ itself
  if (keep->task) keep->task->end = true;
  if (running_ == keep) running_.reset();
  std::function<void()> end = std::move(keep->end);
  keep->end = nullptr;
  // The caller's end action first, while the last round's role views are still on the panel.
  if (end) {
    try {
      end();
    } catch (...) {
      engine::EngineLog::LogException("BattleRoundInstance: the replay's end action", std::current_exception());
    }
  }
  ClearAllMon(false);
}

void BattleRoundInstance::ClearAllMon(bool kill) {
  std::vector<engine::Ref<Game::Role>> snapshot;
  for (const auto& [uid, role] : RoleMap) snapshot.push_back(role);
  for (const auto& role : snapshot)
    if (Game::Role* r = role.get()) r->Dead(kill);
  RoleMap.clear();
  firstEnter = true;
  lastSelectRole = nullptr;
}

void BattleRoundInstance::AllRoles(const std::function<void(Game::Role*)>& f) {
  if (!f) return;
  std::vector<engine::Ref<Game::Role>> snapshot;
  for (const auto& [uid, role] : RoleMap) snapshot.push_back(role);
  for (const auto& role : snapshot)
    if (Game::Role* r = role.get()) f(r);
}

// ---- one round's step ----

void BattleRoundInstance::PlayStep(const LogicSer::BattleDataBean& step) {
  if (!step.RoleList.empty()) AddBattleRole(step.RoleList);
  if (!step.DeadRoles.empty()) BattleRoleDead(step.DeadRoles);
  for (const auto& use : step.ListOfDmg)
    if (use) PlaySkill(use);
  for (const auto& [uid, cell] : step.RoleMoving)
    if (Game::Role* role = FindRoleInMap(uid)) role->MakeMoving(cell, nullptr, kMoveMills);
}

void BattleRoundInstance::AddBattleRole(const std::vector<std::shared_ptr<LogicSer::SpawnRole>>& list) {
  for (const auto& record : list) {
    if (!record || !record->BattleKind || !record->Location) {
      Log("a joining role without its kind or cell; passed over");
      continue;
    }
    const engine::Vector3 at = GetPostionByXY(record->Location->X, record->Location->Y);
    if (Game::Role* view = FindRoleInMap(record->Uid)) {
      view->InitHUD(record, this);
      view->transform()->localPosition = at;
      continue;
    }
    Game::Role* view = GetFromRolePool();
    if (!view) continue;
    view->transform()->localPosition = at;
    view->InitHUD(record, this);
    RoleMap.Set(record->Uid, engine::Ref<Game::Role>(view));
    if (!firstEnter && record->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypePerson)
      SkillHitEffect(std::string(kArrivalEffect), at);
  }
  firstEnter = false;
}

void BattleRoundInstance::BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) {
  // On the panel a death only ends the role view: the caller applies the fight's rewards itself.
  for (const auto& dead : list) {
    if (!dead) continue;
    Game::Role* view = FindRoleInMap(dead->RoleUid);
    if (!view) continue;
    RemoveBattleByUid(dead->RoleUid);
    view->Dead(dead->RemoveDead);
  }
}

void BattleRoundInstance::PlaySkill(const std::shared_ptr<LogicSer::BattleSkillDmg>& use) {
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

  engine::Ref<BattleRoundInstance> me(this);
  const int64_t attackerUid = use->Attacker;
  SkillCastEffect(skill, LocalOf(attacker), mainTarget, [me, skill, use, attackerUid, mainTarget] {
    BattleRoundInstance* panel = me.get();
    if (!panel) return;
    // Views are looked up again: a role may have left the panel while the cast played.
    if (Game::Role* caster = panel->FindRoleInMap(attackerUid)) caster->PlaySkillSound(use->UseSkill);
    for (const auto& dmg : use->TargetDmg) {
      if (!dmg) continue;
      Game::Role* target = panel->FindRoleInMap(dmg->Uid);
      if (!target) continue;
      const int64_t targetUid = dmg->Uid;
      auto hit = [me, skill, dmg, targetUid, attackerUid] {
        if (BattleRoundInstance* p = me.get())
          p->BattleRoleGetHit(skill, p->FindRoleInMap(targetUid), p->FindRoleInMap(attackerUid), dmg);
      };
      Game::Role* caster = panel->FindRoleInMap(attackerUid);
      if (skill && !skill->FlyEffect.empty()) {
        panel->SkillFlyEffect(skill, caster ? LocalOf(caster) : LocalOf(target), LocalOf(target), hit);
      } else if (skill && skill->Atfirst.empty() && caster) {
        caster->MoveToTarget(target, hit);
      } else {
        hit();
      }
    }
    panel->SkillCastRangeEffect(skill, mainTarget);
  });
}

void BattleRoundInstance::BattleRoleGetHit(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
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
  }
  BattleRoleDead(dmg->DeadRole);
}

// ---- the contract ----

engine::Transform* BattleRoundInstance::SelfTransform() { return transform(); }

const PlanTable::Instance* BattleRoundInstance::CurMap() { return nullptr; }

void BattleRoundInstance::SetSelectRole(Game::Role* role) {
  if (Game::Role* last = lastSelectRole.get()) last->SetSelect(false);
  if (role) role->SetSelect(true);
  lastSelectRole = role;
}

void BattleRoundInstance::PutInRolePool(Game::Role* role) {
  if (!role) return;
  if (lastSelectRole.get() == role) lastSelectRole = nullptr;
  // A view handed in twice is parked once: two roles must never share it.
  if (std::any_of(RolePool.begin(), RolePool.end(), [role](const auto& r) { return r.get() == role; })) return;
  role->gameObject()->SetActive(false);
  RolePool.emplace_back(role);
}

void BattleRoundInstance::RemoveBattleByUid(int64_t uid) { RoleMap.Erase(uid); }

Game::Role* BattleRoundInstance::FindRoleInMap(int64_t uid) {
  const engine::Ref<Game::Role>* found = RoleMap.Find(uid);
  return found ? found->get() : nullptr;
}

engine::Vector3 BattleRoundInstance::GetPostionByXY(int32_t cellX, int32_t cellY) {
  return {startPoint.x + static_cast<float>(cellX) * gapSize.x, startPoint.y + static_cast<float>(cellY) * gapSize.y,
          0};
}

bool BattleRoundInstance::Mute() { return mute_; }

// ---- pools ----

Game::Role* BattleRoundInstance::GetFromRolePool() {
  while (!RolePool.empty()) {
    engine::Ref<Game::Role> parked = RolePool.front();
    RolePool.pop_front();
    Game::Role* role = parked.get();
    if (!role) continue;  // went with the page that held it
    role->transform()->SetParent(transform(), false);
    role->gameObject()->SetActive(true);
    return role;
  }
  auto tpl = ResourcesLoader::LoadPrefab("battle/role");
  engine::GameObject* made = tpl ? tpl->Instantiate(transform()) : nullptr;
  if (!made) return nullptr;
  made->transform()->localScale = engine::Vector3::one();
  Game::Role* role = made->GetComponent<Game::Role>();
  if (!role) {
    engine::EngineLog::LogError("BattleRoundInstance: the template battle/role carries no Role");
    engine::Destroy(made);
  }
  return role;
}

engine::Transform* BattleRoundInstance::GetEffectImg() {
  while (!EffectPool.empty()) {
    engine::Ref<engine::Transform> parked = EffectPool.front();
    EffectPool.pop_front();
    engine::Transform* node = parked.get();
    if (!node) continue;
    node->SetParent(transform(), false);
    node->gameObject()->SetActive(true);
    return node;
  }
  auto tpl = ResourcesLoader::LoadPrefab("battle/fly");
  engine::GameObject* made = tpl ? tpl->Instantiate(transform()) : nullptr;
  if (!made) return nullptr;
  if (!made->GetComponent<SrcAnimator>()) made->AddComponent<SrcAnimator>();
  made->transform()->localScale = engine::Vector3::one();
  // The panel draws its effects in its own canvas.
  if (auto* canvas = made->GetComponent<engine::Canvas>()) engine::DestroyAtOnce(canvas);
  return made->transform();
}

void BattleRoundInstance::PutInEffectPool(engine::Transform* node) {
  if (!node) return;
  if (std::any_of(EffectPool.begin(), EffectPool.end(), [node](const auto& n) { return n.get() == node; })) return;
  node->gameObject()->SetActive(false);
  EffectPool.emplace_back(node);
}

// ---- effects ----

bool BattleRoundInstance::NearSelf(engine::Vector3 position) {
  if (!ServerData::roleInfo) return true;
  const Game::Role* own = FindRoleInMap(ServerData::GetRoleUid());
  if (!own) return true;
  const engine::Vector3 at = LocalOf(own);
  const float dx = at.x - position.x, dy = at.y - position.y;
  return std::sqrt(dx * dx + dy * dy) <= kNearDistance;
}

engine::Transform* BattleRoundInstance::PlayEffect(const std::string& name, engine::Vector3 at,
                                                   engine::Quaternion rotation, int rate) {
  auto sprites = ResourcesLoader::LoadAtlas(std::string(skillSrcPath) + name);
  if (!sprites || sprites->empty()) return nullptr;
  engine::Transform* node = GetEffectImg();
  if (!node) return nullptr;
  SrcAnimator* animator = node->gameObject()->GetComponent<SrcAnimator>();
  if (!animator) animator = node->gameObject()->AddComponent<SrcAnimator>();
  node->localPosition = at;
  node->localRotation = rotation;
  animator->SetClips(*sprites, rate, true);
  animator->setNativeSize(initScale);
  return node;
}

void BattleRoundInstance::ParkOnLastFrame(engine::Transform* node, std::function<void()> then) {
  engine::Ref<BattleRoundInstance> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  node->gameObject()->GetComponent<SrcAnimator>()->OnComplete(
      [me, nodeRef, then = std::move(then)] {
        if (me && nodeRef) me->PutInEffectPool(nodeRef.get());
        if (then) then();
      },
      true);
}

void BattleRoundInstance::SkillCastEffect(const PlanTable::Magic* skill, engine::Vector3 castRole,
                                          engine::Vector3 endTarget, std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && OptionPage::skillEffect && !skill->Atfirst.empty() && !mute_ && NearSelf(castRole))
    node = PlayEffect(skill->Atfirst, castRole, Towards(castRole, endTarget), animationSpeed);
  if (!node) {
    if (endAction) endAction();
    return;
  }
  ParkOnLastFrame(node, std::move(endAction));
}

void BattleRoundInstance::SkillFlyEffect(const PlanTable::Magic* skill, engine::Vector3 start, engine::Vector3 end,
                                         std::function<void()> endAction) {
  engine::Transform* node = nullptr;
  if (skill && OptionPage::skillEffect && !skill->FlyEffect.empty() && !mute_ && NearSelf(start))
    node = PlayEffect(skill->FlyEffect, start, Towards(start, end), animationSpeed);
  if (!node) {
    if (endAction) endAction();
    return;
  }
  engine::Ref<BattleRoundInstance> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  engine::TweenLocalMove(node, end, kFlySeconds)
      ->SetEase(engine::Ease::Linear)
      .OnComplete([me, nodeRef, endAction = std::move(endAction)] {
        if (me && nodeRef) me->PutInEffectPool(nodeRef.get());
        if (endAction) endAction();
      });
}

void BattleRoundInstance::SkillHitEffect(const PlanTable::Magic* skill, engine::Vector3 target) {
  if (!skill || !OptionPage::skillEffect || skill->HitEffect.empty() || mute_ || !NearSelf(target)) return;
  if (engine::Transform* node = PlayEffect(skill->HitEffect, target, initValue, animationSpeed))
    ParkOnLastFrame(node, nullptr);
}

void BattleRoundInstance::SkillHitEffect(const std::string& effectPath, engine::Vector3 target) {
  if (!OptionPage::skillEffect || effectPath.empty() || mute_ || !NearSelf(target)) return;
  if (engine::Transform* node = PlayEffect(effectPath, target, initValue, animationSpeed))
    ParkOnLastFrame(node, nullptr);
}

void BattleRoundInstance::SkillCastRangeEffect(const PlanTable::Magic* skill, engine::Vector3 center) {
  if (!skill || !OptionPage::skillEffect || skill->CastRangeEffect.empty() || mute_ || !NearSelf(center)) return;
  if (engine::Transform* node = PlayEffect(skill->CastRangeEffect, center, initValue, animationSpeed))
    ParkOnLastFrame(node, nullptr);
}

void BattleRoundInstance::SkillBuffEffect(const PlanTable::Buff* buff, int32_t time, Game::Role* role) {
  if (!buff || buff->effectId.empty() || mute_ || !role) return;
  engine::Transform* node = PlayEffect(buff->effectId, LocalOf(role), initValue, animationSpeed / 2);
  if (!node) return;
  engine::Ref<BattleRoundInstance> me(this);
  engine::Ref<engine::Transform> nodeRef(node);
  engine::Ref<Game::Role> follow(role);
  engine::TweenPtr timer = UtilsExtend::WaitForSeconds(node, static_cast<float>(time) / 1000.0f);
  timer->OnUpdate([nodeRef, follow] {
    if (nodeRef && follow) nodeRef->localPosition = follow->transform()->localPosition;
  });
  timer->OnComplete([me, nodeRef] {
    if (me && nodeRef) me->PutInEffectPool(nodeRef.get());
  });
  // A dying role ends its buff effects at once.
  std::weak_ptr<engine::Tween> weak = timer;
  role->deadInvoker.push_back([weak] {
    if (auto t = weak.lock(); t && t->IsActive()) t->Kill(true);
  });
}
