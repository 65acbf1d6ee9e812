// The game server: token login, role creation, the loading replies, entering the game, the
// offline reward, the mailbox, the battle pushes on the start map and the requests that steer
// the battle; unknown requests get the error push.
#include <set>

#include "config/config_manager.h"
#include "config/rows/monster.h"
#include "tables/items/item.h"
#include "tests/devserver/devserver_fixture.h"

namespace devserver_test {
namespace {

using LogicSer::MsgId;

// Each test gets a running server from SetUp and connects its own FrameClient objects. Enter
// carries a client through role creation and EnterGame up to the first battle push, for the tests
// that start on the field.
class GameServerTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    // The server is already up when a test body begins, so a test that wants other options has to
    // stop it, change them and start it again.
    StartServer();
  }
  // A new role that has entered the game: its record; the first battle step in *first.
  std::shared_ptr<LogicSer::AccountInfo> Enter(FrameClient& game,
                                               std::shared_ptr<LogicSer::BattleDataBean>* first = nullptr) {
    auto role = NewRole(game, "hero01", "勇士");
    if (!role) return nullptr;
    if (!Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply)
      return nullptr;
    auto push = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 3s);
    // Without a push within three seconds *first stays as it was while the role is still returned,
    // so callers that need the first step check both.
    if (first && push) *first = push->Msg;
    return role;
  }
};

// Sends one step: the reply or the refusal push that answers it.
std::optional<Frame> Move(FrameClient& game, int32_t dx, int32_t dy) {
  LogicSer::ReqMoveStick step;
  step.X = dx;
  step.Y = dy;
  // Sent without Call, because a refused step is answered by a push with a different message id.
  // The filter below accepts either id, so battle pushes arriving in between do not end the wait.
  game.SendRecord(Id(MsgId::MoveStick), step);
  return game.TakeIf(
      [](const Frame& f) {
        return f.msgId == Id(MsgId::MoveStick) || f.msgId == Id(MsgId::BattleMovingErrorNotify);
      },
      3s);
}

int64_t BagCount(const LogicSer::AccountInfo& role, int32_t itemId) {
  int64_t n = 0;
  // An item may be spread over several bag entries, so the counts are added up: entries of 30 and
  // 20 of the same item give 50.
  for (const auto& i : role.Package->Items) n += i->ItemId == itemId ? i->Count : 0;
  return n;
}

TEST_F(GameServerTest, TokenLoginAcceptsOnlyATokenItIssuedAndOnlyOnce) {
  FrameClient game;
  // The token has a plausible form but was never handed out by the login, so it must be refused.
  auto forged = GameLogin(game, "0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(forged.error);
  EXPECT_EQ(forged.error->RpcCode, Id(MsgId::Login));
  // Level 3 is also what a connection gets when a second login replaces it, whereas an unhandled
  // request is reported with level 1.
  EXPECT_EQ(forged.error->Level, 3);

  // Nothing but the login works before it.
  auto early = Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{});
  // This runs on the connection whose login was just refused: it still gets an answer, but no
  // access to the game.
  ASSERT_TRUE(early.error);
  EXPECT_EQ(early.error->Level, 3);

  const std::string token = TokenFor("hero01", "secret-pw-1");
  ASSERT_FALSE(token.empty());
  FrameClient first;
  auto ok = GameLogin(first, token);
  ASSERT_TRUE(ok.reply);
  // An account without a role is reported as new and comes without Info. The last test shows the
  // opposite for an account that has one.
  EXPECT_TRUE(ok.reply->IsNewHuman);
  EXPECT_FALSE(ok.reply->Info);
  FrameClient second;
  // The second attempt uses a fresh connection, so the refusal can only come from the token being
  // spent.
  EXPECT_TRUE(GameLogin(second, token).error) << "a token serves one login";
}

TEST_F(GameServerTest, RoleCreationGivesASensibleRoleAndRefusesBadNames) {
  FrameClient game;
  ASSERT_TRUE(GameLogin(game, TokenFor("hero01", "secret-pw-1")).reply);
  // Each pair holds a name and the refusal it must get. The empty name has a text of its own,
  // while the forbidden sign and the overlong name share one.
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"", "名字不能为空"}, {"a@b", "名字不合法"}, {"十二个字的名字太长了吧", "名字不合法"}}) {
    LogicSer::ReqCreateNewRole req;
    req.Name = name;
    auto a = Call<LogicSer::ResCreateNewRole>(game, Id(MsgId::CreateNewRole), req);
    ASSERT_TRUE(a.error) << name;
    EXPECT_EQ(a.error->Info.str(), text);
  }
  // Creation succeeds on the same connection after three refusals, so a refused name must leave no
  // role behind; otherwise the answer would be that a role already exists.
  LogicSer::ReqCreateNewRole req;
  req.Name = "勇士";
  auto created = Call<LogicSer::ResCreateNewRole>(game, Id(MsgId::CreateNewRole), req);
  ASSERT_TRUE(created.reply);
  // This is a reference into the reply, so created has to live as long as role is used.
  const auto& role = *created.reply->Info;
  EXPECT_EQ(role.Name.str(), "勇士");
  EXPECT_EQ(role.Level, 1);
  EXPECT_EQ(role.MapId, 1);
  EXPECT_NE(role.UUID, 0);
  EXPECT_GT(BagCount(role, 1), 0) << "gold as a bag entry of item 1";
  EXPECT_GT(BagCount(role, 2), 0) << "ingots as a bag entry of item 2";
  EXPECT_GE(role.Package->Items.size(), 4u);
  // A set drops duplicates, so its size equals the number of bag entries only if no uid occurs
  // twice.
  std::set<int64_t> uids;
  for (const auto& i : role.Package->Items) {
    EXPECT_NE(extendOfConfig::GetConfigById<PlanTable::Item>(i->ItemId), nullptr) << i->ItemId;
    uids.insert(i->ItemUUID);
  }
  EXPECT_EQ(uids.size(), role.Package->Items.size()) << "every bag entry has its own uid";
  EXPECT_FALSE(role.SkillList.empty());
  EXPECT_FALSE(role.HeroList.empty());
  ASSERT_TRUE(role.RoleAttribute);
  EXPECT_GT(role.RoleAttribute->Hpmax, 0);
  // The repeated request breaks two rules, as the account has a role and the name is now taken.
  // The expected text fixes that the existing role is reported first.
  EXPECT_EQ(Call<LogicSer::ResCreateNewRole>(game, Id(MsgId::CreateNewRole), req).error->Info.str(),
            "角色已存在");

  // The name is taken on that server for every other account.
  FrameClient other;
  ASSERT_TRUE(GameLogin(other, TokenFor("hero02", "secret-pw-1")).reply);
  // The second account has no role yet, so the same request gets past that check and fails on the
  // name.
  EXPECT_EQ(Call<LogicSer::ResCreateNewRole>(other, Id(MsgId::CreateNewRole), req).error->Info.str(),
            "名字已被使用");
}

TEST_F(GameServerTest, LoadingRepliesEnterGameAndOfflineReward) {
  FrameClient game;
  ASSERT_TRUE(NewRole(game, "hero01", "勇士"));
  // The loading requests go out before EnterGame, so the server has to answer them for a role that
  // exists but is not on the field yet.
  auto storage =
      Call<LogicSer::ResGetStorageData>(game, Id(MsgId::GetStorageData), LogicSer::ReqGetStorageData{});
  ASSERT_TRUE(storage.reply);
  EXPECT_TRUE(storage.reply->List.empty());
  auto collection = Call<LogicSer::ResEquipCollectionInfo>(game, Id(MsgId::EquipCollectionInfo),
                                                           LogicSer::ReqEquipCollectionInfo{});
  ASSERT_TRUE(collection.reply);
  auto mails = Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{});
  ASSERT_TRUE(mails.reply);
  ASSERT_EQ(mails.reply->MailList.size(), 1u) << "one mail at the first login";
  const auto& mail = *mails.reply->MailList[0];
  EXPECT_FALSE(mail.Title.empty());
  EXPECT_FALSE(mail.ItemList.empty());
  EXPECT_FALSE(mail.Read);
  // The mail must not have run out at the moment it is sent.
  EXPECT_GT(mail.EndTime, mail.SendTime);

  ASSERT_TRUE(Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply);
  auto reward =
      Call<LogicSer::ResOfflineReward>(game, Id(MsgId::OfflineReward), LogicSer::ReqOfflineReward{});
  ASSERT_TRUE(reward.reply);
  EXPECT_EQ(reward.reply->Long, 0) << "a new role was never offline";
  EXPECT_TRUE(reward.reply->List.empty());
}

TEST_F(GameServerTest, MailReadTakeAndDelete) {
  FrameClient game;
  ASSERT_TRUE(NewRole(game, "hero01", "勇士"));
  auto mails = Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{});
  // The id is copied out as a string and serves as the key in the read, take and delete requests
  // below.
  const std::string mailId = mails.reply->MailList.at(0)->MailId.str();

  LogicSer::ReqReadMail read;
  read.MailUidList.Set(mailId, false);
  // The unknown id must not spoil the whole request: two ids go in, and only the one that exists
  // comes back.
  read.MailUidList.Set("no-such-mail", false);
  auto r = Call<LogicSer::ResReadMail>(game, Id(MsgId::ReadMail), read);
  ASSERT_TRUE(r.reply);
  ASSERT_EQ(r.reply->MailUidList.size(), 1u);

  LogicSer::ReqTakeRewardMail take;
  take.MailUidList.Set(mailId, false);
  // The reply names just the mails whose rewards were taken; the items themselves follow in a
  // separate push.
  auto t = Call<LogicSer::ResTakeRewardMail>(game, Id(MsgId::TakeRewardMail), take);
  ASSERT_TRUE(t.reply);
  ASSERT_EQ(t.reply->MailUidList.size(), 1u);
  auto items = WaitPush<LogicSer::ItemChangeNotify>(game, Id(MsgId::ItemChangeNotify), 3s);
  ASSERT_TRUE(items) << "the attachments come as an item change";
  EXPECT_TRUE(items->Show);
  // Each attachment has its own entry in the change list, so the sizes must agree.
  EXPECT_EQ(items->List.size(), mails.reply->MailList[0]->ItemList.size());
  // Taken once only.
  EXPECT_TRUE(
      Call<LogicSer::ResTakeRewardMail>(game, Id(MsgId::TakeRewardMail), take).reply->MailUidList.empty());

  LogicSer::ReqDeleteMail del;
  del.MailUidList.Set(mailId, false);
  // Deletion comes last, after the reward was taken. The list is then fetched again, because the
  // reply alone would not show that the mail is really gone.
  EXPECT_EQ(Call<LogicSer::ResDeleteMail>(game, Id(MsgId::DeleteMail), del).reply->MailUidList.size(), 1u);
  EXPECT_TRUE(Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{})
                  .reply->MailList.empty());
}

TEST_F(GameServerTest, BattleOnTheStartMapSpawnsFightsAndKills) {
  FrameClient game;
  std::shared_ptr<LogicSer::BattleDataBean> first;
  auto role = Enter(game, &first);
  ASSERT_TRUE(role);
  ASSERT_TRUE(first);
  // The first step shows the own role and monsters of the start map.
  bool own = false;
  int monsters = 0;
  // On this map everyone except the own role has to be a monster with a row in the monster table,
  // and the own role starts with full hit points.
  for (const auto& s : first->RoleList) {
    ASSERT_TRUE(s->Location && s->BattleKind);
    if (s->Uid == role->UUID) {
      own = true;
      EXPECT_EQ(s->BattleKind->RoleKind, LogicSer::RoleKind::RoleTypePerson);
      EXPECT_EQ(s->Hp, s->MaxHp);
    } else {
      ++monsters;
      EXPECT_EQ(s->BattleKind->RoleKind, LogicSer::RoleKind::RoleTypeMonster);
      EXPECT_NE(extendOfConfig::GetConfigById<PlanTable::Monster>(s->BattleKind->MonId), nullptr);
    }
  }
  EXPECT_TRUE(own);
  EXPECT_GT(monsters, 0);

  std::set<int32_t> skills;
  // The skills from the creation reply are the reference for the attacks seen below: a blow with
  // any other skill id fails.
  for (const auto& s : role->SkillList) skills.insert(s->SkillId);
  bool attacked = false;
  std::shared_ptr<LogicSer::BattleRoleDead> kill;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The loop ends once both an attack and a kill were seen, or after 20 seconds. The steady clock
  // keeps that limit independent of changes to the system time.
  while ((!attacked || !kill) && std::chrono::steady_clock::now() < deadline) {
    auto step = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 2s);
    // A wait of two seconds without a step is no failure by itself; the deadline decides.
    if (!step || !step->Msg) continue;
    for (const auto& use : step->Msg->ListOfDmg) {
      // Blows by monsters are skipped, so kill can only come from the role's own hits and must
      // therefore belong to the role.
      if (use->Attacker != role->UUID) continue;
      attacked = true;
      EXPECT_TRUE(skills.count(use->UseSkill)) << "a skill of the role: " << use->UseSkill;
      for (const auto& hit : use->TargetDmg) {
        for (const auto& dead : hit->DeadRole) kill = dead;
      }
    }
  }
  ASSERT_TRUE(attacked) << "the own role attacks within a few seconds";
  ASSERT_TRUE(kill) << "and kills";
  EXPECT_TRUE(kill->RemoveDead);
  EXPECT_EQ(kill->Belong, role->UUID);
  // The role fights alone, so it is the only one to share the experience.
  EXPECT_EQ(kill->ShareUids, std::vector<int64_t>{role->UUID});
  EXPECT_GT(kill->ExpShare, 0);
  ASSERT_FALSE(kill->ItemList.empty());
  EXPECT_EQ(kill->ItemList[0]->ItemId, 1) << "gold first";
  EXPECT_GT(kill->ItemList[0]->Count, 0);
}

TEST_F(GameServerTest, MovesAndTargetsAreAnsweredAsTheProtocolSays) {
  FrameClient game;
  std::shared_ptr<LogicSer::BattleDataBean> first;
  auto role = Enter(game, &first);
  ASSERT_TRUE(role && first);
  // Stop fighting so that the role stays where the moves put it.
  LogicSer::ReqPlayerStopBattleLogic stop;
  stop.Stop = true;
  ASSERT_TRUE(Call<LogicSer::ResPlayerStopBattleLogic>(game, Id(MsgId::PlayerStopBattleLogic), stop).reply);

  // Whichever neighbour is free: one of the eight steps is granted.
  std::shared_ptr<LogicSer::ResMoveStick> moved;
  // The neighbours are tried in turn from (-1, -1). A blocked cell brings the error push and
  // leaves moved empty, so the next one, (-1, 0), is tried. The first granted step fills moved and
  // ends both loops.
  for (int dx = -1; dx <= 1 && !moved; ++dx) {
    for (int dy = -1; dy <= 1 && !moved; ++dy) {
      if (dx == 0 && dy == 0) continue;
      auto f = Move(game, dx, dy);
      ASSERT_TRUE(f);
      // Only the real reply is decoded; the error push has the other id and carries no new
      // position.
      if (f->msgId == Id(MsgId::MoveStick)) Serializer::Proto::TryUnmarshal(f->body, moved);
    }
  }
  ASSERT_TRUE(moved);
  ASSERT_TRUE(moved->NewPosition);
  EXPECT_GT(moved->Speed, 0);

  // A step of two cells is refused with the push, not a reply.
  auto refused = Move(game, 2, 0);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->msgId, Id(MsgId::BattleMovingErrorNotify));

  // A forced target: a monster of the first step is accepted, a made-up uid refused.
  int64_t monster = 0;
  // The last entry that is not the own role is taken. Stopping the role at the start also keeps it
  // from going on to kill the monsters of that first step.
  for (const auto& s : first->RoleList) {
    if (s->Uid != role->UUID) monster = s->Uid;
  }
  LogicSer::ReqSelectTarget target;
  target.TargetUid = monster;
  EXPECT_TRUE(Call<LogicSer::ResSelectTarget>(game, Id(MsgId::SelectTarget), target).reply);
  target.TargetUid = 42;
  EXPECT_EQ(Call<LogicSer::ResSelectTarget>(game, Id(MsgId::SelectTarget), target).error->Info.str(),
            "目标不存在");

  // Entering the start map again is answered and shows the field anew; a map whose entry
  // rules the new role does not meet is refused.
  LogicSer::ReqGameInstanceEnterMap enter;
  enter.CnfMapId = 1;
  EXPECT_TRUE(Call<LogicSer::ResGameInstanceEnterMap>(game, Id(MsgId::GameInstanceEnterMap), enter).reply);
  enter.CnfMapId = 2;
  // Only the presence of an error is checked, not its text, since any unmet entry rule is a valid
  // reason.
  EXPECT_TRUE(Call<LogicSer::ResGameInstanceEnterMap>(game, Id(MsgId::GameInstanceEnterMap), enter).error);
}

// On a map that is not safe another player stands on the field and may be made the forced
// target; a stopped role stays stopped on the map it enters next (it neither walks nor hits).
TEST_F(GameServerTest, AMapThatIsNotSafeHoldsAnotherPlayerAndAStopGoesAlong) {
  // The level for new roles has to be set while the server is down, so that the restarted one
  // creates the role at level 20, above the 18 that the map asks for.
  StopServer();
  options.newRole.level = 20;
  StartServer();
  FrameClient game;
  auto role = Enter(game);
  ASSERT_TRUE(role);
  LogicSer::ReqPlayerStopBattleLogic stop;
  stop.Stop = true;
  // The stop is given on the start map, before the change, because the test is about whether it
  // still holds on the next map.
  ASSERT_TRUE(Call<LogicSer::ResPlayerStopBattleLogic>(game, Id(MsgId::PlayerStopBattleLogic), stop).reply);
  LogicSer::ReqGameInstanceEnterMap enter;
  enter.CnfMapId = 18;  // "骷髅古井", a map of danger from level 18
  ASSERT_TRUE(Call<LogicSer::ResGameInstanceEnterMap>(game, Id(MsgId::GameInstanceEnterMap), enter).reply);
  // The filter waits for a step that shows somebody besides the own role; later steps may list
  // fewer roles.
  auto shown = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 3s, [](const auto& p) {
    return p.Msg && p.Msg->RoleList.size() > 1;
  });
  ASSERT_TRUE(shown);
  // A person with another uid is the other player; monsters differ by their RoleKind.
  std::shared_ptr<LogicSer::SpawnRole> other;
  for (const auto& s : shown->Msg->RoleList)
    if (s->Uid != role->UUID && s->BattleKind->RoleKind == LogicSer::RoleKind::RoleTypePerson) other = s;
  ASSERT_TRUE(other);
  EXPECT_EQ(other->BattleKind->RoleName.str(), "小小刺客");
  LogicSer::ReqSelectTarget target;
  target.TargetUid = other->Uid;
  EXPECT_TRUE(Call<LogicSer::ResSelectTarget>(game, Id(MsgId::SelectTarget), target).reply);

  // Ten steps of 100 ms: nobody walks, nobody hits.
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < until) {
    // With a step every 100 ms, a wait of 200 ms normally finds one; an empty wait is skipped.
    auto step = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 200ms);
    if (!step || !step->Msg) continue;
    // Both lists must be empty for the whole field, so the monsters and the other player have to
    // hold still too, not just the stopped role.
    EXPECT_TRUE(step->Msg->RoleMoving.empty());
    EXPECT_TRUE(step->Msg->ListOfDmg.empty());
  }
  // The start map, safe, has no one else.
  enter.CnfMapId = 1;
  ASSERT_TRUE(Call<LogicSer::ResGameInstanceEnterMap>(game, Id(MsgId::GameInstanceEnterMap), enter).reply);
  shown = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 3s, [](const auto& p) {
    return p.Msg && p.Msg->RoleList.size() > 1;
  });
  ASSERT_TRUE(shown);
  // Every entry with a foreign uid must be a monster here, so the player met on map 18 may not
  // appear.
  for (const auto& s : shown->Msg->RoleList) {
    if (s->Uid != role->UUID) {
      EXPECT_EQ(s->BattleKind->RoleKind, LogicSer::RoleKind::RoleTypeMonster);
    }
  }
}

TEST_F(GameServerTest, UnknownAndUnhandledRequestsGetTheErrorPush) {
  FrameClient game;
  ASSERT_TRUE(Enter(game));
  ASSERT_TRUE(game.SendHeartBeat());
  // Two ids that MsgId names and one plain number get the same answer. All carry the body of an
  // EnterGame request, so the refusal has to depend on the id alone.
  for (int32_t id : {Id(MsgId::GuildLevelUp), Id(MsgId::ChargeToken), 4242}) {
    auto a = Call<LogicSer::ResEnterGame>(game, id, LogicSer::ReqEnterGame{});
    ASSERT_TRUE(a.error) << id;
    EXPECT_EQ(a.error->RpcCode, id);
    // Level 1 does not end the session: the next id of the loop is sent on the same connection.
    EXPECT_EQ(a.error->Level, 1);
    EXPECT_EQ(a.error->Info.str(), "功能暂未开放");
  }
  // A body that does not decode as the request of its id.
  // Field 0 (an int64) marked present, but its bytes are missing.
  const std::vector<uint8_t> garbage{0x03, 0x01};
  // The raw bytes go through Send, since SendRecord would encode a proper record.
  game.Send(Id(MsgId::SelectTarget), garbage);
  auto bad = game.TakeIf(
      [](const Frame& f) {
        auto e = AsError(f);
        // AsError yields nothing for frames that are not errors, so battle pushes are passed over,
        // and the RpcCode ties the error to this request.
        return e && e->RpcCode == Id(MsgId::SelectTarget);
      },
      3s);
  ASSERT_TRUE(bad);
  EXPECT_EQ(AsError(*bad)->Info.str(), "请求无法解析");
}

TEST_F(GameServerTest, ASecondLoginOfTheSameRoleSendsTheFirstOff) {
  FrameClient first;
  ASSERT_TRUE(NewRole(first, "hero01", "勇士"));
  FrameClient second;
  // The same account logs in again while the first connection is still open. The server must
  // accept the newcomer and give up the older connection.
  auto again = GameLogin(second, TokenFor("hero01", "secret-pw-1", "2", false));
  ASSERT_TRUE(again.reply);
  EXPECT_FALSE(again.reply->IsNewHuman);
  ASSERT_TRUE(again.reply->Info);
  EXPECT_EQ(again.reply->Info->Name.str(), "勇士");
  auto off = first.TakeIf(
      [](const Frame& f) {
        auto e = AsError(f);
        return e && e->Level == 3;
      },
      3s);
  EXPECT_TRUE(off);
  // The error push is expected before the close, so the client that is sent off can still learn
  // the reason.
  EXPECT_TRUE(first.WaitForClose());
}

}  // namespace
}  // namespace devserver_test
