/*
 * Draws one battle role, a player or a monster, from its spawn record: frame, name, bars,
 * decorations, sounds and floating texts. Views are reused, so InitHUD finds the controls once,
 * stops what is left of the earlier role, restores the template's looks and then draws the new
 * record; Dead ends the role and hands the view to its manager's pool. Hits, heals and costs write
 * the server's values into the shared record, and the bars change only when FlashRoleStateBar is
 * called after them. A manager without a current map is a replay panel, where camera, taps and
 * floating texts are off.
 */
#include "battle/role.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "battle/battle_instance.h"
#include "battle/battle_interface.h"
#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "config/rows/monster.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_shortcuts.h"
#include "engine/world/camera.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"
#include "hud/top_ui.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/fly_text.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "state/client_settings.h"
#include "tables/items/exterior.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

namespace Game {

namespace {

using ScriptHost::ResourcesLoader;

// Grey is a miss, yellow a critical hit, red damage, green a heal, blue mana and cyan buff damage.
// Green also marks the selected frame and the guild name of a fellow member, yellow the guild name
// of other players, and red is the colour a dying role fades to.
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kCyan{0, 1, 1, 1};
// Frames per second of the decorations.
constexpr int kDecorationRate = 10;

// The record's value as a percentage of its maximum (0 for a maximum of 0), in 64 bits so that
// large hit points cannot overflow.
int32_t Percent(int32_t value, int32_t max) {
  if (max <= 0) return 0;
  // With 30000000 of 40000000 the product is 3000000000, beyond 32 bits, and the result is 75. The
  // division rounds down, so 1 of 300 gives 0 although the role still lives.
  return static_cast<int32_t>(static_cast<int64_t>(value) * 100 / max);
}

// What comes back is the Transform seen through its base class, and Part relies on that when it
// casts it back. A missing child is logged and gives null.
engine::Component* ComponentOf(engine::Transform* root, std::string_view path, const char* what) {
  engine::Transform* t = root->Find(path);
  if (!t) engine::EngineLog::LogError(std::string("Role: the template has no ") + what + " \"" + std::string(path) + "\"");
  return t;
}

// Null after a log line when the child or its control is missing. Users of the bound parts check
// for null, so an incomplete template still draws the rest.
template <class T>
T* Part(engine::Transform* root, std::string_view path) {
  auto* t = static_cast<engine::Transform*>(ComponentOf(root, path, "child"));
  if (!t) return nullptr;
  T* c = t->sceneObject()->GetComponent<T>();
  if (!c) engine::EngineLog::LogError("Role: \"" + std::string(path) + "\" of the template lacks its control");
  return c;
}

// Unlike Part, this adds the control when the child lacks it; only a missing child gives null.
SrcAnimator* Animator(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  if (!t) {
    engine::EngineLog::LogError("Role: the template has no child \"" + std::string(path) + "\"");
    return nullptr;
  }
  SrcAnimator* a = t->sceneObject()->GetComponent<SrcAnimator>();
  return a ? a : t->sceneObject()->AddComponent<SrcAnimator>();
}

void SetShown(engine::Component* c, bool on) {
  if (c) c->sceneObject()->SetShown(on);
}

void SetSprite(engine::Image* image, std::string_view name) {
  if (image) image->sprite = ResourcesLoader::GetRoleFrameImage(name);
}

// Ends the tween without running its completion, unlike the Kill(true) of FinishLunge, so whatever
// the completion would have reset has to be reset by the caller. The handle is cleared, and a
// second Stop does nothing.
void Stop(engine::TweenPtr& tween) {
  if (tween) tween->Kill();
  tween = nullptr;
}

// Distance in the plane, with the limit itself still inside: an offset of 3 and 4 is 5 away and is
// within 5.
bool Within(engine::Vector3 a, engine::Vector3 b, float limit) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy) <= limit;
}

}  // namespace

// The five name colours belong to the monster levels 0 to 4, in this order; see DrawMonster.
engine::Color Role::normalColor() { return UtilsExtend::HexToColor("999999"); }
engine::Color Role::specialColor() { return UtilsExtend::HexToColor("00a0e9"); }
engine::Color Role::eliteColor() { return UtilsExtend::HexToColor("FFFFFF"); }
engine::Color Role::bossColor() { return UtilsExtend::HexToColor("e2db65"); }
engine::Color Role::worldBoss() { return UtilsExtend::HexToColor("e4ff00"); }

// ---- binding and initialisation ----

void Role::initAll() {
  // A pooled view comes through here again with each new role, and several methods call it in case
  // they run before InitHUD. The controls are looked up the first time only.
  if (inited_) return;
  inited_ = true;
  engine::Transform* root = transform();
  flyTextNode = ::FlyText::Of(sceneObject());
  roleImgRootNode = root->Find("imgRoot");
  selfRoleImage = Part<engine::Image>(root, "imgRoot/roleFrame");
  bgImage = Part<engine::Image>(root, "imgRoot/bg");
  roleName = Part<engine::Text>(root, "roleName");
  if (roleName) nameOutLine = roleName->sceneObject()->GetComponent<engine::Outline>();
  hpBar = Part<engine::Image>(root, "hp/bar");
  mpBar = Part<engine::Image>(root, "mp/bar");
  hpValText = Part<engine::Text>(root, "hp/Text");
  guildName = Part<engine::Text>(root, "guild");
  wingImg = Animator(root, "wing");
  titleAnimation = Animator(root, "Title");
  airAnimation = Animator(root, "Air");
  ringAnimation = Animator(root, "ring");
  roleCanvas = sceneObject()->GetComponent<engine::Canvas>();
  // The template's looks are noted before anything is drawn. Taken any later, they would be the
  // looks of the first role shown, and RestoreFreshLooks would hand those to the next one.
  if (selfRoleImage) fresh_.frame = selfRoleImage->sprite;
  if (bgImage) {
    fresh_.background = bgImage->sprite;
    fresh_.backgroundColour = bgImage->color;
  }
  if (roleName) fresh_.nameColour = roleName->color;
  if (guildName) fresh_.guildColour = guildName->color;
  if (nameOutLine) fresh_.outline = nameOutLine->enabled();
  if (hpValText) fresh_.hpNumber = hpValText->sceneObject()->ownShown();
}

void Role::RestoreFreshLooks() {
  // Undoes what DrawMonster and FlashRoleKind change, so that a branch which leaves a sprite or
  // colour alone shows the template's and not the last role's.
  if (selfRoleImage) selfRoleImage->sprite = fresh_.frame;
  if (bgImage) {
    bgImage->sprite = fresh_.background;
    bgImage->color = fresh_.backgroundColour;
  }
  if (roleName) roleName->color = fresh_.nameColour;
  if (guildName) {
    guildName->color = fresh_.guildColour;
    guildName->text.clear();
  }
  if (nameOutLine) nameOutLine->SetEnabled(fresh_.outline);
  SetShown(hpValText.get(), fresh_.hpNumber);
}

void Role::InitHUD(std::shared_ptr<LogicSer::SpawnRole> role, Battle::BattleInterface* m) {
  // Makes the next LookAtMainRole jump to the role instead of gliding there.
  firstEnter = true;
  manager = m;
  initAll();
  if (::FlyText* fly = flyTextNode.get()) {
    fly->parent = transform()->parent();
    // The asset cache keeps both templates, so asking again costs a lookup.
    fly->textTemplate = ResourcesLoader::LoadPrefab(m && m->CurMap() ? "battle/battle_hit" : "battle/battle_hit_no");
  }
  if (m && !m->CurMap() && roleCanvas) {
    // The panel draws its roles in its own canvas.
    engine::Destroy(roleCanvas.get());
    // The lookup in initAll is not repeated, so from now on this view has no draw order of its own
    // and SetLayer does nothing.
    roleCanvas = nullptr;
  }
  // Comes before the new record is drawn: it resets the frame colour and the image offset, and it
  // may still run the hit owed by a pending lunge.
  StopPendingWork();
  InitBattleState(role);
}

void Role::StopPendingWork() {
  // A reused view starts clean: no park, move, flash or lunge of its earlier life goes on.
  if (parkTask_) parkTask_->Cancel();
  // A task waiting here holds the follow-up of a move made without animation; it is dropped, not
  // run.
  if (moveTask_) moveTask_->Cancel();
  parkTask_ = nullptr;
  moveTask_ = nullptr;
  Stop(moveTween_);
  Stop(colourTween_);
  FinishLunge();
  // A stopped colour tween leaves the frame at whatever tint it had reached, because its
  // completion no longer runs; the offset of the image is cleared for the same reason.
  if (engine::Image* frame = selfRoleImage.get()) frame->color = engine::Color::white();
  if (engine::Transform* img = roleImgRootNode.get()) img->positionInParent = engine::Vector3::zero();
}

void Role::InitBattleState(const std::shared_ptr<LogicSer::SpawnRole>& role) {
  if (!role) return;
  lastColor = engine::Color::white();
  battleRoleUid = role->Uid;
  if (engine::Transform* hp = hpBar ? hpBar->transform()->parent() : nullptr) {
    // The own role carries its hit point bar at another place than the others. The depth is kept
    // as the template has it.
    const engine::Vector2 at = role->Uid == ServerData::GetRoleUid() ? mainRoleHpPosition : otherRoleHpPosition;
    hp->positionInParent = {at.x, at.y, hp->positionInParent.z};
  }
  // The record is shared with the caller, not copied: later changes of hit points, mana, cell and
  // kind are written into that same object.
  roleNetBean = role;
  // From here the order counts. The looks are restored before anything is drawn over them, BindTap
  // reads the record just stored, and the bars come after the kind, because ShowState writes the
  // number only if the kind has left it shown.
  RestoreFreshLooks();
  BindTap();
  if (role->BattleKind && role->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypeMonster) DrawMonster(*role->BattleKind);
  FlashRoleKind(role->BattleKind);
  FlashRoleStateBar();
  LookAtMainRole();
  SetLayer();
}

void Role::DrawMonster(const LogicSer::RoleBaseInfo& kind) {
  if (guildName) guildName->text.clear();
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Monster>(kind.MonId);
  if (!row) {
    engine::EngineLog::LogWarning("Role: no Monster row " + std::to_string(kind.MonId) + ", drawn from the record");
    // Without a table row the record has to do. A nameless monster gets a stock name and keeps the
    // template's frame; a named one gets a stock picture and the level 4 colour.
    if (kind.RoleName.IsNullOrEmpty()) {
      SetRoleName("未知怪物");
      return;
    }
    SetSprite(selfRoleImage.get(), "mon5");
    SetRoleName(kind.RoleName.str());
    if (roleName) roleName->color = worldBoss();
    return;
  }
  // Levels 0 and 1 show only the bar; from level 2 on the number appears as well.
  SetShown(hpValText.get(), row->MonLevel > 1);
  if (nameOutLine) nameOutLine->SetEnabled(false);
  if (bgImage) bgImage->color = fadeColor;
  SetSprite(selfRoleImage.get(), row->Image);
  if (roleName) {
    switch (row->MonLevel) {
      case 0: roleName->color = normalColor(); break;
      case 1: roleName->color = specialColor(); break;
      case 2: roleName->color = eliteColor(); break;
      case 3: roleName->color = bossColor(); break;
      case 4: roleName->color = worldBoss(); break;
      // A level outside 0 to 4 keeps the template's name colour restored before.
      default: break;
    }
  }
  if (!row->MoSound.empty()) ResourcesLoader::GetSound("mon/" + row->MoSound, [this](engine::SoundClipPtr c) { PlaySound(c); });
  SetRoleName(UtilsExtend::replaceAllDigt(row->Name));
  if (guildName)
    guildName->text = kind.SummonPersonName.IsNullOrEmpty() ? std::string()
                                                             : UtilsExtend::ColorText(kind.SummonPersonName.str(), "green");
}

void Role::FlashRoleKind(std::shared_ptr<LogicSer::RoleBaseInfo> info) {
  if (!info) {
    engine::EngineLog::LogError("Role: a kind record without content for role " + std::to_string(battleRoleUid));
    return;
  }
  initAll();
  // Kept in the record because IsMonster, RoleGuild and the tap rules read the kind from there.
  if (roleNetBean) roleNetBean->BattleKind = info;
  // Everything optional is hidden first and shown again only where the record calls for it, so a
  // decoration taken off since the last call disappears.
  if (mpBar) SetShown(mpBar->transform()->parent(), false);
  SetShown(titleAnimation.get(), false);
  SetShown(wingImg.get(), false);
  SetShown(airAnimation.get(), false);
  SetShown(ringAnimation.get(), false);
  // The looks of a monster come from DrawMonster; the player's defaults below would overwrite
  // them.
  if (info->RoleKind == LogicSer::RoleKind::RoleTypeMonster) return;

  SetShown(hpValText.get(), true);
  if (nameOutLine) nameOutLine->SetEnabled(true);
  if (bgImage) bgImage->color = engine::Color::white();
  if (guildName) guildName->text = info->GuildName.str();
  // Default frame and background, which the fashion entries and the relation to the own player may
  // replace below.
  SetSprite(selfRoleImage.get(), "p0");
  SetSprite(bgImage.get(), "玩家自身");

  if (ClientSettings::qualitySet) {
    // Each entry names an appearance row whose type picks the part it dresses. Of two entries for
    // the same part the later one wins, and unknown ids or types are passed over.
    for (int32_t id : info->FashionArray) {
      const auto* look = extendOfConfig::GetConfigById<PlanTable::Exterior>(id);
      if (!look) continue;
      switch (look->Type1) {
        case 1: SetSprite(selfRoleImage.get(), look->Effects); break;
        case 2: ShowDecoration(airAnimation.get(), "common_p/air/" + look->Effects); break;
        case 3: ShowDecoration(wingImg.get(), "common_p/wing/" + look->Effects); break;
        case 4: ShowDecoration(titleAnimation.get(), "common_p/title/" + look->Effects); break;
        case 5: ShowDecoration(ringAnimation.get(), "ring_p/" + look->Effects); break;
        default: break;
      }
    }
  }

  if (IsSelf()) {
    if (mpBar) SetShown(mpBar->transform()->parent(), true);
  } else {
    const auto& own = ServerData::roleInfo;
    // The guild name must be filled as well: two players without a guild would both have guild id
    // 0 and pass as fellow members.
    const bool sameGuild = own && !own->GuildName.IsNullOrEmpty() && own->GuildId == info->GuildId;
    if (sameGuild) {
      if (guildName) guildName->color = kGreen;
      SetSprite(bgImage.get(), "同行会玩家");
    } else {
      if (guildName) guildName->color = kYellow;
      // Seen from a player without a guild, a player of guild 7 gets the first background and one
      // without a guild the second.
      SetSprite(bgImage.get(), info->GuildId != 0 ? "危险玩家" : "同行会玩家-10");
    }
  }
  // Placed after the guild rules because a red name overrides their background, for the own role
  // too.
  if (info->Red) SetSprite(bgImage.get(), "红名玩家");

  // A clone shows its owner's name with the clone label on a second line. Other players have their
  // own name first and any Belong text below it, an order ShownName relies on.
  if (info->CloneRole) {
    SetRoleName(info->Belong.str() + "\n分身");
  } else {
    std::string name = UtilsExtend::ColorText(info->RoleName.str(), info->Red ? "red" : "black");
    if (!info->Belong.IsNullOrEmpty()) name += "\n" + UtilsExtend::ColorText(info->Belong.str(), "green");
    SetRoleName(name);
  }
}

void Role::ShowDecoration(SrcAnimator* animator, const std::string& atlasPath) {
  if (!animator) return;
  auto sprites = ResourcesLoader::LoadAtlas(atlasPath);
  // A missing or empty atlas leaves the node hidden, as FlashRoleKind has just set it.
  if (!sprites || sprites->empty()) return;
  animator->sceneObject()->SetShown(true);
  animator->SetClips(*sprites, kDecorationRate, true);
  animator->setNativeSize(1);
}

void Role::SetAnimationNoe(bool on) {
  initAll();
  if (!on) {
    SetShown(wingImg.get(), false);
    SetShown(titleAnimation.get(), false);
    SetShown(airAnimation.get(), false);
    return;
  }
  // Which decorations belong to the role is known only from the record, so switching on goes
  // through the full drawing of the kind; without a record nothing happens.
  if (roleNetBean && roleNetBean->BattleKind) FlashRoleKind(roleNetBean->BattleKind);
}

// ---- taps ----

void Role::BindTap() {
  engine::Image* bg = bgImage.get();
  if (!bg) return;
  // The handler bound for the view's previous role is removed first, also when the new role gets
  // none.
  UtilsExtend::EventCancel(bg->transform());
  const PlanTable::Instance* map = manager ? manager->CurMap() : nullptr;
  if (!map || IsSelf() || !roleNetBean) return;
  const auto& kind = roleNetBean->BattleKind;
  const bool plainMonster = IsMonster() && (!kind || kind->Belong.IsNullOrEmpty());
  // On maps of kind 1 only monsters that belong to nobody can be chosen; players and owned
  // monsters take no taps.
  if (map->Kind == 1 && !plainMonster) return;
  engine::Ref<Role> self(this);
  UtilsExtend::OnEvent(bg->transform(), engine::PointerKind::Tap, [self](engine::PointerEvent&) {
    if (Role* r = self.get()) r->OnTapped();
  });
}

void Role::OnTapped() {
  // Asked again at the tap, since the map and the record may have changed after the binding.
  const PlanTable::Instance* map = manager ? manager->CurMap() : nullptr;
  if (!map || !roleNetBean) return;
  const auto& kind = roleNetBean->BattleKind;
  const bool summoned = kind && !kind->SummonPersonName.IsNullOrEmpty();
  // Outside maps of kind 3, choosing a player or a summoned monster needs a confirmation. An
  // ordinary monster is chosen at once on any map, and on kind 3 so is everything that takes taps.
  if (map->Kind != 3 && (!IsMonster() || summoned)) {
    engine::Ref<Role> self(this);
    const std::string name = kind ? kind->RoleName.str() : std::string();
    ExtentOfTips::Confirm("是否选择" + name + "为强制目标？", [self] {
      if (Role* r = self.get()) r->SelectAsTarget();
    }, nullptr);
    return;
  }
  SelectAsTarget();
}

void Role::SelectAsTarget() {
  if (!roleNetBean) return;
  SocketTcp* net = LogicService::GameNet("Role: the target choice");
  if (!net) return;
  const int64_t uid = roleNetBean->Uid;
  engine::Ref<Role> self(this);
  // The choice is marked only when the server has answered, not at the tap. The uid is copied so
  // that the reply can be checked against the role the view shows by then.
  net->SendAndListen<LogicSer::ReqSelectTarget, LogicSer::ResSelectTarget>(
      LogicSer::MsgId::SelectTarget, [uid](LogicSer::ReqSelectTarget& r) { r.TargetUid = uid; },
      [self, uid](std::shared_ptr<LogicSer::ResSelectTarget>) {
        // The view may have died or been reused for another role while the request was out.
        Role* r = self.get();
        if (r && r->battleRoleUid == uid && r->manager) r->manager->SetSelectRole(r);
      },
      false);
}

// ---- bars, camera and order ----

void Role::FlashRoleStateBar() {
  if (!roleNetBean) return;
  const LogicSer::SpawnRole& r = *roleNetBean;
  const PlanTable::Instance* map = manager ? manager->CurMap() : nullptr;
  // Maps of kind 4 show percentages instead of real figures: 450 of 1800 hit points are drawn as
  // 25 of 100, so the bar is filled the same but the number reads 25.
  if (map && map->Kind == 4) ShowState(Percent(r.Hp, r.MaxHp), 100, Percent(r.Mp, r.MaxMp), 100);
  else ShowState(r.Hp, r.MaxHp, r.Mp, r.MaxMp);
  // The top bar reads the own role's values themselves.
  if (map && IsSelf())
    if (TopUI* top = TopUI::instance.get()) top->SetHpMp(r.Hp, r.MaxHp, r.Mp, r.MaxMp);
}

void Role::ShowState(int32_t hp, int32_t hpMax, int32_t mp, int32_t mpMax) {
  initAll();
  if (engine::Text* t = hpValText.get(); t && t->sceneObject()->ownShown()) t->text = std::to_string(hp);
  // A maximum of 0 draws an empty bar rather than dividing by it.
  const float fill = hpMax > 0 ? static_cast<float>(hp) / static_cast<float>(hpMax) : 0.0f;
  if (engine::Image* bar = hpBar.get()) {
    // The running fill is stopped first, or two tweens would set the same bar.
    Stop(fillTween_);
    // A full bar is set at once, as for a role just drawn; any lower value glides there in half a
    // second.
    if (fill >= 1) bar->SetFillPart(fill);
    else fillTween_ = engine::TweenFillPart(bar, fill, 0.5f);
  }
  // Only the own role has a mana bar. With a maximum of 0 it stays as it is.
  if (IsSelf() && mpMax > 0 && mpBar) {
    SetShown(mpBar->transform()->parent(), true);
    mpBar->SetFillPart(static_cast<float>(mp) / static_cast<float>(mpMax));
  }
}

void Role::LookAtMainRole() {
  // Called for any role, but it moves the camera only for the own one and only in the live world.
  if (!IsSelf() || !manager || !manager->CurMap()) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 at = transform()->position();
  const engine::Vector3 target{at.x, at.y, -3};
  engine::Transform* cam = camera->transform();
  Stop(cameraTween_);
  // The flag is set by InitHUD and used up by the first jump; the moves after it glide for one
  // second.
  if (firstEnter) {
    cam->SetPosition(target);
    firstEnter = false;
    return;
  }
  cameraTween_ = engine::TweenMove(cam, target, 1.0f);
}

void Role::SetLayer() {
  if (!roleNetBean || !roleNetBean->Location || !roleCanvas) return;
  // Summed wide and held to the order's range: a server's coordinates far off the map must not
  // overflow (the order only has to grow with them).
  const int64_t order = int64_t{roleNetBean->Location->X} + roleNetBean->Location->Y;
  // A role on cell 12, 30 gets the order 42, one on cell 12, 29 the order 41.
  roleCanvas->drawOrder = static_cast<int>(std::clamp<int64_t>(order, INT_MIN, INT_MAX));
}

void Role::SetSelect(bool set) {
  initAll();
  // Remembered because the hit flash in TakeDmg goes back to this colour; a selected role thus
  // stays green after being hit.
  lastColor = set ? kGreen : engine::Color::white();
  if (selfRoleImage) selfRoleImage->color = lastColor;
}

// ---- hits, heals and texts ----

void Role::FlashMaxHp(int32_t maxHp) {
  // Changes the record alone; the bar follows with the next FlashRoleStateBar.
  if (roleNetBean) roleNetBean->MaxHp = maxHp;
}

// The spent amount is not used: the server's current mana replaces the old value, so nothing can
// drift through repeated subtraction.
void Role::CostMp(int32_t, int32_t curmp) {
  if (roleNetBean) roleNetBean->Mp = curmp;
}

void Role::TakeDmg(int32_t dmg, int32_t criticl, int32_t curHp) {
  if (ClientSettings::qualitySet) {
    if (engine::Image* frame = selfRoleImage.get()) {
      // A new hit restarts the flash. The completion of the stopped one does not run, but the new
      // one ends in lastColor just the same.
      Stop(colourTween_);
      engine::Ref<Role> self(this);
      colourTween_ = engine::TweenColor(frame, DmgColor, 0.1f);
      colourTween_->OnComplete([self] {
        Role* r = self.get();
        if (r && r->selfRoleImage) r->selfRoleImage->color = r->lastColor;
      });
    }
    // The own view is asked for explicitly because NearSelf answers true when there is none;
    // without this check such a view would play the sounds of every monster hit. IsMonster also
    // proves that the record and its kind are there for the lookup below.
    if (IsMonster() && manager && manager->FindRoleInMap(ServerData::GetRoleUid()) &&
        NearSelf(transform()->positionInParent)) {
      const auto* row = extendOfConfig::GetConfigById<PlanTable::Monster>(roleNetBean->BattleKind->MonId);
      if (!row) engine::EngineLog::LogWarning("Role: no Monster row " + std::to_string(roleNetBean->BattleKind->MonId) + ", no hit sound");
      else ResourcesLoader::GetSound("mon/" + row->DcSound, [this](engine::SoundClipPtr c) { PlaySound(c); });
    }
  }
  DmgTextFloat(dmg, criticl);
  // The server's figure is taken over, not worked out: damage 30 with current hit points 70 shows
  // -30 and stores 70, whatever stood there before.
  if (roleNetBean) roleNetBean->Hp = curHp;
}

void Role::DmgTextFloat(int32_t dmg, int32_t critcal) {
  // Zero damage reads as a miss even when marked critical. A damage of 120 reads as -120, with the
  // critical label in front if the flag is set.
  if (dmg == 0) FlyText("MISS", kGrey);
  else if (critcal != 0) FlyText(fmt::format("暴击 -{}", dmg), kYellow);
  else FlyText(fmt::format("-{}", dmg), kRed);
}

void Role::TakeCure(int32_t cure, int32_t curHp) {
  if (roleNetBean) roleNetBean->Hp = curHp;
  // A cure of 0 updates the hit points silently, which BattleRoleGetHit uses for effect type 5.
  if (cure != 0) FlyText(fmt::format("+{}", cure), kGreen);
}

void Role::AddMp(int32_t mp, int32_t curmp) {
  if (roleNetBean) roleNetBean->Mp = curmp;
  if (mp != 0) FlyText(fmt::format("+{}", mp), kBlue);
}

void Role::BuffEffect(const LogicSer::BattleDamage& dmg) {
  // Each buff that did damage gets its own text, while the hit points are taken once from the
  // record of the whole damage.
  for (const auto& buff : dmg.EffectBuff)
    if (buff && buff->DmgPer != 0) FlyText("-" + std::to_string(buff->DmgPer), kCyan);
  if (roleNetBean) roleNetBean->Hp = dmg.HpCur;
}

void Role::BuffEffectPlay(const LogicSer::BattleDamage& dmg) {
  // These buffs belong to the role that was hit; BuffSelfEffect plays the attacker's own from the
  // same damage record.
  for (const auto& buff : dmg.EffectBuff) PlayBuff(buff.get());
}

void Role::BuffSelfEffect(const LogicSer::BattleDamage& dmg) {
  for (const auto& buff : dmg.SelfBuff) PlayBuff(buff.get());
}

void Role::PlayBuff(const LogicSer::Buff* buff) {
  if (!manager || !buff) return;
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Buff>(buff->Id);
  if (!row) {
    engine::EngineLog::LogWarning("Role: no Buff row " + std::to_string(buff->Id) + "; no effect shown");
    return;
  }
  // Long is passed on as the duration, which SkillBuffEffect reads as milliseconds.
  manager->SkillBuffEffect(row, buff->Long, this);
}

void Role::FlyText(const std::string& line, engine::Color colour) {
  // Texts appear only in the live world, unmuted, with the setting on and close to the own role.
  // The values in the record are written by the callers either way.
  if (!ClientSettings::dmgTextEffect || !manager || manager->Mute() || !manager->CurMap()) return;
  if (!NearSelf(transform()->positionInParent)) return;
  if (::FlyText* fly = flyTextNode.get()) fly->TextFly(line, colour);
}

// ---- moves ----

void Role::MakeMoving(std::shared_ptr<LogicSer::Position> position, std::function<void()> endAction, float speed) {
  // Without a cell the move is given up as a whole, and endAction does not run either.
  if (!position) {
    engine::EngineLog::LogError("Role: a move of role " + std::to_string(battleRoleUid) + " without a cell");
    return;
  }
  if (!manager) return;
  const engine::Vector3 target = manager->GetPostionByXY(position->X, position->Y);
  // The record and the draw order take the new cell at once, while the view is still on its way.
  if (roleNetBean) roleNetBean->Location = position;
  SetLayer();
  if (moveTask_) moveTask_->Cancel();
  moveTask_ = nullptr;
  engine::Transform* node = transform();
  // A new move replaces the one under way; the earlier one's follow-up never runs.
  Stop(moveTween_);
  engine::Ref<Role> self(this);
  if (ClientSettings::qualitySet) {
    // Despite its name, speed is the duration in milliseconds: 300 makes a move of 0.3 seconds,
    // and a larger value a slower one.
    auto move = engine::TweenLocalMove(node, target, speed / 1000.0f);
    moveTween_ = move;
    move->WithEase(engine::Ease::Linear);
    // While the own role walks in the live world, the position mark is moved along with it,
    // provided the mark is visible.
    if (IsSelf() && manager->CurMap()) {
      move->OnUpdate([self] {
        RootMark* mark = BattleInstance::PositionMark.get();
        Role* r = self.get();
        if (!r || !mark || !mark->sceneObject()->shownInTree()) return;
        const engine::Vector3 at = r->transform()->positionInParent;
        mark->SetStartPoint({at.x, at.y});
        mark->FlashPosition();
      });
    }
    move->OnComplete([self, endAction = std::move(endAction)] {
      if (Role* r = self.get()) r->LookAtMainRole();
      if (endAction) endAction();
    });
    return;
  }
  // Without animations the view jumps to the cell, but endAction still waits for the time the move
  // would have taken, so the caller's pace stays the same.
  node->positionInParent = target;
  LookAtMainRole();
  if (endAction) moveTask_ = UIManager::NewTask(speed, std::move(endAction));
}

void Role::MoveToTarget(Role* target, std::function<void()> afterCall) {
  engine::Transform* img = roleImgRootNode.get();
  // The follow-up carries the hit, so it runs at once when no lunge can be drawn.
  if (!ClientSettings::qualitySet || !target || !img) {
    if (afterCall) afterCall();
    return;
  }
  engine::Vector3 d = target->transform()->positionInParent - transform()->positionInParent;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Two roles at the same spot have no direction, and a division by the length 0 must be avoided;
  // the image then stays put for the length of the tween.
  const engine::Vector3 dir = length > 0 ? engine::Vector3{d.x / length, d.y / length, 0} : engine::Vector3::zero();
  // Lands the hit of an unfinished lunge first. Its completion also puts the image back to zero,
  // so the new lunge starts from rest.
  FinishLunge();
  engine::Ref<engine::Transform> imgRef(img);
  // Only the image moves, not the role itself. For a target 30 across and 40 up the length is 50
  // and the direction 0.6 and 0.8, so the image shifts by 6 and 8.
  lungeTween_ = engine::TweenLocalMove(img, img->positionInParent + dir * 10, 0.1f);
  lungeTween_->WithEase(engine::Ease::Linear).OnComplete([imgRef, afterCall = std::move(afterCall)] {
        if (engine::Transform* t = imgRef.get()) t->positionInParent = engine::Vector3::zero();
        if (afterCall) afterCall();
      });
}

void Role::FinishLunge() {
  // The hit a lunge carries lands even when the lunge is cut short: the server has already
  // dealt it, and its deaths bring the loot and experience.
  engine::TweenPtr lunge = std::move(lungeTween_);
  // The handle is emptied before the tween is completed, because the hit run by the completion may
  // lead back here; the second call then finds nothing to finish.
  lungeTween_ = nullptr;
  if (lunge) lunge->Kill(true);
}

// ---- sounds ----

void Role::PlaySkillSound(int32_t skillId) {
  if (!sceneObject()->shownInTree()) return;
  const auto* skill = extendOfConfig::GetConfigById<PlanTable::Magic>(skillId);
  if (!skill) return;
  std::string path;
  // For skills of type 3 the sound depends on who strikes: a monster uses the one of its table
  // row, or a stock sound without a row, and anyone else the common one. Other skills use their
  // own sound or stay silent.
  if (skill->SkillType == 3) {
    if (IsMonster()) {
      const auto* row = extendOfConfig::GetConfigById<PlanTable::Monster>(roleNetBean->BattleKind->MonId);
      path = row ? "mon/" + row->AtkSound : "skill/12011";
    } else {
      path = "skill/普攻";
    }
  } else if (!skill->Sound.empty()) {
    path = "skill/" + skill->Sound;
  }
  if (path.empty()) return;
  ResourcesLoader::GetSound(path, [this](engine::SoundClipPtr c) { PlaySound(c); });
}

void Role::PlaySound(engine::SoundClipPtr clip) {
  // The asset may arrive after the request was made, so mute and distance are judged now, when the
  // sound would start.
  if (!clip || !manager || manager->Mute()) return;
  if (!NearSelf(transform()->positionInParent)) return;
  engine::SoundPlayer* source = UIManager::GetAudioSource();
  if (!source) return;
  source->clip = std::move(clip);
  source->loop = false;
  source->SetVolume(kSoundVolume);
  source->Play();
}

// ---- death ----

void Role::Dead(bool isDead) {
  initAll();
  // Noted for the sounds and the effect below, which only players get.
  const bool player = roleNetBean && roleNetBean->BattleKind &&
                      roleNetBean->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypePerson;
  Battle::BattleInterface* view = manager;
  if (isDead) {
    engine::Ref<Role> self(this);
    // The view that parks the role must still exist when the park comes due.
    engine::Ref<engine::Object> viewLife(dynamic_cast<engine::Object*>(view));
    auto park = [self, view, viewLife] {
      Role* r = self.get();
      if (!r) return;
      r->parkTask_ = nullptr;
      if (r->selfRoleImage) r->selfRoleImage->color = engine::Color::white();
      if (view && viewLife) view->PutInRolePool(r);
    };
    if (engine::Image* frame = selfRoleImage.get()) {
      // The hit flash gives way to the death fade; left running, both would set the frame's
      // colour.
      Stop(colourTween_);
      colourTween_ = engine::TweenColor(frame, kRed, kDeathFadeSeconds);
      // Death runs in stages: the frame fades to red, the view is moved out of sight, and after a
      // further wait it goes into the pool. InitHUD cancels whatever is still pending.
      colourTween_->OnComplete([self, park] {
        Role* r = self.get();
        if (!r) return;
        r->transform()->positionInParent = outSidePosition;
        r->parkTask_ = UIManager::NewTask(kDeathParkMills, park);
      });
    } else {
      transform()->positionInParent = outSidePosition;
      parkTask_ = UIManager::NewTask(kDeathParkMills, park);
    }
    if (player) ResourcesLoader::GetSound("杀别人", [this](engine::SoundClipPtr c) { PlaySound(c); });
  } else {
    if (player) {
      ResourcesLoader::GetSound("传送地图", [this](engine::SoundClipPtr c) { PlaySound(c); });
      // Shown before the view is handed to the pool, while its position is still the one the
      // player left from.
      if (view) view->SkillHitEffect(std::string("瞬息移动"), transform()->positionInParent);
    }
    // A role that merely left goes back to the pool at once, without fade or wait.
    if (view) view->PutInRolePool(this);
  }
  std::vector<std::function<void()>> actions;
  // The list is emptied before its entries run, so each runs once and a reused view does not
  // inherit them. SkillBuffEffect puts its buff timers here.
  actions.swap(deadInvoker);
  for (auto& a : actions)
    if (a) a();
  if (roleNetBean) {
    // Leaves the map now, although a dying view is still fading; later steps no longer find the
    // role.
    if (view) view->RemoveBattleByUid(battleRoleUid);
    // With the uid at 0, a late answer to a target choice no longer matches this view.
    battleRoleUid = 0;
  }
}

// ---- accessors ----

int64_t Role::RoleUid() const { return battleRoleUid; }

int32_t Role::RoleGuild() const {
  // A role without a record or kind counts as guildless and gives 0.
  return roleNetBean && roleNetBean->BattleKind ? roleNetBean->BattleKind->GuildId : 0;
}

void Role::SetRoleName(const std::string& name) {
  if (roleName) roleName->text = name;
}

void Role::SetAplah(float a) {
  if (selfRoleImage) selfRoleImage->SetAlpha(a);
  if (bgImage) bgImage->SetAlpha(a);
  // Kept in lastColor too, or the end of the next hit flash would make the frame opaque again.
  lastColor.a = a;
}

void Role::FlashRoleState(int32_t hp, int32_t mp) {
  if (!roleNetBean) return;
  // Only the record changes here; the bars need a FlashRoleStateBar afterwards.
  roleNetBean->Hp = hp;
  roleNetBean->Mp = mp;
}

bool Role::IsSelf() const {
  // False until the own player's info has arrived, even for the own role's view.
  return roleNetBean && ServerData::roleInfo && roleNetBean->Uid == ServerData::GetRoleUid();
}

bool Role::IsMonster() const {
  return roleNetBean && roleNetBean->BattleKind &&
         roleNetBean->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypeMonster;
}

bool Role::NearSelf(engine::Vector3 positionInParent) const {
  // Without a manager, the own view or the player's info there is nothing to measure from, and
  // every position counts as near.
  if (!manager) return true;
  Role* own = manager->FindRoleInMap(ServerData::GetRoleUid());
  if (!own || !ServerData::roleInfo) return true;
  return Within(own->transform()->positionInParent, positionInParent, kNearDistance);
}

std::string Role::ShownName() const {
  std::string plain = roleName ? engine::Text::StripTags(roleName->text) : std::string();
  // Only the first line is the name; a Belong text or clone label comes after the line break. For
  // a clone this gives the owner's name.
  if (auto cut = plain.find('\n'); cut != std::string::npos) plain.resize(cut);
  return plain;
}

}  // namespace Game
