// The guild page: founding with the name rule, the joinable list, the member view with the
// permission matrix of the four ranks, join requests, the lowest level, leaving and the
// bulletin push.
#include <memory>
#include <string>
#include <vector>

#include "foundation/host/utils_extend.h"
#include "pages/social/guild.h"
#include "protocol/logic/guild.h"
#include "tests/pages_guild/guild_fixture.h"

namespace {

using LogicSer::GuildPersonType;
using LogicSer::MsgId;

// The player's own id, written to the role model by SetUp and given to the row named 我. It differs
// from the ids 1, 2, 31 and 32 of the other people, so exactly one row counts as the player's.
constexpr int64_t kSelf = 9001;

// Builds one entry of a guild's person list. The level is fixed at 40, which the level text of the
// member rows relies on; lastOnline matters for offline people, whose state text is made from it.
std::shared_ptr<LogicSer::GuildPerson> Person(const std::string& name, int64_t uid, GuildPersonType type,
                                              bool online = true, int64_t lastOnline = 0) {
  auto p = std::make_shared<LogicSer::GuildPerson>();
  p->Name = name;
  p->RoleId = uid;
  p->Level = 40;
  p->Online = online;
  p->LastOnlineTime = lastOnline;
  p->TypeOfPerson = type;
  return p;
}

class GuildTest : public guildtest::SubPageTest {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    // The rank is a static of Guild, so it outlives the page and the test that set it. Every test
    // therefore starts as a plain member.
    Guild::guildPersonSelfType = GuildPersonType::Member;
    h.Role().UUID = kSelf;
  }
  void TearDown() override {
    // Reset here too, so that a leader's rank left by the last test does not leak into other
    // suites of the same run.
    Guild::guildPersonSelfType = GuildPersonType::Member;
    SubPageTest::TearDown();
  }
  void Open(const std::string& guildName) {
    // The name has to be in the role model before the page is shown, because the page chooses its
    // view from it: an empty name leads to the guild list and its request, as the founding test
    // checks.
    h.Role().GuildName = guildName;
    MakePage("gamePlay/content/guild", "guild");
  }
  // The member view answered with the player holding the rank, beside two other members.
  void MemberView(GuildPersonType own, std::vector<std::shared_ptr<LogicSer::GuildPerson>> applicants = {},
                  const std::string& bulletin = "") {
    LogicSer::ResGuildPage res;
    res.GuildName = "沙城";
    res.Owner = "老大";
    res.Bulletin = bulletin;
    // The rows are sent with the lowest rank first, so a drawn order with the leader on top proves
    // that the page sorts. 小兵 has id 2, which the rank and expel tests expect in their requests,
    // and is offline with a last-online value of 300.
    res.PersonList = {Person("小兵", 2, GuildPersonType::Member, false, 300), Person("我", kSelf, own),
                      Person("老大", 1, GuildPersonType::GuilderPlus)};
    res.RequestList = std::move(applicants);
    // The reply is delivered first and the frames after it let the page redraw, so callers can
    // read rows as soon as this returns. Rows fetched before the call should be looked up again.
    h.Reply(MsgId::GuildPage, res);
    h.Step(20);
  }
  engine::Transform* MemberRow(int i) const { return Child("guildMemberPage/memberList/view/Content", i); }
  // The index counts hidden rows as well, so the second applicant stays at index 1 after the first
  // one's row has been hidden.
  engine::Transform* RequestRow(int i) const { return Child("guildMemberPage/requestList/view/Content", i); }
  std::string RowText(engine::Transform* row, const char* child) const {
    // Nothing is checked on the way: the row, the child and its text component must all exist.
    return row->Find(child)->sceneObject()->GetComponent<engine::Text>()->text;
  }
  // The row of the member with that name.
  engine::Transform* MemberNamed(const std::string& name) const {
    // Three is the number of people MemberView sends. Searching by name is needed because the
    // position of a row depends on the rank given to the player; with own as GuilderPlus, two rows
    // even share the top rank. An unknown name gives null, which TapNode reports as a failed tap.
    for (int i = 0; i < 3; ++i)
      if (RowText(MemberRow(i), "roleName") == name) return MemberRow(i);
    return nullptr;
  }
};

TEST_F(GuildTest, FoundingSendsNamesOfUpToTenUnitsWithoutBlanks) {
  // Length is counted in characters, not bytes: ten Chinese characters pass although they take 30
  // bytes in UTF-8, and eleven fail. The table must end with an accepted name, since the reply
  // after the loop is checked against abcdefghij.
  struct Case {
    std::string name;
    bool sent;
  } cases[] = {{"一二三四五六七八九十", true}, {"一二三四五六七八九十一", false}, {"", false}, {"沙 城", false},
               {"abcdefghij", true}};
  Open("");
  EXPECT_TRUE(On("guildList"));
  EXPECT_FALSE(On("guildMemberPage"));
  ASSERT_EQ(h.RequestsOf(MsgId::GuildList).size(), 1u);
  for (const Case& c : cases) {
    // Both records are emptied in each round, so a toast or request of the previous name cannot
    // satisfy the checks for this one.
    h.ClearSeen();
    h.ClearRequests();
    Type("guildList/tips/input", c.name);
    ASSERT_TRUE(Tap("guildList/tips/btn"));
    // A bad name is refused before the question box opens, so there is nothing to confirm and the
    // round ends here.
    if (!c.sent) {
      EXPECT_EQ(LastToast(), "行会名字不规范") << c.name;
      EXPECT_EQ(h.OpenWindowCount(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(LastQuestion(), "创建行会需要沃玛号角*1 金币*100W,等级达到35级");
    ASSERT_TRUE(h.PressYes());
    auto req = h.Sent<LogicSer::ReqGuildCreateGuild>(MsgId::GuildCreateGuild);
    ASSERT_NE(req, nullptr) << c.name;
    EXPECT_EQ(req->GuildName.str(), c.name);
    EXPECT_FALSE(h.LastRequest().needWait);
  }
  // The reply makes the player a member and shows the member view.
  LogicSer::ResGuildCreateGuild res;
  // The reply carries the new id but no name. The name expected in the role model below is the one
  // last sent, so the page has to keep it between request and reply.
  res.GuildId = 77;
  h.Reply(MsgId::GuildCreateGuild, res);
  h.Step(20);
  EXPECT_EQ(h.Role().GuildName.str(), "abcdefghij");
  EXPECT_EQ(h.Role().GuildId, 77);
  EXPECT_TRUE(On("guildMemberPage"));
  EXPECT_FALSE(On("guildList"));
  // The loop cleared the requests before the last name was sent, so this one was caused by the
  // founding reply.
  EXPECT_EQ(h.RequestsOf(MsgId::GuildPage).size(), 1u);
}

TEST_F(GuildTest, GuildListOrdersByMembersAndShowsFullGuildsInRed) {
  Open("");
  LogicSer::ResGuildList res;
  res.Max = 50;
  // Sent as 甲 10, 乙 50, 丙 10 and expected as 乙, 甲, 丙: the larger count moves up and the tie stays
  // in place. Only the first entry spells out std::tuple; the element type is deduced from it and
  // the other braces convert to it.
  for (auto [name, count, level] : {std::tuple{"甲", 10, 20}, {"乙", 50, 35}, {"丙", 10, 0}}) {
    auto g = std::make_shared<LogicSer::GuildBaseInfo>();
    g->GuildName = name;
    g->NumOfPerson = count;
    g->Owner = std::string("主") + name;
    g->LevelEnter = level;
    res.List.push_back(g);
  }
  h.Reply(MsgId::GuildList, res);
  h.Step(20);
  EXPECT_EQ(ShownChildren("guildList/list/view/Content"), 3);
  engine::Transform* first = Child("guildList/list/view/Content", 0);
  EXPECT_EQ(RowText(first, "name"), "乙");
  EXPECT_EQ(RowText(first, "owner"), "会长:主乙");
  // 乙 has 50 members against a Max of 50, so it counts as full.
  EXPECT_EQ(RowText(first, "num"), UtilsExtend::ColorText("50/50", "red"));
  EXPECT_EQ(RowText(first, "needLevel"), "需  35级");
  // Equal counts keep the server's order; a guild below the limit is not coloured.
  EXPECT_EQ(RowText(Child("guildList/list/view/Content", 1), "name"), "甲");
  EXPECT_EQ(RowText(Child("guildList/list/view/Content", 2), "name"), "丙");
  EXPECT_EQ(RowText(Child("guildList/list/view/Content", 2), "num"), "10/50");

  // Index 1 is 甲 after sorting but was 乙 in the reply, so the request below also proves that a row
  // acts on the guild it shows and not on its position in the server's list.
  ASSERT_TRUE(TapNode(Child("guildList/list/view/Content", 1)));
  EXPECT_EQ(LastQuestion(), "确定向该行会发送申请吗？");
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqGuildRequest>(MsgId::GuildRequest);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->GuildName.str(), "甲");
  h.Reply(MsgId::GuildRequest, LogicSer::ResGuildRequest());
  h.Step(20);
  EXPECT_EQ(LastToast(), "申请成功");
}

TEST_F(GuildTest, MemberViewDrawsTheRowsAndAnEmptyBulletin) {
  Open("沙城");
  // Set to a rank other than the one in the reply, so the check after MemberView can pass only if
  // the page takes the rank from the player's own entry in the list.
  Guild::guildPersonSelfType = GuildPersonType::GuilderPlus;  // reset by the reply
  MemberView(GuildPersonType::Officer);
  EXPECT_EQ(Guild::guildPersonSelfType, GuildPersonType::Officer);
  // The reply carried an empty bulletin, for which the page shows this default line.
  EXPECT_EQ(TextOf("guildMemberPage/mainPage/guildBulletin/Viewport/Content/Text"), "会长没有设置公告呢");
  EXPECT_EQ(TextOf("guildMemberPage/bg/guildName"), "沙城");
  EXPECT_EQ(TextOf("guildMemberPage/memberList/roleCount"), "工会人数:3");
  EXPECT_EQ(TextOf("guildMemberPage/mainPage/textBg/Text"), "行会老大:老大");
  // By rank: the leader first, the offline plain member last.
  EXPECT_EQ(RowText(MemberRow(0), "roleName"), "老大");
  EXPECT_EQ(RowText(MemberRow(0), "title"), UtilsExtend::ColorText("会长", "red"));
  EXPECT_EQ(RowText(MemberRow(0), "state"), UtilsExtend::ColorText("在线", "green"));
  EXPECT_EQ(RowText(MemberRow(1), "title"), UtilsExtend::ColorText("官员", "yellow"));
  EXPECT_EQ(RowText(MemberRow(2), "title"), "会员");
  EXPECT_EQ(RowText(MemberRow(2), "lv"), "等级:40 ");
  EXPECT_EQ(RowText(MemberRow(2), "state"), "离线:" + UtilsExtend::GetDay(300));
  EXPECT_FALSE(MemberRow(2)->Find("confirm")->sceneObject()->ownShown());
}

TEST_F(GuildTest, PermissionMatrixOfTheFourRanks) {
  // opens tells whether tapping another member brings up the option panel; guildMan and giveMaster
  // are buttons inside it; leaderTools covers the bulletin and level buttons of the main page. An
  // officer has no more rights here than a plain member, and a GuilderFu gets the panel without
  // the two buttons that appoint a deputy or hand over the guild.
  struct Case {
    GuildPersonType own;
    bool opens, guildMan, giveMaster, leaderTools;
  } cases[] = {
      {GuildPersonType::Member, false, false, false, false},
      {GuildPersonType::Officer, false, false, false, false},
      {GuildPersonType::GuilderFu, true, false, false, false},
      {GuildPersonType::GuilderPlus, true, true, true, true},
  };
  Open("沙城");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.own));
    // Without this, the refusal toast of the previous rank could still be the last one seen.
    h.ClearSeen();
    MemberView(c.own);
    // Reads the node's own flag, so the result does not depend on whether the main page is the tab
    // currently open.
    EXPECT_EQ(At(P("guildMemberPage/mainPage/alertBtn"))->ownShown(), c.leaderTools);
    EXPECT_EQ(At(P("guildMemberPage/mainPage/setLevel"))->ownShown(), c.leaderTools);
    ASSERT_TRUE(TapNode(MemberNamed("小兵")));
    EXPECT_EQ(On("guildMemberPage/memberOption"), c.opens);
    if (!c.opens) {
      EXPECT_EQ(LastToast(), "没有管理权限");
      continue;
    }
    EXPECT_EQ(TextOf("guildMemberPage/memberOption/option/roleName"), "小兵");
    EXPECT_TRUE(On("guildMemberPage/memberOption/option/del"));
    EXPECT_TRUE(On("guildMemberPage/memberOption/option/officer"));
    EXPECT_EQ(On("guildMemberPage/memberOption/option/guildMan"), c.guildMan);
    EXPECT_EQ(On("guildMemberPage/memberOption/option/giveMaster"), c.giveMaster);
    // A tap on the panel's background closes it. It has to be closed before the next tap, or the
    // final check could not tell that tapping oneself opens nothing.
    ASSERT_TRUE(Tap("guildMemberPage/memberOption/bg"));
    EXPECT_FALSE(On("guildMemberPage/memberOption"));
    // Oneself is never managed.
    ASSERT_TRUE(TapNode(MemberNamed("我")));
    EXPECT_EQ(LastToast(), "不允许操作自己");
    EXPECT_FALSE(On("guildMemberPage/memberOption"));
  }
}

TEST_F(GuildTest, RankChangesAndExpelSendTheirRequests) {
  Open("沙城");
  MemberView(GuildPersonType::GuilderPlus);
  struct Case {
    const char* button;
    GuildPersonType tp;
    // True when the button first puts up a question box; only handing over the guild does. The
    // other two send their request straight from the tap.
    bool asks;
  } cases[] = {{"guildMan", GuildPersonType::GuilderFu, false},
               {"officer", GuildPersonType::Officer, false},
               {"giveMaster", GuildPersonType::GuilderPlus, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    h.ClearRequests();
    ASSERT_TRUE(TapNode(MemberNamed("小兵")));
    ASSERT_TRUE(Tap(std::string("guildMemberPage/memberOption/option/") + c.button));
    if (c.asks) {
      EXPECT_EQ(LastQuestion(), "是否确定将行会转让给小兵");
      ASSERT_TRUE(h.PressYes());
    }
    auto req = h.Sent<LogicSer::ReqGuildSetOfficer>(MsgId::GuildSetOfficer);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->PersonUid, 2);
    EXPECT_EQ(req->Tp, c.tp);
    h.Reply(MsgId::GuildSetOfficer, LogicSer::ResGuildSetOfficer());
    h.Step(20);
    EXPECT_EQ(LastToast(), "设置成功");
    EXPECT_FALSE(On("guildMemberPage/memberOption"));
    // Requests were cleared at the start of the round, so this one follows from the reply.
    // MemberView then answers it with the same list, in which 小兵 is again a plain member for the
    // next button.
    EXPECT_EQ(h.RequestsOf(MsgId::GuildPage).size(), 1u) << "a rank change reloads the member view";
    MemberView(GuildPersonType::GuilderPlus);
  }
  h.ClearRequests();
  ASSERT_TRUE(TapNode(MemberNamed("小兵")));
  ASSERT_TRUE(Tap("guildMemberPage/memberOption/option/del"));
  // Expelling sends its request directly from the tap, with no question box to confirm.
  auto del = h.Sent<LogicSer::ReqGuildDelPerson>(MsgId::GuildDelPerson);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->PersonUid, 2);
  h.Reply(MsgId::GuildDelPerson, LogicSer::ResGuildDelPerson());
  h.Step(20);
  EXPECT_EQ(LastToast(), "操作成功");
  EXPECT_FALSE(On("guildMemberPage/memberOption"));
  EXPECT_TRUE(h.RequestsOf(MsgId::GuildPage).empty()) << "expelling does not reload the list";
}

TEST_F(GuildTest, AnsweringAnApplicationHidesOnlyItsRow) {
  Open("沙城");
  MemberView(GuildPersonType::GuilderPlus, {Person("新人甲", 31, GuildPersonType::Member),
                                            Person("新人乙", 32, GuildPersonType::Member)});
  ASSERT_TRUE(Tap("guildMemberPage/btnGroup/reqBtn"));
  EXPECT_TRUE(On("guildMemberPage/requestList"));
  EXPECT_FALSE(On("guildMemberPage/memberList"));
  struct Case {
    // The rows are answered in order, and the second case still uses index 1 because an answered
    // row is hidden, not removed.
    int row;
    const char* button;
    int64_t uid;
    bool reject;
  } cases[] = {{0, "confirm", 31, false}, {1, "cancel", 32, true}};
  for (const Case& c : cases) {
    h.ClearRequests();
    ASSERT_TRUE(TapNode(RequestRow(c.row)->Find(c.button)));
    auto req = h.Sent<LogicSer::ReqGuildRequestOption>(MsgId::GuildRequestOption);
    ASSERT_NE(req, nullptr);
    // The request takes a list of ids, but answering from a row sends just that applicant's.
    EXPECT_EQ(req->UserId, std::vector<int64_t>{c.uid});
    EXPECT_EQ(req->Reject, c.reject);
    EXPECT_TRUE(RequestRow(c.row)->sceneObject()->ownShown()) << "hidden only by the reply";
    // The reply is sent with no applicant filled in, so the page has to remember which row was
    // answered in order to hide it.
    h.Reply(MsgId::GuildRequestOption, LogicSer::ResGuildRequestOption());
    h.Step(20);
    EXPECT_FALSE(RequestRow(c.row)->sceneObject()->ownShown());
    EXPECT_TRUE(h.RequestsOf(MsgId::GuildPage).empty());
  }
  // The first answer left the second row alone (checked before its own answer above); the
  // member rows are untouched.
  EXPECT_EQ(ShownChildren("guildMemberPage/memberList/view/Content"), 3);
}

TEST_F(GuildTest, LowestJoinLevelAcceptsZeroToNinety) {
  // 91 and -1 lie just outside or below the range, 九十 is not a number and gets its own toast, and
  // 90 is the upper limit and passes. The accepted value must come last: it closes the box, while
  // the refused ones leave it open for the next round.
  struct Case {
    const char* typed;
    const char* toast;  // null: sent
  } cases[] = {{"91", "等级限制不正确"}, {"-1", "等级限制不正确"}, {"九十", "输入有误"}, {"90", nullptr}};
  Open("沙城");
  MemberView(GuildPersonType::GuilderPlus);
  ASSERT_TRUE(Tap("guildMemberPage/btnGroup/mainBtn"));
  ASSERT_TRUE(Tap("guildMemberPage/mainPage/setLevel"));
  EXPECT_EQ(LastQuestion(), "输入进入最低等级");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TipsNode* box = h.TopWindow();
    ASSERT_NE(box, nullptr);
    box->inputField->SetText(c.typed);
    ASSERT_TRUE(h.PressYes());
    if (c.toast) {
      EXPECT_EQ(LastToast(), c.toast);
      EXPECT_EQ(h.OpenWindowCount(), 1) << "the box stays open";
      // Holds without clearing in between, because no request of this kind goes out before the
      // last case.
      EXPECT_TRUE(h.RequestsOf(MsgId::GuildSetEnterMinLevel).empty());
      continue;
    }
    auto req = h.Sent<LogicSer::ReqGuildSetEnterMinLevel>(MsgId::GuildSetEnterMinLevel);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->Level, 90);
    EXPECT_TRUE(h.LastRequest().needWait);
    EXPECT_EQ(h.OpenWindowCount(), 0);
  }
  h.Reply(MsgId::GuildSetEnterMinLevel, LogicSer::ResGuildSetEnterMinLevel());
  h.Step(20);
  EXPECT_EQ(LastToast(), "设置成功");
}

TEST_F(GuildTest, BulletinEditorRewardAndThePushWhileHidden) {
  Open("沙城");
  MemberView(GuildPersonType::GuilderPlus, {}, "旧公告");
  ASSERT_TRUE(Tap("guildMemberPage/btnGroup/mainBtn"));
  ASSERT_TRUE(Tap("guildMemberPage/mainPage/alertBtn"));
  EXPECT_TRUE(On("guildMemberPage/mainPage/alertPage"));
  Type("guildMemberPage/mainPage/alertPage/input", "周六攻城");
  ASSERT_TRUE(Tap("guildMemberPage/mainPage/alertPage/alertBtn"));
  auto req = h.Sent<LogicSer::ReqAlterGuildBulletin>(MsgId::AlterGuildBulletin);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Msg.str(), "周六攻城");
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::AlterGuildBulletin, LogicSer::ResAlterGuildBulletin());
  h.Step(20);
  EXPECT_EQ(LastToast(), "设置成功");
  EXPECT_TRUE(On("guildMemberPage/mainPage/alertPage")) << "the editor stays open";
  // A successful reply does not change the bulletin on the page; the new text arrives with the
  // server's push, as checked at the end.
  EXPECT_EQ(TextOf("guildMemberPage/mainPage/guildBulletin/Viewport/Content/Text"), "旧公告");
  ASSERT_TRUE(Tap("guildMemberPage/mainPage/alertPage"));
  EXPECT_FALSE(On("guildMemberPage/mainPage/alertPage"));

  ASSERT_TRUE(Tap("guildMemberPage/mainPage/sign"));
  ASSERT_EQ(h.RequestsOf(MsgId::GuildReward).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);

  // The push reaches the page while it is hidden.
  At(root_)->SetShown(false);
  LogicSer::GuildBulletinNotify push;
  push.Bulletin = "新公告";
  h.Push(MsgId::GuildBulletinNotify, push);
  h.Step(20);
  EXPECT_EQ(TextOf("guildMemberPage/mainPage/guildBulletin/Viewport/Content/Text"), "新公告");
}

TEST_F(GuildTest, LeavingShowsTheListAtOnceAndDropsTheRank) {
  Open("沙城");
  MemberView(GuildPersonType::GuilderPlus);
  // A nonzero id is set so that the check after leaving can tell an untouched id from a cleared
  // one.
  h.Role().GuildId = 5;
  ASSERT_TRUE(Tap("guildMemberPage/btnGroup/mainBtn"));
  ASSERT_TRUE(Tap("guildMemberPage/mainPage/exitBtn"));
  EXPECT_EQ(LastQuestion(), "是否确定退出行会？退出行会后24小时内无法加入其他行会");
  ASSERT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::GuildLeaveGuild).size(), 1u);
  // Cleared before the reply, so the list request counted below is the one the reply sets off.
  h.ClearRequests();
  h.Reply(MsgId::GuildLeaveGuild, LogicSer::ResGuildLeaveGuild());
  h.Step(20);
  EXPECT_EQ(LastToast(), "退出成功");
  EXPECT_EQ(h.Role().GuildName.str(), "");
  EXPECT_EQ(h.Role().GuildId, 5) << "the guild id is left as it was";
  EXPECT_TRUE(On("guildList"));
  EXPECT_FALSE(On("guildMemberPage"));
  EXPECT_EQ(h.RequestsOf(MsgId::GuildList).size(), 1u);
  // A former leader holds no rank the siege and raid panels could act on.
  EXPECT_EQ(Guild::guildPersonSelfType, GuildPersonType::Member);
}

}  // namespace
