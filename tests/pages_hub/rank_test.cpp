// The rankings sub-page with its tabs, the leaderboard rows, and the popup other pages fill.
#include <string>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/ui/image.h"
#include "net/player/server_data.h"
#include "pages/social/rank.h"
#include "pages/social/rank_page.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Opens the rankings from the hub or as a popup, feeds ranking replies to them and reads the drawn
// rows back as text. Beans carry no rank, so the number in a row comes from its place in the
// reply. The sub-page and the popup use the same message id, so a reply must reach whichever of
// them asked last. Rows reads the scroll list, which knows the indexes in view, rather than the
// children of its content, where hidden rows can remain.
class RankTest : public hubtest::HubTest {
 protected:
  static constexpr int kRankLevel = 15;

  std::shared_ptr<LogicSer::RankBean> Bean(int64_t role, const std::string& name, int64_t val) {
    auto b = std::make_shared<LogicSer::RankBean>();
    b->RoleId = role;
    b->Name = name;
    b->Val = val;
    return b;
  }
  LogicSer::ResRanKList Reply(std::vector<std::shared_ptr<LogicSer::RankBean>> beans) {
    LogicSer::ResRanKList res;
    res.RankList = std::move(beans);
    return res;
  }
  void ShowRank() {
    MakeHub(kRankLevel);
    OpenFromSystemRow("Rank");
    ASSERT_TRUE(Shown(Sub("Rank")));
  }
  std::string RankAt(std::string_view rest) const { return Sub("Rank", rest); }
  // What the list on the node shows, one line per row in view: rank|name|val.
  std::vector<std::string> Rows(const std::string& listPath) const {
    std::vector<std::string> out;
    engine::SceneObject* list = h.Find(listPath);
    auto* scroll = list ? list->GetComponent<InfiniteScrollList>() : nullptr;
    // A missing list yields a line of its own instead of an empty result, so it cannot pass for a
    // list without rows and the failure message names the path.
    if (!scroll) return {"<no list at " + listPath + ">"};
    for (int index : scroll->shownIndexes()) {
      engine::Transform* row = scroll->RowOf(index)->transform();
      auto text = [&](const char* child) { return row->Find(child)->sceneObject()->GetComponent<engine::Text>()->text; };
      out.push_back(text("rank") + "|" + text("name") + "|" + text("val"));
    }
    return out;
  }
  // Gives -1 when no ranking request was sent, so that a comparison fails instead of reading a
  // null request.
  int LastRankType() const {
    auto req = h.Sent<LogicSer::ReqRanKList>(LogicSer::MsgId::RankList);
    return req ? static_cast<int>(req->RankType) : -1;
  }
};

TEST_F(RankTest, EachTabDrawsItsListWithItsPrefixAndDivisor) {
  ShowRank();
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::RankList).size(), 1u);
  EXPECT_EQ(LastRankType(), static_cast<int>(LogicSer::RankType::Level));
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::RankList, Reply({Bean(7, "甲", 9999), Bean(8, "乙", 12345)}));
  h.Step(40);
  // Levels are divided by 100 without rounding: 9999 gives 99 and 12345 gives 123.
  EXPECT_EQ(Rows(RankAt("RankList")), (std::vector<std::string>{"1|甲|等级:99", "2|乙|等级:123"}));

  struct Case {
    const char* toggle;
    LogicSer::RankType type;
    const char* first;
  };
  // The same record is sent for every tab, so any difference in the row comes from the tab's
  // prefix and divisor. The level tab was active from the start and therefore comes last, when its
  // click is a real change.
  for (const Case& c : {Case{"atkBtn", LogicSer::RankType::BattlePower, "1|甲|战斗力:9999"},
                        Case{"goldBtn", LogicSer::RankType::Kill, "1|甲|杀敌数:9999"},
                        Case{"lvBtn", LogicSer::RankType::Level, "1|甲|等级:99"}}) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(engine::EventRouter::Click(h.Find(RankAt(std::string("btnGroup/") + c.toggle))));
    EXPECT_EQ(LastRankType(), static_cast<int>(c.type));
    h.Reply(LogicSer::MsgId::RankList, Reply({Bean(7, "甲", 9999)}));
    h.Step(40);
    EXPECT_EQ(Rows(RankAt("RankList")), (std::vector<std::string>{c.first}));
  }
}

TEST_F(RankTest, TheFirstThreeKeepTheirColourAndTheOwnRowIsRed) {
  // The own row is found by comparing this id with the role id of the record, so it has to be set
  // before the list is drawn.
  h.Role().UUID = 42;
  ShowRank();
  h.Reply(LogicSer::MsgId::RankList,
          Reply({Bean(1, "a", 500), Bean(2, "b", 400), Bean(3, "c", 300), Bean(42, "me", 200), Bean(5, "e", 100)}));
  h.Step(40);
  const std::vector<std::string> rows = Rows(RankAt("RankList"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[2], "3|c|等级:3");
  // From the fourth place on the number is wrapped in a white colour tag; the first three stay
  // plain.
  EXPECT_EQ(rows[3], "<color=white>4</color>|me|等级:2");
  EXPECT_EQ(rows[4], "<color=white>5</color>|e|等级:1");
  auto* scroll = h.Find(RankAt("RankList"))->GetComponent<InfiniteScrollList>();
  // Green is the channel that tells the two apart: 0 in a red image, 1 in an untinted one.
  EXPECT_EQ(scroll->RowOf(3)->GetComponent<engine::Image>()->color.g, 0.0f) << "own row red";
  EXPECT_EQ(scroll->RowOf(2)->GetComponent<engine::Image>()->color.g, 1.0f);

  // A pull beyond the end adds no row: there is no record for it.
  EXPECT_TRUE(engine::EventRouter::Drag(h.Find(RankAt("RankList")), {0, 400}));
  EXPECT_EQ(scroll->rowCount(), 5);

  // An empty reply hides what was shown.
  h.Reply(LogicSer::MsgId::RankList, Reply({}));
  h.Step(40);
  EXPECT_TRUE(Rows(RankAt("RankList")).empty());
  // The scroll list reporting no rows is not enough. The row objects themselves must be hidden
  // too, or old records would stay on the screen.
  int shown = 0;
  for (engine::Transform* row : h.Find(RankAt("RankList/Viewport/Content"))->transform()->children())
    shown += row->sceneObject()->ownShown();
  EXPECT_EQ(shown, 0);
}

TEST_F(RankTest, ComingBackAsksForTheTabChosenLastAndDrawsItHere) {
  ShowRank();
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  // Removes the request from the first showing, so that the next check covers the reopening alone.
  h.ClearRequests();
  OpenFromSystemRow("Rank");
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::RankList).empty()) << "no tab chosen yet: nothing sent";

  ASSERT_TRUE(engine::EventRouter::Click(h.Find(RankAt("btnGroup/atkBtn"))));
  // The page is closed with its battle power request still unanswered, so the choice of the tab
  // has to be remembered from the click, not from a reply.
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));

  // Meanwhile another page asks for its own ranking and draws it in the popup.
  auto popupTmpl = ScriptHost::ResourcesLoader::LoadPrefab("gamePlay/Rank");
  engine::SceneObject* popup = popupTmpl->Instantiate(UIManager::instance->transform());
  UIManager::SetUI(popup, UIManager::UIType::RankPage, true);
  game->SendAndListen<LogicSer::ReqRanKList, LogicSer::ResRanKList>(
      LogicSer::MsgId::RankList, [](LogicSer::ReqRanKList& r) { r.RankType = LogicSer::RankType::EndlessTower; },
      [](std::shared_ptr<LogicSer::ResRanKList> res) {
        // If this callback ran for the reply below, it would open the popup and draw there, which
        // the last check of the test would notice.
        UIManager::GetUI<RankPage>(UIManager::UIType::RankPage)->OpenConetent()->ShowRankList(res->RankList,
                                                                                           "通关层数:", 1);
      },
      false);

  h.ClearRequests();
  OpenFromSystemRow("Rank");
  // With a tab chosen, reopening sends the request again, and that also makes this page the
  // receiver of the next ranking reply in place of the popup.
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::RankList).size(), 1u);
  EXPECT_EQ(LastRankType(), static_cast<int>(LogicSer::RankType::BattlePower));
  h.Reply(LogicSer::MsgId::RankList, Reply({Bean(9, "丙", 777)}));
  h.Step(40);
  EXPECT_EQ(Rows(RankAt("RankList")), (std::vector<std::string>{"1|丙|战斗力:777"}));
  EXPECT_FALSE(popup->ownShown()) << "the reply is drawn on this page, not in the popup";
}

TEST_F(RankTest, ThePopupShowsTheCallersListAndHidesOnItsBackground) {
  auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab("gamePlay/Rank");
  ASSERT_NE(tmpl, nullptr);
  engine::SceneObject* popup = tmpl->Instantiate(UIManager::instance->transform());
  UIManager::SetUI(popup, UIManager::UIType::RankPage, true);
  // Registering the popup leaves it hidden; OpenConetent below is what shows it.
  ASSERT_FALSE(popup->ownShown());

  RankPage* page = UIManager::GetUI<RankPage>(UIManager::UIType::RankPage);
  ASSERT_NE(page, nullptr);
  RankContent* content = page->OpenConetent();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(popup->shownInTree());
  h.Frames(1);  // the notice goes at the end of the frame
  EXPECT_EQ(h.PageTexts().back(), "Rank") << "a popup whose texts all stand in its list, by its name";
  // The null in the middle must be skipped without using up a place, so the record after it is
  // ranked 2, not 3.
  std::vector<std::shared_ptr<LogicSer::RankBean>> beans{Bean(1, "x", 123456), nullptr, Bean(2, "y", 50)};
  content->ShowRankList(beans, "伤害总量:", 1);
  // Values from ten thousand up are shortened to units of 万 with one decimal: 123456 / 10000 reads
  // as 12.3, while 50 stays as it is. The divisor of 1 leaves the value itself alone.
  EXPECT_EQ(Rows("Canvas/Rank/Page"), (std::vector<std::string>{"1|x|伤害总量:12.3万", "2|y|伤害总量:50"}))
      << "a missing record is left out";
  // Shortening affects the drawn text and must not be written back into the records, which still
  // belong to the caller.
  EXPECT_EQ(beans[0]->Val, 123456) << "the caller's records stay as they were";

  ASSERT_TRUE(engine::EventRouter::Click(h.Find("Canvas/Rank/bg")));
  EXPECT_FALSE(popup->ownShown());
}

}  // namespace
