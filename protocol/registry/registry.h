#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/serializer/record_type.h"

namespace Protocol {

// The server connections; each has its own number space of message ids. The common protocol's
// ids (100, 101, 1001) are on every connection.
enum class Connection : int32_t { Login = 0, Game = 1, Chat = 2, WorldBattle = 3 };

// What travels on one message id of one connection. A request and its response share the id; a
// push has a reply class and no request.
struct MessageEntry {
  Connection connection;
  int32_t id;
  const Serializer::RecordType* request;  // null for a push, or an id that only answers
  const Serializer::RecordType* reply;    // response or push; null for a request nobody answers on this id
  bool push;
};

// The record classes of every protocol namespace and the map from (connection, message id) to
// request, response and push classes. Filled once by explicit calls (no self-registering
// statics), one function per namespace; read-only afterwards, so any thread may read it.
class Registry {
 public:
  // The registry of all namespaces, built on first use.
  static const Registry& Instance();

  // A record class (a message or a record nested in messages). Adding a class twice is harmless.
  template <class R>
  void Record() {
    AddRecord(Serializer::TypeOf<R>());
  }
  // A request and the response on the same id.
  template <class Req, class Res>
  void Message(Connection connection, int32_t id) {
    AddMessage(connection, id, &Serializer::TypeOf<Req>(), &Serializer::TypeOf<Res>(), false);
  }
  // A request whose answer, if any, comes on another id.
  template <class Req>
  void Request(Connection connection, int32_t id) {
    AddMessage(connection, id, &Serializer::TypeOf<Req>(), nullptr, false);
  }
  // A response that arrives on an id of its own (not the request's).
  template <class Res>
  void Response(Connection connection, int32_t id) {
    AddMessage(connection, id, nullptr, &Serializer::TypeOf<Res>(), false);
  }
  // A push from the server.
  template <class P>
  void Push(Connection connection, int32_t id) {
    AddMessage(connection, id, nullptr, &Serializer::TypeOf<P>(), true);
  }

  void AddRecord(const Serializer::RecordType& type);
  // Registering an id of a connection twice keeps the first entry and logs the clash.
  void AddMessage(Connection connection, int32_t id, const Serializer::RecordType* request,
                  const Serializer::RecordType* reply, bool push);

  // Null when nothing is registered on that id of that connection.
  const MessageEntry* Find(Connection connection, int32_t id) const;
  // By full name, e.g. "LogicSer::Position"; null when unknown.
  const Serializer::RecordType* FindRecord(std::string_view name) const;
  // Every record class, in registration order.
  const std::vector<const Serializer::RecordType*>& Records() const { return mRecords; }
  // Every message entry, in registration order.
  const std::vector<MessageEntry>& Messages() const { return mMessages; }
  // Number of record classes whose name starts with `ns` followed by "::".
  size_t CountInNamespace(std::string_view ns) const;

 private:
  static uint64_t Key(Connection connection, int32_t id) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(connection)) << 32) | static_cast<uint32_t>(id);
  }
  std::vector<const Serializer::RecordType*> mRecords;
  std::unordered_map<std::string, const Serializer::RecordType*> mByName;
  std::vector<MessageEntry> mMessages;
  std::unordered_map<uint64_t, size_t> mByKey;
};

// One filler per namespace; Registry::Instance calls them in this order.
void RegisterCommonProtocolMessages(Registry& registry);  // on every connection
void RegisterLoginSerMessages(Registry& registry);
void RegisterChatMessages(Registry& registry);
void RegisterWorldBattleMessages(Registry& registry);
void RegisterLogicSerSharedRecords(Registry& registry);  // the records and enums shared by game messages
void RegisterLogicSerMessages(Registry& registry);       // the game server's messages and records

}  // namespace Protocol
