// The mail box and the mail reader: the rows, the delete and take filters with their requests,
// reading, taking one, and the expiry that rounds to the whole second.
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_router.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/social/mail_box_page.h"
#include "shell/items/item_slot.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Fills ServerData::mailBox, opens the mail sub-page from the hub, presses its buttons and then
// plays the server by answering the recorded requests. The helpers build mails and read rows back
// out of the scene tree. A test calls AlignClock first, builds its mails second, because Mail
// derives the end from the current clock, and shows the page last, so that the page draws mails
// already in place. Read and taken flags are expected to change when a reply names the mail, while
// deletion is expected as soon as the button is pressed.
class MailTest : public hubtest::HubTest {
 protected:
  // A mail ending endInMs from now (the device clock).
  std::shared_ptr<LogicSer::Mail> Mail(const std::string& id, bool read, bool items, bool taken, int64_t endInMs) {
    auto mail = std::make_shared<LogicSer::Mail>();
    mail->MailId = id;
    mail->Title = "标题" + id;
    mail->Msg = "正文" + id;
    mail->Read = read;
    mail->TakeReward = taken;
    if (items) {
      for (int32_t itemId : {29, 31}) {
        auto item = std::make_shared<LogicSer::SimpleItem>();
        item->ItemId = itemId;
        item->Count = itemId;
        mail->ItemList.push_back(item);
      }
    }
    // End times are whole seconds: the clock is moved so that the end lies endInMs ahead.
    const int64_t now = UtilsExtend::CurTimeOfMills();
    // Adding 999 before the division rounds up to a whole second. With the clock at 10600 ms, 400
    // gives 11999 / 1000 = 11, exactly 400 ms ahead, while -1000 gives 10599 / 1000 = 10, so that
    // mail ended 600 ms ago.
    mail->EndTime = (now + endInMs + 999) / 1000;
    return mail;
  }
  // Moves the clock so that whole-second end times lie exactly as asked (a 600 ms past a second).
  void AlignClock() {
    const int64_t now = UtilsExtend::CurTimeOfMills();
    // The step is cut down to a multiple of 20 ms, so the clock lands at most 19 ms short of the
    // mark: from 250 ms past a second, 1350 % 1000 = 350 becomes 340 and lands on 590. The outer
    // modulo keeps the wait below one second.
    h.Step(((1600 - now % 1000) % 1000) / 20 * 20);
  }
  void ShowMailBox() {
    MakeHub(10);
    OpenFromSystemRow("Mail");
    ASSERT_TRUE(Shown(Sub("MailBoxPage")));
  }
  std::string Box(std::string_view rest) const { return Sub("MailBoxPage", rest); }
  // The index counts children of the list content, hidden ones included, and is not range checked,
  // so a test must ask for a row it knows was drawn.
  engine::Transform* Row(size_t i) const {
    return h.Find(Box("MailBox/Viewport/Content"))->transform()->children()[i];
  }
  std::string RowText(size_t i, const char* child) const {
    return Row(i)->Find(child)->sceneObject()->GetComponent<engine::Text>()->text;
  }
  // Turns the id map of a request into a set, so that comparisons ignore the order of the ids.
  // Every flag sent along is expected to be false.
  std::set<std::string> Ids(const Serializer::OrderedMap<std::string, bool>& map) const {
    std::set<std::string> out;
    for (const auto& [id, flag] : map) {
      EXPECT_FALSE(flag) << id;
      out.insert(id);
    }
    return out;
  }
};

TEST_F(MailTest, TheFiltersChooseWhatCanBeDeletedAndTaken) {
  AlignClock();
  const int64_t day = 86400000;
  // A mail can be deleted when it is read and has nothing left to claim: no attachments,
  // attachments already taken, or an end that has passed. It can be taken when it has unclaimed
  // attachments and has not expired, whether read or not.
  ServerData::mailBox = {
      Mail("readPlain", true, false, false, day),     // delete
      Mail("unreadPlain", false, false, false, day),  // neither
      Mail("readExpired", true, true, false, -day),   // delete (expired), not take
      Mail("unreadItems", false, true, false, day),   // take
      Mail("readTaken", true, true, true, day),       // delete
      Mail("almostGone", true, true, false, 400),     // 0.4 s left rounds to 0: expired
  };
  ShowMailBox();
  EXPECT_TRUE(RedDot(Box("DeleteReaded")));
  EXPECT_TRUE(RedDot(Box("GetAll")));

  ASSERT_TRUE(Press(Box("GetAll")));
  auto take = h.Sent<LogicSer::ReqTakeRewardMail>(LogicSer::MsgId::TakeRewardMail);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(Ids(take->MailUidList), (std::set<std::string>{"unreadItems"}));
  EXPECT_TRUE(h.LastRequest().needWait);
  // The reply names no mail, so the box is unchanged and the delete filter below still works on
  // the same six mails.
  h.Reply(LogicSer::MsgId::TakeRewardMail, LogicSer::ResTakeRewardMail{});  // the mask closes
  h.Step(40);

  ASSERT_TRUE(Press(Box("DeleteReaded")));
  auto del = h.Sent<LogicSer::ReqDeleteMail>(LogicSer::MsgId::DeleteMail);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(Ids(del->MailUidList), (std::set<std::string>{"readPlain", "readExpired", "readTaken", "almostGone"}));
  EXPECT_TRUE(h.LastRequest().needWait);
  // Deleted at once, without waiting for the reply.
  std::vector<std::string> left;
  for (const auto& m : ServerData::mailBox) left.push_back(m->MailId.str());
  EXPECT_EQ(left, (std::vector<std::string>{"unreadPlain", "unreadItems"}));
  EXPECT_FALSE(RedDot(Box("DeleteReaded")));
  int rows = 0;
  // Rows of deleted mails may remain as hidden children, so the visible ones are counted instead
  // of the children.
  for (engine::Transform* r : h.Find(Box("MailBox/Viewport/Content"))->transform()->children())
    rows += r->sceneObject()->ownShown();
  EXPECT_EQ(rows, 2);

  // Nothing left to delete: a toast and no request.
  h.Reply(LogicSer::MsgId::DeleteMail, LogicSer::ResDeleteMail{});  // the mask closes
  h.Step(40);
  // Drops the earlier delete request; otherwise the check for an empty request list would find it.
  h.ClearRequests();
  ASSERT_TRUE(Press(Box("DeleteReaded")));
  EXPECT_EQ(LastToast(), "没有已读邮件");
  EXPECT_TRUE(h.Requests().empty());
}

TEST_F(MailTest, TheRowsShowTimeLeftAndTheStateOfTheAttachments) {
  AlignClock();
  // 277200 seconds. AlignClock leaves the end a fraction of a second later than this, and the text
  // still reads 3 days 5 hours because smaller units are not shown.
  const int64_t left = (3 * 86400 + 5 * 3600) * 1000LL;
  ServerData::mailBox = {Mail("a", false, true, false, left), Mail("b", true, true, true, left),
                         Mail("c", true, true, false, -1000), Mail("d", true, false, false, left)};
  ShowMailBox();
  EXPECT_EQ(RowText(0, "Title"), "标题a <color=#4C8DAE>待领取</color>");
  EXPECT_EQ(RowText(0, "Time"), "有效时长：3天5小时");
  EXPECT_EQ(RowText(0, "Append"), "附件");
  // This mark follows the read flag, not the taken flag: mail a is unread, so it is hidden. The
  // reader test below sees it appear on a mail whose attachments are still unclaimed.
  EXPECT_FALSE(Row(0)->Find("taked")->sceneObject()->ownShown());
  EXPECT_EQ(RowText(1, "Title"), "标题b <color=#67AD2E>已领取</color>");
  EXPECT_TRUE(Row(1)->Find("taked")->sceneObject()->ownShown());
  EXPECT_EQ(RowText(2, "Title"), "标题c <color=#C33535>已过期</color>");
  EXPECT_EQ(RowText(2, "Time"), "已过期，下次登录时自动<color=#C33535>删除</color>");
  EXPECT_EQ(RowText(2, "Append"), "已过期");
  EXPECT_EQ(Row(2)->Find("Append")->sceneObject()->GetComponent<engine::Text>()->color.r, 1.0f);
  EXPECT_EQ(RowText(3, "Title"), "标题d");
  EXPECT_FALSE(Row(3)->Find("Append")->sceneObject()->ownShown()) << "no attachments, no mark";
}

TEST_F(MailTest, TakingAllMarksOnlyTheMailsTheReplyNames) {
  AlignClock();
  // One unread and one read mail, both with unclaimed attachments, show that the read flag does
  // not matter for taking.
  ServerData::mailBox = {Mail("x", false, true, false, 86400000), Mail("y", true, true, false, 86400000)};
  ShowMailBox();
  ASSERT_TRUE(RedDot(Hub("pageBg/btnGroupSys/Mail")));
  ASSERT_TRUE(Press(Box("GetAll")));
  auto take = h.Sent<LogicSer::ReqTakeRewardMail>(LogicSer::MsgId::TakeRewardMail);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(Ids(take->MailUidList), (std::set<std::string>{"x", "y"})) << "one request for both";
  LogicSer::ResTakeRewardMail res;
  // The reply names one of the two requested mails and one id that is not in the box. The unnamed
  // x must stay claimable, and the foreign id must do no harm.
  res.MailUidList = {"y", "unknown"};
  h.Reply(LogicSer::MsgId::TakeRewardMail, res);
  h.Step(40);
  EXPECT_FALSE(ServerData::FindMail("x")->TakeReward);
  EXPECT_TRUE(ServerData::FindMail("y")->TakeReward);
  EXPECT_TRUE(ServerData::FindMail("y")->Read);
  EXPECT_EQ(RowText(1, "Title"), "标题y <color=#67AD2E>已领取</color>") << "the list redraws on the state event";
  EXPECT_TRUE(RedDot(Hub("pageBg/btnGroupSys/Mail"))) << "x is still to take";

  // A refused take changes nothing.
  ASSERT_TRUE(Press(Box("GetAll")));
  h.Error(LogicSer::MsgId::TakeRewardMail, 1, "背包已满");
  h.Step(40);
  EXPECT_FALSE(ServerData::FindMail("x")->TakeReward);
  // An error reply has to release the loading mask just as a normal one does, or the player would
  // stay locked behind it.
  EXPECT_EQ(h.LoadingMasks(), 0);
}

TEST_F(MailTest, OpeningAnUnreadMailShowsItAtOnceAndReadsItOnTheReply) {
  AlignClock();
  ServerData::mailBox = {Mail("m", false, true, false, 86400000)};
  ShowMailBox();
  // The click goes to the row object itself, and the reader must already be visible before any
  // reply to the read request arrives.
  ASSERT_TRUE(engine::EventRouter::Click(Row(0)->sceneObject()));
  h.Step(20);
  ASSERT_TRUE(Shown(Box("MailPage")));
  EXPECT_EQ(TextAt(Box("MailPage/Mail/Title")), "标题m");
  EXPECT_EQ(TextAt(Box("MailPage/Mail/Text/Viewport/Content/Text")), "正文m");
  EXPECT_TRUE(Shown(Box("MailPage/Mail/Text/AppendList")));
  std::vector<int32_t> attachments;
  for (engine::Transform* r : h.Find(Box("MailPage/Mail/Text/AppendList/Viewport/Content"))->transform()->children())
    if (r->sceneObject()->ownShown()) attachments.push_back(r->sceneObject()->GetComponent<ItemSlot>()->thisItem()->ItemId);
  EXPECT_EQ(attachments, (std::vector<int32_t>{29, 31}));
  EXPECT_EQ(TextAt(Box("MailPage/GetAppend/Text")), "领取附件");

  auto read = h.Sent<LogicSer::ReqReadMail>(LogicSer::MsgId::ReadMail);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Ids(read->MailUidList), (std::set<std::string>{"m"}));
  EXPECT_TRUE(h.LastRequest().needWait);
  // The page has asked the server by now, but the local flag must wait for the answer.
  EXPECT_FALSE(ServerData::FindMail("m")->Read);
  EXPECT_FALSE(Row(0)->Find("taked")->sceneObject()->ownShown()) << "read only once the reply arrives";
  LogicSer::ResReadMail res;
  res.MailUidList = {"m"};
  h.Reply(LogicSer::MsgId::ReadMail, res);
  h.Step(40);
  EXPECT_TRUE(ServerData::FindMail("m")->Read);
  // The row changes on the read reply alone; the attachments are still unclaimed here.
  EXPECT_TRUE(Row(0)->Find("taked")->sceneObject()->ownShown());

  // Taking the attachments from the reader.
  ASSERT_TRUE(Press(Box("MailPage/GetAppend")));
  auto take = h.Sent<LogicSer::ReqTakeRewardMail>(LogicSer::MsgId::TakeRewardMail);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(Ids(take->MailUidList), (std::set<std::string>{"m"}));
  EXPECT_TRUE(h.LastRequest().needWait);
  // A successful reply is not enough: without the id in its list the mail stays untaken and the
  // button stays, which lets the same press be repeated below.
  h.Reply(LogicSer::MsgId::TakeRewardMail, LogicSer::ResTakeRewardMail{});  // not named: nothing taken
  h.Step(40);
  EXPECT_FALSE(ServerData::FindMail("m")->TakeReward);
  EXPECT_TRUE(Shown(Box("MailPage/GetAppend")));
  LogicSer::ResTakeRewardMail taken;
  taken.MailUidList = {"m"};
  ASSERT_TRUE(Press(Box("MailPage/GetAppend")));
  h.Reply(LogicSer::MsgId::TakeRewardMail, taken);
  h.Step(40);
  EXPECT_TRUE(ServerData::FindMail("m")->TakeReward);
  EXPECT_FALSE(Shown(Box("MailPage/GetAppend")));
  EXPECT_FALSE(RedDot(Hub("pageBg/btnGroupSys/Mail"))) << "the state event reached the hub";
  EXPECT_EQ(RowText(0, "Title"), "标题m <color=#67AD2E>已领取</color>");

  // A read mail opens without a request; the reader's close hides it.
  ASSERT_TRUE(Press(Box("MailPage/Close")));
  EXPECT_FALSE(Shown(Box("MailPage")));
  // The read and take requests from above must go, so that the empty list below speaks for the
  // second opening alone.
  h.ClearRequests();
  ASSERT_TRUE(engine::EventRouter::Click(Row(0)->sceneObject()));
  h.Step(20);
  EXPECT_TRUE(h.Requests().empty());
}

TEST_F(MailTest, AnExpiredMailIsReadButCannotBeTaken) {
  AlignClock();
  // 400 ms are left, which rounds down to zero whole seconds, so the mail counts as expired
  // although its end has not passed yet.
  ServerData::mailBox = {Mail("old", true, true, false, 400)};
  ShowMailBox();
  EXPECT_FALSE(RedDot(Box("GetAll")));
  // The button still reacts without its red dot, but answers with a toast and sends nothing.
  ASSERT_TRUE(Press(Box("GetAll")));
  EXPECT_EQ(LastToast(), "没有可以领取的附件");
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::TakeRewardMail).empty());
  ASSERT_TRUE(engine::EventRouter::Click(Row(0)->sceneObject()));
  h.Step(20);
  // The reader shows the same expiry text as the list row, and its take button is hidden because
  // the attachments can no longer be claimed.
  EXPECT_EQ(TextAt(Box("MailPage/Mail/Time")), "已过期，下次登录时自动<color=#C33535>删除</color>");
  EXPECT_FALSE(Shown(Box("MailPage/GetAppend")));
}

}  // namespace
