#include "protocol/chat/chat.h"
#include "protocol/common/common_protocol.h"
#include "protocol/login/login_ser.h"
#include "protocol/registry/registry.h"
#include "protocol/world_battle/world_battle.h"

namespace Protocol {

namespace {
constexpr int32_t Id(auto id) { return static_cast<int32_t>(id); }
}  // namespace

void RegisterCommonProtocolMessages(Registry& registry) {
  using namespace CommonProtocol;
  using M = MsgIdCommonProtocol;
  for (Connection c : {Connection::Login, Connection::Game, Connection::Chat, Connection::WorldBattle}) {
    registry.Push<ErrorCode>(c, Id(M::MsgIdErrorInfo));
    registry.Request<GMControl>(c, Id(M::MsgIdReqGMControl));
    registry.Response<ResGMControl>(c, Id(M::MsgIdResGMControl));
  }
  registry.Record<Object>();
}

void RegisterLoginSerMessages(Registry& registry) {
  using namespace LoginSer;
  constexpr Connection c = Connection::Login;
  registry.Message<ReqSDKLogin, ResSDKLogin>(c, Id(MsgId::SDKLogin));
  registry.Message<ReqLoginToSer, ResLoginToSer>(c, Id(MsgId::LoginToSer));
  registry.Message<ReqChooseGameSer, ResChooseGameSer>(c, Id(MsgId::ChooseGameSer));
  registry.Message<ReqRegisterNewUser, ResRegisterNewUser>(c, Id(MsgId::RegisterNewUser));
  registry.Message<ReqChangePwd, ResChangePwd>(c, Id(MsgId::ChangePwd));
  registry.Message<ReqBulletin, ResBulletin>(c, Id(MsgId::Bulletin));
  registry.Message<ReqIdCardCheck, ResIdCardCheck>(c, Id(MsgId::IdCardCheck));
  registry.Push<NewClientNotify>(c, Id(MsgId::NewClientNotify));
  registry.Record<ServerInfo>();
}

void RegisterChatMessages(Registry& registry) {
  using namespace Chat;
  constexpr Connection c = Connection::Chat;
  registry.Message<ReqAssignToServer, ResAssignToServer>(c, Id(MsgId::AssignToServer));
  registry.Message<ReqChangeTroop, ResChangeTroop>(c, Id(MsgId::ChangeTroop));
  registry.Message<ReqChat, ResChat>(c, Id(MsgId::Chat));
  registry.Message<ReqPlayerOnlineState, ResPlayerOnlineState>(c, Id(MsgId::PlayerOnlineState));
  registry.Push<PlayerOnlineStateNotify>(c, Id(MsgId::PlayerOnlineStateNotify));
}

void RegisterWorldBattleMessages(Registry& registry) {
  using namespace WorldBattle;
  constexpr Connection c = Connection::WorldBattle;
  registry.Message<ReqRegisterBattleServer, ResRegisterBattleServer>(c, Id(MsgId::RegisterBattleServer));
  registry.Message<ReqMoveToPosition, ResMoveToPosition>(c, Id(MsgId::MoveToPosition));
  registry.Message<ReqSkillToTarget, ResSkillToTarget>(c, Id(MsgId::SkillToTarget));
  registry.Push<RoleMoveNotify>(c, Id(MsgId::RoleMoveNotify));
  registry.Push<RoleDisableNotify>(c, Id(MsgId::RoleDisableNotify));
  registry.Push<RoleSkillToTargetNotify>(c, Id(MsgId::RoleSkillToTargetNotify));
  registry.Push<RoleSpawnNotify>(c, Id(MsgId::RoleSpawnNotify));
  registry.Push<MonsterDropNotify>(c, Id(MsgId::MonsterDropNotify));
  registry.Push<RoleBuffDamageNotify>(c, Id(MsgId::RoleBuffDamageNotify));
  registry.Record<WorldBattle::Position>();
  registry.Record<People>();
  registry.Record<WorldBattle::Move>();
  registry.Record<Damage>();
  registry.Record<SkillDamageInfo>();
}

}  // namespace Protocol
