// The round-battle replay panel as the mining, trial, tower and boss pages use it: shown, then
// handed a list of rounds with an end action, a time limit and a gap, on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_round_instance.h"
#include "battle/role.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "pages/social/option_page.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Rounds = std::vector<std::shared_ptr<LogicSer::BattleDataCollection>>;

// The role template names the floating-text component of the role view; a stand-in where the
// role view's own is not linked in.
class StandInFlyText : public engine::BehaviourComponent {};

// Drives BattleRoundInstance through StartRoundBattle on the harness's manual clock and checks
// what the panel shows and when it ends. Spawn, Round and EmptyRounds build the battle data, the
// fixture makes a panel from its template, and a test starts a replay, steps the clock and looks
// at roles, effects, time text and end action. Round k runs k gaps after the start, and the end
// comes one gap after the last round, so at a 250 ms gap a step of 260 passes one run. The
// speed-up count is static on OptionPage, so the fixture clears it before and after a test.
constexpr int64_t kOwnUid = 777;

// Location and BattleKind are separate shared objects and have to be created before their fields
// are written. The kind decides whether a late arrival plays the effect, so the monster cases pass
// it explicitly.
std::shared_ptr<LogicSer::SpawnRole> Spawn(int64_t uid, int x, int y,
                                           LogicSer::RoleKind kind = LogicSer::RoleKind::RoleTypePerson) {
  auto role = std::make_shared<LogicSer::SpawnRole>();
  role->Uid = uid;
  role->Hp = role->MaxHp = 100;
  role->Mp = role->MaxMp = 50;
  role->Location = std::make_shared<LogicSer::Position>();
  role->Location->X = x;
  role->Location->Y = y;
  role->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  role->BattleKind->RoleKind = kind;
  role->BattleKind->RoleName = "角色" + std::to_string(uid);
  return role;
}

// Data is set even when there are no spawns, so a test can append to Data->DeadRoles straight
// away, as the death test does. Recoveries hang on the round itself, not on Data.
std::shared_ptr<LogicSer::BattleDataCollection> Round(std::vector<std::shared_ptr<LogicSer::SpawnRole>> spawns = {}) {
  auto round = std::make_shared<LogicSer::BattleDataCollection>();
  round->Data = std::make_shared<LogicSer::BattleDataBean>();
  round->Data->RoleList = std::move(spawns);
  return round;
}

// Rounds without roles still take one gap apiece, which makes them filler for tests that only care
// about time.
Rounds EmptyRounds(int n) {
  Rounds rounds;
  for (int i = 0; i < n; ++i) rounds.push_back(Round());
  return rounds;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives a single test, so the Has checks keep the next SetUp from registering
    // the same name again. Both names must be known before MakePanel, since the role template
    // refers to them.
    if (!engine::ComponentRegistry::Has("Role")) engine::RegisterComponent<Game::Role>("Role");
    if (!engine::ComponentRegistry::Has("FlyText")) engine::RegisterComponent<StandInFlyText>("FlyText");
    OptionPage::battleSpeedUpTime = 0;
    OptionPage::skillEffect = true;
    h.Role().UUID = kOwnUid;
    panel = MakePanel();
    ASSERT_TRUE(panel);
  }
  void TearDown() override { OptionPage::battleSpeedUpTime = 0; }

  // Gives null when the template or its component is absent, which SetUp turns into a fatal
  // failure. A second call makes another independent panel beside the first, as the time limit
  // test needs.
  BattleRoundInstance* MakePanel() {
    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/roundBattle");
    if (!tpl) return nullptr;
    engine::SceneObject* go = tpl->Instantiate(UIManager::instance->uiGroup.get());
    return go ? go->GetComponent<BattleRoundInstance>() : nullptr;
  }
  // Reads the fixture's own panel and follows Find("Time") without a null check, so it is of no
  // use for a panel whose time node was destroyed.
  std::string TimeText() const { return panel->transform()->Find("Time")->sceneObject()->GetComponent<engine::Text>()->text; }
  // Effect nodes playing on the panel now, at the centre of the cell when one is given.
  int EffectsShown(int x = -1, int y = -1) const {
    // Only a negative x means "anywhere"; the position computed from -1, -1 is then ignored. With
    // a cell given, the floats are compared exactly, so an effect has to sit on precisely the
    // point GetPostionByXY returns.
    int n = 0;
    const engine::Vector3 at = panel->GetPostionByXY(x, y);
    for (engine::Transform* child : panel->transform()->children()) {
      if (!child->sceneObject()->shownInTree() || !child->sceneObject()->GetComponent<SrcAnimator>()) continue;
      if (x < 0 || (child->positionInParent.x == at.x && child->positionInParent.y == at.y)) ++n;
    }
    return n;
  }

  PageHarness h;
  BattleRoundInstance* panel = nullptr;
};

TEST_F(ReplayTest, TheGridPutsCellZeroBottomLeftAndGrowsUpward) {
  // The template's panel is 640 x 640: cells of 80, cell (0, 0) centred at (-280, -280).
  struct Case {
    int x, y;
    float px, py;
  };
  // Cell (2, 5) catches swapped or flipped axes: x is -280 + 2 * 80 = -120 and y is -280 + 5 * 80
  // = 120. The two corners alone would not notice a swap.
  for (const Case& c : {Case{0, 0, -280, -280}, Case{7, 7, 280, 280}, Case{2, 5, -120, 120}}) {
    const engine::Vector3 at = panel->GetPostionByXY(c.x, c.y);
    EXPECT_FLOAT_EQ(at.x, c.px) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(at.y, c.py) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(at.z, 0);
  }
  EXPECT_EQ(panel->CurMap(), nullptr) << "the panel answers with no map";
  EXPECT_EQ(panel->SelfTransform(), panel->transform());
  EXPECT_FALSE(panel->Mute());
  // Mute follows whether the panel is shown, so hiding its node is enough to turn it on.
  panel->sceneObject()->SetShown(false);
  EXPECT_TRUE(panel->Mute());
}

TEST_F(ReplayTest, SpedUpReplaysCountDownThreeTwoOneZeroAndRunAtAHundredMilliseconds) {
  OptionPage::battleSpeedUpTime = 3;
  struct Case {
    int32_t stored;    // the stored count after the start
    bool fast;         // this replay's gap is 100 ms
  };
  // The choice of gap goes by the count before it is lowered: the third start finds 1, stores 0
  // and is still fast. The fourth finds 0, leaves it there and keeps the 250 ms it was given.
  const Case cases[] = {{2, true}, {1, true}, {0, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    int ended = 0;
    panel->StartRoundBattle({}, [&] { ++ended; }, 60000, 250);
    EXPECT_EQ(OptionPage::battleSpeedUpTime, c.stored);
    if (c.fast) {
      EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>(BattleRoundInstance::kSpeedUpKey), c.stored);
    }
    // An empty list ends at the first run of the round task, one gap after the start.
    h.Step(60);
    EXPECT_EQ(ended, 0);
    // A fast replay is now at 120 ms, past its 100 ms gap, while a normal one is at 200 ms and
    // must not have ended. The next step takes the normal one to 300 ms, past 250.
    h.Step(c.fast ? 60 : 140);
    EXPECT_EQ(ended, c.fast ? 1 : 0);
    h.Step(c.fast ? 0 : 100);
    EXPECT_EQ(ended, 1);
    h.Step(1000);
    EXPECT_EQ(ended, 1) << "the end action runs once";
    EXPECT_FALSE(panel->Replaying());
  }
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>(BattleRoundInstance::kSpeedUpKey), 0);
}

TEST_F(ReplayTest, TheTimeTextCountsDownAndTheLimitEndsTheReplay) {
  int ended = 0;
  // A thousand rounds would need 250 seconds at this gap, so the one-minute limit is what ends the
  // replay, not the list running out.
  panel->StartRoundBattle(EmptyRounds(1000), [&] { ++ended; }, 60000, 250);
  EXPECT_EQ(TimeText(), "剩余时间:1分钟");
  // One run has passed at 250 ms, leaving 59,750 ms, and the text is expected to drop the part
  // second and read 59.
  h.Step(280);
  EXPECT_EQ(TimeText(), "剩余时间:59秒");
  // A one-minute replay at 250 ms plays 239 rounds; the 240th run finds the minute used up.
  h.Step(239 * 260);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(TimeText(), "剩余时间:0秒");

  // A panel without the "Time" text still stops at its limit: three rounds in 1000 ms at 250 ms.
  BattleRoundInstance* bare = MakePanel();
  ASSERT_TRUE(bare);
  // The node goes before the start, so this whole replay runs without a text to write to.
  engine::DestroyAtOnce(bare->transform()->Find("Time")->sceneObject());
  Rounds rounds;
  // A different uid per round makes the roles on the panel a record of which rounds were played.
  for (int64_t uid = 1; uid <= 5; ++uid) rounds.push_back(Round({Spawn(uid, 0, 0)}));
  std::vector<int64_t> onPanelAtEnd;
  // The lookup has to happen inside the end action, because the panel is emptied right after it.
  // Runs at 250, 500 and 750 ms play roles 1 to 3; the run at 1000 ms finds the limit used up, so
  // 4 and 5 never appear.
  bare->StartRoundBattle(rounds, [&] {
    for (int64_t uid = 1; uid <= 5; ++uid)
      if (bare->FindRoleInMap(uid)) onPanelAtEnd.push_back(uid);
  }, 1000, 250);
  h.Step(2000);
  EXPECT_EQ(onPanelAtEnd, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(ReplayTest, TheEndActionSeesTheLastRoundBeforeThePanelIsEmptied) {
  auto last = Round({Spawn(2, 3, 4)});
  // A recovery of a role that is not on the panel is passed over.
  auto recover = std::make_shared<LogicSer::BattleRoleRecover>();
  recover->Uid = 99;
  recover->Hp = 10;
  last->Recover.push_back(recover);
  Game::Role* seen = nullptr;
  int ended = 0;
  panel->StartRoundBattle({Round({Spawn(1, 0, 0)}), last}, [&] {
    ++ended;
    // Kept only to be tested for null. The panel drops its views after this action, so the pointer
    // must not be followed later.
    seen = panel->FindRoleInMap(2);
  }, 60000, 250);
  // Both rounds have run, at 250 and 500 ms, and the end is due at 750, so the roles can still be
  // inspected. Cell (3, 4) gives -280 + 240 = -40 and -280 + 320 = 40.
  h.Step(520);
  ASSERT_TRUE(panel->FindRoleInMap(1));
  ASSERT_TRUE(panel->FindRoleInMap(2));
  const engine::Vector3 at = panel->FindRoleInMap(2)->transform()->positionInParent;
  EXPECT_FLOAT_EQ(at.x, -40);
  EXPECT_FLOAT_EQ(at.y, 40);
  EXPECT_EQ(panel->FindRoleInMap(2)->transform()->parent(), panel->transform());
  EXPECT_EQ(ended, 0);
  h.Step(260);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(seen) << "the caller's end action still finds the last round's role views";
  EXPECT_EQ(panel->FindRoleInMap(1), nullptr);
  EXPECT_EQ(panel->FindRoleInMap(2), nullptr);
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(ReplayTest, DeathsOnThePanelChangeNoPlayerState) {
  h.Role().CurExp = 5;
  auto dead = std::make_shared<LogicSer::BattleRoleDead>();
  dead->RoleUid = 1;
  dead->RemoveDead = true;
  // The death names the player as owner and sharer and carries experience and loot, so if the
  // replay paid out rewards, the checks on CurExp and item 1 would show it.
  dead->Belong = kOwnUid;
  dead->ExpShare = 1000;
  dead->ShareUids = {kOwnUid};
  auto loot = std::make_shared<LogicSer::Item>();
  loot->ItemId = 1;
  loot->Count = 500;
  dead->ItemList.push_back(loot);
  auto kill = Round();
  kill->Data->DeadRoles.push_back(dead);
  panel->StartRoundBattle({Round({Spawn(1, 1, 1, LogicSer::RoleKind::RoleTypeMonster)}), kill}, nullptr, 60000, 250);
  h.Step(260);
  EXPECT_TRUE(panel->FindRoleInMap(1));
  // The clock is at 520 ms and the replay would not end before 750, so role 1 is gone because of
  // the death and not because the panel was emptied.
  h.Step(260);
  EXPECT_EQ(panel->FindRoleInMap(1), nullptr);
  EXPECT_EQ(h.Role().CurExp, 5);
  EXPECT_EQ(ServerData::GetItemCountByItemId(1), 0) << "the caller applies the fight's rewards itself";
}

TEST_F(ReplayTest, APersonJoiningAfterTheFirstStepArrivesWithTheEffect) {
  panel->StartRoundBattle({Round({Spawn(1, 0, 0), Spawn(2, 1, 0)}), Round({Spawn(3, 2, 2)}),
                           Round({Spawn(4, 3, 3, LogicSer::RoleKind::RoleTypeMonster)})},
                          nullptr, 60000, 250);
  h.Step(260);
  EXPECT_EQ(EffectsShown(), 0) << "the roles of the first step are there already";
  h.Step(260);
  ASSERT_EQ(EffectsShown(2, 2), 1) << "a person joining later arrives with 瞬息移动";
  // This reaches 920 ms: the monster's round ran at 750, and the end at 1000 is still to come. The
  // count of zero therefore covers both the monster and the finished effect of role 3.
  h.Step(400);
  EXPECT_EQ(EffectsShown(), 0) << "a monster never does, and the effect is parked after its last frame";

  // Hidden, the panel still plays and ends, but draws nothing.
  panel->sceneObject()->SetShown(false);
  int ended = 0;
  // Role 5 is a person joining in the second round, the very case that played the effect while the
  // panel was shown.
  panel->StartRoundBattle({Round({Spawn(1, 0, 0)}), Round({Spawn(5, 4, 4)})}, [&] { ++ended; }, 60000, 250);
  h.Step(520);
  EXPECT_TRUE(panel->FindRoleInMap(5));
  EXPECT_EQ(EffectsShown(), 0);
  h.Step(260);
  EXPECT_EQ(ended, 1);
}

TEST_F(ReplayTest, ASecondReplayEndsTheFirstAtOnceAndKeepsItsOwnEnd) {
  std::vector<std::string> ends;
  Rounds first{Round({Spawn(1, 0, 0)}), Round({Spawn(2, 1, 1)})};
  // Eight rounds put the first replay's own end at 2250 ms, well after the second one takes over
  // at 1040.
  for (int i = 0; i < 6; ++i) first.push_back(Round());
  panel->StartRoundBattle(first, [&] { ends.push_back("first"); }, 60000, 250);
  h.Step(4 * 260);
  ASSERT_TRUE(panel->FindRoleInMap(2));
  // Role 2's effect must be over by now, otherwise the counts below could pick up leftovers of the
  // first replay.
  ASSERT_EQ(EffectsShown(), 0);

  panel->StartRoundBattle({Round({Spawn(10, 5, 5)}), Round({Spawn(11, 6, 6)})}, [&] { ends.push_back("second"); },
                          60000, 250);
  // Checked without stepping the clock, so the first end action has to run inside the second
  // StartRoundBattle call.
  EXPECT_EQ(ends, (std::vector<std::string>{"first"})) << "the first replay ends now, with its own end action";
  EXPECT_EQ(panel->FindRoleInMap(1), nullptr);
  EXPECT_EQ(panel->FindRoleInMap(2), nullptr);
  EXPECT_TRUE(panel->sceneObject()->shownInTree());

  h.Step(260);
  EXPECT_TRUE(panel->FindRoleInMap(10));
  EXPECT_EQ(EffectsShown(5, 5), 0) << "the second replay starts on an empty panel: its first roles are there already";
  h.Step(260);
  EXPECT_TRUE(panel->FindRoleInMap(11));
  EXPECT_EQ(EffectsShown(6, 6), 1);
  EXPECT_EQ(ends, (std::vector<std::string>{"first"}));
  h.Step(260);
  EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
  // Where the first replay would have ended, nothing more happens.
  h.Step(2000);
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(ReplayTest, AnEndActionThatHidesThePanelDoesNotHideTheReplayThatReplacesIt) {
  int ended = 0;
  engine::SceneObject* go = panel->sceneObject();
  // The first end action runs during the second start and hides the panel then, so the new replay
  // has to come out shown in spite of it.
  panel->StartRoundBattle(EmptyRounds(10), [go] { go->SetShown(false); }, 60000, 250);
  h.Step(260);
  panel->StartRoundBattle(EmptyRounds(1), [&] { ++ended; }, 60000, 250);
  EXPECT_TRUE(go->shownInTree());
  EXPECT_FALSE(panel->Mute());
  // One round at 250 ms and the end at 500 fit into this step.
  h.Step(520);
  EXPECT_EQ(ended, 1);
}

}  // namespace
