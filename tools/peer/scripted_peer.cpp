/*
 * Runs a TCP server on its own thread that answers framed requests by rules. Accept and Receive
 * re-arm themselves on one io_context; Receive splits and deciphers the bytes, and Record decodes,
 * stores and answers each request. Sends and closes go through Run to that thread, while rules,
 * records and counters are shared with callers under mutex_. Rules and connection actions are
 * copied under the lock and called outside it, so they may use the peer themselves.
 */
#include "tools/peer/scripted_peer.h"

#include <asio.hpp>

#include <algorithm>
#include <future>

#include "net/host/frame_splitter.h"
#include "net/host/utils_extend_net.h"

namespace peer {
namespace {

// A view only: text must outlive the span.
std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Pending handlers share ownership, so a connection outlives its removal from the list until its
// last handler is gone.
struct ScriptedPeer::Conn {
  int number = 0;
  asio::ip::tcp::socket socket;
  Bytes buffer = Bytes(1 << 20);
  // Bytes of an unfinished frame at the front of buffer; the next read goes behind them.
  size_t kept = 0;
  bool closed = false;  // by either side; guarded by the peer's mutex
  bool ended = false;   // the receive loop has stopped; peer thread only
  Bytes stream;         // guarded by the peer's mutex
  explicit Conn(asio::io_context& io) : socket(io) {}
};

struct ScriptedPeer::Impl {
  // Declared first and so destroyed last, after the acceptor that refers to it.
  asio::io_context io;
  // Keeps io.run() from returning when nothing is pending, for example after StopListening without
  // a client; later Run calls would otherwise wait forever.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  asio::ip::tcp::acceptor acceptor{io};
  std::thread thread;
  // Guarded by the peer's mutex.
  std::vector<std::shared_ptr<Conn>> conns;
  // Also the source of connection numbers: the first client is 1, and numbers are not reused.
  int accepted = 0;
  std::map<int32_t, Rule> rules;
  Rule fallback;
  std::vector<Request> requests;
  Decoder decoder;
  std::function<void(ScriptedPeer&)> onConnect;
  ConnectionAction onAccept;
  ConnectionAction onClose;
  int badFrames = 0;
  bool stopping = false;

  // Runs fn on the peer's thread and waits for it (at once when already there).
  template <class Fn>
  auto Run(Fn&& fn) -> decltype(fn()) {
    // Posting from the peer's own thread and then waiting would deadlock, so fn is called directly
    // there.
    if (io.get_executor().running_in_this_thread()) return fn();
    std::packaged_task<decltype(fn())()> task(std::forward<Fn>(fn));
    auto result = task.get_future();
    // Capturing task by reference works because result.get() blocks until it has run. A caller
    // must not hold mutex_ if fn takes it.
    asio::post(io, [&task] { task(); });
    return result.get();
  }
};

ScriptedPeer::ScriptedPeer(PeerOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  // The calls below throw on failure, for example on a port in use. The thread starts last, so
  // such a throw leaves none running.
  const asio::ip::tcp::endpoint at(asio::ip::make_address(options_.host), options_.port);
  impl_->acceptor.open(at.protocol());
  impl_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(at);
  impl_->acceptor.listen();
  // With port 0 the system picks the port, so the real one is read back.
  port_ = impl_->acceptor.local_endpoint().port();

  asio::post(impl_->io, [this] { Accept(); });
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

// Accept loop and per-connection receive loops, all on the peer's thread.
void ScriptedPeer::Accept() {
  auto conn = std::make_shared<Conn>(impl_->io);
  impl_->acceptor.async_accept(conn->socket, [this, conn](asio::error_code ec) {
    if (ec) return;  // stopped listening
    asio::error_code ignored;
    conn->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    std::function<void(ScriptedPeer&)> greet;
    ConnectionAction told;
    {
      std::lock_guard lock(mutex_);
      conn->number = ++impl_->accepted;
      impl_->conns.push_back(conn);
      // Copied under the lock but called after it, because an action that sends or closes takes
      // mutex_ again.
      greet = impl_->onConnect;
      told = impl_->onAccept;
    }
    changed_.notify_all();
    // The connection is already listed, so SendRaw reaches it. Reading starts only after both
    // actions, so what they send precedes any reply to this client.
    if (greet) greet(*this);
    if (told) told(*this, conn->number);
    Receive(conn);
    Accept();
  });
}

void ScriptedPeer::Receive(const std::shared_ptr<Conn>& conn) {
  conn->socket.async_read_some(
      asio::buffer(conn->buffer.data() + conn->kept, conn->buffer.size() - conn->kept),
      [this, conn](asio::error_code e, size_t n) {
        if (e || n == 0) {
          Ended(conn);
          return;
        }
        // Only the n new bytes are added; the kept ones were stored by an earlier read.
        if (options_.keepRecords) {
          std::lock_guard lock(mutex_);
          conn->stream.insert(conn->stream.end(), conn->buffer.begin() + conn->kept,
                              conn->buffer.begin() + conn->kept + n);
        }
        std::vector<Request> got;
        const auto result = FrameSplitter::Split(
            conn->buffer, conn->kept + n, [&](int32_t id, std::span<const uint8_t> body) {
              Request r;
              r.connection = conn->number;
              r.msgId = id;
              if (!body.empty()) {
                auto plain = Decipher(body, options_.key, options_.iv);
                r.decipherFailed = !plain;
                if (plain) r.body = std::move(*plain);
              }
              got.push_back(std::move(r));
            });
        // Requests are handled after Split has finished with the buffer, and those ahead of a bad
        // frame are still answered.
        for (Request& r : got) Record(std::move(r));
        if (result.error != FrameSplitter::Error::None) {
          {
            std::lock_guard lock(mutex_);
            ++impl_->badFrames;
          }
          Close(conn);
          // No read is pending at this point to report the close, so Ended is called directly.
          Ended(conn);
          return;
        }
        conn->kept = result.kept;
        Receive(conn);
      });
}

// The receive loop of conn has stopped: mark it closed, forget it when records are not kept,
// and tell the close action once.
void ScriptedPeer::Ended(const std::shared_ptr<Conn>& conn) {
  if (conn->ended) return;
  conn->ended = true;
  ConnectionAction told;
  {
    std::lock_guard lock(mutex_);
    conn->closed = true;
    if (!options_.keepRecords) {
      auto& all = impl_->conns;
      // Drops only the list's reference; the handler's own keeps conn alive for the rest of this
      // method. With keepRecords the closed connection stays listed, so Stream can still find it.
      all.erase(std::remove(all.begin(), all.end(), conn), all.end());
    }
    // The close action is not told of connections that end because the peer is being destroyed.
    if (!impl_->stopping) told = impl_->onClose;
  }
  changed_.notify_all();
  if (told) told(*this, conn->number);
}

// Sockets are closed on the peer's thread, which uses them; the join then ensures that no handler
// runs while members are destroyed. It must not run from a rule or action, as the thread cannot
// join itself.
ScriptedPeer::~ScriptedPeer() {
  impl_->Run([this] {
    asio::error_code ignored;
    impl_->acceptor.close(ignored);
    std::lock_guard lock(mutex_);
    impl_->stopping = true;
    for (auto& c : impl_->conns) c->socket.close(ignored);
  });
  impl_->work.reset();
  impl_->io.stop();
  impl_->thread.join();
}

void ScriptedPeer::Record(Request request) {
  Rule rule;
  {
    std::lock_guard lock(mutex_);
    // The decoder runs with mutex_ held, so it must not call the peer's locking methods.
    if (impl_->decoder && !request.decipherFailed && request.msgId != kHeartBeatId) {
      request.record = impl_->decoder(request.msgId, request.body, request.decodeError);
    }
    // Stored before the rule runs, so a waiter may see the request before its answer has been
    // sent.
    if (options_.keepRecords) impl_->requests.push_back(request);
    if (auto it = impl_->rules.find(request.msgId); it != impl_->rules.end()) {
      // A heartbeat can have a rule of its own but never reaches the fallback.
      rule = it->second;
    } else if (request.msgId != kHeartBeatId) {
      rule = impl_->fallback;
    }
  }
  changed_.notify_all();
  if (rule) rule(*this, request);
}

// Binds port 0 to get a free port, then releases it. The port refuses connections only as long as
// nobody else starts listening on it.
uint16_t ScriptedPeer::RefusedPort() {
  asio::io_context io;
  asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const uint16_t port = probe.local_endpoint().port();
  probe.close();
  return port;
}

// The length is written as given and not checked against body, so malformed frames can be built
// too.
Bytes ScriptedPeer::RawFrame(int32_t length, int32_t msgId, std::span<const uint8_t> body) {
  Bytes frame = UtilsExtend::IntoBytesBigEnd(length);
  const Bytes id = UtilsExtend::IntoBytesBigEnd(msgId);
  frame.insert(frame.end(), id.begin(), id.end());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

Bytes ScriptedPeer::Frame(int32_t msgId, std::span<const uint8_t> plainBody, const std::string& key,
                          const std::string& iv) {
  Bytes body;
  // An empty body is not enciphered, matching Receive, which does not decipher one.
  if (!plainBody.empty()) {
    auto sealed = UtilsExtend::EncryptFromBytes(plainBody, AsBytes(key), AsBytes(iv));
    if (sealed) body = std::move(*sealed);
  }
  // The length covers the id and the enciphered body: 16 enciphered bytes give 20.
  return RawFrame(static_cast<int32_t>(4 + body.size()), msgId, body);
}

std::optional<Bytes> ScriptedPeer::Decipher(std::span<const uint8_t> body, const std::string& key,
                                            const std::string& iv) {
  return UtilsExtend::DecryptFromBytes(body, AsBytes(key), AsBytes(iv));
}

Bytes ScriptedPeer::Frame(int32_t msgId, std::span<const uint8_t> plainBody) const {
  return Frame(msgId, plainBody, options_.key, options_.iv);
}

// Replaces an earlier rule for msgId. A rule already running is a copy and finishes unchanged.
void ScriptedPeer::On(int32_t msgId, Rule rule) {
  std::lock_guard lock(mutex_);
  impl_->rules[msgId] = std::move(rule);
}

void ScriptedPeer::SetFallback(Rule rule) {
  std::lock_guard lock(mutex_);
  impl_->fallback = std::move(rule);
}

void ScriptedPeer::Reply(int32_t requestId, int32_t replyId, Bytes plainBody) {
  // The rule owns the body and sends the same bytes for each matching request.
  On(requestId, [replyId, body = std::move(plainBody)](ScriptedPeer& p, const Request&) {
    p.SendFrame(replyId, body);
  });
}

void ScriptedPeer::OnConnect(std::function<void(ScriptedPeer&)> action) {
  std::lock_guard lock(mutex_);
  impl_->onConnect = std::move(action);
}

void ScriptedPeer::OnAccept(ConnectionAction action) {
  std::lock_guard lock(mutex_);
  impl_->onAccept = std::move(action);
}

void ScriptedPeer::OnClose(ConnectionAction action) {
  std::lock_guard lock(mutex_);
  impl_->onClose = std::move(action);
}

void ScriptedPeer::SetDecoder(Decoder decoder) {
  std::lock_guard lock(mutex_);
  impl_->decoder = std::move(decoder);
}

// Takes mutex_, so the caller must not hold it. Null for a number never given out or a connection
// already forgotten.
std::shared_ptr<ScriptedPeer::Conn> ScriptedPeer::Find(int connection) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : impl_->conns) {
    if (c->number == connection) return c;
  }
  return nullptr;
}

// Peer thread.
bool ScriptedPeer::Write(const std::shared_ptr<Conn>& conn, std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    if (!conn || conn->closed) return false;
  }
  // Written outside the lock so that other threads can read the records meanwhile. The write
  // blocks the peer's thread, so no request is handled until it ends.
  asio::error_code ec;
  asio::write(conn->socket, asio::buffer(bytes.data(), bytes.size()), ec);
  return !ec;
}

// Peer thread. The pending read of the connection then ends and reports the close.
void ScriptedPeer::Close(const std::shared_ptr<Conn>& conn) {
  if (!conn) return;
  {
    // Marked before the socket is shut down, so a later Write gives false without touching it.
    std::lock_guard lock(mutex_);
    conn->closed = true;
  }
  asio::error_code ignored;
  conn->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  conn->socket.close(ignored);
  changed_.notify_all();
}

bool ScriptedPeer::SendRaw(std::span<const uint8_t> bytes) {
  return impl_->Run([&]() -> bool {
    std::shared_ptr<Conn> conn;
    {
      std::lock_guard lock(mutex_);
      if (impl_->conns.empty()) return false;
      // The newest listed connection. With keepRecords that may be a closed one, and the send then
      // fails rather than falling back to an older client.
      conn = impl_->conns.back();
    }
    return Write(conn, bytes);
  });
}

bool ScriptedPeer::SendRawTo(int connection, std::span<const uint8_t> bytes) {
  return impl_->Run([&]() -> bool { return Write(Find(connection), bytes); });
}

bool ScriptedPeer::SendFrame(int32_t msgId, std::span<const uint8_t> plainBody) {
  return SendRaw(Frame(msgId, plainBody));
}

bool ScriptedPeer::SendFrameTo(int connection, int32_t msgId, std::span<const uint8_t> plainBody) {
  return SendRawTo(connection, Frame(msgId, plainBody));
}

bool ScriptedPeer::SendHeartBeat() { return SendRaw(RawFrame(4, kHeartBeatId)); }

// Cuts are ascending offsets into bytes: 10 bytes with cuts 3 and 7 go out as 0-3, 3-7 and 7-10,
// with a pause before the second and third piece.
bool ScriptedPeer::SendSplit(std::span<const uint8_t> bytes, const std::vector<size_t>& cuts,
                             milliseconds pause) {
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    // A cut past the end is clamped to it, and the extra last round sends what remains.
    const size_t to = i < cuts.size() ? std::min(cuts[i], bytes.size()) : bytes.size();
    // A cut below the previous one is skipped, since its bytes have already been sent.
    if (to < from) continue;
    if (i > 0) std::this_thread::sleep_for(pause);
    if (!SendRaw(bytes.subspan(from, to - from))) return false;
    from = to;
  }
  return true;
}

void ScriptedPeer::CloseConnection() {
  impl_->Run([this] {
    std::shared_ptr<Conn> conn;
    {
      std::lock_guard lock(mutex_);
      if (impl_->conns.empty()) return;
      conn = impl_->conns.back();
    }
    Close(conn);
  });
}

void ScriptedPeer::CloseConnection(int connection) {
  impl_->Run([this, connection] { Close(Find(connection)); });
}

void ScriptedPeer::StopListening() {
  // Closing the acceptor ends the pending accept with an error, so Accept does not re-arm. Open
  // connections carry on.
  impl_->Run([this] {
    asio::error_code ignored;
    impl_->acceptor.close(ignored);
  });
}

bool ScriptedPeer::WaitFor(milliseconds timeout, const std::function<bool()>& ready) const {
  // ready runs with mutex_ held, so it must read impl_ directly; a locking getter such as
  // connections() would deadlock. Waiting on the peer's thread would stall the work being waited
  // for.
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, ready);
}

int ScriptedPeer::connections() const {
  std::lock_guard lock(mutex_);
  return impl_->accepted;
}

bool ScriptedPeer::WaitForConnections(int count, milliseconds timeout) {
  return WaitFor(timeout, [&] { return impl_->accepted >= count; });
}

bool ScriptedPeer::WaitForClientClose(milliseconds timeout) {
  // Looks at the newest listed connection and holds whichever side closed it.
  return WaitFor(timeout, [&] { return !impl_->conns.empty() && impl_->conns.back()->closed; });
}

std::vector<Request> ScriptedPeer::Requests() const {
  std::lock_guard lock(mutex_);
  return impl_->requests;
}

std::vector<Request> ScriptedPeer::Messages() const {
  std::vector<Request> out;
  for (Request& r : Requests()) {
    if (r.msgId != kHeartBeatId) out.push_back(std::move(r));
  }
  return out;
}

size_t ScriptedPeer::Heartbeats() const { return Requests().size() - Messages().size(); }

bool ScriptedPeer::WaitForRequests(size_t count, milliseconds timeout) {
  // Counts heartbeats as well as messages. Requests are stored only with keepRecords, which this
  // and the two waits below depend on.
  return WaitFor(timeout, [&] { return impl_->requests.size() >= count; });
}

bool ScriptedPeer::WaitForMessages(size_t count, milliseconds timeout) {
  return WaitFor(timeout, [&] {
    size_t n = 0;
    for (const Request& r : impl_->requests) n += r.msgId != kHeartBeatId;
    return n >= count;
  });
}

bool ScriptedPeer::WaitForHeartbeats(size_t count, milliseconds timeout) {
  return WaitFor(timeout, [&] {
    size_t n = 0;
    for (const Request& r : impl_->requests) n += r.msgId == kHeartBeatId;
    return n >= count;
  });
}

Bytes ScriptedPeer::Stream(int connection) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : impl_->conns) {
    if (c->number == connection) return c->stream;
  }
  return {};
}

int ScriptedPeer::badFrames() const {
  std::lock_guard lock(mutex_);
  // Rises at most once per connection, because the first bad frame closes it.
  return impl_->badFrames;
}

}  // namespace peer
