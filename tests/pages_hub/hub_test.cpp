// The function hub: its buttons behind the unlock gates, the sub-pages opened by node name, the
// mail dot, the bulletin and the world-voice line.
#include <string>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/ui/text_input.h"
#include "foundation/event_manager.h"
#include "net/player/server_data.h"
#include "protocol/logic/account.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

using hubtest::HubTest;

// Every mail gets the same end time, so two mails differ only in id, title and the two flags that
// the dot test turns.
std::shared_ptr<LogicSer::Mail> MakeMail(const std::string& id, bool read, bool taken) {
  auto mail = std::make_shared<LogicSer::Mail>();
  mail->MailId = id;
  mail->Title = "mail " + id;
  mail->Read = read;
  mail->TakeReward = taken;
  mail->EndTime = 1700000000 + 86400;
  return mail;
}

// Repeats whole strings, not bytes, so n counts characters even when s is one multi-byte
// character. Zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(HubTest, ALevelOneRoleSeesTheLocksAndTheOpenButtonsOpenAtOnce) {
  MakeHub(1);
  // The grid: labels in order, locks on the gated buttons, the task button absent.
  struct Case {
    int index;
    const char* label;
    bool locked;
    bool shown;
  };
  // Locked and shown are separate: of the locked buttons only the one at index 4 is also hidden;
  // the others stay visible under their lock.
  const Case grid[] = {{0, "开服福利", false, true},  {1, "游戏成就", true, true},  {2, "怪物图鉴", false, true},
                       {3, "装备收集", true, true},   {4, "游戏任务", true, false}, {5, "幸运开箱", true, true},
                       {6, "沙巴行会", true, true},   {7, "装备强化", true, true},  {8, "世界BOSS", false, true},
                       {9, "镇魔妖塔", false, true},  {10, "无尽之地", false, true}, {11, "激情挖矿", true, true},
                       {12, "交易市场", true, true}};
  engine::SceneObject* gridNode = At(Hub("pageBg/btnGroup"));
  ASSERT_NE(gridNode, nullptr);
  // Asserted before the loop because the rows of the table index straight into the children.
  ASSERT_EQ(gridNode->transform()->childTotal(), 13) << "missing buttons are copies of the first";
  for (const Case& c : grid) {
    SCOPED_TRACE(c.label);
    engine::Transform* btn = gridNode->transform()->children()[static_cast<size_t>(c.index)];
    EXPECT_EQ(btn->Find("Text")->sceneObject()->GetComponent<engine::Text>()->text, c.label);
    // An absent lock mark and a hidden one both count as unlocked.
    EXPECT_EQ(btn->Find(Extend::lockofParentName) != nullptr && btn->Find(Extend::lockofParentName)->sceneObject()->ownShown(),
              c.locked);
    EXPECT_EQ(btn->sceneObject()->ownShown(), c.shown);
  }
  for (const char* locked : {"Mail", "Fashion", "WorldVoice", "Rank"})
    EXPECT_TRUE(Locked(Hub("pageBg/btnGroupSys/") + locked)) << locked;
  for (const char* open : {"Bulletin", "Option"}) EXPECT_FALSE(Locked(Hub("pageBg/btnGroupSys/") + open)) << open;

  // A locked button floats its hint and opens nothing.
  OpenFromSystemRow("Mail");
  EXPECT_EQ(LastToast(), "等级达到6级后解锁邮件系统");
  EXPECT_FALSE(Shown(Hub("pageBg/pageContent")));
  // An open one opens its sub-page under its title.
  OpenFromSystemRow("Option");
  EXPECT_TRUE(Shown(Sub("Option")));
  EXPECT_EQ(TextAt(Hub("pageBg/pageContent/Page/PageTitle")), "游戏设置");
  EXPECT_EQ(h.PageTexts().back(), "游戏设置 tab 高");
}

TEST_F(HubTest, ReachingLevelSevenShowsTheTaskButtonWithOneYellowToast) {
  MakeHub(1);
  engine::Transform* task = At(Hub("pageBg/btnGroup"))->transform()->children()[4];
  EXPECT_FALSE(task->sceneObject()->ownShown());
  // Level 6 is the last one without the button and 7 the first with it. Going on to 8 checks that
  // a later level does not announce it again.
  h.SetLevel(6);
  EXPECT_FALSE(task->sceneObject()->ownShown());
  h.SetLevel(7);
  h.SetLevel(8);
  EXPECT_TRUE(task->sceneObject()->ownShown());
  // Counts over all toasts seen so far, so an announcement at level 8 would make it 2. Yellow is
  // judged by high green and low blue.
  int toasts = 0;
  for (const auto& t : h.Toasts())
    if (t.text == "任务功能已解锁") {
      ++toasts;
      EXPECT_GT(t.colour.g, 0.8f) << "yellow";
      EXPECT_LT(t.colour.b, 0.2f);
    }
  EXPECT_EQ(toasts, 1);
  // Open now, the button opens its page without asking.
  EXPECT_TRUE(engine::EventRouter::Click(task->sceneObject()));
  h.Step(100);
  EXPECT_TRUE(Shown(Sub("taskPage")));
}

TEST_F(HubTest, CloseHidesTheFrameAndTheChildAndTheNextPageShowsAlone) {
  MakeHub(20);
  OpenFromSystemRow("Option");
  ASSERT_TRUE(Shown(Sub("Option")));
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  EXPECT_FALSE(Shown(Hub("pageBg/pageContent")));
  // Looks at the child's own flag, since a hidden frame would conceal the child anyway. If the
  // flag stayed on, Option would come back together with the next page that opens the frame.
  EXPECT_FALSE(At(Sub("Option"))->ownShown());
  OpenFromSystemRow("Rank");
  EXPECT_TRUE(Shown(Sub("Rank")));
  EXPECT_FALSE(At(Sub("Option"))->ownShown());
  EXPECT_FALSE(At(Sub("MailBoxPage"))->ownShown());
  EXPECT_EQ(TextAt(Hub("pageBg/pageContent/Page/PageTitle")), "游戏排行");
  EXPECT_EQ(h.PageTexts().back(), "游戏排行 tab 等级榜");
}

// The hub tells each opening once, by its frame: the sub-page under its title with its selected
// tab (the appearance window opens on its first).
TEST_F(HubTest, OpeningASubPageIsNoticedOnceByTheFrameAndItsTitle) {
  MakeHub(60);
  // Lets the notices from making the hub come out and then discards them, so that the comparison
  // with a one-element list below counts only the opening of this page.
  h.Frames(1);
  h.ClearSeen();
  OpenFromSystemRow("Fashion");
  h.Frames(1);
  ASSERT_TRUE(Shown(Sub("FashionPage")));
  EXPECT_EQ(h.PageTexts(), std::vector<std::string>{"人物时装 tab 边框"});
  EXPECT_NE(h.PagesShown().back().find(" [Close: " + Hub("pageBg/pageContent/Close") + "]"), std::string::npos)
      << h.PagesShown().back();
}

TEST_F(HubTest, SubPagesAreMadeHiddenFromTheirTemplatesAndAnUnknownNameOpensNothing) {
  GamePlay* hub = MakeHub(1);
  // The sub-pages already exist before any button is pressed, each with its own flag off, so
  // opening one shows an object instead of making it.
  for (const char* page : {"MailBoxPage", "Option", "Rank"}) {
    engine::SceneObject* go = At(Sub(page));
    ASSERT_NE(go, nullptr) << page;
    EXPECT_FALSE(go->ownShown()) << page;
  }
  // Emptied first, so the logged path can only come from the call that follows. Besides the log,
  // the frame must stay closed, or the player would face a title with no page under it.
  h.ClearLogs();
  hub->OpenPage("noSuchPage", "无");
  EXPECT_TRUE(h.Logged("Content/noSuchPage"));
  EXPECT_FALSE(Shown(Hub("pageBg/pageContent")));
}

TEST_F(HubTest, TheMailDotFollowsTheMailBox) {
  // Filled before the hub is made: the first dot has to come from a look at the box at creation,
  // as no mail event has been raised yet.
  ServerData::mailBox = {MakeMail("a", false, false)};
  MakeHub(10);
  const std::string mail = Hub("pageBg/btnGroupSys/Mail");
  EXPECT_TRUE(RedDot(mail)) << "an unread mail at creation";

  // Changes the mail directly, which tells the hub nothing; the event is what makes it look at the
  // box again.
  ServerData::mailBox[0]->Read = true;
  ServerData::mailBox[0]->TakeReward = true;
  EventManager::Invoke(EventManager::EType::Mail_StateChanged);
  EXPECT_FALSE(RedDot(mail));

  // The box now holds one finished mail and one new one, and a single open mail is enough for the
  // dot.
  ServerData::mailBox.push_back(MakeMail("b", false, false));
  EventManager::Invoke(EventManager::EType::NewMail_Received);
  EXPECT_TRUE(RedDot(mail));
}

TEST_F(HubTest, TheBulletinShowsTheLoginServersText) {
  // Set before the button is pressed; the fixture's TearDown empties this static again so that the
  // text does not reach the next test.
  LoginService::bulletin = "服务器维护公告";
  MakeHub(1);
  ASSERT_TRUE(Press(Hub("pageBg/btnGroupSys/Bulletin")));
  EXPECT_EQ(LastAlert(), "服务器维护公告");
}

TEST_F(HubTest, TheWorldVoiceSendsUpToFiftyCharactersAsTyped) {
  MakeHub(25);
  // Fetches the top window on each call, because a rejected line keeps the window while an
  // accepted one closes it. The early return keeps a missing window from being dereferenced after
  // the failed expectation.
  auto typeAndConfirm = [&](const std::string& line) {
    TipsNode* box = h.TopWindow();
    EXPECT_NE(box, nullptr);
    if (!box) return;
    box->inputField->SetText(line);
    EXPECT_TRUE(h.PressYes());
  };
  OpenFromSystemRow("WorldVoice");
  ASSERT_EQ(LastQuestion(), "发送一次扣除500元宝");

  typeAndConfirm("");
  EXPECT_EQ(h.OpenWindowCount(), 1) << "an empty line keeps the window";
  // One character over the limit. The window stays open again, so the next line is typed into the
  // same one, and neither rejected line has sent a request.
  typeAndConfirm(Repeat("喊", 51));
  EXPECT_EQ(LastToast(), "写作文呢？兄弟？");
  EXPECT_EQ(h.OpenWindowCount(), 1);
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::SendGameLineNotice).empty());

  // 1 + 48 + 1 = 50 characters, exactly the limit. The outer spaces count towards it and must
  // arrive untouched, so trimming the line would fail the comparison below.
  const std::string fifty = " " + Repeat("喊", 48) + " ";
  typeAndConfirm(fifty);
  EXPECT_EQ(h.OpenWindowCount(), 0);
  auto req = h.Sent<LogicSer::ReqSendGameLineNotice>(LogicSer::MsgId::SendGameLineNotice);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Line.str(), fifty) << "sent as typed";
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::SendGameLineNotice, LogicSer::ResSendGameLineNotice{});
  h.Step(40);
  EXPECT_EQ(LastToast(), "发送成功");

  // A refused line (too few ingots) shows the server's text and no success.
  OpenFromSystemRow("WorldVoice");
  typeAndConfirm("再喊一次");
  h.Error(LogicSer::MsgId::SendGameLineNotice, 1, "元宝不足");
  h.Step(40);
  EXPECT_EQ(LastToast(), "<color=red>元宝不足</color>");
}

}  // namespace
