// The bars of the game screen on the built-in interface root: the top status bar as the player
// model changes and the rename box, the quantity picker's hold buttons and limits, and the
// broadcast marquee's timing, all on the manual clock.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/lv_cnf.h"
#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "foundation/event_manager.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/account.h"
#include "protocol/logic/msg_id.h"
#include "hud/broadcast.h"
#include "shell/widgets/count_page.h"
#include "hud/top_ui.h"
#include "shell/ui/tips_manager.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using UIType = UIManager::UIType;

int64_t UpNeed(int level) { return extendOfConfig::GetConfigById<PlanTable::LvCnf>(level)->upNeed; }

// ---- top bar ----

class TopBarTest : public ::testing::Test {
 protected:
  TopUI& bar() const { return *TopUI::instance; }
  static std::string T(const engine::Ref<engine::Text>& text) { return text->text; }
  PageHarness h;
};

TEST_F(TopBarTest, ShowsThePlayerModelAsItChanges) {
  ASSERT_TRUE(TopUI::instance);
  EXPECT_EQ(UIManager::GetUI<TopUI>(UIType::TopUI), TopUI::instance.get());
  EXPECT_EQ(TopUI::instance->sceneObject(), UIManager::root->Find("stateUI/topBar")->sceneObject());
  EXPECT_EQ(h.ErrorCount(), 0) << "every node of the bar is in the template";

  // A login: the role record with gold and ingots in its bag.
  auto role = std::make_shared<LogicSer::AccountInfo>();
  role->Name = "张三";
  role->Level = 30;
  role->PkPint = 7;
  role->CurExp = UpNeed(30) / 4;
  role->Package = std::make_shared<LogicSer::Package>();
  for (auto [id, count] : {std::pair{1, 9999}, std::pair{2, 12345}}) {
    auto item = std::make_shared<LogicSer::Item>();
    item->ItemId = id;
    item->Count = count;
    role->Package->Items.push_back(item);
  }
  h.ClearNotices();
  ServerData::SetRoleData(role);
  EXPECT_EQ(T(bar().roleNameVal), "张三  Lv.30 PK值:7");
  EXPECT_EQ(T(bar().goldVal), "9999");
  EXPECT_EQ(T(bar().diamondVal), "1.2万");
  EXPECT_EQ(T(bar().expVal), std::to_string(UpNeed(30) / 4) + " / " + std::to_string(UpNeed(30)));
  EXPECT_NEAR(bar().expBar->fillPart(), 0.25f, 0.01f);
  h.Frames(1);
  ASSERT_EQ(h.Notices().size(), 1u) << "one notice of the bar as the frame ends";
  EXPECT_EQ(h.Notices()[0].kind, TopUI::kNoticeKind);
  // The first notice of the bar also names its two buttons, so that the console can press them.
  EXPECT_EQ(h.Notices()[0].text, "张三  Lv.30 PK值:7 | 金币 9999 | 元宝 1.2万 | 血量  | 魔法  | 经验 " + T(bar().expVal) +
                                     " [charge: Canvas/ROOT/stateUI/topBar/charge]"
                                     " [holiday: Canvas/ROOT/stateUI/topBar/holiday]");

  ServerData::SetGoldCnt(120000);
  ServerData::SetDiamondCnt(5);
  EXPECT_EQ(T(bar().goldVal), "12万");
  EXPECT_EQ(T(bar().diamondVal), "5");

  // Experience past the level: the name line and the bar follow the new level.
  ServerData::AddExp(UpNeed(30));
  EXPECT_EQ(T(bar().roleNameVal), "张三  Lv.31 PK值:7");
  EXPECT_EQ(bar().oldLevel, 31);
  EXPECT_EQ(bar().lvCnf, extendOfConfig::GetConfigById<PlanTable::LvCnf>(31));
  EXPECT_EQ(T(bar().expVal), std::to_string(UpNeed(30) / 4) + " / " + std::to_string(UpNeed(31)));

  // A level without a row leaves the experience as it was.
  const std::string before = T(bar().expVal);
  role->Level = 100;
  role->CurExp = 5;
  bar().FlashExp(true);
  EXPECT_EQ(T(bar().roleNameVal), "张三  Lv.100 PK值:7");
  EXPECT_EQ(T(bar().expVal), before);
  bar().FlashTopStateBar();
  EXPECT_EQ(T(bar().expVal), before);

  // Hit points and mana: the bars tween in 0.2 s; an empty maximum shows an empty bar.
  bar().SetHpMp(50, 200, 10, 0);
  EXPECT_EQ(T(bar().hpVal), "50");
  EXPECT_EQ(T(bar().mpVal), "10");
  h.Step(100);
  EXPECT_GT(bar().hpBar->fillPart(), 0.25f);
  h.Step(140);
  EXPECT_FLOAT_EQ(bar().hpBar->fillPart(), 0.25f);
  EXPECT_FLOAT_EQ(bar().mpBar->fillPart(), 0.0f);
  EXPECT_TRUE(h.Noticed(TopUI::kNoticeKind, "血量 50 | 魔法 10"));
}

TEST_F(TopBarTest, RenameChecksTheNameAndTheIngotsThenAsksTheServer) {
  h.Connect(PageHarness::Connection::Game);
  h.Step(20);
  h.Role().Name = "老名字";
  // Types into the rename box and presses yes: whether the box closed.
  auto rename = [&](const std::string& name) {
    EXPECT_TRUE(engine::EventRouter::Click(bar().roleNameVal->sceneObject()));
    h.Step(100);
    TipsNode* box = h.TopWindow();
    EXPECT_TRUE(box && box->kind() == TipsNode::Kind::Input);
    if (!box) return false;
    EXPECT_EQ(box->msgLine->text, TopUI::kRenameNotice);
    EXPECT_TRUE(engine::EventRouter::Type(box->inputField->sceneObject(), name, false));
    EXPECT_TRUE(h.PressYes());
    const bool closed = h.TopWindow() != box;
    if (!closed) box->CloseTips();
    return closed;
  };
  struct Case {
    const char* name;
    int64_t ingots;
    const char* toast;  // null: sent
  };
  const Case cases[] = {
      {"a@b", 5000, TopUI::kNameIllegal},          {"@@@@@@@@", 5000, TopUI::kNameIllegal},
      {"", 5000, TopUI::kNameLength},               {"六个字的名字", 5000, TopUI::kNameLength},
      {"五个字名字", 999, TopUI::kNoIngots},         {"五个字名字", 1000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerData::diamond_ = c.ingots;
    h.ClearRequests();
    const size_t toasts = h.Toasts().size();
    const bool closed = rename(c.name);
    EXPECT_EQ(closed, c.toast == nullptr);
    if (c.toast) {
      ASSERT_EQ(h.Toasts().size(), toasts + 1);
      EXPECT_EQ(h.Toasts().back().text, c.toast);
      EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::AlterName).empty());
    } else {
      auto req = h.Sent<LogicSer::ReqAlterName>(LogicSer::MsgId::AlterName);
      ASSERT_TRUE(req);
      EXPECT_EQ(req->Name, c.name);
      EXPECT_TRUE(h.LastRequest().needWait);
    }
  }
  // The answer renames the role; the ingots are the server's to take.
  h.Reply(LogicSer::MsgId::AlterName, LogicSer::ResAlterName{});
  h.Step(20);
  EXPECT_EQ(h.Role().Name, "五个字名字");
  EXPECT_EQ(T(bar().roleNameVal), "五个字名字  Lv.1 PK值:0");
  EXPECT_EQ(ServerData::diamond_, 1000);
}

// ---- count page ----

class CountPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CountPage::instance);
    page = CountPage::instance.get();
  }
  bool Shown() const { return page->sceneObject()->shownInTree(); }
  std::string Num() const { return page->numText->text(); }
  engine::SceneObject* Node(const char* path) const { return page->transform()->Find(path)->sceneObject(); }
  void Open(int64_t cur, int64_t max) {
    CountPage::OpenCountPage([this](int64_t n) { got.push_back(n); }, cur, max);
  }
  // Holds the button for ms and lets go; the numbers shown, in order, each once.
  std::vector<std::string> Hold(const char* path, int64_t ms) {
    std::vector<std::string> seen;
    EXPECT_TRUE(engine::EventRouter::TouchDown(Node(path)));
    for (int64_t t = 0; t < ms; t += 20) {
      h.Step(20);
      if (seen.empty() || seen.back() != Num()) seen.push_back(Num());
    }
    EXPECT_TRUE(engine::EventRouter::TouchUp(Node(path)));
    return seen;
  }
  PageHarness h;
  CountPage* page = nullptr;
  std::vector<int64_t> got;
};

TEST_F(CountPageTest, SmallMaximumsNeedNoPicker) {
  Open(1, 1);
  EXPECT_EQ(got, std::vector<int64_t>{1});
  EXPECT_FALSE(Shown());
  Open(1, 0);
  Open(3, -4);
  EXPECT_EQ(got, std::vector<int64_t>{1}) << "nothing to count, nothing sent";
  EXPECT_FALSE(Shown());
}

TEST_F(CountPageTest, HoldingMovesByAGrowingStepWithinTheLimits) {
  Open(1, 100);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Num(), "1");
  EXPECT_TRUE(h.Noticed(CountPage::kNoticeKind, "数量 1 (1-100)"));
  // Runs at the press, then each time a little over 100 ms have passed.
  EXPECT_EQ(Hold("page/plus", 500), (std::vector<std::string>{"2", "4", "7", "11", "16"}));
  h.Step(200);
  std::vector<std::string> more = Hold("page/plus", 2000);
  EXPECT_EQ(more.front(), "17") << "letting go starts the step at 1 again";
  EXPECT_EQ(more.back(), "100");
  EXPECT_EQ(Num(), "100");
  h.Step(200);
  EXPECT_EQ(Hold("page/less", 500), (std::vector<std::string>{"99", "97", "94", "90", "85"}));
  h.Step(200);
  EXPECT_EQ(Hold("page/less", 2000).back(), "1");

  // Confirming hides the picker, passes the count once and shows 1 again.
  h.Step(200);
  Hold("page/plus", 130);
  EXPECT_EQ(Num(), "4");
  EXPECT_TRUE(h.Click(Node("page/btn")->Path()));
  h.Step(20);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(got, std::vector<int64_t>{4});
  EXPECT_EQ(Num(), "1");
}

// From the console as from a finger: each click is one press, a step of one; a hold repeats.
TEST_F(CountPageTest, ConsoleClicksStepOnceEachAndAHoldRepeats) {
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  Open(15, 15);
  for (const char* line : {"click less", "click less"}) {
    console.Execute(line);
    h.Step(200);
  }
  EXPECT_EQ(Num(), "13");
  console.Execute("hold less 0.5");
  h.Step(400);
  EXPECT_EQ(Num(), "3") << "held: 12, 10, 7, 3";
  h.Step(200);
  EXPECT_EQ(Num(), "1");
  EXPECT_NE(out.str().find("[count] 数量 15 (1-15)"), std::string::npos);
  EXPECT_EQ(out.str().substr(out.str().find('\n') + 1), "clicked\nclicked\nheld\n");
}

TEST_F(CountPageTest, TypedCountsAndTheStartAreBroughtIntoTheRange) {
  Open(5, 3);
  EXPECT_EQ(Num(), "3") << "a start above the maximum is cut to it";
  EXPECT_TRUE(h.Click(Node("page/btn")->Path()));
  EXPECT_EQ(got, std::vector<int64_t>{3});

  Open(1, 20);
  for (auto [typed, shown] : {std::pair{"abc", "1"}, std::pair{"-7", "1"}, std::pair{"500", "20"},
                              std::pair{" 12 ", "12"}, std::pair{"0", "1"}, std::pair{"99999999999999999999", "1"}}) {
    EXPECT_TRUE(h.Type(Node("page/num")->Path(), typed));
    EXPECT_EQ(Num(), shown) << typed;
  }
  // The dark background closes without a count.
  EXPECT_TRUE(h.Click(Node("bg")->Path()));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(got.size(), 1u);

  // Counts stay within 32 bits.
  Open(1, 5'000'000'000);
  EXPECT_EQ(page->maxNum, CountPage::kMaxCount);
  EXPECT_TRUE(h.Type(Node("page/num")->Path(), "99999999999"));
  EXPECT_EQ(Num(), std::to_string(std::numeric_limits<int32_t>::max()));
  EXPECT_TRUE(h.Click(Node("page/btn")->Path()));
  EXPECT_EQ(got.back(), std::numeric_limits<int32_t>::max());
}

// ---- marquee ----

class MarqueeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogicService::lineMsg.clear();
    engine::Transform* strip = UIManager::root->Find("stateUI/broadcast");
    ASSERT_TRUE(strip);
    marquee = strip->sceneObject()->GetComponent<Broadcast>();
    ASSERT_TRUE(marquee);
    image = strip->sceneObject()->GetComponent<engine::Image>();
    message = static_cast<engine::RectNode*>(strip->Find("Message"));
    text = message->sceneObject()->GetComponent<engine::Text>();
    text->fontSize = 22;  // ten Chinese characters are 220 units wide
  }
  void Push(const std::string& line) {
    LogicService::lineMsg.push_back(line);
    EventManager::Invoke(Broadcast::kEvent);
  }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& n : h.Notices())
      if (n.kind == Broadcast::kNoticeKind) out.push_back(n.text);
    return out;
  }
  void TearDown() override { LogicService::lineMsg.clear(); }

  PageHarness h;
  Broadcast* marquee = nullptr;
  engine::Image* image = nullptr;
  engine::RectNode* message = nullptr;
  engine::Text* text = nullptr;
};

const std::string kTen = "十个字的一条广播消息";  // 220 units at size 22

TEST_F(MarqueeTest, LinesPlayOneAfterAnotherAndTheStripFadesOut) {
  ASSERT_TRUE(marquee->closed());
  EXPECT_FLOAT_EQ(marquee->Alpha, 0.6f);
  LogicService::lineMsg.push_back(kTen);
  Push("第二条");
  EXPECT_TRUE(LogicService::lineMsg.empty());
  EXPECT_FALSE(marquee->closed());
  h.Step(20);
  EXPECT_EQ(Played(), std::vector<std::string>{kTen});
  EXPECT_EQ(text->text, kTen);
  EXPECT_FLOAT_EQ(marquee->textOffset(), 1000);
  EXPECT_FLOAT_EQ(message->anchorOffset().x, 750);
  h.Step(400);
  EXPECT_FLOAT_EQ(image->alpha(), 0.6f);

  // 1000 units at 100 a second: half way after 5 s, the next line a frame or two after 10 s.
  h.Step(4600);
  EXPECT_NEAR(message->anchorOffset().x, 250, 2.5f);
  h.Step(4960);
  EXPECT_EQ(Played().size(), 1u);
  h.Step(80);
  EXPECT_EQ(Played(), (std::vector<std::string>{kTen, "第二条"}));
  EXPECT_FLOAT_EQ(message->anchorOffset().x, 750);

  // "第二条" is 66 units: 846 to travel, then the strip fades out over 0.4 s.
  h.Step(8400);
  EXPECT_FALSE(marquee->closed());
  h.Step(120);
  EXPECT_TRUE(marquee->closed());
  EXPECT_EQ(text->text, "");
  h.Step(400);
  EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
}

TEST_F(MarqueeTest, AnEmptyEventOrAnEmptyLineStillOpensTheStrip) {
  EventManager::Invoke(Broadcast::kEvent);  // nothing queued
  EXPECT_FALSE(marquee->closed());
  h.Step(20);
  EXPECT_TRUE(marquee->closed()) << "the empty list closes it at the next frame";

  // An empty line travels 780 units (7.8 s) before the next one starts; a line that arrives
  // while the strip is fading out opens it again.
  Push("");
  Push("后来的");
  h.Step(7760);
  EXPECT_EQ(Played().size(), 1u);
  h.Step(100);
  EXPECT_EQ(Played(), (std::vector<std::string>{"", "后来的"}));
  h.Step(9000);
  ASSERT_TRUE(marquee->closed());
  Push("又一条");
  EXPECT_FALSE(marquee->closed());
  h.Step(20);
  EXPECT_EQ(Played().back(), "又一条");
}

TEST_F(MarqueeTest, ADestroyedStripStopsListening) {
  EmEvent* event = EventManager::Singleton().Find(Broadcast::kEvent);
  ASSERT_TRUE(event);
  const int listeners = event->listenerCount();
  engine::Destroy(marquee->sceneObject());
  h.Step(20);
  EXPECT_EQ(event->listenerCount(), listeners - 1);
  Push("无人接收");
  EXPECT_EQ(LogicService::lineMsg.size(), 1u);
}

TEST(Console, ThePresenterShowsTheBarAndTheMarquee) {
  PageHarness h;
  LogicService::lineMsg.clear();
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  h.Role().Name = "李四";
  h.Role().Level = 2;
  ServerData::SetGoldCnt(150);
  TopUI::instance->FlashTopStateBar();
  h.Frames(1);
  EXPECT_NE(out.str().find("[topbar] 李四  Lv.2 PK值:0 | 金币 150 | 元宝 0 | 血量  | 魔法  | 经验 0 / "), std::string::npos)
      << out.str();
  LogicService::lineMsg.push_back("<color=yellow>沙城</color>开启了");
  EventManager::Invoke(Broadcast::kEvent);
  h.Frames(1);
  EXPECT_NE(out.str().find("[marquee] 沙城开启了\n"), std::string::npos) << out.str();
  LogicService::lineMsg.clear();
}

}  // namespace
