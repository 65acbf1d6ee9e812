// The chat server: assignment of a role in play, the world history and lines, the guild channel,
// and the canned lines.
#include "tests/devserver/devserver_fixture.h"

namespace devserver_test {
namespace {

using Chat::MsgId;

// Runs chat requests against an in-process server and checks what comes back as a reply, a push or
// an error. Assign creates a role on the game connection, then sends that role's UUID over a
// second connection to the chat port; the tests speak and listen on that second one. StartServer
// has to run before Assign, since the ports are read from the running server. The caller owns both
// clients, so the game connection stays open after the helper returns. A null result means some
// step failed.
class ChatServerTest : public DevServerTest {
 protected:
  // A role in play and a chat connection assigned to it.
  std::shared_ptr<LogicSer::AccountInfo> Assign(FrameClient& game, FrameClient& chat,
                                                const std::string& account, const std::string& roleName,
                                                std::shared_ptr<Chat::ResAssignToServer>* answer = nullptr) {
    auto role = NewRole(game, account, roleName);
    if (!role || !Connect(chat, server->chatPort())) return nullptr;
    Chat::ReqAssignToServer req;
    req.UserId = std::to_string(role->UUID);
    auto a = Call<Chat::ResAssignToServer>(chat, Id(MsgId::AssignToServer), req);
    if (!a.reply) return nullptr;
    if (answer) *answer = a.reply;
    return role;
  }
};

TEST_F(ChatServerTest, OnlyARoleInPlayIsAssignedAndGetsTheWorldHistory) {
  StartServer();
  FrameClient stranger;
  ASSERT_TRUE(Connect(stranger, server->chatPort()));
  Chat::ReqAssignToServer req;
  // No game connection has been opened yet, so no role is in play whatever id is sent.
  req.UserId = "10000012";
  auto refused = Call<Chat::ResAssignToServer>(stranger, Id(MsgId::AssignToServer), req);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->Level, 3);

  FrameClient game, chat;
  std::shared_ptr<Chat::ResAssignToServer> answer;
  ASSERT_TRUE(Assign(game, chat, "hero01", "勇士", &answer));
  // Nobody has spoken since the start, so these lines come from the server itself.
  EXPECT_GE(answer->HistoryChat.size(), 3u);
  for (const auto& line : answer->HistoryChat) {
    EXPECT_EQ(line->Kind, 1);
    EXPECT_FALSE(line->Msg.empty());
    EXPECT_FALSE(line->SelfName.empty());
  }
}

TEST_F(ChatServerTest, WorldLinesReachEveryoneAndBadLinesAreRefused) {
  StartServer();
  FrameClient game1, chat1, game2, chat2;
  auto role1 = Assign(game1, chat1, "hero01", "勇士");
  ASSERT_TRUE(role1);
  ASSERT_TRUE(Assign(game2, chat2, "hero02", "法师"));

  Chat::ReqChat line;
  line.Msg = "大家 好";
  line.Kind = 1;
  line.Level = 99;  // the server takes the level from the role, not from the request
  ASSERT_TRUE(chat1.SendRecord(Id(MsgId::Chat), line));
  // The sender gets its own line back too. No match is passed, so the first chat push on each
  // connection has to be this line. Taking it off chat1 also matters below: Call accepts a frame
  // with the request's id as the reply, and chat pushes share that id.
  for (FrameClient* c : {&chat1, &chat2}) {
    auto got = WaitPush<Chat::ResChat>(*c, Id(MsgId::Chat), 3s);
    ASSERT_TRUE(got);
    // The inner space is dropped on the way.
    EXPECT_EQ(got->Msg.str(), "大家好");
    EXPECT_EQ(got->SelfName.str(), "勇士");
    EXPECT_EQ(got->SelfUid.str(), std::to_string(role1->UUID));
    EXPECT_EQ(got->Level, 1);
    EXPECT_GT(got->Time, 0);
  }
  for (const auto& [msg, text] : std::vector<std::pair<std::string, std::string>>{
           {" \n ", "无法发送空消息"}, {std::string(41, 'a'), "消息过长"}}) {
    Chat::ReqChat bad;
    bad.Msg = msg;
    bad.Kind = 1;
    auto a = Call<Chat::ResChat>(chat1, Id(MsgId::Chat), bad);
    ASSERT_TRUE(a.error) << msg;
    EXPECT_EQ(a.error->Info.str(), text);
  }
  // No guild: the guild channel is closed.
  Chat::ReqChangeTroop troop;
  troop.TroopId = "任意";
  EXPECT_EQ(Call<Chat::ResChangeTroop>(chat1, Id(MsgId::ChangeTroop), troop).error->Info.str(),
            "你还没有工会");
}

TEST_F(ChatServerTest, GuildChannelAndCannedLines) {
  options.guildName = "龙腾";
  // At 300 ms a line, each 3 s wait below spans about ten of them.
  options.chatLineMs = 300;
  StartServer();
  FrameClient game, chat;
  auto role = Assign(game, chat, "hero01", "勇士");
  ASSERT_TRUE(role);
  EXPECT_EQ(role->GuildName.str(), "龙腾");

  Chat::ReqChangeTroop troop;
  troop.TroopId = "龙腾";
  ASSERT_TRUE(Call<Chat::ResChangeTroop>(chat, Id(MsgId::ChangeTroop), troop).reply);
  // Belonging to a guild opens only that guild's channel, not one under another name.
  troop.TroopId = "别家";
  EXPECT_TRUE(Call<Chat::ResChangeTroop>(chat, Id(MsgId::ChangeTroop), troop).error);

  auto world =
      WaitPush<Chat::ResChat>(chat, Id(MsgId::Chat), 3s, [](const Chat::ResChat& l) { return l.Kind == 1; });
  ASSERT_TRUE(world) << "a canned world line every so often";
  auto guild =
      WaitPush<Chat::ResChat>(chat, Id(MsgId::Chat), 3s, [](const Chat::ResChat& l) { return l.Kind == 2; });
  ASSERT_TRUE(guild) << "and a guild line for a role with a guild";
  EXPECT_EQ(guild->Way.str(), "龙腾");

  Chat::ReqChat line;
  line.Msg = "公会的兄弟们好";
  line.Kind = 2;
  ASSERT_TRUE(chat.SendRecord(Id(MsgId::Chat), line));
  // Canned guild lines carry the same message id and kind, so only the text tells this one apart.
  auto own = WaitPush<Chat::ResChat>(chat, Id(MsgId::Chat), 3s,
                                     [](const Chat::ResChat& l) { return l.Msg == "公会的兄弟们好"; });
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Kind, 2);
  EXPECT_EQ(own->Way.str(), "龙腾");
}

}  // namespace
}  // namespace devserver_test
