// The role view: where its bars sit and what they read, names and looks by kind, the tap rules
// by map kind, floating texts and when they are left out, the hit flash, death timings and the
// camera following the own role.
#include <cmath>
#include <functional>

#include "battle_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/tween.h"
#include "engine/world/sound_player.h"
#include "hud/top_ui.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/fly_text.h"
#include "tables/items/exterior.h"

namespace battle_test {
namespace {

// Adds to the battle fixture a map row whose kind a test can pick, and a short way to read where a
// role is drawn. The row is a member because the view is handed its address in ChangeMap and must
// still find it there for the rest of the test.
class RoleTest : public BattleViewTest {
 protected:
  // The map row with another kind; kept for the test's length.
  const PlanTable::Instance* MapOfKind(int32_t kind) {
    // A copy, so changing the kind leaves the table's own row as it was for other tests. Each call
    // rewrites this one object: a pointer returned earlier then shows the newest kind.
    row_ = *MapRow(1);
    row_.Kind = kind;
    view->ChangeMap(&row_);
    return &row_;
  }
  // The place within the parent, not the world place. The uid must have a view on the map, since
  // the result of the lookup is used unchecked.
  engine::Vector3 Pos(int64_t uid) { return RoleOf(uid)->transform()->positionInParent; }
  PlanTable::Instance row_;
};

// Compares each axis with a tolerance of 0.001, because places reached by stepping a move in
// floats need not match to the last bit. A NaN on any axis makes it false, so a broken position
// cannot pass.
bool Near(engine::Vector3 a, engine::Vector3 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}

TEST_F(RoleTest, TheOwnRoleCarriesItsBarsHigherWithManaAndTheCameraFollowsIt) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(2, 6, 5), Spawn(3, 7, 5)}));
  // The casts give the braced list one element type, which the range loop needs to deduce it.
  for (int64_t uid : {kSelf, int64_t{2}, int64_t{3}}) {
    Game::Role* r = RoleOf(uid);
    // The position is read from the bar's parent, the node that carries bar and frame together.
    // The own role and the others differ only in that node's place.
    const engine::Vector3 hp = r->hpBar->transform()->parent()->positionInParent;
    const engine::Vector2 want = uid == kSelf ? Game::Role::mainRoleHpPosition : Game::Role::otherRoleHpPosition;
    EXPECT_EQ(hp.x, want.x);
    EXPECT_EQ(hp.y, want.y) << uid;
    EXPECT_EQ(r->mpBar->transform()->parent()->sceneObject()->ownShown(), uid == kSelf) << uid;
  }
  engine::Transform* camera = engine::Camera::main()->transform();
  const engine::Vector3 at = RoleOf(kSelf)->transform()->position();
  // The camera takes x and y from the role and stays at z -3. No time is stepped for this check,
  // so the first placement is a jump and not the slow follow tested below.
  EXPECT_TRUE(Near(camera->position(), {at.x, at.y, -3})) << "placed at once on the spawn";

  auto move = Step();
  move->RoleMoving.Set(kSelf, Cell(9, 5));
  Play(move);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Location->X, 9) << "the record takes the cell at once";
  h->Step(300);
  const engine::Vector3 there = RoleOf(kSelf)->transform()->position();
  EXPECT_TRUE(Near(there, view->GetPostionByXY(9, 5)));
  // The role has already stood on its new cell for these 500 ms, yet the camera must still lie
  // strictly between the old x and the new one. The next 520 ms bring it home, so its follow takes
  // longer than the role's own move.
  h->Step(500);
  EXPECT_GT(camera->position().x, at.x);
  EXPECT_LT(camera->position().x, there.x) << "the camera is still on its way";
  h->Step(520);
  EXPECT_TRUE(Near(camera->position(), {there.x, there.y, -3}));
}

TEST_F(RoleTest, AWorldMapShowsPercentagesWhileTheTopBarKeepsTheValues) {
  ASSERT_TRUE(TopUI::instance);
  MapOfKind(4);
  auto self = Player(kSelf, 5, 5, "勇士");
  self->Hp = 300;
  self->MaxHp = 600;
  // Tier-2 monsters show their number: the scarecrow variant.
  Play(Step({self, Spawn(2, 6, 5, RoleKind::RoleTypeMonster, 6, "稻草人1", 500, 2000),
             Spawn(3, 7, 5, RoleKind::RoleTypeMonster, 6, "稻草人1", 2000000000, 2100000000),
             Spawn(4, 8, 5, RoleKind::RoleTypeMonster, 6, "稻草人1", 0, 0)}));
  h->Step(520);
  // 500 of 2000 gives 25. Monster 3 has 2000000000 of 2100000000, which is 95.2 and reads 95;
  // multiplying by 100 first would overflow 32 bits.
  EXPECT_EQ(RoleOf(2)->hpValText->text, "25");
  EXPECT_FLOAT_EQ(RoleOf(2)->hpBar->fillPart(), 0.25f);
  EXPECT_EQ(RoleOf(3)->hpValText->text, "95") << "the percentage is taken in 64 bits";
  // 0 of 0 must not reach a division: the text reads 0 and the bar is empty.
  EXPECT_EQ(RoleOf(4)->hpValText->text, "0");
  EXPECT_EQ(RoleOf(4)->hpBar->fillPart(), 0.0f);
  EXPECT_EQ(RoleOf(kSelf)->hpValText->text, "50");
  // The top bar reads the values themselves: 300 of 600 and 50 of 100.
  const TopUI& top = *TopUI::instance;
  EXPECT_EQ(top.hpVal->text, "300");
  EXPECT_EQ(top.mpVal->text, "50");
  EXPECT_FLOAT_EQ(top.hpBar->fillPart(), 0.5f);
  EXPECT_FLOAT_EQ(top.mpBar->fillPart(), 0.5f);

  // On other maps a maximum of 0 still draws an empty bar.
  view->ChangeMap(MapRow(1));
  // 10 of 0 would be infinite as a float quotient, so a maximum of 0 has to be caught before
  // dividing, whatever the current value is.
  Play(Step({Spawn(5, 9, 5, RoleKind::RoleTypeMonster, 6, "稻草人1", 10, 0)}));
  h->Step(520);
  EXPECT_EQ(RoleOf(5)->hpBar->fillPart(), 0.0f);
  EXPECT_FALSE(std::isnan(RoleOf(5)->hpBar->fillPart()));
}

TEST_F(RoleTest, MonstersAreNamedWithoutDigitsAndShowANumberFromTierTwo) {
  struct Case {
    int32_t monId;
    const char* recordName;
    const char* shown;
    bool number;
    engine::Color colour;
    const char* frame;  // null: from the row
  };
  // The digit at the end of a record name is dropped: "鸡1" is shown as "鸡". Colour and number come
  // from the monster's row. Id 99999 has none, so it falls back to the world boss colour, a shown
  // number and the frame mon5.
  const Case cases[] = {
      {2, "鸡1", "鸡", false, Game::Role::specialColor(), nullptr},
      {1, "鸡", "鸡", false, Game::Role::normalColor(), nullptr},
      {6, "稻草人1", "稻草人", true, Game::Role::eliteColor(), nullptr},
      {99999, "神秘客", "神秘客", true, Game::Role::worldBoss(), "mon5"},
  };
  // Each case takes a new uid, so it spawns a role of its own instead of refreshing the record of
  // the one before.
  int64_t uid = 10;
  for (const Case& c : cases) {
    Play(Step({Spawn(uid, 3, 3, RoleKind::RoleTypeMonster, c.monId, c.recordName)}));
    Game::Role* r = RoleOf(uid);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ShownName(), c.shown);
    EXPECT_EQ(r->hpValText->sceneObject()->ownShown(), c.number) << c.recordName;
    EXPECT_EQ(r->roleName->color, c.colour) << c.recordName;
    if (c.frame) {
      EXPECT_EQ(r->selfRoleImage->spriteName(), c.frame);
    } else {
      EXPECT_EQ(r->bgImage->color, Game::Role::fadeColor);
    }
    ++uid;
  }
  // With neither a row nor a name in the record, a fixed placeholder name is shown, and the
  // missing row is logged.
  Play(Step({Spawn(uid, 3, 3, RoleKind::RoleTypeMonster, 99999, "")}));
  EXPECT_EQ(RoleOf(uid)->ShownName(), "未知怪物");
  EXPECT_TRUE(h->Logged("no Monster row 99999"));
}

// A parked view that showed a red-named guild player and is reused for a monster the tables
// lack shows that monster as a fresh view would, with nothing of the player's looks.
TEST_F(RoleTest, AReusedViewDrawsAMonsterWithoutARowAsAFreshViewDoes) {
  // Holds copies of what a view shows. Pointers to the widgets would not do, because the same view
  // is redrawn later and both sides of the comparison would then read the same state.
  struct Looks {
    std::string frame, bg, guild;
    engine::Color bgColour, nameColour;
    bool outline, number;
    bool operator==(const Looks&) const = default;
  };
  auto looks = [](Game::Role* r) {
    return Looks{r->selfRoleImage->spriteName(), r->bgImage->spriteName(), r->guildName->text, r->bgImage->color,
                 r->roleName->color, r->nameOutLine->enabled(), r->hpValText->sceneObject()->ownShown()};
  };
  // Both name paths are run: a name taken from the record, and the placeholder for an empty one.
  for (const char* name : {"神秘客", ""}) {
    SCOPED_TRACE(name);
    Play(Step({Spawn(30, 3, 3, RoleKind::RoleTypeMonster, 99999, name)}));
    Game::Role* fresh = RoleOf(30);
    ASSERT_NE(fresh, nullptr);
    // Taken before the view is parked, while it still shows the monster.
    const Looks want = looks(fresh);
    view->ClearAllMon(false);

    auto red = Player(31, 3, 3, "恶人");
    red->BattleKind->Red = true;
    red->BattleKind->GuildId = 9;
    red->BattleKind->GuildName = "黑风";
    Play(Step({red}));
    // The test depends on this: had the pool handed out another view, the final comparison would
    // say nothing about leftovers. The background check below likewise proves that the player's
    // looks really were drawn on it.
    ASSERT_EQ(RoleOf(31), fresh) << "the parked view is taken again";
    ASSERT_EQ(fresh->bgImage->spriteName(), "红名玩家");
    view->ClearAllMon(false);

    Play(Step({Spawn(32, 3, 3, RoleKind::RoleTypeMonster, 99999, name)}));
    ASSERT_EQ(RoleOf(32), fresh);
    EXPECT_TRUE(looks(fresh) == want);
    view->ClearAllMon(false);
  }
}

TEST_F(RoleTest, PlayersAreDrawnByGuildRedNameCloneAndAppearance) {
  // The own guild has to be set before the players are drawn, as their background and guild colour
  // depend on whether their guild id equals this one.
  h->Role().GuildId = 5;
  h->Role().GuildName = "龙门";
  struct Case {
    int32_t guild;
    bool red;
    bool clone;
    const char* belong;
    const char* bg;
    engine::Color guildColour;
    const char* name;
  };
  const engine::Color green{0, 1, 0, 1}, yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  // Guild 5 is the own guild, 6 a foreign one and 0 none. A red name overrides the background but
  // not the guild colour, which stays green for a guild mate. A clone shows its owner and a fixed
  // second line instead of its own name, while a plain player with a Belong value shows both
  // names, each in its colour.
  const Case cases[] = {
      {5, false, false, "", "同行会玩家", green, "<color=black>甲</color>"},
      {6, false, false, "", "危险玩家", yellow, "<color=black>甲</color>"},
      {0, false, false, "", "同行会玩家-10", yellow, "<color=black>甲</color>"},
      {5, true, false, "", "红名玩家", green, "<color=red>甲</color>"},
      {0, false, true, "主人", "同行会玩家-10", yellow, "主人\n分身"},
      {0, false, false, "二号", "同行会玩家-10", yellow, "<color=black>甲</color>\n<color=green>二号</color>"},
  };
  int64_t uid = 20;
  for (const Case& c : cases) {
    auto p = Player(uid, 4, 4, "甲");
    p->BattleKind->GuildId = c.guild;
    p->BattleKind->GuildName = c.guild ? "某会" : "";
    p->BattleKind->Red = c.red;
    p->BattleKind->CloneRole = c.clone;
    p->BattleKind->Belong = c.belong;
    Play(Step({p}));
    Game::Role* r = RoleOf(uid++);
    EXPECT_EQ(r->bgImage->spriteName(), c.bg) << c.name;
    EXPECT_EQ(r->guildName->color, c.guildColour) << c.name;
    EXPECT_EQ(r->roleName->text, c.name);
    EXPECT_EQ(r->selfRoleImage->spriteName(), "p0");
  }
  Play(Step({Player(kSelf, 5, 5, "勇士")}));
  EXPECT_EQ(RoleOf(kSelf)->bgImage->spriteName(), "玩家自身");

  // Appearances: a frame and wings, only with the quality setting on.
  int32_t wingId = 0;
  auto looks = PlanTable::ConfigManager::GetConfigList<PlanTable::Exterior>();
  // Takes the first row with Type1 3 from the tables, so no wing id is fixed here. An id of 0
  // stands for none found and ends the test below.
  for (const auto* e : *looks)
    if (e->Type1 == 3 && !wingId) wingId = e->Id;
  ASSERT_NE(wingId, 0);
  auto dressed = Player(30, 6, 6, "乙");
  // The three ids are applied together: 1 changes the frame from p0 to p1, wingId brings the
  // wings, and 987654 disturbs neither.
  dressed->BattleKind->FashionArray = {1, wingId, 987654};
  Play(Step({dressed}));
  Game::Role* r = RoleOf(30);
  EXPECT_EQ(r->selfRoleImage->spriteName(), "p1");
  ASSERT_TRUE(r->wingImg->sceneObject()->ownShown());
  EXPECT_FALSE(r->wingImg->clips.empty());
  // Switching this off hides the wings and switching it on brings them back, with no new record
  // from the server.
  r->SetAnimationNoe(false);
  EXPECT_FALSE(r->wingImg->sceneObject()->ownShown());
  r->SetAnimationNoe(true);
  EXPECT_TRUE(r->wingImg->sceneObject()->ownShown());
  OptionPage::qualitySet = false;
  // The setting is read when the looks are drawn, so the role is redrawn from its unchanged
  // record. The record still lists the appearances, yet the wings go and the frame returns to p0.
  r->FlashRoleKind(r->roleNetBean->BattleKind);
  EXPECT_FALSE(r->wingImg->sceneObject()->ownShown());
  EXPECT_EQ(r->selfRoleImage->spriteName(), "p0");
}

TEST_F(RoleTest, TappingARoleFollowsTheRulesOfTheMapKind) {
  // What a tap leads to: no request, a request at once, or a question whose yes sends the request.
  enum Outcome { kNothing, kAtOnce, kAsked };
  struct Case {
    int32_t kind;
    std::function<std::shared_ptr<LogicSer::SpawnRole>(int64_t)> make;
    Outcome outcome;
    const char* what;
  };
  auto player = [](int64_t uid) { return Player(uid, 6, 6, "甲"); };
  auto monster = [](int64_t uid) { return Spawn(uid, 6, 6); };
  auto pet = [](int64_t uid) {
    auto m = Spawn(uid, 6, 6);
    // Only this field sets a pet apart from a plain monster, and it turns a request at once into
    // nothing on a map of kind 1. SummonPersonName below does the like on kind 2, where it leads
    // to the question.
    m->BattleKind->Belong = "某人";
    return m;
  };
  auto summoned = [](int64_t uid) {
    auto m = Spawn(uid, 6, 6, RoleKind::RoleTypeMonster, 1, "神兽");
    m->BattleKind->SummonPersonName = "某人";
    return m;
  };
  const Case cases[] = {
      {1, player, kNothing, "a player on a safe map"},  {1, monster, kAtOnce, "a monster on a safe map"},
      {1, pet, kNothing, "a pet on a safe map"},        {3, player, kAtOnce, "a player on a guild map"},
      {2, player, kAsked, "a player elsewhere"},        {2, summoned, kAsked, "a summoned monster elsewhere"},
      {2, monster, kAtOnce, "a monster elsewhere"},
  };
  int64_t uid = 40;
  int targeted = 0;
  Game::Role* previous = nullptr;
  for (const Case& c : cases) {
    MapOfKind(c.kind);
    Play(Step({Player(kSelf, 5, 5, "勇士"), c.make(uid)}));
    Game::Role* r = RoleOf(uid);
    h->ClearRequests();
    // The list of questions grows over the whole test, so each case compares against the count
    // before its own tap.
    const size_t questions = h->Questions().size();
    engine::EventRouter::Click(r->bgImage->sceneObject());
    h->Step(20);
    if (c.outcome == kAsked) {
      ASSERT_EQ(h->Questions().size(), questions + 1) << c.what;
      EXPECT_EQ(h->Questions().back(), "是否选择" + r->roleNetBean->BattleKind->RoleName.str() + "为强制目标？");
      // Nothing may be sent while the question is open; the request belongs to the yes.
      EXPECT_TRUE(h->Requests().empty()) << c.what;
      ASSERT_TRUE(h->PressYes());
    } else {
      EXPECT_EQ(h->Questions().size(), questions) << c.what;
    }
    auto req = h->Sent<LogicSer::ReqSelectTarget>(MsgId::SelectTarget);
    if (c.outcome == kNothing) {
      EXPECT_FALSE(req) << c.what;
    } else {
      ASSERT_TRUE(req) << c.what;
      EXPECT_EQ(req->TargetUid, uid);
      EXPECT_FALSE(h->LastRequest().needWait);
      h->Reply(MsgId::SelectTarget, LogicSer::ResSelectTarget{});
      h->Step(20);
      EXPECT_EQ(view->lastSelectRole.get(), r) << c.what;
      EXPECT_EQ(r->selfRoleImage->color, (engine::Color{0, 1, 0, 1}));
      // The guard skips the case where the new role is drawn by the same view as the earlier
      // target, which then rightly keeps the target colour.
      if (previous && previous != r) {
        EXPECT_EQ(previous->lastColor, engine::Color::white()) << "the earlier target is let go";
      }
      previous = r;
      ++targeted;
    }
    ++uid;
  }
  // Of the seven cases two expect nothing, which leaves five targets.
  EXPECT_EQ(targeted, 5);
  // The own role is never a target.
  h->ClearRequests();
  engine::EventRouter::Click(RoleOf(kSelf)->bgImage->sceneObject());
  h->Step(20);
  EXPECT_TRUE(h->Requests().empty());
}

TEST_F(RoleTest, HitsHealsAndManaFloatAsTextsThatRiseAndGoBack) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5), Spawn(3, 14, 5)}));
  Game::Role* r = RoleOf(2);
  struct Case {
    std::function<void()> act;
    const char* line;
    engine::Color colour;
  };
  // The arguments are the amount, the critical flag and the hit points left. The cases build on
  // each other: 100 goes to 88, 58, stays 58 on the miss, then rises to 63.
  const Case cases[] = {
      {[r] { r->TakeDmg(12, 0, 88); }, "-12", {1, 0, 0, 1}},
      {[r] { r->TakeDmg(30, 1, 58); }, "暴击 -30", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
      {[r] { r->TakeDmg(0, 0, 58); }, "MISS", {0.5f, 0.5f, 0.5f, 1}},
      {[r] { r->TakeCure(5, 63); }, "+5", {0, 1, 0, 1}},
      {[r] { r->AddMp(3, 53); }, "+3", {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    c.act();
    auto texts = view->rolePoolCanvas->sceneObject()->GetComponentsBelow<engine::Text>();
    engine::Text* shown = nullptr;
    // The roles' own labels lie under the same canvas, so the floating text is found by its exact
    // line.
    for (auto* t : texts)
      if (t->text == c.line) shown = t;
    ASSERT_NE(shown, nullptr) << c.line;
    EXPECT_EQ(shown->color, c.colour) << c.line;
    const engine::Vector3 start = shown->transform()->positionInParent;
    EXPECT_TRUE(Near(start, r->transform()->positionInParent + engine::Vector3{0, 0.1f, 0}));
    // 820 ms is just past the text's life of 0.8 s. The node is hidden and not destroyed, so its
    // last place can still be read through the same pointer.
    h->Step(820);
    EXPECT_FALSE(shown->sceneObject()->shownInTree()) << "given back after 0.8 s";
    EXPECT_TRUE(Near(shown->transform()->positionInParent, start + FlyText::kRise));
  }
  EXPECT_EQ(r->roleNetBean->Hp, 63);
  EXPECT_EQ(r->roleNetBean->Mp, 53);
  // The value given is taken over, not added up: from 63 two hits of 4 would leave 55, but this
  // call sets 70 and the test ends at 62.
  r->TakeCure(0, 70);
  EXPECT_TRUE(TextsShown().empty()) << "a heal of 0 sets the value silently";

  // Left out: beyond 7 units of the own role, with the setting off, while the view is hidden.
  RoleOf(3)->TakeDmg(4, 0, 96);
  EXPECT_TRUE(TextsShown().empty());
  OptionPage::dmgTextEffect = false;
  r->TakeDmg(4, 0, 66);
  EXPECT_TRUE(TextsShown().empty());
  OptionPage::dmgTextEffect = true;
  view->sceneObject()->SetShown(false);
  r->TakeDmg(4, 0, 62);
  // Shown again before the texts are looked at, so an empty list cannot come merely from a hidden
  // parent.
  view->sceneObject()->SetShown(true);
  EXPECT_TRUE(TextsShown().empty());
  EXPECT_EQ(r->roleNetBean->Hp, 62) << "a muted view still applies the steps";
}

// A replay panel: a view without a map.
class PanelView : public Battle::BattleInterface {
 public:
  engine::Transform* SelfTransform() override { return nullptr; }
  const PlanTable::Instance* CurMap() override { return nullptr; }
  void SetSelectRole(Game::Role*) override {}
  void PutInRolePool(Game::Role*) override {}
  void SkillHitEffect(const PlanTable::Magic*, engine::Vector3) override {}
  void SkillHitEffect(const std::string&, engine::Vector3) override {}
  // The callback is dropped and never run, as in SkillFlyEffect, so nothing that waits for the end
  // of a cast or flight would happen on this panel. The test therefore calls TakeDmg directly.
  void SkillCastEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3, std::function<void()>) override {}
  void SkillBuffEffect(const PlanTable::Buff*, int32_t, Game::Role*) override {}
  void SkillCastRangeEffect(const PlanTable::Magic*, engine::Vector3) override {}
  void SkillFlyEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3, std::function<void()>) override {}
  void RemoveBattleByUid(int64_t) override {}
  Game::Role* FindRoleInMap(int64_t) override { return nullptr; }
  engine::Vector3 GetPostionByXY(int32_t x, int32_t y) override { return {float(x), float(y), 0}; }
  // Not muted, so the missing text in the test below cannot be put down to muting.
  bool Mute() override { return false; }
};

TEST_F(RoleTest, OnAReplayPanelRolesGetNoTextsTapsOrCanvas) {
  PanelView panel;
  auto prefab = ScriptHost::ResourcesLoader::LoadPrefab("battle/role");
  engine::SceneObject* made = prefab->Instantiate(view->transform());
  Game::Role* r = made->GetComponent<Game::Role>();
  // Called directly instead of playing a step, because a step would tie the role to the map view
  // and not to the panel.
  r->InitHUD(Player(50, 1, 1, "甲"), &panel);
  h->Step(20);
  EXPECT_EQ(made->GetComponent<engine::Canvas>(), nullptr) << "the panel sorts its roles itself";
  r->TakeDmg(9, 0, 91);
  EXPECT_EQ(r->roleNetBean->Hp, 91);
  for (auto* t : made->transform()->parent()->sceneObject()->GetComponentsBelow<engine::Text>())
    EXPECT_NE(t->text, "-9");
  // Either there is no callback component at all or it holds no tap handler; the first test keeps
  // the second from using null.
  EXPECT_FALSE(r->bgImage->sceneObject()->GetComponent<engine::PointerCallbacks>() &&
               r->bgImage->sceneObject()->GetComponent<engine::PointerCallbacks>()->CountOf(engine::PointerKind::Tap) > 0);
}

TEST_F(RoleTest, ASelectedRoleFlashesRedWhenHitAndTurnsGreenAgain) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5)}));
  Game::Role* r = RoleOf(2);
  // Selects without a tap or a request. The target colour has no red in it, so any red seen after
  // the hit comes from the flash, which is over within 120 ms.
  view->SetSelectRole(r);
  r->TakeDmg(5, 0, 95);
  h->Step(60);
  EXPECT_GT(r->selfRoleImage->color.r, 0.3f);
  h->Step(60);
  EXPECT_EQ(r->selfRoleImage->color, (engine::Color{0, 1, 0, 1}));
  OptionPage::qualitySet = false;
  r->TakeDmg(5, 0, 90);
  EXPECT_EQ(r->selfRoleImage->color, (engine::Color{0, 1, 0, 1})) << "no flash with the quality setting off";
}

TEST_F(RoleTest, AKilledRoleTurnsRedLeavesAndIsParkedTwoSecondsLater) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(2, 6, 5), Spawn(3, 7, 5)}));
  Game::Role* killed = RoleOf(2);
  Game::Role* removed = RoleOf(3);
  const engine::Vector3 at = killed->transform()->positionInParent;
  bool buffEnded = false;
  // The list is run once at the death and then emptied, so a view taken again from the pool does
  // not end effects of its earlier role.
  killed->deadInvoker.push_back([&buffEnded] { buffEnded = true; });
  // The history is shared by the whole process; without clearing it a clip from earlier play could
  // satisfy the check.
  engine::SoundPlayer::ClearHistory();
  auto deaths = Step();
  deaths->DeadRoles = {Death(2, true), Death(3, false)};
  Play(deaths);
  EXPECT_TRUE(buffEnded) << "the death ends what waits for it";
  EXPECT_TRUE(killed->deadInvoker.empty());
  EXPECT_EQ(RoleOf(2), nullptr);
  // The killed view has already lost its uid and its place on the map while it is still drawn, so
  // the rest of the test follows it by pointer.
  EXPECT_EQ(killed->battleRoleUid, 0);
  const auto& played = engine::SoundPlayer::History();
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& p) { return p.clip == "杀别人"; }));
  auto parked = [](Game::Role* r) {
    return std::any_of(BattleInstance::RolePool.begin(), BattleInstance::RolePool.end(),
                       [r](const auto& p) { return p.get() == r; });
  };
  EXPECT_TRUE(parked(removed)) << "a removal parks at once";
  // The kill in stepped time: at 560 ms the role stands in place and is not yet fully red, at 620
  // ms it is red and moved outside. At 2580 ms it is still not in the pool, at 2640 ms it is,
  // which is 2 s after it left.
  h->Step(560);
  EXPECT_TRUE(Near(killed->transform()->positionInParent, at));
  EXPECT_GT(killed->selfRoleImage->color.g, 0.0f);
  h->Step(60);
  EXPECT_EQ(killed->selfRoleImage->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(killed->transform()->positionInParent, Game::Role::outSidePosition));
  EXPECT_FALSE(parked(killed));
  h->Step(1960);
  EXPECT_FALSE(parked(killed));
  h->Step(60);
  EXPECT_TRUE(parked(killed));
  // Parking resets the tint, otherwise the next role drawn by this view would start out red.
  EXPECT_EQ(killed->selfRoleImage->color, engine::Color::white());
}

}  // namespace
}  // namespace battle_test
