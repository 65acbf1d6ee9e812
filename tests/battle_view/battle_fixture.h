// The world view on the manual clock: the page harness with a game connection, the player's
// role (uid kSelf) on the start map, and the world view made from its template; steps are
// pushed through the game connection as the server sends them. Builders make the records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "config/config_manager.h"
#include "config/item_kind.h"
#include "config/rows/instance.h"
#include "engine/core/event_router.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "net/player/server_data.h"
#include "net/request/error_policy.h"
#include "pages/social/option_page.h"
#include "protocol/logic/battle.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/host_widgets/src_animator.h"
#include "tests/support/page/page_harness.h"

namespace battle_test {

using LogicSer::MsgId;
using LogicSer::RoleKind;

constexpr int64_t kSelf = 1001;

inline std::shared_ptr<LogicSer::Position> Cell(int32_t x, int32_t y) {
  auto p = std::make_shared<LogicSer::Position>();
  p->X = x;
  p->Y = y;
  return p;
}

// A role record at server cell (x, y).
inline std::shared_ptr<LogicSer::SpawnRole> Spawn(int64_t uid, int32_t x, int32_t y, RoleKind kind = RoleKind::RoleTypeMonster,
                                                  int32_t monId = 1, std::string name = "鸡", int32_t hp = 100,
                                                  int32_t maxHp = 100) {
  auto r = std::make_shared<LogicSer::SpawnRole>();
  r->Uid = uid;
  r->Hp = hp;
  r->MaxHp = maxHp;
  r->Mp = 50;
  r->MaxMp = 100;
  r->Location = Cell(x, y);
  r->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  r->BattleKind->RoleKind = kind;
  r->BattleKind->MonId = monId;
  r->BattleKind->RoleName = name;
  return r;
}

inline std::shared_ptr<LogicSer::SpawnRole> Player(int64_t uid, int32_t x, int32_t y, std::string name = "路人") {
  return Spawn(uid, x, y, RoleKind::RoleTypePerson, 0, std::move(name));
}

inline std::shared_ptr<LogicSer::BattleDamage> Hit(int64_t target, int32_t dmg, int32_t hpCur) {
  auto d = std::make_shared<LogicSer::BattleDamage>();
  d->Uid = target;
  d->Dmg = dmg;
  d->HpCur = hpCur;
  return d;
}

inline std::shared_ptr<LogicSer::BattleSkillDmg> Use(int64_t attacker, int32_t skill,
                                                     std::vector<std::shared_ptr<LogicSer::BattleDamage>> hits) {
  auto u = std::make_shared<LogicSer::BattleSkillDmg>();
  u->Attacker = attacker;
  u->UseSkill = skill;
  u->MaxHp = 100;
  u->AttackerMp = 50;
  u->TargetDmg = std::move(hits);
  return u;
}

inline std::shared_ptr<LogicSer::Item> Loot(int32_t itemId, int64_t count, int32_t star = 0) {
  auto i = std::make_shared<LogicSer::Item>();
  i->ItemId = itemId;
  i->Count = count;
  i->Star = star;
  i->ChangeType = LogicSer::ChangeType::Add;
  i->ItemType = ItemKindLookup::GetItemType(itemId);
  return i;
}

inline std::shared_ptr<LogicSer::BattleRoleDead> Death(int64_t uid, bool killed = true, int64_t belong = 0) {
  auto d = std::make_shared<LogicSer::BattleRoleDead>();
  d->RoleUid = uid;
  d->RemoveDead = killed;
  d->Belong = belong;
  return d;
}

inline std::shared_ptr<LogicSer::BattleDataBean> Step(std::vector<std::shared_ptr<LogicSer::SpawnRole>> spawns = {}) {
  auto s = std::make_shared<LogicSer::BattleDataBean>();
  s->RoleList = std::move(spawns);
  return s;
}

inline const PlanTable::Instance* MapRow(int32_t id) { return extendOfConfig::GetConfigById<PlanTable::Instance>(id); }

class BattleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionPage::skillEffect = OptionPage::dropEffect = OptionPage::dmgTextEffect = OptionPage::dropTextEffect =
        OptionPage::qualitySet = true;
    h = std::make_unique<harness::PageHarness>();
    // The game connection with the common error push handled, as its owner sets it up.
    Extend::RegisterErrorMsg(h->Connect(Protocol::Connection::Game), nullptr);
    h->Role().UUID = kSelf;
    h->Role().Name = "勇士";
    h->Role().MapId = 1;
    BeforeView();
    view = BattleInstance::CreateView();
    ASSERT_NE(view, nullptr);
    h->Step(20);  // the view starts, the connection comes up
    view->StartBattle();
    h->ClearNotices();
  }
  void TearDown() override {
    h.reset();
    OptionPage::skillEffect = OptionPage::dropEffect = OptionPage::dmgTextEffect = OptionPage::dropTextEffect =
        OptionPage::qualitySet = true;
  }

  // What a test sets up before the view starts (stored settings, the bag).
  virtual void BeforeView() {}

  // Pushes the step as the server does and runs one frame: the tick plays it.
  void Play(std::shared_ptr<LogicSer::BattleDataBean> step) {
    LogicSer::BattleDataNotify push;
    push.Msg = std::move(step);
    h->Push(MsgId::BattleDataNotify, push);
    h->Step(20);
  }
  void Recover(int64_t uid, int32_t hp, int32_t curHp, int32_t mp = 0, int32_t curMp = 0) {
    LogicSer::RecoverNotify push;
    auto r = std::make_shared<LogicSer::BattleRoleRecover>();
    r->Uid = uid;
    r->Hp = hp;
    r->CurHp = curHp;
    r->Mp = mp;
    r->CurMp = curMp;
    push.MsgList.push_back(r);
    h->Push(MsgId::RecoverNotify, push);
  }
  Game::Role* RoleOf(int64_t uid) { return view->FindRoleInMap(uid); }
  // The floating texts shown now (active), their lines.
  std::vector<std::string> TextsShown() const {
    std::vector<std::string> out;
    for (const auto* t : view->rolePoolCanvas->sceneObject()->GetComponentsBelow<engine::Text>())
      if (t->sceneObject()->name.rfind("battle_hit", 0) == 0) out.push_back(t->text);
    return out;
  }
  // The effect nodes playing now: the atlases they show.
  std::vector<std::string> EffectsShown() const {
    std::vector<std::string> out;
    for (const auto* a : view->rolePoolCanvas->sceneObject()->GetComponentsBelow<SrcAnimator>())
      if (a->sceneObject()->name == "fly" && !a->clips.empty() && a->clips.front()) out.push_back(a->clips.front()->atlas);
    return out;
  }
  // Errors logged, less the table store's own "load config" line and its elapsed milliseconds.
  std::vector<std::string> UnexpectedErrors() const {
    std::vector<std::string> out;
    for (const auto& l : h->LogTexts(engine::LogLevel::Error)) {
      if (l == "load config" || (!l.empty() && l.find_first_not_of("0123456789") == std::string::npos)) continue;
      out.push_back(l);
    }
    return out;
  }

  std::unique_ptr<harness::PageHarness> h;
  BattleInstance* view = nullptr;
};

}  // namespace battle_test
