/*
 * Fills the registry for the common, login, chat and world battle protocols. Each function expands
 * its namespace's table into calls on registry that read a local c as the connection, then adds
 * further records by hand where there are any.
 */
#include "protocol/chat/chat.h"
#include "protocol/common/common_protocol.h"
#include "protocol/login/login_ser.h"
#include "protocol/registry/message_table.h"
#include "protocol/registry/registry.h"
#include "protocol/world_battle/world_battle.h"

namespace Protocol {

void RegisterCommonProtocolMessages(Registry& registry) {
  using namespace CommonProtocol;
  for (Connection c : {Connection::Login, Connection::Game, Connection::Chat, Connection::WorldBattle}) {
    // A PAIR entry makes four message entries, one per connection, while its two classes are
    // recorded once because AddRecord drops repeats.
    QUORIN_COMMON_MESSAGES(QUORIN_REGISTER_MESSAGE)
  }
  registry.Record<Object>();
}

void RegisterLoginSerMessages(Registry& registry) {
  using namespace LoginSer;
  constexpr Connection c = Connection::Login;
  QUORIN_LOGIN_MESSAGES(QUORIN_REGISTER_MESSAGE)
  registry.Record<ServerInfo>();
}

void RegisterChatMessages(Registry& registry) {
  using namespace Chat;
  constexpr Connection c = Connection::Chat;
  QUORIN_CHAT_MESSAGES(QUORIN_REGISTER_MESSAGE)
}

void RegisterWorldBattleMessages(Registry& registry) {
  using namespace WorldBattle;
  constexpr Connection c = Connection::WorldBattle;
  QUORIN_WORLD_BATTLE_MESSAGES(QUORIN_REGISTER_MESSAGE)
  registry.Record<WorldBattle::Position>();
  registry.Record<People>();
  registry.Record<WorldBattle::Move>();
  registry.Record<Damage>();
  registry.Record<SkillDamageInfo>();
}

}  // namespace Protocol
