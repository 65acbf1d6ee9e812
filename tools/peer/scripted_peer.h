// A scripted server on a loopback port, speaking the client's frames and body cipher. The test
// rig scripts it message by message; the local development servers run their three TCP servers
// on it.
//
// It accepts any number of connections, one after another or side by side, numbered 1, 2, ... in
// the order they were accepted. Writes without a connection number go to the latest accepted one
// ("the current connection"); the *To forms name the connection. Every frame a client sends is
// recorded as a Request (the heartbeat too) unless PeerOptions::keepRecords is off; a rule laid
// out with On() answers requests of one id, the fallback rule those of every other id but the
// heartbeat. Rules and the connect and close actions run on the peer's own thread and may call
// every Send*/Close* operation. Everything else is safe to call from any thread. Waits are
// bounded; they return false when their time runs out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
  std::string host = "127.0.0.1";  // the address listened on
  // Off for a long-running server: requests are not kept (Requests() stays empty, waits on
  // them never succeed), received bytes are not kept (Stream), and a closed connection is
  // forgotten at once. Rules run either way.
  bool keepRecords = true;
};

// The heartbeat's message id: a frame of this id and no body, never enciphered.
inline constexpr int32_t kHeartBeatId = 10;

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
  // Runs with the number of a connection that was accepted or that has ended.
  using ConnectionAction = std::function<void(ScriptedPeer&, int connection)>;
  // Turns a request's deciphered body into a record of the class its id stands for; null, with
  // the reason in error, when it cannot.
  using Decoder = std::function<std::shared_ptr<Serializer::ISerializable>(
      int32_t msgId, const Bytes& body, std::string& error)>;

  explicit ScriptedPeer(PeerOptions options = {});
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  uint16_t port() const { return port_; }
  // The loopback address the default options listen on.
  static std::string address() { return "127.0.0.1"; }
  const std::string& host() const { return options_.host; }
  // A loopback port that nothing listens on: a connect to it is refused.
  static uint16_t RefusedPort();

  // A frame with the given plain body: enciphered with key and IV unless the body is empty.
  static Bytes Frame(int32_t msgId, std::span<const uint8_t> plainBody, const std::string& key,
                     const std::string& iv);
  // A frame of the given header and body bytes as they stand (no cipher).
  static Bytes RawFrame(int32_t length, int32_t msgId, std::span<const uint8_t> body = {});
  Bytes Frame(int32_t msgId, std::span<const uint8_t> plainBody) const;
  // A received body deciphered with key and IV; nothing when it does not decipher.
  static std::optional<Bytes> Decipher(std::span<const uint8_t> body, const std::string& key,
                                       const std::string& iv);

  // Answers every later request of msgId (replacing an earlier rule of that id).
  void On(int32_t msgId, Rule rule);
  // Answers every later request whose id has no rule of its own, except heartbeats.
  void SetFallback(Rule rule);
  // Answers every later request of requestId with one frame of replyId and the plain body.
  void Reply(int32_t requestId, int32_t replyId, Bytes plainBody);
  void SetDecoder(Decoder decoder);
  // Runs on every accepted connection, as soon as it is accepted (a push that greets a client).
  void OnConnect(std::function<void(ScriptedPeer&)> action);
  // The same, told which connection it is; runs after the OnConnect action.
  void OnAccept(ConnectionAction action);
  // Runs once when a connection has ended: the client closed it, a read failed, a bad frame
  // came, or the peer closed it. Not run for the connections still open when the peer is
  // destroyed.
  void OnClose(ConnectionAction action);

  // Each call is one write of the whole bytes on the current connection; false when there is
  // no open connection or the write failed.
  bool SendRaw(std::span<const uint8_t> bytes);
  bool SendFrame(int32_t msgId, std::span<const uint8_t> plainBody);
  bool SendHeartBeat();
  // The same on a connection named by its number; false when it is not open.
  bool SendRawTo(int connection, std::span<const uint8_t> bytes);
  bool SendFrameTo(int connection, int32_t msgId, std::span<const uint8_t> plainBody);
  // Writes bytes in pieces cut at the given offsets, waiting `pause` between two writes so that
  // the client sees the pieces in separate receives.
  bool SendSplit(std::span<const uint8_t> bytes, const std::vector<size_t>& cuts,
                 milliseconds pause = milliseconds(30));
  // Closes the current connection.
  void CloseConnection();
  // Closes the connection of that number, when it is open.
  void CloseConnection(int connection);
  // Stops accepting; connects are refused from now on. Open connections stay.
  void StopListening();

  // Connections accepted so far.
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
  void Ended(const std::shared_ptr<Conn>& conn);
  std::shared_ptr<Conn> Find(int connection) const;
  bool Write(const std::shared_ptr<Conn>& conn, std::span<const uint8_t> bytes);
  void Close(const std::shared_ptr<Conn>& conn);
  void Record(Request request);
  bool WaitFor(milliseconds timeout, const std::function<bool()>& ready) const;

  PeerOptions options_;
  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

}  // namespace peer
