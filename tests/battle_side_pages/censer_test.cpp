// The hero-experience censer page: the unlocked heroes as rows, the release of a full ball into a
// hero (2097) and the censer upgrade after its item window (2096), through the request stream.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/xiang_lu_page.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "net/request/error_policy.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;

// Plays the censer page as a player would, with clicks going in and requests, replies, texts and
// the player model checked afterwards. The fixture fills the model with two unlocked heroes and a
// full ball, and Open reaches the page through the battle page's experience bar, then clears the
// requests so a test sees only its own. From there a test taps a hero row to release the ball or
// the ball text to upgrade, answers through the harness and compares page and model. Values that
// shape the page as it opens are set before Open.
constexpr const char* kBattlePage = "Canvas/ROOT/uiGroup/battlePage/";

class CenserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Extend::RegisterErrorMsg(h.Connect(PageHarness::Connection::Game), nullptr);
    h.Step(20);
    // Heroes 1 and 2 are unlocked: their ranks ask for rebirth 1 and 5, hero 3's for 10.
    h.Role().RebornLevel = 5;
    // Hero 3 gets no record on purpose; the last test raises the rebirth level and relies on that.
    for (int32_t id : {1, 2}) AddHero(id);
    h.Role().HeroExpBall = 100;
    h.Role().HeroExpBallMax = 100;
    h.Role().HeroExpBallLevel = 1;
  }
  // The key and Uid are the same id. Level 3 differs from the levels the replies carry, so an
  // untouched hero can be told from a patched one.
  void AddHero(int32_t id) {
    auto hero = std::make_shared<LogicSer::HeroData>();
    hero->Uid = id;
    hero->Level = 3;
    h.Role().HeroList.Set(id, hero);
  }
  // The censer as the player reaches it: the battle page made from its template, then a click on
  // its experience bar "battle/danlu", which shows the node "battle/xiangluPage".
  void Open() {
    // The battle page is made once per test. A later Open only clicks the bar again, so a test
    // that wants the page rebuilt hides it first.
    if (!battlePage) {
      auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
      ASSERT_TRUE(tpl);
      battlePage = tpl->Instantiate(UIManager::instance->uiGroup.get());
      ASSERT_TRUE(battlePage);
      UIManager::SetUI(battlePage, UIManager::UIType::BattlePage, false);
      h.Step(20);
    }
    // A fatal assertion here leaves only Open, not the test that called it, so page may still be
    // null afterwards.
    ASSERT_TRUE(h.Click(std::string(kBattlePage) + "battle/danlu"));
    h.Step(100);
    engine::SceneObject* node = h.Find(std::string(kBattlePage) + "battle/xiangluPage");
    ASSERT_TRUE(node && node->shownInTree());
    page = node->GetComponent<XiangLuPage>();
    ASSERT_TRUE(page);
    h.Step(600);
    // Comes after the waits, so whatever opening the page sends is dropped too and
    // Requests().empty() in a test means the tap sent nothing.
    h.ClearRequests();
  }
  std::string BattleBar() const {
    return h.Find(std::string(kBattlePage) + "battle/danlu/bar/Text")->GetComponent<engine::Text>()->text;
  }
  // Hidden children of the list are skipped, so the size is the number of rows a player sees, in
  // child order.
  std::vector<engine::Transform*> HeroRows() const {
    std::vector<engine::Transform*> out;
    for (engine::Transform* row : page->heroListNode->children())
      if (row->sceneObject()->shownInTree()) out.push_back(row);
    return out;
  }
  std::string Label(engine::Transform* row) const {
    return row->Find("Text")->sceneObject()->GetComponent<engine::Text>()->text;
  }
  // The server's answer to a release: the hero's new experience and level.
  void AnswerRelease(int32_t heroId, int64_t exp, int32_t level) {
    LogicSer::ResReleaseYuShenExpBall res;
    res.HeroId = heroId;
    res.ExpNum = exp;
    res.Level = level;
    h.Reply(MsgId::ReleaseYuShenExpBall, res);
    h.Step(600);
  }

  // Clicks the object itself rather than a path, which suits rows that are found by position in
  // the list.
  void Tap(engine::SceneObject* go) {
    ASSERT_TRUE(engine::EventRouter::Click(go));
    h.Step(100);
  }
  std::string BallText() const { return page->expText->text; }
  float Fill() const { return page->expBarVal->fillPart(); }

  PageHarness h;
  engine::SceneObject* battlePage = nullptr;
  XiangLuPage* page = nullptr;
};

TEST_F(CenserTest, AFullBallGoesIntoTheChosenHeroAndTheBallEmpties) {
  Open();
  const auto rows = HeroRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Label(rows[0]), "1");
  EXPECT_EQ(Label(rows[1]), "2");
  EXPECT_EQ(BallText(), "100/100");
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_EQ(BattleBar(), "100.0%");

  Tap(rows[1]->sceneObject());
  auto req = h.Sent<LogicSer::ReqReleaseYuShenExpBall>(MsgId::ReleaseYuShenExpBall);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->HeroId, 2);
  // A release does not block on its answer, unlike the upgrade, which is sent with needWait set.
  EXPECT_FALSE(h.LastRequest().needWait);

  AnswerRelease(2, 555, 7);
  const auto& hero = *h.Role().HeroList.Find(2);
  EXPECT_EQ(hero->Level, 7);
  EXPECT_EQ(hero->Exp, 555);
  EXPECT_EQ((*h.Role().HeroList.Find(1))->Level, 3);
  // AnswerRelease fills in only hero, experience and level, so the page's own handling of the
  // reply has to empty the ball.
  EXPECT_EQ(h.Role().HeroExpBall, 0);
  EXPECT_EQ(BallText(), "0/100");
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
  EXPECT_EQ(BattleBar(), "0.0%") << "the battle page's bar drops with the ball";
  EXPECT_EQ(h.ToastTexts().back(), "注入成功");
}

TEST_F(CenserTest, ABallOnePointShortIsRefusedAndARefusedReleaseChangesNothing) {
  // 99 of 100 is the closest value that must still be refused before a request goes out.
  h.Role().HeroExpBall = 99;
  Open();
  Tap(HeroRows()[0]->sceneObject());
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_EQ(h.ToastTexts().back(), "元神经验需要集满后方可释放");

  // The page stays open while the model changes, so the check for a full ball has to read the
  // model at the tap and not a value kept from opening.
  h.Role().HeroExpBall = 100;
  Tap(HeroRows()[0]->sceneObject());
  ASSERT_EQ(h.RequestsOf(MsgId::ReleaseYuShenExpBall).size(), 1u);
  // The server's refusal must leave both sides alone: the ball stays at 100 and hero 1 at level 3.
  h.Error(MsgId::ReleaseYuShenExpBall, 1, "元神已满级");
  h.Step(40);
  EXPECT_EQ(h.Role().HeroExpBall, 100);
  EXPECT_EQ((*h.Role().HeroList.Find(1))->Level, 3);
}

TEST_F(CenserTest, AnUpgradeShowsTheLevelsItemsAndTheReplyRaisesTheBallSize) {
  h.Role().HeroExpBall = 50;
  Open();
  const std::string line(XiangLuPage::kUpgradeLine);
  // The ball text doubles as the upgrade button. The 200000 in the window is the gold asked for at
  // level 1, while the 200000 in the reply below is the new ball size.
  Tap(page->expText->sceneObject());
  EXPECT_TRUE(h.Noticed("items", line + ": 金币x200000"));
  EXPECT_TRUE(h.PressNo());
  EXPECT_TRUE(h.Requests().empty()) << "no does nothing";

  Tap(page->expText->sceneObject());
  EXPECT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::LevelUpYuanShenExpBall).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResLevelUpYuanShenExpBall res;
  // The reply is given only the new size, so the step from level 1 to 2 is made on the client.
  res.Max = 200000;
  h.Reply(MsgId::LevelUpYuanShenExpBall, res);
  h.Step(600);
  EXPECT_EQ(h.Role().HeroExpBallMax, 200000);
  EXPECT_EQ(h.Role().HeroExpBallLevel, 2);
  EXPECT_EQ(BallText(), "50/200000") << "the old ball over the new size";

  // Without clearing, the notice from the first window would still be in the list while the next
  // one is checked.
  h.ClearNotices();
  Tap(page->expText->sceneObject());
  EXPECT_TRUE(h.Noticed("items", line + ": 金币x500000")) << "the next level's row";
}

TEST_F(CenserTest, ALevelOutsideTheCenserTableShowsMaxAndOpensNoWindow) {
  for (int32_t level : {0, 11}) {
    SCOPED_TRACE(level);
    h.Role().HeroExpBallLevel = level;
    // On the first pass there is no page yet. On the second it is hidden, so that Open shows it
    // again with level 11 instead of leaving the text of level 0.
    if (page) page->sceneObject()->SetShown(false);
    Open();
    EXPECT_EQ(BallText(), "max");
    h.ClearNotices();
    Tap(page->expText->sceneObject());
    EXPECT_EQ(h.OpenWindowCount(), 0);
    // The level is part of the logged text, so the entry from the first pass cannot satisfy the
    // second.
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "no censer row for level " + std::to_string(level)));
  }
}

TEST_F(CenserTest, AnEmptyBallSizeAndNoUnlockedHeroShowNothingStale) {
  Open();
  ASSERT_EQ(HeroRows().size(), 2u);
  // Hidden before the model changes, so the second Open must clear the two rows of the first.
  // Rebirth 0 is below the 1 that hero 1 asks for.
  page->sceneObject()->SetShown(false);
  h.Role().RebornLevel = 0;
  h.Role().HeroExpBall = 0;
  h.Role().HeroExpBallMax = 0;
  Open();
  EXPECT_TRUE(HeroRows().empty());
  EXPECT_EQ(BallText(), "0/0");
  // With a size of 0 the fill must be a plain 0; a 0/0 division would give NaN, which fails this
  // comparison.
  EXPECT_FLOAT_EQ(Fill(), 0.0f);

  // The background hides the page.
  Tap(page->transform()->Find("bg")->sceneObject());
  EXPECT_FALSE(page->sceneObject()->shownInTree());
}

TEST_F(CenserTest, AnUnlockedHeroWithoutARecordIsListedAndTheReleaseFillsTheRecordTheLookupMade) {
  // Rebirth 10 is exactly what hero 3 asks for, so the limit itself counts as unlocked.
  h.Role().RebornLevel = 10;
  Open();
  const auto rows = HeroRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Label(rows[2]), "3");
  auto* made = h.Role().HeroList.Find(3);
  ASSERT_TRUE(made && *made) << "the hero lookup stores the record it makes";
  EXPECT_EQ((*made)->Level, 0);
  // A shared copy of the record itself, not the pointer into the list, so the checks below can
  // tell a patched record from a replaced one.
  const std::shared_ptr<LogicSer::HeroData> hero = *made;

  Tap(rows[2]->sceneObject());
  ASSERT_EQ(h.Sent<LogicSer::ReqReleaseYuShenExpBall>(MsgId::ReleaseYuShenExpBall)->HeroId, 3);
  AnswerRelease(3, 40, 1);
  EXPECT_EQ(hero->Level, 1);
  EXPECT_EQ(hero->Exp, 40);
  // Compares the pointers, not the contents: a new record with the same level and experience would
  // fail here.
  EXPECT_EQ(*h.Role().HeroList.Find(3), hero) << "the reply patches the record held in the player model";
}

}  // namespace
