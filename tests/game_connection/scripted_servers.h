// A login server and a game server on loopback, scripted on the scripted peer, that answer
// everything the entry into the game asks: the login server logs any account in and hands out
// a fresh token per server choice ("fresh-1", "fresh-2", ...); the game server takes any token
// and answers the token login with a role, the three data requests, EnterGame and the offline
// reward. A plan decides, per request, whether the game server answers it, answers and then
// drops the connection, or drops it instead of answering. Rules run on the peers' threads; the
// plan is read there and must be set before the client starts.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/core/settings.h"
#include "services/login_service.h"
#include "protocol/login/login_ser.h"
#include "tests/game_connection/game_fixture.h"
#include "tests/support/peer/record_peer.h"
#include "tests/support/peer/scripted_peer.h"

namespace game_test {

class ScriptedServers {
 public:
  enum class Act { Answer, AnswerThenDrop, DropInstead };
  // What the game server does with a request of the id on the connection (1 for the first).
  using Plan = std::function<Act(int32_t msgId, int connection)>;

  explicit ScriptedServers(bool keepRecords = true)
      : loginRaw(Options(keepRecords)), login(loginRaw, Protocol::Connection::Login),
        gameRaw(Options(keepRecords)), game(gameRaw, Protocol::Connection::Game) {
    loginRaw.On(Id(LoginSer::MsgId::Bulletin), [](peer::ScriptedPeer& p, const peer::Request& r) {
      LoginSer::ResBulletin res;
      res.Line = "公告";
      p.SendFrameTo(r.connection, r.msgId, Serializer::Proto::Marshal(res));
    });
    loginRaw.On(Id(LoginSer::MsgId::LoginToSer), [](peer::ScriptedPeer& p, const peer::Request& r) {
      p.SendFrameTo(r.connection, r.msgId, Serializer::Proto::Marshal(LoginSer::ResLoginToSer{}));
    });
    loginRaw.On(Id(LoginSer::MsgId::ChooseGameSer), [this](peer::ScriptedPeer& p, const peer::Request& r) {
      LoginSer::ResChooseGameSer res;
      res.Addr = peer::ScriptedPeer::address();
      res.Port = gameRaw.port();
      res.Token = "fresh-" + std::to_string(++tokens);
      p.SendFrameTo(r.connection, r.msgId, Serializer::Proto::Marshal(res));
    });

    Answer(MsgId::Login, [](int) { return Serializer::Proto::Marshal(LoginReply(ServerRole())); });
    Answer(MsgId::GetStorageData, [](int) {
      LogicSer::ResGetStorageData res;
      res.List.push_back(MakeItem(kWeapon, 1, 77));
      return Serializer::Proto::Marshal(res);
    });
    Answer(MsgId::EquipCollectionInfo,
           [](int) { return Serializer::Proto::Marshal(LogicSer::ResEquipCollectionInfo{}); });
    Answer(MsgId::MailList, [](int) {
      LogicSer::ResMailList res;
      res.MailList = {MakeMail("m1"), MakeMail("m2", true, true)};
      return Serializer::Proto::Marshal(res);
    });
    Answer(MsgId::EnterGame, [](int) { return Serializer::Proto::Marshal(LogicSer::ResEnterGame{}); });
    Answer(MsgId::OfflineReward, [this](int) {
      ++rewards;
      LogicSer::ResOfflineReward res;
      res.List.push_back(MakeItem(kPotion, 5));
      res.Long = 7500;
      return Serializer::Proto::Marshal(res);
    });
  }

  // Battle steps the game server pushes right after the offline reward, before a drop planned there.
  int battleSteps = 0;
  Plan plan;
  std::atomic<int> tokens{0};
  std::atomic<int> rewards{0};  // offline rewards answered

  peer::ScriptedPeer loginRaw;
  peer::RecordPeer login;
  peer::ScriptedPeer gameRaw;
  peer::RecordPeer game;

  // The requests of the game server's connection, other than heartbeats.
  std::vector<int32_t> GameIds(int connection) const {
    std::vector<int32_t> out;
    for (const auto& r : gameRaw.Messages())
      if (r.connection == connection) out.push_back(r.msgId);
    return out;
  }

 private:
  static peer::PeerOptions Options(bool keepRecords) {
    peer::PeerOptions o;
    o.keepRecords = keepRecords;
    return o;
  }
  void Answer(MsgId id, std::function<peer::Bytes(int connection)> body) {
    gameRaw.On(Id(id), [this, id, body](peer::ScriptedPeer& p, const peer::Request& r) {
      const Act act = plan ? plan(r.msgId, r.connection) : Act::Answer;
      if (act != Act::DropInstead) {
        p.SendFrameTo(r.connection, r.msgId, body(r.connection));
        if (id == MsgId::OfflineReward && act == Act::AnswerThenDrop) {
          for (int i = 0; i < battleSteps; ++i) {
            LogicSer::BattleDataNotify step;
            step.Msg = std::make_shared<LogicSer::BattleDataBean>();
            p.SendFrameTo(r.connection, Id(MsgId::BattleDataNotify), Serializer::Proto::Marshal(step));
          }
        }
      }
      if (act != Act::Answer) p.CloseConnection(r.connection);
    });
  }
};

// The login connection's owner as the login page leaves it: the settings point at the scripted
// login server, the owner has connected, logged in as "hero", chosen server "2" and closed its
// connection. Null when the login server was not reached.
inline LoginService* LoginPageDone(PageHarness& h, ScriptedServers& servers) {
  engine::Settings s = engine::Settings::Current();
  s.loginHost = peer::ScriptedPeer::address();
  s.loginPort = servers.loginRaw.port();
  engine::Settings::SetCurrent(s);
  auto* login = engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
  if (!h.StepUntil([&] { return servers.loginRaw.connections() == 1; })) return nullptr;
  LoginService::account = "hero";
  LoginService::pwd = "secret";
  LoginService::ChooseUid = "2";
  login->CloseNet();
  return login;
}

}  // namespace game_test
