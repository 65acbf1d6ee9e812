/*
 * Plays a finished fight back as a timed queue of rounds. StartRoundBattle packs the rounds into a
 * Replay and starts a repeating task; each run enters RunRound, which charges one gap to the time
 * budget and hands one round to the inherited step playback. FinishReplay is the common exit for a
 * replay that runs out or is replaced, while teardown drops it without the end action. The member
 * running_ decides which replay is current, and a task whose replay is no longer the current one
 * stops itself.
 */
#include "battle/battle_round_instance.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "foundation/host/utils_extend.h"
#include "net/host/player_cache.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/ui/ui_manager.h"
#include "state/client_settings.h"

namespace {

using ScriptHost::ResourcesLoader;

void Log(const std::string& line) { engine::EngineLog::LogWarning("BattleRoundInstance: " + line); }

}  // namespace

// ---- lifecycle and set-up ----

void BattleRoundInstance::OnActivate() {
  if (!awake) SetUp();
  mute_ = false;
}

// Hiding the panel only mutes it: the replay and its task are left alone, so rounds go on being
// used up.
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
  // A panel of 800 x 640 gives cells of 100 x 80 and puts the centre of cell (0, 0) at (-350,
  // -280), measured from the panel's centre; cell (7, 7) then lies at (350, 280). With no
  // rectangle both values are zero.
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
    const bool shown = sceneObject()->ownShown();
    Log("a replay started while another ran; the earlier one ends now");
    FinishReplay(running_);
    if (shown && !sceneObject()->ownShown()) sceneObject()->SetShown(true);
  }

  auto replay = std::make_shared<Replay>();
  // Null rounds are queued too; RunRound passes over them, but each still takes up one gap.
  for (auto& round : dataList) replay->rounds.push_back(std::move(round));
  replay->end = std::move(end);
  if (engine::Transform* time = transform()->Find(kTimeText))
    replay->timeText = time->sceneObject()->GetComponent<engine::Text>();

  int32_t useGap = gap;
  // One sped-up replay is spent and stored at the start, so a replay that ends early does not give
  // it back. The caller's gap is then ignored.
  if (ClientSettings::battleSpeedUpTime > 0) {
    --ClientSettings::battleSpeedUpTime;
    PlayerCache::StoreInDevice(kSpeedUpKey, ClientSettings::battleSpeedUpTime);
    useGap = kSpeedUpGapMills;
  }
  replay->gapMills = useGap;
  replay->remainingMills = maxMills;
  if (engine::Text* text = replay->timeText.get())
    text->text = std::string(kTimeLine) + UtilsExtend::GetDay(static_cast<int64_t>(maxMills / 1000));

  running_ = replay;
  engine::Ref<BattleRoundInstance> self(this);
  // The replay holds its task, so the callback holds the replay only weakly; a strong capture
  // could make the two keep each other alive.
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
  // The budget is charged by gap, not by the clock, and before the round is played. With 1000 ms
  // and a gap of 300, three rounds play at 700, 400 and 100 left, and the fourth run reaches -200
  // and finishes.
  replay->remainingMills -= replay->gapMills;
  if (engine::Text* text = replay->timeText.get())
    text->text = std::string(kTimeLine) + UtilsExtend::GetDay(replay->remainingMills / 1000);
  // The end comes one run after the last round, so that round stays visible for a full gap before
  // the panel is emptied.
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
  // The step goes before its recoveries, and a round without Data still applies them.
  if (round->Data) PlayStep(*round->Data);
  ApplyRecoveries(round->Recover);
}

void BattleRoundInstance::FinishReplay(const std::shared_ptr<Replay>& replay) {
  std::shared_ptr<Replay> keep = replay;  // the caller's reference may be running_ itself
  if (keep->task) keep->task->end = true;
  // Let go before the end action runs: Replaying() is already false inside it, and an action that
  // starts another replay does not finish this one again.
  if (running_ == keep) running_.reset();
  std::function<void()> end = std::move(keep->end);
  keep->end = nullptr;
  // The caller's end action first, while the last round's role views are still on the panel.
  if (end) {
    // An exception is held here so that the panel is still emptied afterwards.
    try {
      end();
    } catch (...) {
      engine::EngineLog::LogException("BattleRoundInstance: the replay's end action", std::current_exception());
    }
  }
  ClearAllMon(false);
}

void BattleRoundInstance::ClearAllMon(bool kill) { EndAllRoles(kill); }

// ---- the step's hooks ----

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

void BattleRoundInstance::PlaybackLog(bool /*fault*/, const std::string& line) const { Log(line); }

// ---- the contract ----

const PlanTable::Instance* BattleRoundInstance::CurMap() { return nullptr; }

void BattleRoundInstance::SetSelectRole(Game::Role* role) {
  // The old mark goes first, so choosing the same role again leaves it marked; a null role only
  // clears the mark.
  if (Game::Role* last = lastSelectRole.get()) last->SetSelect(false);
  if (role) role->SetSelect(true);
  lastSelectRole = role;
}

void BattleRoundInstance::PutInRolePool(Game::Role* role) {
  if (!role) return;
  // A parked view may come back as another role, so the selection must not keep pointing at it.
  if (lastSelectRole.get() == role) lastSelectRole = nullptr;
  // A view handed in twice is parked once: two roles must never share it.
  if (std::any_of(RolePool.begin(), RolePool.end(), [role](const auto& r) { return r.get() == role; })) return;
  role->sceneObject()->SetShown(false);
  RolePool.emplace_back(role);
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
    // The pool is shared, so the view may still hang under another panel and has to be moved to
    // this one.
    role->transform()->AttachTo(transform(), false);
    role->sceneObject()->SetShown(true);
    return role;
  }
  auto tpl = ResourcesLoader::LoadPrefab("battle/role");
  engine::SceneObject* made = tpl ? tpl->Instantiate(transform()) : nullptr;
  if (!made) return nullptr;
  made->transform()->scaleInParent = engine::Vector3::one();
  Game::Role* role = made->GetComponent<Game::Role>();
  if (!role) {
    engine::EngineLog::LogError("BattleRoundInstance: the template battle/role carries no Role");
    engine::Destroy(made);
  }
  return role;
}

engine::Transform* BattleRoundInstance::getEffectImg() {
  while (!EffectPool.empty()) {
    engine::Ref<engine::Transform> parked = EffectPool.front();
    EffectPool.pop_front();
    engine::Transform* node = parked.get();
    if (!node) continue;
    node->AttachTo(transform(), false);
    node->sceneObject()->SetShown(true);
    return node;
  }
  auto tpl = ResourcesLoader::LoadPrefab("battle/fly");
  engine::SceneObject* made = tpl ? tpl->Instantiate(transform()) : nullptr;
  if (!made) return nullptr;
  // Checked only on creation: nodes taken from the pool have already been through here.
  if (!made->GetComponent<SrcAnimator>()) made->AddComponent<SrcAnimator>();
  made->transform()->scaleInParent = engine::Vector3::one();
  // The panel draws its effects in its own canvas.
  if (auto* canvas = made->GetComponent<engine::Canvas>()) engine::DestroyAtOnce(canvas);
  return made->transform();
}

void BattleRoundInstance::putInEffectPool(engine::Transform* node) {
  if (!node) return;
  if (std::any_of(EffectPool.begin(), EffectPool.end(), [node](const auto& n) { return n.get() == node; })) return;
  node->sceneObject()->SetShown(false);
  EffectPool.emplace_back(node);
}
