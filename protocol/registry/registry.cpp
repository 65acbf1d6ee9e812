/*
 * Builds the registry once and answers lookups in it. The fillers reach AddRecord and AddMessage,
 * which append to vectors in registration order and index them by name and by connection and id.
 * Find and FindRecord then go through those indexes.
 */
#include "protocol/registry/registry.h"

#include <string>

#include "engine/core/engine_log.h"

namespace Protocol {

const Registry& Registry::Instance() {
  static const Registry registry = [] {
    Registry r;
    RegisterCommonProtocolMessages(r);
    RegisterLoginSerMessages(r);
    RegisterChatMessages(r);
    RegisterWorldBattleMessages(r);
    RegisterLogicSerSharedRecords(r);
    RegisterLogicSerMessages(r);
    return r;
  }();
  return registry;
}

void Registry::AddRecord(const Serializer::RecordType& type) {
  // Only the address is kept, so type must outlive the registry; a name seen before is ignored.
  if (mByName.emplace(type.name, &type).second) mRecords.push_back(&type);
}

void Registry::AddMessage(Connection connection, int32_t id, const Serializer::RecordType* request,
                          const Serializer::RecordType* reply, bool push) {
  // Done before the duplicate check, so a refused id still leaves its classes recorded.
  if (request) AddRecord(*request);
  if (reply) AddRecord(*reply);
  // Game with id 2001 gives 4294969297 (1 << 32 plus 2001), apart from Login's 2001.
  uint64_t key = Key(connection, id);
  if (mByKey.count(key)) {
    engine::EngineLog::LogError("protocol registry: message id " + std::to_string(id) + " registered twice on connection " +
                            std::to_string(static_cast<int>(connection)));
    return;
  }
  mByKey.emplace(key, mMessages.size());
  mMessages.push_back(MessageEntry{connection, id, request, reply, push});
}

const MessageEntry* Registry::Find(Connection connection, int32_t id) const {
  auto it = mByKey.find(Key(connection, id));
  return it == mByKey.end() ? nullptr : &mMessages[it->second];
}

const Serializer::RecordType* Registry::FindRecord(std::string_view name) const {
  auto it = mByName.find(std::string(name));
  return it == mByName.end() ? nullptr : it->second;
}

size_t Registry::CountInNamespace(std::string_view ns) const {
  size_t n = 0;
  for (const auto* type : mRecords) {
    std::string_view name = type->name;
    // The strict > asks for at least one character after the colons, so with ns "Chat" a bare
    // "Chat::" is not counted.
    if (name.size() > ns.size() + 2 && name.substr(0, ns.size()) == ns && name.substr(ns.size(), 2) == "::") ++n;
  }
  return n;
}

}  // namespace Protocol
