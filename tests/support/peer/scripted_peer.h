// A scripted server on a loopback port, speaking the client's frames and body cipher.
//
// It accepts any number of connections, one after another or side by side; writes go to the
// latest accepted one ("the current connection"). Every frame a client sends is recorded as a
// Request (the heartbeat too); a rule laid out with On() answers requests of one id. Rules run on
// the peer's own thread and may call every Send*/Close* operation. Everything else is safe to
// call from any thread. Waits are bounded; they return false when their time runs out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Serializer {
class ISerializable;
}

namespace peer {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

struct PeerOptions {
  std::string key = "12345678";
  std::string iv = "87654321";
  uint16_t port = 0;  // 0: the system picks a free port; see ScriptedPeer::port()
};

struct Request {
  int connection = 0;  // 1 for the first accepted connection, 2 for the next...
  int32_t msgId = 0;
  Bytes body;          // deciphered; empty for a frame without body
  bool decipherFailed = false;
  // With a decoder set (ScriptedPeer::SetDecoder): the decoded record, or null with the reason
  // in decodeError (empty when the decoder knows no class for the id).
  std::shared_ptr<Serializer::ISerializable> record;
  std::string decodeError;
};

class ScriptedPeer {
 public:
  using Rule = std::function<void(ScriptedPeer&, const Request&)>;
  // Turns a request's deciphered body into a record of the class its id stands for; null, with
  // the reason in error, when it cannot.
  using Decoder = std::function<std::shared_ptr<Serializer::ISerializable>(
      int32_t msgId, const Bytes& body, std::string& error)>;

  explicit ScriptedPeer(PeerOptions options = {});
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  uint16_t port() const { return port_; }
  static std::string address() { return "127.0.0.1"; }
  // A loopback port that nothing listens on: a connect to it is refused.
  static uint16_t RefusedPort();

  // A frame with the given plain body: enciphered with key and IV unless the body is empty.
  static Bytes Frame(int32_t msgId, std::span<const uint8_t> plainBody, const std::string& key,
                     const std::string& iv);
  // A frame of the given header and body bytes as they stand (no cipher).
  static Bytes RawFrame(int32_t length, int32_t msgId, std::span<const uint8_t> body = {});
  Bytes Frame(int32_t msgId, std::span<const uint8_t> plainBody) const;

  // Answers every later request of msgId (replacing an earlier rule of that id).
  void On(int32_t msgId, Rule rule);
  // Answers every later request of requestId with one frame of replyId and the plain body.
  void Reply(int32_t requestId, int32_t replyId, Bytes plainBody);
  void SetDecoder(Decoder decoder);
  // Runs on every accepted connection, as soon as it is accepted (a push that greets a client).
  void OnConnect(std::function<void(ScriptedPeer&)> action);

  // Each call is one write of the whole bytes on the current connection; false when there is
  // no open connection or the write failed.
  bool SendRaw(std::span<const uint8_t> bytes);
  bool SendFrame(int32_t msgId, std::span<const uint8_t> plainBody);
  bool SendHeartBeat();
  // Writes bytes in pieces cut at the given offsets, waiting `pause` between two writes so that
  // the client sees the pieces in separate receives.
  bool SendSplit(std::span<const uint8_t> bytes, const std::vector<size_t>& cuts,
                 milliseconds pause = milliseconds(30));
  // Closes the current connection.
  void CloseConnection();
  // Stops accepting; connects are refused from now on. Open connections stay.
  void StopListening();

  int connections() const;
  bool WaitForConnections(int count, milliseconds timeout = milliseconds(3000));
  // True when the current connection has been closed by the client (end of stream seen).
  bool WaitForClientClose(milliseconds timeout = milliseconds(3000));
  std::vector<Request> Requests() const;
  // Requests other than heartbeats.
  std::vector<Request> Messages() const;
  size_t Heartbeats() const;
  bool WaitForRequests(size_t count, milliseconds timeout = milliseconds(3000));
  bool WaitForMessages(size_t count, milliseconds timeout = milliseconds(3000));
  bool WaitForHeartbeats(size_t count, milliseconds timeout = milliseconds(3000));
  // Every byte received on a connection, as it arrived.
  Bytes Stream(int connection) const;
  // Frames from the client that could not be parsed (a bad length), per the whole run.
  int badFrames() const;

 private:
  struct Impl;
  struct Conn;
  void Accept();
  void Receive(const std::shared_ptr<Conn>& conn);
  void Record(Request request);
  bool WaitFor(milliseconds timeout, const std::function<bool()>& ready) const;

  PeerOptions options_;
  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

}  // namespace peer
