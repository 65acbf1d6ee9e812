// The appearance window on its built-in template: the five tabs, each kind's list and summary,
// expiry, and wearing or taking off with request 2008, read from what the player sees, the
// player model and the requests sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "engine/core/console_presenter.h"
#include "engine/ui/toggle.h"
#include "foundation/host/utils_extend.h"
#include "pages/character/fashion_page.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/items/item_show_cell.h"
#include "tests/pages_forge/page_kit.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;
using page_kit::Shown;
using page_kit::Text;
using Record = std::shared_ptr<LogicSer::FashionInfo>;

// Appearance rows the cases use: frame 1, air swirl 100, wings 302 and 303, footprint 312,
// titles 200 and 201.
enum Tab { kFrames = 1, kAir = 2, kWings = 3, kFeet = 4, kTitles = 5 };

// Each case seeds the role's appearance list through Own, mounts the page with Open, moves between
// kinds by clicking tabs, and then compares what the player sees with the records and the
// requests. The page pointer is null until Open has run, and the tab, list and row helpers all go
// through it. Wearing is a fixed sequence of row click, question, yes, request and reply, and the
// Used flags are checked on both sides of the reply. Records are shared with the role, so a case
// sees a change through the pointer Own returned.
class FashionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Connect(PageHarness::Connection::Game);
    h.Step(20);
    now = UtilsExtend::CurTimeOfSeconds();
  }
  void Open() {
    page = page_kit::Mount(h, FashionPage::kPrefab);
    ASSERT_TRUE(page);
  }
  // EndTime counts from the time taken in SetUp, so 3600 gives an hour left and 0 gives an end
  // that has already come when the page reads the clock. The record returned is the very one in
  // the role's list.
  Record Own(int32_t fid, int64_t secondsLeft, bool used = false) {
    auto r = std::make_shared<LogicSer::FashionInfo>();
    r->FId = fid;
    r->EndTime = now + secondsLeft;
    r->Used = used;
    h.Role().FashionList.push_back(r);
    return r;
  }
  // Tabs count from 1 and children from 0, so kWings (3) clicks child 2. The steps after the click
  // let the list settle before it is read.
  void SwitchTo(Tab tab) {
    engine::EventRouter::Click(page->Find("btnGroup")->NthChild(tab - 1)->sceneObject());
    h.Step(100);
  }
  // Titles have a list of their own, while the other four kinds share "Normal". Asking for kAir
  // does not switch to it: the rows read are those of the tab open at that moment.
  engine::Transform* List(Tab tab) { return page->Find(tab == kTitles ? "ChengHao" : "Normal"); }
  std::vector<engine::Transform*> Rows(Tab tab) {
    std::vector<engine::Transform*> rows;
    // Children that are not shown are skipped, so index 0 is the first row the player sees and not
    // simply the first child.
    for (engine::Transform* row : List(tab)->Find("FrameView/Viewport/Content")->children())
      if (row->sceneObject()->shownInTree()) rows.push_back(row);
    return rows;
  }
  std::vector<std::string> Names(Tab tab) {
    std::vector<std::string> names;
    for (engine::Transform* row : Rows(tab)) names.push_back(Text(row, "Name"));
    return names;
  }
  static bool On(engine::Transform* row) { return row->Find("toggle")->sceneObject()->GetComponent<engine::Toggle>()->turnedOn(); }
  void ClickRow(engine::Transform* row) {
    engine::EventRouter::Click(row->sceneObject());
    h.Step(100);
  }
  // The expected text comes from the same formatter the game code offers, so the cases pin the
  // attribute cells and the separator, not the wording of an attribute. Rows and questions use a
  // line break between cells, summaries a tab.
  static std::string Bonus(std::vector<std::pair<int32_t, int32_t>> cells, const char* sep) {
    LogicSer::Attribute a;
    for (auto [id, v] : cells) Extend::Add(a, id, v);
    return extendItemShowCell::GetAttributeText(a, sep);
  }

  PageHarness h;
  engine::Transform* page = nullptr;
  int64_t now = 0;
};

// One record of each kind is owned, so a row that strays into another tab would show up as a
// second name.
TEST_F(FashionTest, OpensOnFramesAndEachTabListsItsKindOnly) {
  Own(1, 600);
  Own(100, 600);
  Own(302, 600);
  Own(312, 600);
  Own(200, 600);
  Open();
  std::vector<std::string> labels;
  for (engine::Transform* row : page->Find("btnGroup")->children()) labels.push_back(Text(row, "Text"));
  EXPECT_EQ(labels, (std::vector<std::string>{"边框", "气旋", "翅膀", "足迹", "称号"}));
  EXPECT_TRUE(Shown(page, "Normal"));
  EXPECT_FALSE(Shown(page, "ChengHao"));
  EXPECT_EQ(Names(kFrames), (std::vector<std::string>{"弱鸡青铜"}));

  // Frames come last so that the walk also goes from the title list back to the shared one.
  const std::pair<Tab, std::string> cases[] = {
      {kAir, "紫晶气旋"}, {kWings, "破败之翼"}, {kFeet, "绿野仙踪"}, {kTitles, "武神之力"}, {kFrames, "弱鸡青铜"}};
  for (const auto& [tab, name] : cases) {
    SwitchTo(tab);
    EXPECT_EQ(Shown(page, "ChengHao"), tab == kTitles);
    EXPECT_EQ(Shown(page, "Normal"), tab != kTitles);
    EXPECT_EQ(Names(tab), (std::vector<std::string>{name})) << "tab " << tab;
  }
}

// Owning only a title leaves frames and footprints empty, and the summary must then show a count
// of 0 and say that none is worn.
TEST_F(FashionTest, NoAppearanceOfAKindGivesAnEmptyList) {
  Own(200, 600);
  Open();
  EXPECT_TRUE(Rows(kFrames).empty());
  EXPECT_EQ(Text(List(kFrames), "Attribute"), "当前拥有0个边框\n未穿戴任何边框");
  SwitchTo(kFeet);
  EXPECT_EQ(Text(List(kFeet), "Attribute"), "当前拥有0个足迹\n未穿戴任何足迹");
  // The window tells nothing of its own: the hub that opens it does, once (the hub's tests).
  h.Frames(1);
  for (const std::string& text : h.PageTexts()) EXPECT_EQ(text.find("当前拥有"), std::string::npos) << text;
}

TEST_F(FashionTest, WingRowsAndWearingASecondWingUnwearsTheFirst) {
  Record first = Own(302, 3600, true);
  Own(9999, 3600);  // no appearance row: left out
  Record second = Own(303, 7200);
  Open();
  SwitchTo(kWings);
  std::vector<engine::Transform*> rows = Rows(kWings);
  // Three records were added, but 9999 gets no row and is only logged.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(h.Logged("9999"));
  EXPECT_EQ(Text(rows[0], "Name"), "破败之翼");
  EXPECT_EQ(Text(rows[0], "Time"), "剩余 1小时 到期");
  EXPECT_EQ(Text(rows[1], "Time"), "剩余 2小时 到期");
  EXPECT_TRUE(On(rows[0]));
  EXPECT_FALSE(On(rows[1]));
  // These are the cells of wing 303. The same string is expected in its row and again in the
  // question asked before wearing it.
  const std::string secondBonus = Bonus({{5, 5}, {6, 7}, {4, 4}}, "\n");
  EXPECT_EQ(Text(rows[1], "Attribute"), secondBonus);
  // The count covers both wings, but the bonus is that of the worn wing 302 alone. Id 3 is given
  // twice because its cells are added one after the other.
  EXPECT_EQ(Text(List(kWings), "Attribute"),
            "当前拥有2个翅膀\n翅膀拥有属性:" + UtilsExtend::ColorText(Bonus({{3, 3}, {4, 5}, {3, 3}}, "\t"), "green"));
  // The picture: every sprite of the wing's atlas at 10 frames a second.
  auto* animator = rows[0]->Find("Image")->sceneObject()->GetComponent<SrcAnimator>();
  ASSERT_TRUE(animator);
  EXPECT_EQ(animator->clips.size(), 4u);
  EXPECT_FLOAT_EQ(animator->speed, 5);
  EXPECT_TRUE(animator->loop);

  ClickRow(rows[1]);
  EXPECT_EQ(h.Questions().back(), "是否穿戴该翅膀，将获得炫酷外观和" + secondBonus);
  EXPECT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqChangeFashionWearing>(MsgId::ChangeFashionWearing);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Cnf, 303);
  EXPECT_TRUE(h.LastRequest().needWait);
  EXPECT_FALSE(second->Used) << "nothing changes before the reply";
  // The reply is default-built and names no wing, so the page has to apply the change to the wing
  // it asked for.
  h.Reply(MsgId::ChangeFashionWearing, LogicSer::ResChangeFashionWearing{});
  h.Step(40);
  EXPECT_TRUE(second->Used);
  EXPECT_FALSE(first->Used);
  EXPECT_TRUE(On(rows[1]));
  EXPECT_FALSE(On(rows[0]));
  // What tree shows: the worn row ticked (its toggle on, its own check mark drawn), the other not.
  const std::string worn = engine::ConsolePresenter::Tree(rows[1]->sceneObject()->Path());
  const std::string other = engine::ConsolePresenter::Tree(rows[0]->sceneObject()->Path());
  EXPECT_NE(worn.find("  toggle toggle on\n    check\n"), std::string::npos) << worn;
  EXPECT_NE(other.find("  toggle toggle off\n"), std::string::npos) << other;
  EXPECT_EQ(other.find("check"), std::string::npos) << other;

  // Taking it off again.
  ClickRow(rows[1]);
  // The same click now asks the opposite question, because the row's record is the worn one.
  EXPECT_EQ(h.Questions().back(), "是否卸载该翅膀，你将失去翅膀带来的属性");
  EXPECT_TRUE(h.PressYes());
  h.Reply(MsgId::ChangeFashionWearing, LogicSer::ResChangeFashionWearing{});
  h.Step(40);
  EXPECT_FALSE(second->Used);
  EXPECT_FALSE(On(rows[1]));
  // Wearing and taking off share one message id, hence two requests in all.
  EXPECT_EQ(h.RequestsOf(MsgId::ChangeFashionWearing).size(), 2u);
}

// The boundary case: an end time equal to the current second already counts as expired.
TEST_F(FashionTest, AnAppearanceEndingNowIsExpiredAndRefused) {
  Own(305, 0);
  Open();
  SwitchTo(kWings);
  std::vector<engine::Transform*> rows = Rows(kWings);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], "Time"), "已过期");
  EXPECT_EQ(Text(List(kWings), "Attribute"), "当前拥有1个翅膀\n未穿戴任何翅膀") << "expired ones are counted";
  // Counting before the click shows that the refusal is a toast alone, with no new question.
  const size_t questions = h.Questions().size();
  ClickRow(rows[0]);
  EXPECT_EQ(h.ToastTexts().back(), FashionList::kExpiredTip);
  EXPECT_EQ(h.Questions().size(), questions);
  EXPECT_TRUE(h.RequestsOf(MsgId::ChangeFashionWearing).empty());

  // A refused request changes no flag.
  Record live = Own(306, 60);
  // The new record was added while the page was open. Leaving the tab and coming back lists the
  // wings again, with 306 second because it was added after 305.
  SwitchTo(kAir);
  SwitchTo(kWings);
  ClickRow(Rows(kWings)[1]);
  EXPECT_TRUE(h.PressYes());
  h.Error(MsgId::ChangeFashionWearing, 1, "装扮不存在");
  h.Step(40);
  EXPECT_FALSE(live->Used);
}

TEST_F(FashionTest, TitlesWearOneAtATimeAndReloadWhenShownAgain) {
  Record first = Own(200, 600, true);
  Record second = Own(201, 600);
  Open();
  SwitchTo(kTitles);
  // The page text is a single shortened line: the summary's line break reads as a space, the
  // colour tag is gone and the end is cut with an ellipsis.
  EXPECT_EQ(h.PageTexts().back(), "当前拥有2个称号 称号拥有属性:攻击力:7-7 防御…");
  std::vector<engine::Transform*> rows = Rows(kTitles);
  ASSERT_EQ(rows.size(), 2u);
  // Title 200 is worn, so the summary carries its value 7 for each attribute. Once 201 is worn the
  // same line must show 8.
  EXPECT_EQ(Text(List(kTitles), "Attribute"),
            "当前拥有2个称号\n称号拥有属性:" + UtilsExtend::ColorText(Bonus({{3, 7}, {4, 7}, {5, 7}}, "\t"), "green"));
  ClickRow(rows[1]);
  EXPECT_EQ(h.Questions().back(), "是否穿戴该称号，将获得炫酷外观和" + Bonus({{3, 8}, {4, 8}, {5, 8}}, "\n"));
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(h.Sent<LogicSer::ReqChangeFashionWearing>(MsgId::ChangeFashionWearing)->Cnf, 201);
  h.Reply(MsgId::ChangeFashionWearing, LogicSer::ResChangeFashionWearing{});
  h.Step(40);
  EXPECT_TRUE(second->Used);
  EXPECT_FALSE(first->Used);

  SwitchTo(kFrames);
  EXPECT_TRUE(Shown(page, "Normal"));
  EXPECT_FALSE(Shown(page, "ChengHao"));
  SwitchTo(kTitles);
  // The rows are fetched again after the tab change, so that the check does not rest on pointers
  // taken from the earlier listing.
  rows = Rows(kTitles);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(On(rows[0]));
  EXPECT_TRUE(On(rows[1]));
  EXPECT_EQ(Text(List(kTitles), "Attribute"),
            "当前拥有2个称号\n称号拥有属性:" + UtilsExtend::ColorText(Bonus({{3, 8}, {4, 8}, {5, 8}}, "\t"), "green"));
}

}  // namespace
