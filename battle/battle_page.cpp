/*
 * Runs the battle controls of the page: attack modes, the big skill, the hero-spirit ball, the
 * boss owner and the stay countdown. OnWake finds the scene nodes, and a node that was not found
 * is simply skipped later. Map changes reset the attack mode and show or hide controls, while two
 * repeating tasks act on the current mode and the auto toggle by sending requests. Target marks
 * and the release time change when the server answers, not on sending. The last skill, ball text
 * and boss line shown are remembered, so refreshing an unchanged value posts no second notice.
 */
#include "battle/battle_page.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/notices.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "state/chat_state.h"
#include "tables/skills/magic.h"

namespace {

using LogicSer::MsgId;

constexpr std::string_view kStayTimeLine = "副本停留时间剩余";
constexpr std::string_view kBossOwnerLine = "BOSS归属:";
constexpr std::string_view kSkillIconPath = "common_p/skillIcon/";

// The game connection, or null (logged) before there is one.

void SetShown(engine::Transform* node, bool shown) {
  // Accepts null, so the result of a failed lookup can be passed straight in.
  if (node) node->sceneObject()->SetShown(shown);
}

// The node's own state, whether or not another page covers this one.
bool Shown(const engine::Transform* node) { return node && node->sceneObject()->ownShown(); }

// Whole seconds by the device clock. The result can be negative: a release stamped 1000 read at
// 990 gives -10, which the cooldown tests below count as still cooling down.
int64_t SinceLastRelease(const LogicSer::AccountInfo& role) {
  return UtilsExtend::CurTimeOfSeconds() - role.LastBigSkillReleaseTimeSec;
}

}  // namespace

// ---- creation ----

void BattlePage::OnWake() {
  instance = engine::Ref<BattlePage>(this);
  engine::Transform* self = transform();

  chatBtn_ = Utils::Find<engine::Transform>(self, "chatBtn");
  if (chatBtn_) Extend::Btn(chatBtn_, [] { UIManager::OpenPanel(UIManager::UIType::ChatPage); }, true);

  EventManager::Add(EventManager::EType::InstanceMapChange, EventListener(this, &BattlePage::OnMapChangeStayTime));
  BindStopToggle();
  timeInfo_ = Utils::Find<engine::Text>(self, "battle/time");
  BindAttackModes();

  bossBelongTip_ = Utils::Find<engine::Transform>(self, "battle/BossBelong");
  if (bossBelongTip_) {
    bossBelong_ = Utils::Find<engine::Text>(bossBelongTip_, "Text");
    bossBelongBtn_ = Utils::Find<engine::Transform>(bossBelongTip_, "btn");
  }
  danluPage_ = Utils::Find<engine::Transform>(self, "battle/xiangluPage");
  if (engine::Transform* danlu = Utils::Find<engine::Transform>(self, "battle/danlu")) {
    danluVal_ = Utils::Find<engine::Image>(danlu, "bar/val");
    danLuText_ = Utils::Find<engine::Text>(danlu, "bar/Text");
    Extend::Btn(danlu, [this] { SetShown(danluPage_, true); }, true);
  }
  BindBigSkill();

  // The task may outlive the page, so it holds a reference that reads as null once the page is
  // destroyed, not a bare this.
  const engine::Ref<BattlePage> self_ref(this);
  autoBigSkillTask_ = UIManager::NewRoundTask(kAutoBigSkillGapMills, [self_ref](TaskHelper::GameTaskCell&) {
    if (BattlePage* page = self_ref.get()) page->AutoBigSkill();
  });
  // Draws the current record once, so the page does not keep the template's look until the next
  // refresh.
  FlashBigSkillCd();
  FlashBigSkill();
  FlashDanLuExp();
}

void BattlePage::OnTeardown() {
  // Listeners are removed by building an equal one from the same object and method. A listener
  // added in OnWake or its helpers needs its counterpart here, or the event would call a destroyed
  // page.
  EventManager::Remove(EventManager::EType::InstanceMapChange, EventListener(this, &BattlePage::OnMapChangeStayTime));
  EventManager::Remove(EventManager::EType::InstanceMapChange,
                       EventListener(this, &BattlePage::OnMapChangeAttackMode));
  // The tasks are ended by flag. Their callbacks check the page reference as well, so a tick that
  // still comes does nothing.
  if (autoTargetTask_) autoTargetTask_->end = true;
  if (autoBigSkillTask_) autoBigSkillTask_->end = true;
  // Cleared only while it still names this page; a newer page may already have put itself there in
  // its own OnWake.
  if (instance.get() == this) instance = engine::Ref<BattlePage>();
}

void BattlePage::BindStopToggle() {
  stopToggle_ = Utils::Find<engine::Toggle>(transform(), "battle/StopBattle");
  if (!stopToggle_) return;
  stopToggle_->valueChanged.AddListener([](bool stop) {
    SocketTcp* net = LogicService::GameNet("BattlePage: the stop request");
    if (!net) return;
    // The value is captured with the request, so the tip in the answer names what was asked for
    // even if the toggle has been switched again meanwhile.
    net->SendAndListen<LogicSer::ReqPlayerStopBattleLogic, LogicSer::ResPlayerStopBattleLogic>(
        MsgId::PlayerStopBattleLogic, [stop](LogicSer::ReqPlayerStopBattleLogic& r) { r.Stop = stop; },
        [stop](std::shared_ptr<LogicSer::ResPlayerStopBattleLogic>) {
          ExtentOfTips::Fly(stop ? "人物停止战斗了" : "人物进入备战了");
        },
        true);
  });
}

void BattlePage::BindAttackModes() {
  listGroup_ = Utils::Find<engine::Transform>(transform(), "battle/PkMode");
  // Registered before the group is checked, so a map change resets the mode even when the toggles
  // are absent.
  EventManager::Add(EventManager::EType::InstanceMapChange, EventListener(this, &BattlePage::OnMapChangeAttackMode));
  if (listGroup_) {
    static constexpr const char* kNames[] = {"btn1", "btn2", "btn3"};
    for (int i = 0; i < 3; ++i) {
      modeToggles_[i] = Utils::Find<engine::Toggle>(listGroup_, kNames[i]);
      if (!modeToggles_[i]) continue;
      // The mode number is the button's place plus one: btn1 gives 1 and btn3 gives 3. The order
      // of the names must therefore stay in step with the kAtk constants that atkType is compared
      // with.
      const int32_t mode = i + 1;
      modeToggles_[i]->valueChanged.AddListener([this, mode](bool on) { OnAttackModeToggle(mode, on); });
    }
  }
  const engine::Ref<BattlePage> self_ref(this);
  autoTargetTask_ = UIManager::NewRoundTask(kAutoTargetGapMills, [self_ref](TaskHelper::GameTaskCell&) {
    if (BattlePage* page = self_ref.get()) page->AutoTarget();
  });
}

void BattlePage::BindBigSkill() {
  engine::Transform* bg = Utils::Find<engine::Transform>(transform(), "battle/bigSkillBg");
  if (!bg) return;
  Extend::Btn(bg, [this] { OnBigSkillClick(); }, true);
  autoToggle_ = Utils::Find<engine::Toggle>(bg, "Auto");
  if (autoToggle_) {
    // The listener only announces the switch. AutoBigSkill reads the toggle itself on each tick,
    // so no separate flag has to be kept in step.
    autoToggle_->valueChanged.AddListener(
        [](bool on) { ExtentOfTips::Fly(on ? "开启自动元神大招" : "关闭自动元神大招"); });
  }
  bigSkillFill_ = Utils::Find<engine::Image>(bg, "bar/val");
  bigSkillIcon_ = Utils::Find<engine::Image>(bg, "icon");
}

// ---- map change ----

void BattlePage::OnMapChangeStayTime() {
  BattleInstance* view = BattleInstance::GetBattleInstance();
  const PlanTable::Instance* map = view ? view->curMapCnf() : nullptr;
  if (!map || !timeInfo_) return;
  // Only visibility is decided here; the text and the countdown come from SetTimeInfo. A map with
  // a limit of 0 hides the line.
  SetShown(timeInfo_->transform(), map->EnterTimeLimit > 0);
}

void BattlePage::OnMapChangeAttackMode() {
  // The mode does not carry over to the next map: AutoTarget stays idle until a toggle is turned
  // on again.
  atkType = kAtkNormal;
  if (!listGroup_) return;
  BattleInstance* view = BattleInstance::GetBattleInstance();
  const PlanTable::Instance* map = view ? view->curMapCnf() : nullptr;
  // An unknown map counts as not safe: the group is shown, but without the third toggle, which
  // needs a confirmed Kind of 3.
  const bool safe = map && map->Kind == 1;
  SetShown(listGroup_, !safe);
  // Kind 1 hides the whole group, Kind 3 shows three toggles, and another kind such as 2 shows the
  // first two.
  if (!safe && modeToggles_[2]) SetShown(modeToggles_[2]->transform(), map && map->Kind == 3);
  if (safe) Post("攻击模式隐藏");
  else Post(Shown(modeToggles_[2] ? modeToggles_[2]->transform() : nullptr) ? "攻击模式:普通 红名 行会"
                                                                             : "攻击模式:普通 红名");
}

// ---- attack-target mode and the automatic target ----

void BattlePage::OnAttackModeToggle(int32_t mode, bool on) {
  // Turning a toggle off reports here too. Ignoring that keeps the result the same whichever of
  // two toggles reports first.
  if (!on) return;
  atkType = mode;
  if (mode == kAtkRedName) ExtentOfTips::Fly("开始自动选择红名玩家作为攻击目标");
  else if (mode == kAtkOtherGuild) ExtentOfTips::Fly("开始自动选择非本行会作为攻击目标");
}

void BattlePage::AutoTarget() {
  if (atkType == kAtkNormal) return;
  BattleInstance* view = BattleInstance::GetBattleInstance();
  // An existing selection is left alone, whether the player or an earlier tick made it; a new
  // target is looked for only once there is none.
  if (!view || view->lastSelectRole || view->RoleMap.empty()) return;
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  const int32_t mode = atkType;
  const LogicSer::SpawnRole* chosen = nullptr;
  // Takes the first match in the map's order, not the nearest role.
  for (const auto& [uid, ref] : view->RoleMap) {
    const Game::Role* r = ref.get();
    if (!r || !r->roleNetBean || !r->roleNetBean->BattleKind) continue;
    const LogicSer::RoleBaseInfo& kind = *r->roleNetBean->BattleKind;
    // Leaves out monsters and members of the player's own guild, and with them the own role as
    // long as both records carry the same guild.
    if (kind.RoleKind == LogicSer::RoleKind::RoleTypeMonster || kind.GuildId == role->GuildId) continue;
    // Red-name mode narrows the choice further: a red player of the own guild has already been
    // passed over above.
    if (mode == kAtkRedName && !kind.Red) continue;
    chosen = r->roleNetBean.get();
    break;
  }
  if (!chosen) return;
  SocketTcp* net = LogicService::GameNet("BattlePage: the automatic target");
  if (!net) return;
  // The uid is copied because the record behind chosen may be gone by the time the answer comes.
  const int64_t target = chosen->Uid;
  net->SendAndListen<LogicSer::ReqSelectTarget, LogicSer::ResSelectTarget>(
      MsgId::SelectTarget, [target](LogicSer::ReqSelectTarget& r) { r.TargetUid = target; },
      [target, mode](std::shared_ptr<LogicSer::ResSelectTarget>) {
        // The view may have dropped or reused the role's view while the request was out: mark
        // only a view that still shows that role.
        BattleInstance* world = BattleInstance::GetBattleInstance();
        if (!world) return;
        // Looked up again by uid instead of keeping the view, since pooled views are reused for
        // other roles.
        const engine::Ref<Game::Role>* found = world->RoleMap.Find(target);
        Game::Role* r = found ? found->get() : nullptr;
        if (!r || !r->roleNetBean || r->roleNetBean->Uid != target) {
          engine::EngineLog::LogWarning("BattlePage: the automatic target " + std::to_string(target) +
                                        " left the map before the server's answer");
          return;
        }
        // Unmark first, then mark. If both are the same view, the reverse order would leave it
        // unmarked.
        if (Game::Role* last = world->lastSelectRole.get()) last->SetSelect(false);
        r->SetSelect(true);
        world->lastSelectRole = engine::Ref<Game::Role>(r);
        const std::string name =
            ChatState::ShownAsTyped(r->roleNetBean->BattleKind ? r->roleNetBean->BattleKind->RoleName.str() : "");
        ExtentOfTips::Fly((mode == kAtkRedName ? "已自动攻击" : "已自动攻击  ") + name);
      },
      false);
}

// ---- the big skill ----

void BattlePage::OnBigSkillClick() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  // An id of 0 means no big skill is fitted; this is tested first so the player gets that reason
  // and not the cooldown tip.
  if (role->HeroBigSkillId == 0) {
    ExtentOfTips::Fly("未装配元神大招");
    return;
  }
  if (SinceLastRelease(*role) < bigSkillCdSec) {
    ExtentOfTips::Fly("怒气汇集中");
    return;
  }
  SendReleaseBigSkill();
}

// Uses the same cooldown test as the button but stays silent, because a tip on each tick would
// flood the player.
void BattlePage::AutoBigSkill() {
  if (!autoToggle_ || !autoToggle_->turnedOn()) return;
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role || SinceLastRelease(*role) < bigSkillCdSec) return;
  SendReleaseBigSkill();
}

void BattlePage::SendReleaseBigSkill() {
  SocketTcp* net = LogicService::GameNet("BattlePage: the big skill");
  if (!net) return;
  const engine::Ref<BattlePage> self_ref(this);
  // The cooldown runs from the answer, not from the click. The record is stamped even if the page
  // is gone, and before the bar is redrawn, because FlashBigSkillCd reads that stamp.
  net->SendAndListen<LogicSer::ReqReleaseBigSkill, LogicSer::ResReleaseBigSkill>(
      MsgId::ReleaseBigSkill,
      [self_ref](std::shared_ptr<LogicSer::ResReleaseBigSkill>) {
        // A relogin may have replaced the record while the request was out: the current one.
        if (const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo)
          role->LastBigSkillReleaseTimeSec = UtilsExtend::CurTimeOfSeconds();
        if (BattlePage* page = self_ref.get()) page->FlashBigSkillCd();
      },
      true);
}

void BattlePage::FlashBigSkillCd() {
  if (!bigSkillFill_) return;
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  // Without a player record the bar counts as fully charged, so it is drawn full and no countdown
  // starts.
  const int64_t elapsed = role ? SinceLastRelease(*role) : bigSkillCdSec;
  // A fill still running from an earlier call would go on writing over the value set below.
  engine::Tweens::Kill(bigSkillFill_);
  if (elapsed >= bigSkillCdSec) {
    bigSkillFill_->SetFillPart(1);
    return;
  }
  // A device clock behind the release time gives a negative elapsed time: the fill starts empty
  // and still runs until the release is allowed again.
  bigSkillFill_->SetFillPart(
      std::clamp(static_cast<float>(elapsed) / static_cast<float>(bigSkillCdSec), 0.0f, 1.0f));
  // Runs linearly over the seconds left. With a cooldown of 60, 15 elapsed starts the fill at 0.25
  // and takes 45 seconds, while -10 elapsed starts at 0 and takes 70.
  engine::TweenFillPart(bigSkillFill_, 1, static_cast<float>(bigSkillCdSec - elapsed))
      ->WithEase(engine::Ease::Linear);
  Post("元神大招冷却" + UtilsExtend::GetDay(bigSkillCdSec - elapsed));
}

void BattlePage::FlashBigSkill() {
  if (!bigSkillIcon_) return;
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  const PlanTable::Magic* skill =
      role ? extendOfConfig::GetConfigById<PlanTable::Magic>(role->HeroBigSkillId) : nullptr;
  if (!skill) {
    SetShown(bigSkillIcon_->transform(), false);
    if (bigSkillShown_ != "-") Post("元神大招:无");
    // The dash stands for "no skill shown", so the notice is not repeated until a skill has been
    // shown in between.
    bigSkillShown_ = "-";
    return;
  }
  SetShown(bigSkillIcon_->transform(), true);
  const auto sprite =
      ScriptHost::ResourcesLoader::Load<engine::SpriteAsset>(std::string(kSkillIconPath) + skill->Icon);
  // A sprite that fails to load clears the image, so the previous skill's icon does not stay under
  // the new skill.
  bigSkillIcon_->sprite = sprite ? sprite->sprite : nullptr;
  if (bigSkillShown_ != skill->MagName) Post("元神大招:" + skill->MagName);
  bigSkillShown_ = skill->MagName;
}

// ---- the hero-spirit ball ----

void BattlePage::FlashDanLuExp() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  // An empty ball of size 0 (before the censer is set up) reads as empty rather than dividing by 0.
  const float fill = role && role->HeroExpBallMax > 0
                         ? static_cast<float>(role->HeroExpBall) / static_cast<float>(role->HeroExpBallMax)
                         : 0.0f;
  // For example, 30 of 120 gives a fill of 0.25, which is 25 percent in the text.
  if (danluVal_) danluVal_->SetFillPart(fill);
  // One decimal always, as "0.0" writes it (the shared rounding writes a plain 0 as "0").
  const double percent = static_cast<double>(fill * 100);
  const std::string text = (percent == 0 ? std::string("0.0") : UtilsExtend::DotLeft(percent, 1)) + "%";
  if (danLuText_) danLuText_->text = text;
  // The comparison is on the rounded text, so a gain too small to change the shown decimal posts
  // nothing. The notice does not depend on the label being present.
  if (text != danLuShown_) Post("元神经验" + text);
  danLuShown_ = text;
}

// ---- the boss owner ----

void BattlePage::SetBelongTips(bool show) {
  SetShown(bossBelongTip_, show);
  // Forgetting the line lets the next boss post its owner again, even when it is the same player.
  // The tip must be shown before SetBossBelong is called, which otherwise returns at once.
  if (!show) bossOwnerShown_.clear();
}

void BattlePage::SetBossBelong(int64_t uid, const std::string& roleName) {
  // The tip's own state: while another page covers this one the owner is still kept current.
  if (!Shown(bossBelongTip_)) return;
  const std::string line = std::string(kBossOwnerLine) + ChatState::ShownAsTyped(roleName);
  if (bossBelong_) bossBelong_->text = line;
  if (bossBelongBtn_) {
    // The uid is captured by value, so the button targets the owner named in this call.
    Extend::Btn(bossBelongBtn_, [uid] {
      SocketTcp* net = LogicService::GameNet("BattlePage: the boss owner target");
      if (!net) return;
      net->SendAndListen<LogicSer::ReqSelectTarget, LogicSer::ResSelectTarget>(
          MsgId::SelectTarget, [uid](LogicSer::ReqSelectTarget& r) { r.TargetUid = uid; },
          [](std::shared_ptr<LogicSer::ResSelectTarget>) { ExtentOfTips::Fly("目标选取成功"); }, false);
    }, true);
  }
  if (line != bossOwnerShown_) Post(line);
  bossOwnerShown_ = line;
}

// ---- the stay time ----

void BattlePage::SetTimeInfo(int32_t sec) {
  if (!timeInfo_) return;
  engine::Transform* node = timeInfo_->transform();
  if (sec <= 0) {
    // The countdown of an earlier stay ends with it, so a later map change cannot bring it back.
    engine::Tweens::Kill(node);
    SetShown(node, false);
    return;
  }
  // Ends a countdown already running on the node; otherwise two would write different remaining
  // times into the same text.
  engine::Tweens::Kill(node);
  SetShown(node, true);
  // The time left is worked out from the clock, not summed over frames, so slow frames cause no
  // drift. With sec 90, an update 30 seconds after the start shows 60.
  const int64_t start = UtilsExtend::CurTimeOfSeconds();
  const engine::Ref<engine::Text> text(timeInfo_);
  // The wait is tied to the node, which is what lets the Kill calls above end it.
  UtilsExtend::WaitForSeconds(node, static_cast<float>(sec))->OnUpdate([text, start, sec] {
    const int64_t now = UtilsExtend::CurTimeOfSeconds();
    // Nothing is written within the starting second, so the label keeps its earlier text until the
    // clock moves on. The text reference is checked because the label may be destroyed during the
    // countdown.
    if (now == start || !text) return;
    text->text = std::string(kStayTimeLine) + UtilsExtend::GetDay(start + sec - now);
  });
  Post(std::string(kStayTimeLine) + UtilsExtend::GetDay(static_cast<int64_t>(sec)));
}

// The one place that picks the channel, so the page's notices arrive together under kBattle.
void BattlePage::Post(const std::string& line) { engine::Notices::Post(engine::Notices::kBattle, line); }
