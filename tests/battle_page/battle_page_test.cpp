// The battle page as the loading sequence makes it from "battle/battlePage": the player's battle
// intents go out as requests on the game connection, and the page redraws from the replies, the
// player model and the world view; what changes is also shown on the console.
#include <gtest/gtest.h>

#include <sstream>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "battle/role.h"
#include "engine/core/console_presenter.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "net/request/error_policy.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;

constexpr const char* kPage = "Canvas/ROOT/uiGroup/battlePage";

// Sets up a world view and the battle page for each test. Tests change the player model or the
// view's role map, click or step the time, and then check the requests, toasts and widgets.
class BattlePageTest : public ::testing::Test {
 protected:
  // The view has to exist and have started before roles are added. The page comes last, and the
  // requests are cleared after it, so that a test counts only what it causes itself.
  void SetUp() override {
    // The common error push as the game connection's owner installs it: masks close, level 1 toasts.
    Extend::RegisterErrorMsg(h.Connect(PageHarness::Connection::Game), nullptr);
    h.Step(20);
    view = engine::SceneObject::Create("worldView")->AddComponent<BattleInstance>();
    h.Step(20);  // the view starts (and empties its role map) before a test puts roles on it
    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
    ASSERT_TRUE(tpl);
    page = tpl->Instantiate(UIManager::instance->uiGroup.get());
    ASSERT_TRUE(page);
    UIManager::SetUI(page, UIManager::UIType::BattlePage, false);
    h.ClearRequests();
  }

  static std::string Path(std::string_view child) { return std::string(kPage) + "/" + std::string(child); }
  template <class T>
  T* At(std::string_view child) {
    // A missing object gives null, so a test can assert on the result before using it.
    engine::SceneObject* go = h.Find(Path(child));
    return go ? go->GetComponent<T>() : nullptr;
  }
  bool ShownAt(std::string_view child) {
    engine::SceneObject* go = h.Find(Path(child));
    // Takes the parents into account: a control that is on under a hidden parent does not count as
    // shown.
    return go && go->shownInTree();
  }
  // A click on a control of the page, then the 0.05 s click animation.
  bool Click(std::string_view child) {
    const bool taken = h.Click(Path(child));
    // Each click therefore moves the time on by 0.1 s, which the timed tests have to allow for.
    h.Step(100);
    return taken;
  }
  // The client's clock in whole seconds, the scale on which the release times are kept.
  int64_t Now() const { return UtilsExtend::CurTimeOfSeconds(); }

  // A role view on the world view's map, in join order.
  Game::Role* AddRole(int64_t uid, LogicSer::RoleKind kind, bool red, int32_t guild, const std::string& name) {
    // Fills in only what the tests on target choice need: kind, red name, guild and name. The uid
    // serves both as map key and as the target in the request.
    auto bean = std::make_shared<LogicSer::SpawnRole>();
    bean->Uid = uid;
    bean->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
    bean->BattleKind->RoleKind = kind;
    bean->BattleKind->Red = red;
    bean->BattleKind->GuildId = guild;
    bean->BattleKind->RoleName = name;
    Game::Role* role = engine::SceneObject::Create("role" + std::to_string(uid))->AddComponent<Game::Role>();
    role->roleNetBean = bean;
    view->RoleMap.Set(uid, engine::Ref<Game::Role>(role));
    return role;
  }
  // The uids asked for as targets, in sending order, so one comparison checks number, order and
  // value.
  std::vector<int64_t> Targets() const {
    std::vector<int64_t> out;
    for (const auto& r : h.RequestsOf(MsgId::SelectTarget))
      out.push_back(std::static_pointer_cast<LogicSer::ReqSelectTarget>(r.record)->TargetUid);
    return out;
  }

  PageHarness h;
  BattleInstance* view = nullptr;
  engine::SceneObject* page = nullptr;
};

TEST_F(BattlePageTest, TheBigSkillByHandIsSentFrom240SecondsOnAndRestartsTheCoolDownOnTheReply) {
  struct Case {
    int32_t skill;
    int64_t elapsed;
    bool sent;
    const char* toast;
  };
  // The limit is inclusive: 240 s is enough, 239 s is not. Without a fitted skill even 1000 s does
  // not help, and the toast names that reason.
  const Case cases[] = {
      {401, 240, true, nullptr},
      {401, 239, false, "怒气汇集中"},
      {0, 1000, false, "未装配元神大招"},
      {999999, 240, true, nullptr},  // an id without a skill row still asks the server
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.skill) + " after " + std::to_string(c.elapsed) + " s");
    h.ClearRequests();
    // Taken before the click, so that each case can tell exactly one new toast from none.
    const size_t toasts = h.Toasts().size();
    h.Role().HeroBigSkillId = c.skill;
    h.Role().LastBigSkillReleaseTimeSec = Now() - c.elapsed;
    ASSERT_TRUE(Click("battle/bigSkillBg"));
    ASSERT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_TRUE(h.LastRequest().needWait);
      EXPECT_EQ(h.Toasts().size(), toasts);
      h.Error(MsgId::ReleaseBigSkill, 0, "");  // answered without a change: the mask closes
      h.Step(20);
    } else {
      ASSERT_EQ(h.Toasts().size(), toasts + 1);
      // The expected text is null in the cases that send, so it is read in this branch only.
      EXPECT_EQ(h.ToastTexts().back(), c.toast);
    }
  }

  // The reply starts the cool-down from the client's clock: the fill runs from 0 to 1 in 240 s.
  h.Role().HeroBigSkillId = 401;
  // A release at time 0 is far enough back for the click to be sent.
  h.Role().LastBigSkillReleaseTimeSec = 0;
  ASSERT_TRUE(Click("battle/bigSkillBg"));
  h.Reply(MsgId::ReleaseBigSkill, LogicSer::ResReleaseBigSkill{});
  h.Step(20);
  // The reply carries no time; the client enters its own.
  EXPECT_EQ(h.Role().LastBigSkillReleaseTimeSec, Now());
  auto* fill = At<engine::Image>("battle/bigSkillBg/bar/val");
  ASSERT_TRUE(fill);
  // 0.01 of 240 s is 2.4 s, enough to cover the short steps around the reply.
  EXPECT_NEAR(fill->fillPart(), 0, 0.01);
  h.Step(120000);
  EXPECT_NEAR(fill->fillPart(), 0.5, 0.01);
  // 120 s and 121 s make 241 s, just past the end, where the fill must stop at exactly 1.
  h.Step(121000);
  EXPECT_FLOAT_EQ(fill->fillPart(), 1);
  h.ClearRequests();
  ASSERT_TRUE(Click("battle/bigSkillBg"));
  EXPECT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), 1u);
}

TEST_F(BattlePageTest, TheAutomaticBigSkillAsksOnceTheCoolDownIsOverAndAgainAfterARefusal) {
  h.Role().HeroBigSkillId = 0;  // the automatic release does not look at the fitted skill
  // With 238 s gone, the check one second after switching on sees 239 s and the next one 240 s, so
  // both sides of the limit are tested.
  h.Role().LastBigSkillReleaseTimeSec = Now() - 238;
  ASSERT_TRUE(Click("battle/bigSkillBg/Auto"));
  EXPECT_EQ(h.ToastTexts().back(), "开启自动元神大招");
  h.Step(1000);
  EXPECT_TRUE(h.RequestsOf(MsgId::ReleaseBigSkill).empty()) << "239 s: still cooling down";
  h.Step(1000);
  ASSERT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);

  // Refused: the release time stays, so the next run one second later asks again.
  h.Error(MsgId::ReleaseBigSkill, 1, "元神未激活");
  h.Step(1000);
  ASSERT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), 2u);
  h.Reply(MsgId::ReleaseBigSkill, LogicSer::ResReleaseBigSkill{});
  // Five more checks pass without a request, because the reply has set a new release time.
  h.Step(5000);
  EXPECT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), 2u) << "answered: the cool-down runs again";

  ASSERT_TRUE(Click("battle/bigSkillBg/Auto"));
  EXPECT_EQ(h.ToastTexts().back(), "关闭自动元神大招");
  // Puts the cool-down well in the past, so that only the switch can be what keeps the request
  // back.
  h.Role().LastBigSkillReleaseTimeSec = 0;
  h.Step(3000);
  EXPECT_EQ(h.RequestsOf(MsgId::ReleaseBigSkill).size(), 2u) << "off: nothing is sent";
}

// Button 2 looks for red-named players, button 3 for players of other guilds. Both take the first
// match in the map's order and pass over monsters and anyone whose guild id equals the player's
// own.
TEST_F(BattlePageTest, TheAutomaticTargetChoosesByModeInTheMapsOrder) {
  struct RoleRow {
    int64_t uid;
    LogicSer::RoleKind kind;
    bool red;
    int32_t guild;
  };
  constexpr auto P = LogicSer::RoleKind::RoleTypePerson;
  constexpr auto M = LogicSer::RoleKind::RoleTypeMonster;
  struct Case {
    const char* what;
    const char* modeButton;
    int32_t ownGuild;
    std::vector<RoleRow> roles;
    int64_t chosen;  // 0: nothing is sent
  };
  // The guild ids are compared as plain numbers. With own guild 0 a guild-less player counts as
  // the same guild and uid 3 is taken; with own guild 5 guild 0 differs, so uid 2 is taken before
  // uid 3.
  const Case cases[] = {
      {"a red-named player behind others", "btn2", 0, {{1, M, true, 9}, {2, P, false, 9}, {3, P, true, 9}}, 3},
      {"no red-named player", "btn2", 0, {{1, P, false, 9}, {2, M, true, 0}}, 0},
      {"players of the own guild are passed over", "btn2", 5, {{1, P, true, 5}, {2, P, true, 0}}, 2},
      {"without a guild, guild-less players are never chosen", "btn3", 0, {{1, P, false, 0}, {2, M, false, 4}, {3, P, false, 4}}, 3},
      {"the first player of another guild", "btn3", 5, {{1, P, false, 5}, {2, P, false, 0}, {3, P, true, 6}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.ClearRequests();
    view->RoleMap.clear();
    // A target left from the previous case would keep the automatic choice idle.
    view->lastSelectRole = engine::Ref<Game::Role>();
    h.Role().GuildId = c.ownGuild;
    for (const RoleRow& r : c.roles) AddRole(r.uid, r.kind, r.red, r.guild, "玩家" + std::to_string(r.uid));
    // Goes back to the normal mode first, so that the next click is a real change even when two
    // cases in a row use the same button. The result is not checked, as the button may already be
    // on.
    Click("battle/PkMode/btn1");
    ASSERT_TRUE(Click(std::string("battle/PkMode/") + c.modeButton));
    EXPECT_EQ(h.ToastTexts().back(), std::string(c.modeButton) == "btn2" ? "开始自动选择红名玩家作为攻击目标"
                                                                         : "开始自动选择非本行会作为攻击目标");
    // One interval of the automatic choice, which looks for a target every 3 s.
    h.Step(3000);
    if (c.chosen == 0) {
      EXPECT_TRUE(Targets().empty());
      continue;
    }
    ASSERT_EQ(Targets(), std::vector<int64_t>{c.chosen});
    // The automatic request puts up no mask, so the player can go on using the page.
    EXPECT_FALSE(h.LastRequest().needWait);
    h.Reply(MsgId::SelectTarget, LogicSer::ResSelectTarget{});
    h.Step(20);
    // The two modes word the toast differently: the guild mode has two spaces before the name.
    EXPECT_EQ(h.ToastTexts().back(),
              (std::string(c.modeButton) == "btn2" ? "已自动攻击" : "已自动攻击  ") + ("玩家" + std::to_string(c.chosen)));
    ASSERT_TRUE(view->lastSelectRole);
    EXPECT_EQ(view->lastSelectRole->roleNetBean->Uid, c.chosen);
    // Two further intervals with the same role still on the map.
    h.Step(6000);
    EXPECT_EQ(Targets().size(), 1u) << "idle while a target is selected";
  }
}

TEST_F(BattlePageTest, TheNormalModeAndARefusedTargetLeaveNothingMarked) {
  // A red-named player of another guild would be chosen by either automatic mode, so the silence
  // that follows is due to the normal mode.
  AddRole(1, LogicSer::RoleKind::RoleTypePerson, true, 3, "红名");
  h.Step(6000);
  EXPECT_TRUE(Targets().empty()) << "normal mode: no automatic target";

  ASSERT_TRUE(Click("battle/PkMode/btn2"));
  h.Step(3000);
  ASSERT_EQ(Targets().size(), 1u);
  h.Error(MsgId::SelectTarget, 1, "目标不可攻击");
  h.Step(20);
  // The mark is set by a good reply, not when the request goes out.
  EXPECT_FALSE(view->lastSelectRole);
  h.Step(3000);
  EXPECT_EQ(Targets().size(), 2u) << "tried again 3 s later";

  // The role leaves the map before the answer: nothing is marked.
  view->RoleMap.clear();
  // Answers the second request, whose target is no longer on the map.
  h.Reply(MsgId::SelectTarget, LogicSer::ResSelectTarget{});
  h.Step(20);
  EXPECT_FALSE(view->lastSelectRole);
  // rfind at position 0 tests the beginning of the text: the last toast must not be the one for a
  // successful choice.
  EXPECT_NE(h.ToastTexts().back().rfind("已自动攻击", 0), 0u);
}

TEST_F(BattlePageTest, AMapChangeReturnsToTheNormalModeWhileTheToggleStillLooksOn) {
  // A player of a foreign guild, so the guild mode would pick this role if it were still active.
  AddRole(1, LogicSer::RoleKind::RoleTypePerson, false, 8, "行会敌人");
  ASSERT_TRUE(Click("battle/PkMode/btn3"));
  // Comes 0.1 s after the click, before the first 3 s interval is over, so no request can have
  // gone out yet.
  EventManager::Invoke(EventManager::EType::InstanceMapChange);
  EXPECT_TRUE(At<engine::Toggle>("battle/PkMode/btn3")->turnedOn());
  EXPECT_TRUE(ShownAt("battle/PkMode"));
  EXPECT_FALSE(ShownAt("battle/PkMode/btn3")) << "no current map: no guild mode";
  h.Step(6000);
  EXPECT_TRUE(Targets().empty()) << "the mode went back to normal";

  // The role is not red-named, so this mode finds nothing, though the guild mode would have.
  ASSERT_TRUE(Click("battle/PkMode/btn2"));
  h.Step(3000);
  EXPECT_TRUE(Targets().empty()) << "not red-named";
  ASSERT_TRUE(Click("battle/PkMode/btn1"));
  // The notice lists the normal and red-name modes only, in line with the hidden guild button.
  EXPECT_TRUE(h.Noticed("battle", "攻击模式:普通 红名"));
}

TEST_F(BattlePageTest, StopAndResumeAskTheServerWithTheMask) {
  auto* stop = At<engine::Toggle>("battle/StopBattle");
  ASSERT_TRUE(stop);
  // The toggle starts off, so the first click turns it on and must send Stop as true.
  ASSERT_FALSE(stop->turnedOn());
  ASSERT_TRUE(Click("battle/StopBattle"));
  auto req = h.Sent<LogicSer::ReqPlayerStopBattleLogic>(MsgId::PlayerStopBattleLogic);
  ASSERT_TRUE(req);
  EXPECT_TRUE(req->Stop);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::PlayerStopBattleLogic, LogicSer::ResPlayerStopBattleLogic{});
  h.Step(20);
  EXPECT_EQ(h.ToastTexts().back(), "人物停止战斗了");

  ASSERT_TRUE(Click("battle/StopBattle"));
  // The second click turns the toggle off, which asks to resume.
  EXPECT_FALSE(h.Sent<LogicSer::ReqPlayerStopBattleLogic>(MsgId::PlayerStopBattleLogic)->Stop);
  const size_t toasts = h.Toasts().size();
  h.Error(MsgId::PlayerStopBattleLogic, 1, "拒绝");
  h.Step(20);
  // One toast more, the error text itself; the page must not add its own message about stopping or
  // resuming.
  EXPECT_EQ(h.Toasts().size(), toasts + 1) << "only the server's text";
  EXPECT_EQ(h.ToastTexts().back(), "<color=red>拒绝</color>");
  EXPECT_FALSE(stop->turnedOn()) << "the toggle stays as the player set it";
  // The toggle was left off by the refusal, so this click asks to stop again and the one after it
  // to resume, this time with a good answer.
  ASSERT_TRUE(Click("battle/StopBattle"));
  h.Reply(MsgId::PlayerStopBattleLogic, LogicSer::ResPlayerStopBattleLogic{});
  h.Step(20);
  ASSERT_TRUE(Click("battle/StopBattle"));
  EXPECT_FALSE(h.Sent<LogicSer::ReqPlayerStopBattleLogic>(MsgId::PlayerStopBattleLogic)->Stop);
  h.Reply(MsgId::PlayerStopBattleLogic, LogicSer::ResPlayerStopBattleLogic{});
  h.Step(20);
  EXPECT_EQ(h.ToastTexts().back(), "人物进入备战了");
}

TEST_F(BattlePageTest, TheBossOwnerTipNamesTheOwnerAndTargetsIt) {
  BattlePage* p = BattlePage::instance.get();
  ASSERT_TRUE(p);
  auto* text = At<engine::Text>("battle/BossBelong/Text");
  const std::string before = text->text;
  p->SetBossBelong(77, "魔王");
  // The call is dropped, not stored for the time the tip is switched on.
  EXPECT_EQ(text->text, before) << "hidden: nothing changes";
  EXPECT_FALSE(ShownAt("battle/BossBelong"));

  p->SetBelongTips(true);
  p->SetBossBelong(77, "魔王");
  EXPECT_EQ(text->text, "BOSS归属:魔王");
  p->SetBossBelong(88, "<color=red>剑圣</color>");
  // A zero-width space after each "<" breaks the tags in the name, so they are shown as text and
  // do not colour the tip.
  EXPECT_EQ(text->text, "BOSS归属:<\u200Bcolor=red>剑圣<\u200B/color>");
  EXPECT_EQ(text->plainText(), "BOSS归属:<\u200Bcolor=red>剑圣<\u200B/color>") << "the name cannot restyle the tip";
  ASSERT_TRUE(Click("battle/BossBelong/btn"));
  EXPECT_EQ(Targets(), std::vector<int64_t>{88}) << "the latest owner";
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(MsgId::SelectTarget, LogicSer::ResSelectTarget{});
  h.Step(20);
  EXPECT_EQ(h.ToastTexts().back(), "目标选取成功");
  // No role with uid 88 is on the map, so the choice succeeds without anything to mark.
  EXPECT_FALSE(view->lastSelectRole);

  // With another page over this one the tip, still on, follows the owner.
  page->SetShown(false);
  p->SetBossBelong(99, "狂刀");
  page->SetShown(true);
  EXPECT_EQ(text->text, "BOSS归属:狂刀");
  ASSERT_TRUE(Click("battle/BossBelong/btn"));
  // The requests were not cleared in between, so the list also holds the first click.
  EXPECT_EQ(Targets(), (std::vector<int64_t>{88, 99}));

  p->SetBelongTips(false);
  EXPECT_FALSE(ShownAt("battle/BossBelong"));
  p->SetBossBelong(100, "无名");
  EXPECT_EQ(text->text, "BOSS归属:狂刀") << "hidden tip: nothing changes";
}

TEST_F(BattlePageTest, SetTimeInfoCountsTheStayDownAndALaterCallReplacesIt) {
  BattlePage* p = BattlePage::instance.get();
  auto* time = At<engine::Text>("battle/time");
  ASSERT_TRUE(time);
  EXPECT_FALSE(ShownAt("battle/time"));
  p->SetTimeInfo(1800);
  EXPECT_TRUE(ShownAt("battle/time"));
  h.Step(20);
  EXPECT_EQ(time->text, "") << "the first second keeps what was shown";
  h.Step(1000);
  // 1800 s less one second is 29 minutes 59 seconds.
  EXPECT_EQ(time->text, "副本停留时间剩余29分钟59秒");

  p->SetTimeInfo(60);
  // The new countdown also writes only after its first second, so the old text stands until then.
  EXPECT_EQ(time->text, "副本停留时间剩余29分钟59秒");
  h.Step(1000);
  EXPECT_EQ(time->text, "副本停留时间剩余59秒");
  h.Step(10000);
  // 60 - 1 - 10 = 49. A first countdown still running would have put its own, larger time here.
  EXPECT_EQ(time->text, "副本停留时间剩余49秒") << "the first countdown no longer writes";
  h.Step(60000);
  // 71 s have passed of the 60 s, and the label stays: running out does not hide it, only a call
  // with 0 or less does.
  EXPECT_TRUE(ShownAt("battle/time")) << "the server ends the stay";

  p->SetTimeInfo(0);
  EXPECT_FALSE(ShownAt("battle/time"));
  p->SetTimeInfo(-5);
  EXPECT_FALSE(ShownAt("battle/time"));
}

TEST_F(BattlePageTest, TheHeroSpiritBarFollowsThePlayerModelAndOpensTheCenser) {
  h.Role().RebornLevel = 1;
  h.Role().HeroExpBallMax = 200;
  // 100 of 200 gives one half, as text with one decimal and as fill.
  ServerData::AddHeroExp(100);
  EXPECT_EQ(At<engine::Text>("battle/danlu/bar/Text")->text, "50.0%");
  EXPECT_FLOAT_EQ(At<engine::Image>("battle/danlu/bar/val")->fillPart(), 0.5f);
  h.Role().HeroExpBallMax = 3;
  // Empties the ball first, so that the next point makes 1 of 3.
  h.Role().HeroExpBall = 0;
  ServerData::AddHeroExp(1);
  EXPECT_EQ(At<engine::Text>("battle/danlu/bar/Text")->text, "33.3%");
  // A maximum of 0 must not be divided by; the bar then reads 0.0%.
  h.Role().HeroExpBallMax = 0;
  BattlePage::instance->FlashDanLuExp();
  EXPECT_EQ(At<engine::Text>("battle/danlu/bar/Text")->text, "0.0%") << "no ball yet reads empty";

  EXPECT_FALSE(ShownAt("battle/xiangluPage"));
  ASSERT_TRUE(Click("battle/danlu"));
  EXPECT_TRUE(ShownAt("battle/xiangluPage"));
}

TEST_F(BattlePageTest, TheBigSkillIconShowsTheFittedSkill) {
  h.Role().HeroBigSkillId = 401;
  // Setting the model field alone does not redraw the icon, so the test asks for it.
  BattlePage::instance->FlashBigSkill();
  auto* icon = At<engine::Image>("battle/bigSkillBg/icon");
  EXPECT_TRUE(ShownAt("battle/bigSkillBg/icon"));
  ASSERT_TRUE(icon->sprite);
  EXPECT_NE(icon->spriteName().find("2 (1)"), std::string::npos) << icon->spriteName();
  // An id without a skill row has no picture, so the icon is hidden and the earlier one does not
  // stay.
  h.Role().HeroBigSkillId = 123456;
  BattlePage::instance->FlashBigSkill();
  EXPECT_FALSE(ShownAt("battle/bigSkillBg/icon"));
}

TEST_F(BattlePageTest, TheCoolDownFillStartsEmptyWhenTheDeviceClockIsBehind) {
  // Released 60 s "in the future": the fill never goes below 0 and is full when the release is
  // allowed again, 300 s on.
  h.Role().LastBigSkillReleaseTimeSec = Now() + 60;
  BattlePage::instance->FlashBigSkillCd();
  auto* fill = At<engine::Image>("battle/bigSkillBg/bar/val");
  ASSERT_TRUE(fill);
  EXPECT_FLOAT_EQ(fill->fillPart(), 0);
  h.Step(150000);
  // The fill is spread over the whole wait of 60 + 240 = 300 s, so 150 s is half. Counting from
  // the release time would give 90 / 240 = 0.375.
  EXPECT_NEAR(fill->fillPart(), 0.5, 0.01);
  h.Step(151000);
  EXPECT_FLOAT_EQ(fill->fillPart(), 1);
}

TEST_F(BattlePageTest, TheConsoleShowsWhatThePlayerNotices) {
  h.Frames(1);  // the notice of the page shown by the fixture goes at the end of a frame
  std::ostringstream out, log;
  // Created after that frame, so the output starts without the page's opening notice.
  engine::ConsolePresenter console(out, log);
  BattlePage* p = BattlePage::instance.get();
  p->SetTimeInfo(1800);
  p->SetBelongTips(true);
  p->SetBossBelong(5, "魔王");
  p->SetBossBelong(5, "魔王");  // every battle step names the owner: one line
  h.Role().LastBigSkillReleaseTimeSec = Now();
  p->FlashBigSkillCd();
  // The whole output is compared, so a repeated owner line would fail. The stay is announced at
  // once with its full 30 minutes, though the label waits a second, and 240 s of cool-down read as
  // 4 minutes.
  EXPECT_EQ(out.str(),
            "[battle] 副本停留时间剩余30分钟\n"
            "[battle] BOSS归属:魔王\n"
            "[battle] 元神大招冷却4分钟\n");
  // Drops the lines checked so far, so that the next comparison covers the click alone.
  out.str("");
  ASSERT_TRUE(Click("battle/PkMode/btn2"));
  EXPECT_EQ(out.str(), "[toast] 开始自动选择红名玩家作为攻击目标\n");
}

}  // namespace
