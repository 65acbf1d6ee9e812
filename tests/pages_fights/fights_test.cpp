// The endless trial, the demon tower and the world boss: the card of the next floor or the boss
// shown, the fight request, its replay on the page's round-battle panel, the outcome once the
// replay ends, and the leaderboards in the popup.
#include <string>
#include <vector>

#include "config/rows/pagoda.h"
#include "config/rows/world_boss.h"
#include "pages/social/world_boss_page.h"
#include "tables/endless/endless.h"
#include "tests/pages_fights/fight_fixture.h"

namespace {

class EndlessTest : public fighttest::FightTest {
 protected:
  // The cleared level is set before the hub is built, because the page draws its card from it:
  // with 0 cleared it shows floor 1.
  void Show(int32_t cleared = 0) {
    h.Role().EndlessTowerLevel = cleared;
    MakeHub();
    OpenGrid("无尽之地");
    ASSERT_TRUE(Shown(Sub("EndlessTower")));
  }
  // Hides the inherited At, which returns a scene object. In this class At gives the text of a
  // node below the EndlessTower page.
  std::string At(std::string_view rest) const { return TextAt(Sub("EndlessTower", rest)); }
  std::string Rewards() const { return Sub("EndlessTower", "RewardText/layout/Viewport/Content"); }
  // A lost outcome carries the same reward as a won one, so a test of a lost fight also shows that
  // the page goes by Succeed and not by whether a reward came along.
  LogicSer::ResStartEndlessBattle Outcome(bool won) {
    LogicSer::ResStartEndlessBattle res;
    res.List = Rounds(3);
    res.Reward = {Gold(500)};
    res.Succeed = won;
    return res;
  }
};

TEST_F(EndlessTest, TheFirstFloorShowsItsGuardianFullOverFullAndItsRewards) {
  Show();
  const auto* floor1 = extendOfConfig::GetConfigById<PlanTable::Endless>(1);
  ASSERT_NE(floor1, nullptr);
  EXPECT_EQ(At("startBtn/Name"), "第1关");
  EXPECT_EQ(At("startBtn/Time"), "剩余次数:无限");
  EXPECT_EQ(At("role/hp/Text"), "150000/150000");
  EXPECT_EQ(At("role/roleName"), floor1->MonName);
  EXPECT_NE(At("RoleAttribute").find("150000"), std::string::npos) << At("RoleAttribute");
  // The number of slots is compared with the table row, so changing the floor's rewards in the
  // table does not break this check, while the guardian's health above is a fixed number.
  EXPECT_EQ(Slots(Rewards()).size(), floor1->RewardItem.size());
  EXPECT_EQ(h.PageTexts().back(), "无尽之地") << "the hub's frame, under its title";
}

TEST_F(EndlessTest, AWonFightIsReplayedThenShowsTheSpoilsAndTheNextFloorAtOnce) {
  Show();
  ASSERT_TRUE(Press(Sub("EndlessTower", "startBtn")));
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::StartEndlessBattle).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);
  ASSERT_TRUE(ReplyAndReplay(LogicSer::MsgId::StartEndlessBattle, Outcome(true), "EndlessTower"));
  EXPECT_EQ(At("battle/Time"), TimeLine(60000));
  EXPECT_TRUE(Shown(Sub("EndlessTower", "battle")));
  EXPECT_TRUE(WindowTexts(TipsNode::Kind::ItemList).empty()) << "nothing before the replay ends";

  // The balance is taken after the reply has arrived and before the replay ends. The 500 found
  // below must therefore have been added at the end of the replay, not on receipt.
  const int64_t gold = ServerData::goldCnt();
  // Three rounds and the closing gap make four gaps of 250 ms, 1000 ms in all. The tolerance of 60
  // ms leaves room for the 20 ms frames in which the replay is watched.
  EXPECT_NEAR(EndReplay(), 4 * 250, 60) << "three rounds 250 ms apart, the end one gap after the last";
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList), (std::vector<std::string>{"战斗胜利了，这是您的战利品"}));
  EXPECT_EQ(ServerData::goldCnt(), gold + 500) << "applied at once, not when the window closes";
  EXPECT_EQ(h.Role().EndlessTowerLevel, 1);
  EXPECT_EQ(At("startBtn/Name"), "第2关");
  EXPECT_FALSE(Shown(Sub("EndlessTower", "battle")));
}

TEST_F(EndlessTest, ALostFightEndsSilentlyAndARefusalChangesNothing) {
  Show();
  ASSERT_TRUE(Press(Sub("EndlessTower", "startBtn")));
  ASSERT_TRUE(ReplyAndReplay(LogicSer::MsgId::StartEndlessBattle, Outcome(false), "EndlessTower"));
  // Called for its effect of running the frames to the end of the replay; how long it took is not
  // checked here.
  EndReplay();
  // The reply did carry a reward, yet no window may open after a loss, neither for spoils nor for
  // a message. The demon tower differs here: it announces the loss.
  EXPECT_EQ(h.OpenWindowCount(), 0);
  EXPECT_EQ(h.Role().EndlessTowerLevel, 0);
  EXPECT_EQ(At("startBtn/Name"), "第1关");
  EXPECT_FALSE(Shown(Sub("EndlessTower", "battle")));

  ASSERT_TRUE(Press(Sub("EndlessTower", "startBtn")));
  h.Error(LogicSer::MsgId::StartEndlessBattle, 1, "挑战失败");
  h.Step(40);
  EXPECT_FALSE(Panel("EndlessTower")->Replaying()) << "no replay for a refused fight";
  EXPECT_FALSE(Shown(Sub("EndlessTower", "battle")));
  // A refused request has to lift the waiting mask just as a normal reply does, or the player
  // could not go on after the error.
  EXPECT_EQ(h.LoadingMasks(), 0);
}

TEST_F(EndlessTest, PastTheLastFloorTheCardIsEmptyButTheStartStillAsks) {
  Show();
  // Checked first so that the empty list further down means the slots were cleared, not that they
  // were never filled.
  EXPECT_FALSE(Slots(Rewards()).empty());
  // A level past the end of the table, so there is no next floor to draw. The page is closed and
  // opened again after this because the new level appears when the page is next shown.
  h.Role().EndlessTowerLevel = 1000;
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  OpenGrid("无尽之地");
  EXPECT_EQ(At("startBtn/Name"), "第1关") << "the floor text keeps its last text";
  EXPECT_EQ(At("role/roleName"), "");
  EXPECT_EQ(At("RoleAttribute"), "");
  EXPECT_TRUE(Slots(Rewards()).empty());
  ASSERT_TRUE(Press(Sub("EndlessTower", "startBtn")));
  // The page does not hold the request back when it has no floor to show; refusing the fight is
  // left to the reply.
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::StartEndlessBattle).size(), 1u);
}

TEST_F(EndlessTest, TheLeaderboardAsksForTheTrialsRankingAndFillsThePopup) {
  Show();
  ASSERT_TRUE(Press(Sub("EndlessTower", "rankBtn")));
  auto req = h.Sent<LogicSer::ReqRanKList>(LogicSer::MsgId::RankList);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->RankType, LogicSer::RankType::EndlessTower);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResRanKList res;
  res.RankList = {Bean(1, "甲", 88), Bean(2, "乙", 70)};
  h.Reply(LogicSer::MsgId::RankList, res);
  h.Step(40);
  EXPECT_TRUE(popup->ownShown());
  EXPECT_EQ(PopupRows(), (std::vector<std::string>{"甲|88", "乙|70"}));
}

// The same kind of helpers as for the endless trial, aimed at the ZhenMoTa page. The outcome has
// two rounds here, so the expected replay is one gap shorter.
class TowerTest : public fighttest::FightTest {
 protected:
  void Show() {
    MakeHub();
    OpenGrid("镇魔妖塔");
    ASSERT_TRUE(Shown(Sub("ZhenMoTa")));
  }
  std::string At(std::string_view rest) const { return TextAt(Sub("ZhenMoTa", rest)); }
  LogicSer::ResStartZhenMoTa Outcome(bool won) {
    LogicSer::ResStartZhenMoTa res;
    res.List = Rounds(2);
    res.Reward = {Gold(100)};
    res.Succeed = won;
    return res;
  }
};

TEST_F(TowerTest, TheFirstFloorIsTheScarecrowWithItsBonusAndTheWinMovesUp) {
  Show();
  EXPECT_EQ(At("startBtn/Name"), "第1关");
  EXPECT_EQ(At("role/roleName"), "稻草人");
  EXPECT_EQ(At("role/hp/Text"), "5000/5000");
  const auto* floor1 = extendOfConfig::GetConfigById<PlanTable::Pagoda>(1);
  ASSERT_NE(floor1, nullptr);
  // Compares emptiness on both sides: a floor with bonus attributes must show some text and a
  // floor without them none. The wording itself is not checked.
  EXPECT_EQ(floor1->Attribute.empty(), At("RewardAttribute/Text").empty()) << At("RewardAttribute/Text");
  EXPECT_EQ(Slots(Sub("ZhenMoTa", "RewardText/layout/Viewport/Content")).size(), floor1->Dropped1.size());

  ASSERT_TRUE(Press(Sub("ZhenMoTa", "startBtn")));
  EXPECT_TRUE(h.LastRequest().needWait);
  ASSERT_TRUE(ReplyAndReplay(LogicSer::MsgId::StartZhenMoTa, Outcome(true), "ZhenMoTa"));
  EXPECT_EQ(At("battle/Time"), TimeLine(60000));
  // Two rounds and the closing gap are three gaps of 250 ms, so about 750 ms.
  EXPECT_NEAR(EndReplay(), 3 * 250, 60) << "two rounds 250 ms apart, the end one gap after the last";
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList), (std::vector<std::string>{"战斗胜利了，这是您的战利品"}));
  EXPECT_EQ(h.Role().ZhenmoTaLevel, 1);
  EXPECT_EQ(At("startBtn/Name"), "第2关") << "drawn while the spoils window is open";
}

TEST_F(TowerTest, ALostFightSaysSoAndLaterShowingsDoNotRedraw) {
  Show();
  ASSERT_TRUE(Press(Sub("ZhenMoTa", "startBtn")));
  ASSERT_TRUE(ReplyAndReplay(LogicSer::MsgId::StartZhenMoTa, Outcome(false), "ZhenMoTa"));
  EndReplay();
  EXPECT_EQ(LastAlert(), "战斗失败了，太遗憾了，提升您的实力再来挑战吧");
  EXPECT_EQ(h.Role().ZhenmoTaLevel, 0);
  EXPECT_FALSE(Shown(Sub("ZhenMoTa", "battle")));
  // The defeat message is confirmed before the page is closed and opened again, so that no window
  // is left over the hub for the steps that follow.
  ASSERT_TRUE(h.PressConfirm());

  h.Role().ZhenmoTaLevel = 90;  // changed elsewhere: the page is drawn only once and after wins
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  OpenGrid("镇魔妖塔");
  EXPECT_EQ(At("role/roleName"), "稻草人");
}

class BossTest : public fighttest::FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    // cnfId is static and outlives the page and the test. The arrow test leaves it on the last
    // boss, so without this reset a later test would open on that boss instead of the first.
    WorldBossPage::cnfId = 1;
  }
  void Show() {
    MakeHub();
    OpenGrid("世界BOSS");
    ASSERT_TRUE(Shown(Sub("WorldBoss")));
  }
  std::string Info(std::string_view rest) const { return TextAt(Sub("WorldBoss", "BossInfo/" + std::string(rest))); }
};

TEST_F(BossTest, TheFirstBossShowsItsEntriesAndAFightCountsOneWhateverTheOutcome) {
  Show();
  EXPECT_EQ(Info("Name"), "白野猪王");
  EXPECT_EQ(Info("Level"), "进入等级:36  剩余进入次数:5 ");
  EXPECT_EQ(Info("Time"), "进入时间:全天候");
  EXPECT_EQ(Slots(Sub("WorldBoss", "BossInfo/Need/layout")), (std::vector<std::string>{"1#100000"}));
  EXPECT_FALSE(Info("Attribute").empty());

  ASSERT_TRUE(Press(Sub("WorldBoss", "startBtn")));
  auto req = h.Sent<LogicSer::ReqEnterWorldBossBattle>(LogicSer::MsgId::EnterWorldBossBattle);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->CnfId, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  // Succeed does not appear in this reply: the page gets damage figures and a reward, and counts
  // the entry and shows the result without a win or a loss.
  LogicSer::ResEnterWorldBossBattle res;
  res.List = Rounds(4);
  res.Reward = {Gold(700)};
  res.Dmg = 12345;
  res.Total = 67890;
  ASSERT_TRUE(ReplyAndReplay(LogicSer::MsgId::EnterWorldBossBattle, res, "WorldBoss"));
  // The boss replay has its own limit of 180000 ms, which the time line shows as 180 seconds,
  // against 60 seconds in the two towers.
  EXPECT_EQ(TextAt(Sub("WorldBoss", "battle/Time")), TimeLine(180000));

  const int64_t gold = ServerData::goldCnt();
  EXPECT_NEAR(EndReplay(), 5 * 250, 60) << "four rounds 250 ms apart, the end one gap after the last";
  // The entries go from 5 to 4 although the reply built above sets no count, so the page has to
  // reflect the used entry by itself.
  EXPECT_EQ(Info("Level"), "进入等级:36  剩余进入次数:4 ");
  ASSERT_EQ(WindowTexts(TipsNode::Kind::ItemList).size(), 1u);
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList)[0],
            "本次战斗给BOSS造成伤害" + UtilsExtend::NumShow(int64_t{12345}) + "\n今日造成总伤害" +
                UtilsExtend::NumShow(int64_t{67890}));
  // The spoils are held back here until the player confirms. In the endless trial the gold is
  // already added while its window is still open.
  EXPECT_EQ(ServerData::goldCnt(), gold) << "applied only when the window is confirmed";
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_EQ(ServerData::goldCnt(), gold + 700);
  EXPECT_FALSE(Shown(Sub("WorldBoss", "battle")));
}

TEST_F(BossTest, TheArrowsStayWithinTheTableAndTheBossIsKeptAcrossShowings) {
  Show();
  ASSERT_TRUE(Press(Sub("WorldBoss", "1")));
  EXPECT_EQ(Info("Name"), "白野猪王");
  auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::WorldBoss>();
  ASSERT_TRUE(rows && !rows->empty());
  // From the first boss it takes one press fewer than there are rows to reach the last. Two
  // presses more than the row count therefore leave three that must do nothing instead of wrapping
  // round or running off the table.
  for (size_t i = 0; i < rows->size() + 2; ++i) ASSERT_TRUE(Press(Sub("WorldBoss", "2")));
  EXPECT_EQ(Info("Name"), rows->back()->Name);
  // cnfId holds the Id of the row, not its position in the list, and the ranking request below
  // sends that same Id.
  EXPECT_EQ(WorldBossPage::cnfId, rows->back()->Id);

  ASSERT_TRUE(Press(Sub("WorldBoss", "rankBtn")));
  auto req = h.Sent<LogicSer::ReqWorldBossRank>(LogicSer::MsgId::WorldBossRank);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->CnfId, rows->back()->Id);
  LogicSer::ResWorldBossRank res;
  res.RankList = {Bean(3, "丙", 999)};
  h.Reply(LogicSer::MsgId::WorldBossRank, res);
  h.Step(40);
  EXPECT_EQ(PopupRows(), (std::vector<std::string>{"丙|999"}));
}

}  // namespace

namespace {

// The endless trial on its own round-battle panel, with the hub's own fixture alone.
class EndlessRoadTest : public hubtest::HubTest {};

TEST_F(EndlessRoadTest, TheRealPanelReplaysTheRoundsThenTheSpoilsAndTheNextFloorShow) {
  // This fixture lacks the setup of FightTest, which loads the configuration tables, so the test
  // does it before the hub is built.
  PlanTable::ConfigManager::GetInstance();
  MakeHub();
  OpenGrid("无尽之地");
  ASSERT_TRUE(Shown(Sub("EndlessTower")));
  ASSERT_TRUE(Press(Sub("EndlessTower", "startBtn")));
  LogicSer::ResStartEndlessBattle res;
  res.List = {std::make_shared<LogicSer::BattleDataCollection>(), std::make_shared<LogicSer::BattleDataCollection>()};
  res.Reward = {Gold(500)};
  res.Succeed = true;
  h.Reply(LogicSer::MsgId::StartEndlessBattle, res);
  h.Step(40);
  EXPECT_TRUE(Shown(Sub("EndlessTower", "battle")));
  // Searching backwards from position 0 can match at the very start alone, so this checks the
  // prefix. The rest of the line is left open here.
  EXPECT_EQ(TextAt(Sub("EndlessTower", "battle/Time")).rfind(BattleRoundInstance::kTimeLine, 0), 0u);
  EXPECT_TRUE(WindowTexts(TipsNode::Kind::ItemList).empty());
  // Two rounds need about 750 ms at 250 ms a gap, so 3000 ms covers the replay and the drawing of
  // its outcome.
  h.Step(3000);
  EXPECT_FALSE(Shown(Sub("EndlessTower", "battle")));
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList), (std::vector<std::string>{FloorFight::kWonTitle}));
  EXPECT_EQ(h.Role().EndlessTowerLevel, 1);
  EXPECT_EQ(TextAt(Sub("EndlessTower", "startBtn/Name")), "第2关");
}

}  // namespace
