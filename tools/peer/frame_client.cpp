/*
 * Speaks the framed, enciphered protocol over one blocking TCP socket. Connect starts a reader
 * thread that splits and deciphers what arrives and appends it to a queue, where the taking calls
 * wait for a match. Sending happens on the caller's thread. One mutex guards the queue and the
 * closed flag, and a second one keeps concurrent writes whole.
 */
#include "tools/peer/frame_client.h"

#include <asio.hpp>

#include <future>

#include "net/host/frame_splitter.h"
#include "tools/peer/scripted_peer.h"

namespace peer {

// The socket is declared after the io_context it is bound to, so it is destroyed first.
struct FrameClient::Io {
  asio::io_context io;
  asio::ip::tcp::socket socket{io};
  std::mutex writeMutex;
};

FrameClient::FrameClient(std::string key, std::string iv)
    : key_(std::move(key)), iv_(std::move(iv)), io_(std::make_unique<Io>()) {}

FrameClient::~FrameClient() { Close(); }

bool FrameClient::Connect(const std::string& host, uint16_t port, milliseconds timeout) {
  // Ends an earlier reader first, since assigning to a joinable std::thread terminates the
  // process. Frames from the earlier connection stay queued.
  Close();
  io_ = std::make_unique<Io>();
  asio::error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (ec) return false;
  // A blocking connect to loopback finishes or fails at once; the timeout bounds anything else.
  auto done = std::async(std::launch::async, [this, address, port] {
    asio::error_code e;
    io_->socket.connect(asio::ip::tcp::endpoint(address, port), e);
    return !e;
  });
  if (done.wait_for(timeout) != std::future_status::ready) {
    asio::error_code ignored;
    io_->socket.close(ignored);
    // The task still uses io_, so it must end before a later Connect may replace it.
    done.wait();
    return false;
  }
  if (!done.get()) return false;
  io_->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  {
    // Cleared before the reader starts; otherwise a reader that ends at once could have its
    // closed_ = true overwritten.
    std::lock_guard lock(mutex_);
    closed_ = false;
  }
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

void FrameClient::ReadLoop() {
  Bytes buffer(3 * 1024 * 1024);
  size_t kept = 0;
  for (;;) {
    asio::error_code ec;
    // Reads behind the bytes of an unfinished frame: with kept = 10 and n = 50, Split gets 60
    // bytes. The loop relies on Split leaving the remainder at the front of buffer.
    const size_t n = io_->socket.read_some(asio::buffer(buffer.data() + kept, buffer.size() - kept), ec);
    if (ec || n == 0) break;
    std::vector<Frame> got;
    const auto result =
        FrameSplitter::Split(buffer, kept + n, [&](int32_t id, std::span<const uint8_t> body) {
          Frame f;
          f.msgId = id;
          if (!body.empty()) {
            auto plain = ScriptedPeer::Decipher(body, key_, iv_);
            f.decipherFailed = !plain;
            if (plain) f.body = std::move(*plain);
          }
          got.push_back(std::move(f));
        });
    {
      std::lock_guard lock(mutex_);
      for (Frame& f : got) frames_.push_back(std::move(f));
    }
    changed_.notify_all();
    // Frames split off before the bad one are already queued and can still be taken.
    if (result.error != FrameSplitter::Error::None) break;
    kept = result.kept;
  }
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void FrameClient::Close() {
  asio::error_code ignored;
  // The shutdown wakes the reader's blocking read; the socket is closed once it has left.
  if (io_) io_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  if (reader_.joinable()) reader_.join();
  if (io_) io_->socket.close(ignored);
  std::lock_guard lock(mutex_);
  closed_ = true;
}

bool FrameClient::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool FrameClient::WaitForClose(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return closed_; });
}

bool FrameClient::SendRaw(std::span<const uint8_t> bytes) {
  // asio::write may need several socket writes, so without the lock two callers' frames could
  // interleave.
  std::lock_guard lock(io_->writeMutex);
  asio::error_code ec;
  asio::write(io_->socket, asio::buffer(bytes.data(), bytes.size()), ec);
  return !ec;
}

bool FrameClient::Send(int32_t msgId, std::span<const uint8_t> plainBody) {
  return SendRaw(ScriptedPeer::Frame(msgId, plainBody, key_, iv_));
}

// The length counts the id but not itself, so 4 means no body.
bool FrameClient::SendHeartBeat() { return SendRaw(ScriptedPeer::RawFrame(4, kHeartBeatId)); }

std::optional<FrameClient::Frame> FrameClient::TakeIf(const std::function<bool(const Frame&)>& match,
                                                      milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<Frame> out;
  // The predicate itself removes the match under mutex_, so two waiters cannot get the same frame.
  // match also runs under that lock and must not call back into this client.
  changed_.wait_for(lock, timeout, [&] {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
      if (match(*it)) {
        out = std::move(*it);
        frames_.erase(it);
        return true;
      }
    }
    return false;
  });
  return out;
}

std::optional<FrameClient::Frame> FrameClient::Next(milliseconds timeout) {
  return TakeIf([](const Frame&) { return true; }, timeout);
}

std::optional<FrameClient::Frame> FrameClient::Take(int32_t msgId, milliseconds timeout) {
  return TakeIf([msgId](const Frame& f) { return f.msgId == msgId; }, timeout);
}

std::vector<FrameClient::Frame> FrameClient::Pending() const {
  std::lock_guard lock(mutex_);
  return {frames_.begin(), frames_.end()};
}

void FrameClient::Clear() {
  std::lock_guard lock(mutex_);
  frames_.clear();
}

}  // namespace peer
