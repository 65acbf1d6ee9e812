// A small blocking client of the client's frames and body cipher, for tests and tools that talk
// to a server (the scripted peer or the development servers) without an engine.
//
// Connect opens the socket; a reader thread then splits the received bytes into frames,
// deciphers their bodies and keeps them in arrival order until a Take or Next call removes them.
// Every operation is safe from any thread; waits are bounded and give nothing when their time
// runs out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "protocol/serializer/proto.h"

namespace peer {

class FrameClient {
 public:
  using Bytes = std::vector<uint8_t>;
  using milliseconds = std::chrono::milliseconds;

  struct Frame {
    int32_t msgId = 0;
    Bytes body;  // deciphered; empty for a frame without body
    bool decipherFailed = false;
  };

  explicit FrameClient(std::string key = "12345678", std::string iv = "87654321");
  ~FrameClient();
  FrameClient(const FrameClient&) = delete;
  FrameClient& operator=(const FrameClient&) = delete;

  // False when the connect is refused or does not finish in time.
  bool Connect(const std::string& host, uint16_t port, milliseconds timeout = milliseconds(3000));
  // Closes the socket; frames already received stay to be taken.
  void Close();
  // True once the server has closed its side (or Close was called).
  bool Closed() const;
  bool WaitForClose(milliseconds timeout = milliseconds(3000));

  // One frame whose body is the plain bytes enciphered (no body when empty); false when the
  // write fails.
  bool Send(int32_t msgId, std::span<const uint8_t> plainBody);
  template <class T>
  bool SendRecord(int32_t msgId, const T& record) {
    return Send(msgId, Serializer::Proto::Marshal(record));
  }
  bool SendHeartBeat();
  // The bytes as they stand, in one write (for frames a well-behaved client would not send).
  bool SendRaw(std::span<const uint8_t> bytes);

  // The oldest received frame, waiting for one up to the timeout.
  std::optional<Frame> Next(milliseconds timeout = milliseconds(3000));
  // The oldest received frame of msgId (frames of other ids stay), waiting up to the timeout.
  std::optional<Frame> Take(int32_t msgId, milliseconds timeout = milliseconds(3000));
  // The oldest received frame that matches, waiting up to the timeout.
  std::optional<Frame> TakeIf(const std::function<bool(const Frame&)>& match,
                              milliseconds timeout = milliseconds(3000));
  // Take, decoded as T; null when nothing came or the body does not decode as T.
  template <class T>
  std::shared_ptr<T> TakeRecord(int32_t msgId, milliseconds timeout = milliseconds(3000)) {
    auto frame = Take(msgId, timeout);
    std::shared_ptr<T> out;
    if (frame) Serializer::Proto::TryUnmarshal(frame->body, out);
    return out;
  }
  // Frames received and not taken yet, oldest first.
  std::vector<Frame> Pending() const;
  // Drops every frame received so far.
  void Clear();

 private:
  void ReadLoop();

  std::string key_;
  std::string iv_;
  struct Io;
  std::unique_ptr<Io> io_;
  std::thread reader_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Frame> frames_;  // guarded by mutex_
  bool closed_ = true;        // guarded by mutex_
};

}  // namespace peer
