#include "net/host/tcp_net.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/settings.h"
#include "engine/core/thread_check.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "net/host/frame_splitter.h"
#include "net/host/utils_extend_net.h"

std::atomic<int> TcpNet::heartBeatInterval{15000};
std::atomic<int> TcpNet::sendTimeout{10000};
namespace {
const ProcessState::Kept keptTimes{TcpNet::heartBeatInterval, TcpNet::sendTimeout};  // put back for every test
}  // namespace

namespace {

// Runs fn on the I/O thread and waits for it (at once when already there); an exception thrown
// by fn reaches the caller and leaves the I/O thread running.
template <class Fn>
void RunOn(asio::io_context& io, Fn&& fn) {
  if (io.get_executor().running_in_this_thread()) {
    fn();
    return;
  }
  std::packaged_task<void()> task(std::forward<Fn>(fn));
  std::future<void> done = task.get_future();
  asio::post(io, [&task] { task(); });
  done.get();
}

}  // namespace

// Everything here belongs to the I/O thread, apart from the construction and the teardown.
struct TcpNet::Io {
  struct Write {
    std::shared_ptr<std::vector<uint8_t>> bytes;
    std::shared_ptr<std::promise<bool>> done;
  };

  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
  std::unique_ptr<asio::ip::tcp::socket> socket;
  // Bumped by every connect and close, so completions of an older socket are ignored.
  uint64_t generation = 0;
  std::deque<Write> writes;
  bool writing = false;
  std::string where;  // "address:port" of the socket, for the log
  std::thread thread;
};

struct TcpNet::HeartBeat {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;  // guarded by mutex
  std::thread thread;
};

// ---- Updater ----

void TcpNet::Updater::SetTcp(const std::shared_ptr<TcpNet>& net) {
  tcp = net;
  init = false;
  engine::SurviveSceneLoads(sceneObject());
}

void TcpNet::Updater::SetOnConnected(Action action) {
  std::lock_guard lock(state->mutex);
  state->connected = std::move(action);
  state->connectedWaits = state->connected != nullptr;
}

void TcpNet::Updater::OnFixedStep() {
  const std::shared_ptr<TcpNet> net = tcp.lock();
  if (!net) return;
  const bool up = net->Connected();
  if (state->connectError.load() || (init && !up)) {
    // Taken before it runs, so an action that attaches a new one keeps it.
    Action lost = std::move(disconnected);
    disconnected = nullptr;
    state->connectError = false;
    if (lost) lost();
    return;
  }
  if (!up) return;  // still connecting
  init = true;
  Action onConnected;
  if (state->connectedWaits.load()) {
    std::lock_guard lock(state->mutex);
    onConnected = std::move(state->connected);
    state->connected = nullptr;
    state->connectedWaits = false;
  }
  if (onConnected) onConnected();
  net->StartToReadMsg();
}

void TcpNet::Updater::OnFocusChange(bool hasFocus) {
  const std::shared_ptr<TcpNet> net = tcp.lock();
  if (hasFocus && net && net->Connected()) net->SendDataToServer(heartBeatBytes);
}

void TcpNet::Updater::OnQuit() {
  if (const std::shared_ptr<TcpNet> net = tcp.lock()) net->CloseAll();
}

// ---- TcpNet ----

TcpNet::TcpNet() : buffer(bufferSize), io_(std::make_unique<Io>()) {
  io_->thread = std::thread([io = io_.get()] {
    // A completion that throws is logged; the loop goes on until the connection ends.
    for (;;) {
      try {
        io->context.run();
        return;
      } catch (const std::exception& e) {
        engine::EngineLog::LogError(std::string("TcpNet: I/O thread: ") + e.what());
      }
    }
  });
}

TcpNet::~TcpNet() {
  RunOn(io_->context, [this] { CloseSocket(); });
  StopHeartBeat();
  if (Updater* updater = lastComponent.get(); updater && engine::Engine::Current()) {
    engine::Destroy(updater);
  }
  io_->work.reset();
  io_->context.stop();
  io_->thread.join();
}

std::shared_ptr<TcpNet> TcpNet::NewInstance(std::string addr, int port, engine::Transform* node,
                                            Action onConnected) {
  if (!engine::OnMainThread("TcpNet::NewInstance")) return nullptr;
  std::shared_ptr<TcpNet> net(new TcpNet());
  const engine::Settings settings = engine::Settings::Current();
  net->key.assign(settings.cipherKey.begin(), settings.cipherKey.end());
  net->iv.assign(settings.cipherIV.begin(), settings.cipherIV.end());
  net->Addr = std::move(addr);
  net->Port = port;
  net->obj = node;
  net->StartHeartBeat();
  net->AttachUpdater();
  net->ConnectToServer(std::move(onConnected));
  return net;
}

void TcpNet::AttachUpdater() {
  engine::Transform* node = obj.get();
  if (!node) {
    engine::EngineLog::LogError("TcpNet: the owner's object is gone; no dispatch component added");
    return;
  }
  Updater* updater = node->sceneObject()->AddComponent<Updater>();
  updater->SetTcp(shared_from_this());
  lastComponent = updater;
  std::lock_guard lock(stateMutex_);
  state_ = updater->state;
}

void TcpNet::SetConnectError() {
  std::lock_guard lock(stateMutex_);
  if (state_) state_->connectError = true;
}

void TcpNet::ConnectToServer(Action onConnected) {
  if (!engine::OnMainThread("TcpNet::ConnectToServer")) return;
  if (Addr.empty()) {
    engine::EngineLog::LogError("TcpNet: no server address; quitting");
    if (engine::Engine* e = engine::Engine::Current()) e->Quit();
    return;
  }
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(Addr, ec);
  if (!ec && (Port < 0 || Port > 65535)) ec = asio::error::invalid_argument;
  const asio::ip::tcp::endpoint target(address, static_cast<uint16_t>(Port));
  endPoint = Addr + ":" + std::to_string(Port);
  if (!ec) {
    RunOn(io_->context, [&] {
      CloseSocket();
      auto socket = std::make_unique<asio::ip::tcp::socket>(io_->context);
      socket->open(target.protocol(), ec);
      if (ec) return;
      io_->socket = std::move(socket);
      const uint64_t generation = ++io_->generation;
      io_->where = endPoint;
      io_->socket->async_connect(target, [this, generation,
                                          action = std::move(onConnected)](asio::error_code e) mutable {
        if (generation != io_->generation) return;
        if (e) {
          SetConnectError();
          engine::EngineLog::Log("(" + io_->where + ")连接失败");
          return;
        }
        asio::error_code ignored;
        io_->socket->set_option(asio::ip::tcp::no_delay(true), ignored);
        // The connect action is in place before the main thread can see the socket up, so it
        // always runs before the first dispatch.
        {
          std::lock_guard lock(stateMutex_);
          if (state_) {
            std::lock_guard slock(state_->mutex);
            state_->connected = std::move(action);
            state_->connectedWaits = state_->connected != nullptr;
          }
        }
        connected_ = true;
        BeginReceive(generation, 0);
        engine::EngineLog::Log("服务器连接成功");
      });
    });
  }
  if (ec) {
    engine::EngineLog::Log("连接超时，服务器没有响应！线程终结");
    engine::EngineLog::LogError(ec.message() + "\n" + Addr + ":" + std::to_string(Port));
    if (disEvent) disEvent();
    CloseAll();
  }
}

void TcpNet::Reconnect(Action onConnected) {
  if (!engine::OnMainThread("TcpNet::Reconnect")) return;
  if (Connected()) return;
  CloseAll();
  AttachUpdater();
  OnDisconnected(disEvent);
  ConnectToServer(std::move(onConnected));
  StartHeartBeat();
}

void TcpNet::CloseAll() {
  if (!engine::OnMainThread("TcpNet::CloseAll")) return;
  // The socket first: a heartbeat waiting on its write is released at once.
  RunOn(io_->context, [this] { CloseSocket(); });
  StopHeartBeat();
  if (Updater* updater = lastComponent.get()) {
    updater->tcp.reset();  // no step until the destroy at the end of the frame reports anything
    engine::Destroy(updater);
  }
  lastComponent = nullptr;
}

void TcpNet::CloseSocket() {
  connected_ = false;
  ++io_->generation;
  if (io_->socket) {
    asio::error_code ec;
    io_->socket->shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    if (ec && ec != asio::error::not_connected) {
      engine::EngineLog::Log("TcpNet: shutdown failed: " + ec.message());
    }
    io_->socket->close(ec);
    io_->socket.reset();
    engine::EngineLog::Log("network is closed!");
  }
  FailWrites();
}

void TcpNet::OnDisconnected(Action action) {
  if (!engine::OnMainThread("TcpNet::OnDisconnected")) return;
  disEvent = std::move(action);
  if (Updater* updater = lastComponent.get()) updater->ListenDisConnected(disEvent);
}

void TcpNet::RegistFunc(int32_t msgId, Handler handler) {
  if (!engine::OnMainThread("TcpNet::RegistFunc")) return;
  invokeFuncPool[msgId] = std::move(handler);
}

void TcpNet::ChangeAddrPort(std::string addr, int port) {
  if (!engine::OnMainThread("TcpNet::ChangeAddrPort")) return;
  Addr = std::move(addr);
  Port = port;
}

void TcpNet::SetReceiveInvoke(Action action) {
  if (!engine::OnMainThread("TcpNet::SetReceiveInvoke")) return;
  dataReceiveInvoke = std::move(action);
}

std::string TcpNet::GetNetUrl() const { return Addr + ":" + std::to_string(Port); }

// ---- sending ----

void TcpNet::SendDataToServer(std::span<const uint8_t> bytes) {
  auto write = std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end());
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> result = done->get_future();
  asio::post(io_->context, [this, write, done] {
    if (!io_->socket || !connected_) {
      done->set_value(false);
      return;
    }
    io_->writes.push_back({write, done});
    if (!io_->writing) WriteNext(io_->generation);
  });
  const auto wait = std::chrono::milliseconds(sendTimeout.load());
  if (result.wait_for(wait) == std::future_status::ready) {
    if (!result.get()) SetConnectError();
    return;
  }
  // The server takes no bytes: the socket counts as lost, so that a reconnect really reconnects.
  SetConnectError();
  asio::post(io_->context, [this, write] {
    for (const Io::Write& w : io_->writes) {
      if (w.bytes != write) continue;
      connected_ = false;
      asio::error_code ignored;
      io_->socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      engine::EngineLog::LogError("TcpNet: a write to " + io_->where +
                              " timed out; the connection is dropped");
      return;
    }
  });
}

void TcpNet::WriteNext(uint64_t generation) {
  io_->writing = true;
  const Io::Write& next = io_->writes.front();
  asio::async_write(*io_->socket, asio::buffer(*next.bytes),
                    [this, generation, keep = next.bytes](asio::error_code ec, size_t) {
                      if (generation != io_->generation) return;  // closed meanwhile
                      Io::Write finished = std::move(io_->writes.front());
                      io_->writes.pop_front();
                      finished.done->set_value(!ec);
                      if (ec) {
                        connected_ = false;
                        FailWrites();
                        return;
                      }
                      if (io_->writes.empty()) {
                        io_->writing = false;
                      } else {
                        WriteNext(generation);
                      }
                    });
}

void TcpNet::FailWrites() {
  for (Io::Write& w : io_->writes) w.done->set_value(false);
  io_->writes.clear();
  io_->writing = false;
}

// ---- receiving ----

void TcpNet::BeginReceive(uint64_t generation, size_t index) {
  if (!io_->socket) return;
  io_->socket->async_read_some(
      asio::buffer(buffer.data() + index, buffer.size() - index),
      [this, generation, index](asio::error_code ec, size_t count) {
        if (generation != io_->generation) return;
        OnReceived(generation, index, count, static_cast<bool>(ec),
                   ec == asio::error::eof ? std::string() : ec.message());
      });
}

void TcpNet::OnReceived(uint64_t generation, size_t index, size_t count, bool failed,
                        std::string why) {
  if (failed || count == 0) {
    // The server closed its side, or the socket failed: the receive loop ends here, and the
    // loss is reported at the next fixed step even if no step has yet seen the socket up.
    engine::EngineLog::Log(why.empty() ? "TcpNet: " + io_->where + " closed the connection"
                                   : "TcpNet: receive from " + io_->where + " failed: " + why);
    connected_ = false;
    SetConnectError();
    return;
  }
  std::optional<size_t> kept;
  try {
    kept = ReadBuffer(index + count);
  } catch (const std::bad_alloc&) {
    // Dropped as a stream that cannot be read: the loss is reported like any other, and the
    // records of the frames read so far go with it.
    received_.clear();
    spare_.clear();
    engine::EngineLog::LogError("TcpNet: out of memory reading the frames from " + io_->where +
                                "; the connection is dropped");
    connected_ = false;
    SetConnectError();
  }
  if (!kept) {
    asio::error_code ignored;
    io_->socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    return;
  }
  BeginReceive(generation, *kept);
}

std::optional<size_t> TcpNet::ReadBuffer(size_t total) {
  // The key schedule is made again only when the key changed since the last receive.
  if (needCode) decipher_.SetKey(key, iv);
  // The free records for this receive's frames, from the pool under one lock.
  ReceiveData::TakeSome(spare_, FrameSplitter::CountFrames(buffer, total));
  const FrameSplitter::Result result =
      FrameSplitter::Split(buffer, total, [this](int32_t msgId, std::span<const uint8_t> body) {
        // Each body goes straight into a pooled record's own buffer, whose capacity is reused.
        ReceiveData::Ptr record = TakeSpareRecord();
        if (needCode && !body.empty()) {
          if (!decipher_.Decrypt(body, record->data)) {
            engine::EngineLog::LogError("TcpNet: message " + std::to_string(msgId) + " from " +
                                    io_->where + " could not be deciphered; its body is dropped");
            record->data.clear();
            record->MsgId = msgId;
            record->bodyLost = true;
            received_.push_back(std::move(record));
            return;
          }
        } else {
          record->data.assign(body.begin(), body.end());
        }
        record->MsgId = msgId;
        record->bodyLost = false;
        received_.push_back(std::move(record));
      });
  // The frames of one receive reach the queue together, so one step dispatches them all.
  receiveQueue.EnqueueAll(received_);
  received_.clear();
  for (ReceiveData::Ptr& record : spare_) ReceiveData::Return(std::move(record));  // not needed after all
  spare_.clear();
  if (result.error == FrameSplitter::Error::None) return result.kept;
  engine::EngineLog::LogError("TcpNet: bad frame length " + std::to_string(result.length) + " from " +
                          io_->where + "; the connection is dropped");
  connected_ = false;
  SetConnectError();
  return std::nullopt;
}

ReceiveData::Ptr TcpNet::TakeSpareRecord() {
  if (spare_.empty()) return std::make_unique<ReceiveData>();
  ReceiveData::Ptr record = std::move(spare_.back());
  spare_.pop_back();
  return record;
}

// ---- dispatch ----

void TcpNet::StartToReadMsg() {
  if (!engine::OnMainThread("TcpNet::StartToReadMsg")) return;
  const size_t count = receiveQueue.Count();
  for (size_t i = 0; i < count; ++i) {
    std::optional<ReceiveData::Ptr> taken = receiveQueue.TryDequeue();
    if (!taken) continue;
    // Back to the pool however the handler ends.
    struct Back {
      ReceiveData::Ptr record;
      ~Back() { ReceiveData::Return(std::move(record)); }
    } back{std::move(*taken)};
    if (dataReceiveInvoke) dataReceiveInvoke();
    Dispatch(invokeFuncPool, *back.record);
  }
}

void TcpNet::Dispatch(const std::unordered_map<int32_t, Handler>& handlers, const ReceiveData& message) {
  const int32_t msgId = message.MsgId;
  if (msgId == heartBeatId) return;
  const auto it = handlers.find(msgId);
  if (it == handlers.end()) {
    engine::EngineLog::LogWarning("消息id ->" + std::to_string(msgId) + " 没有注册");
    return;
  }
  const Handler handler = it->second;  // a handler may re-register its own id
  if (!handler) return;
  try {
    handler(message);
  } catch (...) {
    engine::EngineLog::LogException("TcpNet: the handler of message " + std::to_string(msgId),
                                std::current_exception());
  }
}

// ---- heartbeat ----

void TcpNet::StartHeartBeat() {
  StopHeartBeat();
  heartBeat = std::make_unique<HeartBeat>();
  heartBeat->thread = std::thread([this, beat = heartBeat.get()] {
    std::unique_lock lock(beat->mutex);
    while (!beat->stop) {
      const auto wait = std::chrono::milliseconds(heartBeatInterval.load());
      if (beat->wake.wait_for(lock, wait, [beat] { return beat->stop; })) break;
      lock.unlock();
      SendDataToServer(heartBeatBytes);
      lock.lock();
    }
  });
}

void TcpNet::StopHeartBeat() {
  if (!heartBeat) return;
  {
    std::lock_guard lock(heartBeat->mutex);
    heartBeat->stop = true;
  }
  heartBeat->wake.notify_all();
  heartBeat->thread.join();
  heartBeat.reset();
}

// ---- header and cipher helpers ----

std::optional<std::vector<uint8_t>> TcpNet::DecryptFromBytes(std::span<const uint8_t> bytes,
                                                             std::span<const uint8_t> key,
                                                             std::span<const uint8_t> iv) {
  return UtilsExtend::DecryptFromBytes(bytes, key, iv);
}

std::vector<uint8_t> TcpNet::IntoBytesBigEnd(int32_t value) {
  return UtilsExtend::IntoBytesBigEnd(value);
}

int32_t TcpNet::BytesToIntBigEnd(std::span<const uint8_t> bytes) {
  return UtilsExtend::BytesToIntBigEnd(bytes);
}
