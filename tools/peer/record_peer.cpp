/*
 * Gives the raw peer a decoder that looks up each message id in the registry and unmarshals the
 * body as its request class.
 */
#include "tools/peer/record_peer.h"

#include <exception>

#include "protocol/serializer/record_type.h"

namespace peer {

RecordPeer::RecordPeer(ScriptedPeer& raw, Protocol::Connection connection) : raw_(raw) {
  raw_.SetDecoder([connection](int32_t msgId, const Bytes& body,
                               std::string& error) -> std::shared_ptr<Serializer::ISerializable> {
    const Protocol::MessageEntry* entry = Protocol::Registry::Instance().Find(connection, msgId);
    // An id without a request class gives null and leaves error untouched; only a throwing decode
    // sets it.
    if (!entry || !entry->request) return nullptr;
    try {
      return Serializer::Proto::Unmarshal(*entry->request, body);  // null for the body 00
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  });
}

}  // namespace peer
