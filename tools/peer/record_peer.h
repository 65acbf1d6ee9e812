// The scripted peer seen through the message records of one connection: every request is decoded
// as the registry's request class of its id, and replies and pushes are built from records.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "tools/peer/scripted_peer.h"

namespace peer {

class RecordPeer {
 public:
  // Installs the registry decoder of the connection on the raw peer.
  RecordPeer(ScriptedPeer& raw, Protocol::Connection connection);

  ScriptedPeer& raw() { return raw_; }

  // Answers every later request of msgId with one Res on the same id, which fill may set from the
  // request (a request that did not decode is given as a record with all fields at their defaults).
  template <class Req, class Res>
  void Answer(int32_t msgId, std::function<void(const Req&, Res&)> fill = nullptr) {
    raw_.On(msgId, [msgId, fill](ScriptedPeer& p, const Request& r) {
      const auto request = std::dynamic_pointer_cast<Req>(r.record);
      Res reply;
      if (fill) fill(request ? *request : Req{}, reply);
      p.SendFrame(msgId, Serializer::Proto::Marshal(reply));
    });
  }

  // One frame of msgId carrying the record.
  template <class T>
  bool Push(int32_t msgId, const T& record) {
    return raw_.SendFrame(msgId, Serializer::Proto::Marshal(record));
  }

  // The requests of msgId so far, decoded as T, in arrival order (null where a body did not decode).
  template <class T>
  std::vector<std::shared_ptr<T>> Received(int32_t msgId) const {
    std::vector<std::shared_ptr<T>> out;
    for (const Request& r : raw_.Requests()) {
      if (r.msgId == msgId) out.push_back(std::dynamic_pointer_cast<T>(r.record));
    }
    return out;
  }

 private:
  ScriptedPeer& raw_;
};

}  // namespace peer
