// The game login and the post-login loading sequence on local links: the token login of an
// existing role and of a new account, the three data requests, the pages made one frame at a
// time, the bar, both orders in which the replies and the pages can finish, entering the game
// and the offline reward.
#include <cmath>

#include "config/config_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "net/player/server_data.h"
#include "tests/game_connection/game_fixture.h"

namespace game_test {
namespace {

// A page that was built but stays hidden still counts as made, because only the object's existence
// is tested.
bool Made(Type type) { return UIManager::Page(type) != nullptr; }

// False for a page not yet made as well as for a hidden one, so the tests pair it with Made to
// tell the two apart.
bool Active(Type type) {
  engine::SceneObject* page = UIManager::Page(type);
  return page && page->shownInTree();
}

// Each comparison adds 0 or 1. Given RequestIds(h) it tells how often a request went out, so a
// second EnterGame shows as 2.
int Count(const std::vector<int32_t>& ids, MsgId id) {
  int n = 0;
  for (int32_t i : ids) n += i == Id(id);
  return n;
}

// Adds nothing to LocalGameTest. Each test gets a fresh harness h and LogicService from there, and
// drives them with Choose, LogIn and ReplyLoading.
class EntryTest : public LocalGameTest {};

TEST_F(EntryTest, ExistingRoleLoadsThePagesOneFrameAtATimeAndEntersWhenTheLastStepEnds) {
  Choose("token-abc");
  auto login = h.Sent<LogicSer::ReqLogin>(MsgId::Login);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->Token, "token-abc");
  EXPECT_FALSE(h.LastRequest().needWait);
  EXPECT_TRUE(LoadingShown());
  EXPECT_EQ(logic->entry(), Entry::LoggingIn);

  // Drops the login request from the record, so that the exact list compared below holds the
  // loading requests alone.
  h.ClearRequests();
  h.Reply(MsgId::Login, LoginReply(ServerRole()));
  h.Step(20);
  ASSERT_TRUE(ServerData::roleInfo);
  EXPECT_EQ(ServerData::roleInfo->Name, "测试侠");
  EXPECT_EQ(ServerData::goldCnt(), 500) << "the role record was taken over";
  EXPECT_EQ(RequestIds(h), (std::vector<int32_t>{Id(MsgId::GetStorageData), Id(MsgId::EquipCollectionInfo),
                                                  Id(MsgId::MailList)}));
  for (const auto& r : h.Requests()) EXPECT_FALSE(r.needWait) << r.msgId;
  // The tables and the item window come in the frame of the start, before any page.
  EXPECT_TRUE(PlanTable::ConfigManager::Built());
  EXPECT_TRUE(h.ui().transform()->Find("itemShow"));
  EXPECT_FALSE(Made(Type::BattlePage));

  // All three replies arrive before the pages are done.
  ReplyLoading();
  // The flag says whether the page is visible once made: the battle page shows, the others are
  // built hidden.
  const std::vector<std::pair<Type, bool>> frames = {
      {Type::BattlePage, true}, {Type::MapPage, false}, {Type::RolePage, false}, {Type::GamePlay, false}};
  // Checking for absence before the frame and presence after it pins the pace: a frame that made
  // two pages would fail on the next turn.
  for (const auto& [type, shown] : frames) {
    EXPECT_FALSE(Made(type)) << UIManager::NameOf(type);
    h.Frames(1);
    EXPECT_TRUE(Made(type)) << UIManager::NameOf(type);
    EXPECT_EQ(Active(type), shown) << UIManager::NameOf(type);
    EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 0) << "no entry before the last page step";
    EXPECT_TRUE(LoadingShown());
  }
  EXPECT_FALSE(Made(Type::RankPage));
  EXPECT_FALSE(Made(Type::ChatPage));
  // The fifth frame brings page steps five and six. With the three replies already in, 6 + 3 = 9
  // steps are done, and the entry request follows in this same frame.
  h.Frames(1);
  // The ranking and chat pages together in the last step, which completes the run.
  EXPECT_TRUE(Made(Type::RankPage));
  EXPECT_TRUE(Made(Type::ChatPage));
  EXPECT_FALSE(Active(Type::RankPage));
  EXPECT_FALSE(Active(Type::ChatPage));
  EXPECT_EQ(UIManager::Page(Type::ChatPage)->transform()->parent(), h.ui().transform());
  EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 1);
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(logic->entry(), Entry::Entering);
  // The bar is read only after 300 ms of stepping, here and in the next test, not in the frame
  // that completed the run.
  h.Step(300);
  EXPECT_FLOAT_EQ(Bar(), 1.0f) << "the bar fills: 9 of 9";

  // What the replies brought.
  ASSERT_EQ(ServerData::GetStorage().size(), 1u);
  EXPECT_EQ(ServerData::GetStorage()[0]->ItemId, kWeapon);
  EXPECT_TRUE(ServerData::ResEquipCollectionInfo);
  ASSERT_EQ(ServerData::mailBox.size(), 2u);
  EXPECT_EQ(ServerData::mailBox[1]->MailId, "m2");

  // Entered: the offline reward is asked for and shown; closing its window applies it.
  h.Reply(MsgId::EnterGame, LogicSer::ResEnterGame{});
  h.Step(20);
  EXPECT_EQ(logic->entry(), Entry::InGame);
  ASSERT_TRUE(h.Sent<LogicSer::ReqOfflineReward>(MsgId::OfflineReward));
  LogicSer::ResOfflineReward reward;
  reward.List.push_back(MakeItem(kPotion, 5));
  // Seconds: 7500 = 2 × 3600 + 5 × 60, hence the 2 hours 5 minutes in the window's text.
  reward.Long = 7500;
  h.Reply(MsgId::OfflineReward, reward);
  h.Step(20);
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().kind, TipsNode::Kind::ItemList);
  EXPECT_EQ(h.WindowsSeen().back().text, "挂机时长2小时5分钟");
  // ServerRole starts with 3 potions. The 5 of the reward join them only on confirming, which
  // gives the 8 below.
  EXPECT_EQ(BagCount(kPotion), 3) << "applied when the window closes";
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_EQ(BagCount(kPotion), 8);
  EXPECT_EQ(h.OpenWindowCount(), 0);
}

TEST_F(EntryTest, TheMailReplyComingLastCompletesTheRunInItsHandlerAfterEveryPage) {
  LogIn();
  // Five frames finish all six page steps, since the last frame makes two pages. No reply has come
  // yet, so the run stays open.
  h.Frames(5);
  ASSERT_TRUE(Made(Type::ChatPage));
  h.Step(300);
  EXPECT_NEAR(Bar(), 6.0f / 9, 1e-5) << "the six page steps";

  // An empty warehouse is a valid answer and still counts as one step, moving the bar from 6/9 to
  // 7/9.
  LogicSer::ResGetStorageData storage;
  h.Reply(MsgId::GetStorageData, storage);
  h.Step(300);
  EXPECT_NEAR(Bar(), 7.0f / 9, 1e-5);
  h.Reply(MsgId::EquipCollectionInfo, LogicSer::ResEquipCollectionInfo{});
  h.Step(300);
  EXPECT_NEAR(Bar(), 8.0f / 9, 1e-5);
  // Eight of nine steps are done; the entry must still wait for the mail list.
  EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 0);
  EXPECT_TRUE(LoadingShown());

  LogicSer::ResMailList mails;
  // MakeMail leaves the mail unread and its reward untaken, which the red dot checked at the end
  // depends on.
  mails.MailList = {MakeMail("m9")};
  h.Reply(MsgId::MailList, mails);
  // No page is left to make, so handling this reply has to send the entry request and hide the
  // loading page itself.
  h.Step(20);
  EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 1);
  EXPECT_FALSE(LoadingShown());
  h.Step(300);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  // The mail to read puts the red dot on the hub's toggle.
  engine::Toggle* mission = h.ui().BottomToggle(Type::GamePlay);
  ASSERT_TRUE(mission);
  EXPECT_TRUE(mission->transform()->Find(Extend::redDotName));
}

TEST_F(EntryTest, AReplyThatComesTwiceIsHandledOnce) {
  LogIn();
  LogicSer::ResGetStorageData storage;
  storage.List.push_back(MakeItem(kWeapon, 1, 5));
  h.Reply(MsgId::GetStorageData, storage);
  // Both copies are queued before the step. The first uses up the one pending request, so the
  // second finds nobody waiting and is only logged.
  h.Reply(MsgId::GetStorageData, storage);
  h.Step(20);
  EXPECT_EQ(ServerData::GetStorage().size(), 1u);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "a reply of 2016 that no request waits for is dropped"));
  h.Reply(MsgId::EquipCollectionInfo, LogicSer::ResEquipCollectionInfo{});
  // Six page steps, the warehouse and the equipment collection make 8 of 9. Had the duplicate
  // counted, the total would be 9 and EnterGame would have gone out.
  h.Frames(5);
  EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 0) << "the duplicate counted for nothing: the mail is still owed";
}

TEST_F(EntryTest, ANewAccountGetsTheRoleCreationPageAndNothingLoadsUntilTheRoleIsMade) {
  Choose();
  h.ClearRequests();
  // With a null role LoginReply sets IsNewHuman, and that flag separates this case from a refused
  // login, which has neither role nor flag.
  h.Reply(MsgId::Login, LoginReply(nullptr));
  h.Step(100);
  engine::Transform* create = h.ui().transform()->Find("createRole");
  ASSERT_TRUE(create);
  EXPECT_TRUE(create->sceneObject()->shownInTree());
  EXPECT_TRUE(RequestIds(h).empty()) << "no request of the sequence";
  EXPECT_FALSE(Made(Type::BattlePage));

  // What the role-creation page does with its name.
  logic->CreateRole([](LogicSer::ReqCreateNewRole& r) { r.Name = "新侠客"; },
                    [this](std::shared_ptr<LogicSer::ResCreateNewRole> res) {
                      ServerData::SetRoleData(res->Info, true);
                      h.ui().StartLoadingPage();
                    });
  auto sent = h.Sent<LogicSer::ReqCreateNewRole>(MsgId::CreateNewRole);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Name, "新侠客");
  EXPECT_FALSE(h.LastRequest().needWait);
  LogicSer::ResCreateNewRole made;
  made.Succeed = true;
  // Differs from ServerRole's default 900001, so the uid checked below can only come from the
  // creation reply.
  made.Info = ServerRole(900002);
  h.Reply(MsgId::CreateNewRole, made);
  h.Step(20);
  EXPECT_EQ(ServerData::GetRoleUid(), 900002);
  // The record was cleared before the login reply, so this list also proves that the creation
  // request came first and the loading requests followed it.
  EXPECT_EQ(RequestIds(h), (std::vector<int32_t>{Id(MsgId::CreateNewRole), Id(MsgId::GetStorageData),
                                                  Id(MsgId::EquipCollectionInfo), Id(MsgId::MailList)}));
}

TEST_F(EntryTest, ALaterRunMakesNoPagesAndWaitsForTheThreeRepliesAlone) {
  LogIn();
  ReplyLoading();
  h.Frames(6);
  ASSERT_EQ(Count(RequestIds(h), MsgId::EnterGame), 1);
  // The object and the child count are kept to compare after the second run: a rebuilt page would
  // change the pointer, an added one the count.
  const engine::SceneObject* battle = UIManager::Page(Type::BattlePage);
  const int pages = h.ui().uiGroup->childTotal();

  h.ui().StartLoadingPage();
  EXPECT_TRUE(LoadingShown());
  // Counts the steps still owed. With the pages already there only the three replies remain, not
  // nine steps as in a first run.
  EXPECT_EQ(h.ui().loadingCnt, 3);
  ReplyLoading();
  h.Step(20);
  EXPECT_EQ(Count(RequestIds(h), MsgId::EnterGame), 2);
  // Gives a page step six frames in which to show up, more than the five a first run needs.
  h.Frames(6);
  EXPECT_EQ(UIManager::Page(Type::BattlePage), battle);
  EXPECT_EQ(h.ui().uiGroup->childTotal(), pages);
  EXPECT_EQ(h.ui().loadingCnt, 0) << "the run closed";
}

TEST_F(EntryTest, AnOfflineRewardOfNothingShowsTheTimeAloneAndAppliesNothing) {
  LogIn();
  ReplyLoading();
  h.Frames(6);
  h.Reply(MsgId::EnterGame, LogicSer::ResEnterGame{});
  h.Step(20);
  // The empty list and the untouched duration give the zero-second text and leave nothing to add
  // to the bag.
  LogicSer::ResOfflineReward reward;
  h.Reply(MsgId::OfflineReward, reward);
  h.Step(20);
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().text, "挂机时长0秒");
  // Measured while the window is still open, because a reward is applied on closing; a later
  // reading would miss a wrong change.
  const size_t bag = ServerData::roleInfo->Package->Items.size();
  EXPECT_TRUE(h.PressMask()) << "one button, and the mask closes it";
  EXPECT_EQ(ServerData::roleInfo->Package->Items.size(), bag);
}

TEST_F(EntryTest, ALoginReplyWithoutRoleOrNewAccountGoesBackToTheLoginPage) {
  Choose();
  // Neither a role nor the new-account flag is set, unlike LoginReply(nullptr), so there is
  // nothing to load and no role to create.
  LogicSer::ResLogin res;
  h.Reply(MsgId::Login, res);
  h.Step(20);
  EXPECT_EQ(h.Alerts(), (std::vector<std::string>{UIManager::kLoginRefused}));
  EXPECT_FALSE(LoadingShown());
  EXPECT_TRUE(h.Link().closed()) << "the next server choice opens it again";
  EXPECT_FALSE(h.Sent<LogicSer::ReqGetStorageData>(MsgId::GetStorageData));
}

}  // namespace
}  // namespace game_test
