// The view of one combatant on a battle view (the component of the object template "battle/role"):
// frame, name and guild texts, hit-point and mana bars, decorations, floating texts, moves, death
// and sounds. It holds the server's record of the role and changes that record in place as steps
// arrive; it computes no rule. The views pool and reuse it; it talks back to its view only
// through its manager. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/world/sound_player.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "protocol/logic/battle.h"

namespace Battle {
class BattleInterface;
}
namespace engine {
class Canvas;
class Image;
class Outline;
class Text;
}  // namespace engine
class FlyText;
class SrcAnimator;

namespace Game {

class Role : public engine::BehaviourComponent {
 public:
  // Name colours of monsters by tier (MonLevel 0 to 4; 4 also for named monsters without a row).
  static engine::Color normalColor();
  static engine::Color specialColor();
  static engine::Color eliteColor();
  static engine::Color bossColor();
  static engine::Color worldBoss();
  // The hit flash.
  static constexpr engine::Color DmgColor{1, 0, 0, 0.5f};
  // Local positions of the "hp" node: the own role's bars sit higher.
  static constexpr engine::Vector2 mainRoleHpPosition{0, 80};
  static constexpr engine::Vector2 otherRoleHpPosition{0, 66};
  // The background of monsters (invisible).
  static constexpr engine::Color fadeColor{0, 0, 0, 0};
  // Where a killed role waits before it is parked.
  static constexpr engine::Vector3 outSidePosition{999999, 999999, 999999};
  // Sounds, floating texts and hit sounds farther than this from the own role are skipped.
  static constexpr float kNearDistance = 7;
  // A killed role turns red in this time, then waits this long before it is parked.
  static constexpr float kDeathFadeSeconds = 0.6f;
  static constexpr float kDeathParkMills = 2000;
  static constexpr float kSoundVolume = 0.3f;

  // The view showing this role; set by every InitHUD.
  Battle::BattleInterface* manager = nullptr;
  // The server's record of the role, the very object of the spawning step; Hp, Mp, MaxHp, Location
  // and BattleKind are written into it as steps arrive.
  std::shared_ptr<LogicSer::SpawnRole> roleNetBean;
  // The record's Uid; 0 after death.
  int64_t battleRoleUid = 0;
  // Run once at death, then cleared (buff effects end themselves through it).
  std::vector<std::function<void()>> deadInvoker;

  // (Re)initialises the view for the record on the view m.
  void InitHUD(std::shared_ptr<LogicSer::SpawnRole> role, Battle::BattleInterface* m);
  // Stores new kind information as the record's BattleKind and redraws the looks from it.
  void FlashRoleKind(std::shared_ptr<LogicSer::RoleBaseInfo> info);
  // Decorations off (wings, title and air swirl hidden) or on again (looks redrawn).
  void SetAnimationNoe(bool on);
  // Redraws the bars from the record (and the top bar for the own role on the world map).
  void FlashRoleStateBar();
  // Sets the record's MaxHp.
  void FlashMaxHp(int32_t maxHp);
  // Sets the record's Mp to curmp, without a text.
  void CostMp(int32_t mp, int32_t curmp);
  // Applies a hit: flash, hit sound, floating damage text, Hp = curHp.
  void TakeDmg(int32_t dmg, int32_t criticl, int32_t curHp);
  // Applies a heal: Hp = curHp, green text when cure is not 0.
  void TakeCure(int32_t cure, int32_t curHp);
  // Applies a mana gain: Mp = curmp, blue text when mp is not 0.
  void AddMp(int32_t mp, int32_t curmp);
  // Shows a damage-over-time tick and sets Hp from it.
  void BuffEffect(const LogicSer::BattleDamage& dmg);
  // Draws the effects of the hit's EffectBuff on this role.
  void BuffEffectPlay(const LogicSer::BattleDamage& dmg);
  // Draws the effects of the hit's SelfBuff on this role (the attacker).
  void BuffSelfEffect(const LogicSer::BattleDamage& dmg);
  // Walks to the server cell in speed milliseconds, then runs endAction; the record's Location is set at once.
  void MakeMoving(std::shared_ptr<LogicSer::Position> position, std::function<void()> endAction, float speed);
  // Lunges toward the target and back, then runs afterCall.
  void MoveToTarget(Role* target, std::function<void()> afterCall);
  // Plays the sound of a skill use by this role.
  void PlaySkillSound(int32_t skillId);
  // Plays the clip near the own role, unless the view is muted.
  void PlaySound(engine::SoundClipPtr clip);
  // Selected look on or off.
  void SetSelect(bool set);
  // Death (true: played, then parked) or removal (false: parked at once); the view forgets the uid.
  void Dead(bool isDead);
  // The record's uid (battleRoleUid).
  int64_t RoleUid() const;
  // The record's guild id; 0 without a record.
  int32_t RoleGuild() const;
  // Sets the name text.
  void SetRoleName(const std::string& name);
  // Sets the alpha of the frame and background images.
  void SetAplah(float a);
  // Sets the record's Hp and Mp.
  void FlashRoleState(int32_t hp, int32_t mp);

  // The camera follows the own role on a map: at once after InitHUD, then in 1 s.
  void LookAtMainRole();
  // Sorts the role's canvas by its cell (X + Y).
  void SetLayer();
  // Writes the bars: the hit-point number, the hp fill (animated when it drops below full) and,
  // for the own role, the mana fill.
  void ShowState(int32_t hp, int32_t hpMax, int32_t mp, int32_t mpMax);
  // The floating text of a hit: "MISS", "暴击 -{0}" or "-{0}".
  void DmgTextFloat(int32_t dmg, int32_t critcal);
  // A floating text over the role, on a map only, near the own role, with the setting on.
  void FlyText(const std::string& line, engine::Color colour);

  // This view shows the player's own role.
  bool IsSelf() const;
  // The record is a monster.
  bool IsMonster() const;
  // Whether a position of the view's space lies within kNearDistance of the own role's view (in
  // the plane); true when the own role has no view there.
  bool NearSelf(engine::Vector3 positionInParent) const;
  // The name the role is shown with, without rich-text markup (first line only).
  std::string ShownName() const;

  // Parts of the template, bound once (initAll).
  engine::Ref<engine::Transform> roleImgRootNode;  // "imgRoot"
  engine::Ref<engine::Image> selfRoleImage;        // "imgRoot/roleFrame"
  engine::Ref<engine::Image> bgImage;              // "imgRoot/bg"
  engine::Ref<engine::Text> roleName;              // "roleName"
  engine::Ref<engine::Outline> nameOutLine;        // on "roleName"
  engine::Ref<engine::Image> hpBar;                // "hp/bar"
  engine::Ref<engine::Image> mpBar;                // "mp/bar"
  engine::Ref<engine::Text> hpValText;             // "hp/Text"
  engine::Ref<engine::Text> guildName;             // "guild"
  engine::Ref<SrcAnimator> wingImg;                // "wing"
  engine::Ref<SrcAnimator> titleAnimation;         // "Title"
  engine::Ref<SrcAnimator> airAnimation;           // "Air"
  engine::Ref<SrcAnimator> ringAnimation;          // "ring"
  engine::Ref<engine::Canvas> roleCanvas;          // the role node's own canvas
  engine::Ref<::FlyText> flyTextNode;              // on the role node
  // True after InitHUD until the camera was placed on the own role once.
  bool firstEnter = true;
  // The colour the frame returns to after a hit flash (green while selected).
  engine::Color lastColor = engine::Color::white();

  Role() = default;
  // A copy (an instantiated role) binds its own parts and holds no record.
  Role(const Role& other) : engine::BehaviourComponent(other) {}
  Role& operator=(const Role&) = delete;

 private:
  void initAll();
  void InitBattleState(const std::shared_ptr<LogicSer::SpawnRole>& role);
  void DrawMonster(const LogicSer::RoleBaseInfo& kind);
  void ShowDecoration(SrcAnimator* animator, const std::string& atlasPath);
  void BindTap();
  void OnTapped();
  void SelectAsTarget();
  void StopPendingWork();
  // Ends the lunge under way at once: the image root snaps back and its hit lands.
  void FinishLunge();
  // Shows the buff's effect on this role; a buff the tables lack is logged and shows nothing.
  void PlayBuff(const LogicSer::Buff* buff);

  bool inited_ = false;
  // The looks the template gives a fresh view, taken when the parts are bound; every InitHUD
  // starts from them, so that a reused view shows nothing of the role it showed before where a
  // kind's drawing leaves a part as it is (a monster without a table row, a clone's name, the
  // own role's guild text).
  struct FreshLooks {
    engine::SpritePtr frame;
    engine::SpritePtr background;
    engine::Color backgroundColour = engine::Color::white();
    engine::Color nameColour = engine::Color::white();
    engine::Color guildColour = engine::Color::white();
    bool outline = true;
    bool hpNumber = true;
  };
  FreshLooks fresh_;
  void RestoreFreshLooks();
  // The park of a killed role, 2000 ms after its fade; cancelled when the view is reused.
  TaskHelper::Cell parkTask_;
  // The follow-up of a move with the quality setting off.
  TaskHelper::Cell moveTask_;
  // The running tweens of the view, stopped by their handles (a stop by target would search
  // every running tween).
  engine::TweenPtr moveTween_;    // the node's walk
  engine::TweenPtr lungeTween_;   // the image root's lunge
  engine::TweenPtr colourTween_;  // the frame's hit flash or death fade
  engine::TweenPtr fillTween_;    // the hp bar's fill
  // The camera's follow move (there is one camera).
  static inline engine::TweenPtr cameraTween_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{cameraTween_};
};

}  // namespace Game
