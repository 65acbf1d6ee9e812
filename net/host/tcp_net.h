// One framed, enciphered TCP client connection (login, game or chat server).
//
// Frame, both directions:  [length: int32 LE = 4 + body size][message id: int32 LE][body]
// The body is the serialized record, enciphered with DES-CBC-PKCS7 under the connection's key and
// IV. The heartbeat frame is length 4, id 10, no body; it is never enciphered and the receiver
// drops it.
//
// Threads:
// - Main thread: NewInstance, ConnectToServer, Reconnect, CloseAll, RegistFunc, OnDisconnected,
//   ChangeAddrPort, SetReceiveInvoke, and the dispatch of received messages by TcpNet::Updater at
//   every fixed engine step. Handlers run there only.
// - The connection's I/O thread owns the socket: connect, receive, frame splitting, deciphering,
//   writes, close. Main-thread calls that touch the socket are handed to it and waited for.
// - The connection's heartbeat thread sends a heartbeat frame every heartBeatInterval ms.
// SendDataToServer is safe to call from any thread; frames are written whole, one after another,
// in the order the calls reached the I/O thread, so frames of two senders never interleave.
//
// The main-thread operations check their thread (engine::OnMainThread): called from elsewhere
// they log an error and do nothing (NewInstance gives null).
//
// A protocol error in the received stream (a length of 1 to 3, or longer than the receive buffer
// can hold) and a server that closes its side are reported as one loss at the next fixed step;
// the rest of the stream is dropped. A body that cannot be deciphered is logged when it arrives;
// its message still reaches a handler that takes the whole ReceiveData (with bodyLost set, so
// that the owner can end what waited for it), while a body handler never sees it. A handler that
// throws is logged with its message id, and the dispatch goes on with the next message.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "net/host/concurrent_queue.h"
#include "net/host/receive_data.h"
#include "net/host/utils_extend_net.h"

namespace engine {
class Transform;
}

class TcpNet : public std::enable_shared_from_this<TcpNet> {
 public:
  // Gets every message of its id, a lost body too (ReceiveData::bodyLost).
  using Handler = std::function<void(const ReceiveData&)>;
  using Action = std::function<void()>;
  using ReceiveData = ::ReceiveData;

  static constexpr int32_t TCPMsgIdLen = 4;
  static constexpr int32_t TCPDataLen = 4;
  static constexpr int32_t heartBeatId = 10;
  static constexpr size_t bufferSize = 3 * 1024 * 1024;
  static constexpr std::array<uint8_t, 8> heartBeatBytes{4, 0, 0, 0, heartBeatId, 0, 0, 0};
  // Milliseconds between two heartbeats of every connection (15 s); read before each wait.
  static std::atomic<int> heartBeatInterval;
  // How long a sender waits for its frame to be written before it counts the send as failed.
  static std::atomic<int> sendTimeout;

  // The per-connection dispatch component, added to the owner's scene object (which survives
  // scene loads). Reports the connect and the loss once each and hands received messages to
  // their handlers, at every fixed step. Main thread only, apart from the flag and the connect
  // action, which the connection's threads set.
  class Updater : public engine::BehaviourComponent {
   public:
    // What the connection's threads hand to this component.
    struct State {
      std::atomic<bool> connectError{false};
      std::mutex mutex;
      Action connected;  // guarded by mutex
      // Set with `connected` (under the mutex): the fixed step takes the lock only when an
      // action waits.
      std::atomic<bool> connectedWaits{false};
    };

    std::weak_ptr<TcpNet> tcp;
    Action disconnected;
    bool init = false;
    std::shared_ptr<State> state = std::make_shared<State>();

    void SetTcp(const std::shared_ptr<TcpNet>& net);
    void SetOnConnected(Action action);
    void ListenDisConnected(Action action) { disconnected = std::move(action); }
    // Sets the error flag; safe from any thread.
    void ConnectedFailed() { state->connectError = true; }

    void OnFixedStep() override;
    void OnFocusChange(bool hasFocus) override;
    void OnQuit() override;
  };

  // Builds a connection to addr:port, starts its heartbeat thread, adds its dispatch component to
  // the node's object and begins connecting. onConnected runs on the main thread at the first
  // fixed step after the connect, before that step's dispatch. Key and IV come from the settings.
  // Release the last handle on the main thread: the destructor closes the socket, destroys the
  // dispatch component and joins the connection's threads.
  static std::shared_ptr<TcpNet> NewInstance(std::string addr, int port, engine::Transform* node,
                                             Action onConnected);
  ~TcpNet();
  TcpNet(const TcpNet&) = delete;
  TcpNet& operator=(const TcpNet&) = delete;

  // Opens a new socket and begins an asynchronous connect to Addr:Port. An empty Addr quits the
  // application. An address that is not an IP address, or a connect that cannot even begin, is
  // logged, runs the disconnect action at once and closes the connection.
  void ConnectToServer(Action onConnected);
  // Connects again, with a new dispatch component and heartbeat thread, unless the socket is
  // connected (then nothing happens and onConnected never runs). Handlers and queued messages
  // survive; a partial frame of the old socket is dropped.
  void Reconnect(Action onConnected);
  // Shuts down and closes the socket, stops the heartbeat thread and destroys the dispatch
  // component. Nothing is reported afterwards until a Reconnect.
  void CloseAll();
  void OnDisconnected(Action action);
  // One handler per message id; a later registration replaces the earlier one.
  void RegistFunc(int32_t msgId, Handler handler);
  // A handler of the deciphered body alone: a message whose body was lost is not handed to it.
  template <class F>
    requires(std::is_invocable_v<F&, const std::vector<uint8_t>&> &&
             !std::is_invocable_v<F&, const ReceiveData&>)
  void RegistFunc(int32_t msgId, F bodyHandler) {
    RegistFunc(msgId, Handler([f = std::move(bodyHandler)](const ReceiveData& r) mutable {
                 if (!r.bodyLost) f(r.data);
               }));
  }
  // Writes the bytes whole and waits for the write; any failure (no connected socket, a write
  // error, sendTimeout passed) sets the error flag of the current dispatch component.
  void SendDataToServer(std::span<const uint8_t> bytes);
  void ChangeAddrPort(std::string addr, int port);
  const std::string& GetNetAddr() const { return Addr; }
  int GetNetPort() const { return Port; }
  std::string GetNetUrl() const;
  void SetReceiveInvoke(Action action);

  // The socket's connected state: true from the connect until a receive or write fails, the
  // server closes its side, a protocol error, or CloseAll.
  bool Connected() const { return connected_.load(); }

  // Splits whole frames out of buffer[0, total), deciphers and queues them, moves the rest to the
  // front of the buffer and returns its size. A protocol error reports a loss and gives nothing
  // (the stream is dropped). I/O thread.
  std::optional<size_t> ReadBuffer(size_t total);
  // Dispatches as many queued messages as the queue held when it started. Main thread.
  void StartToReadMsg();
  // Hands one received message to the handler of its id in the table: a heartbeat is dropped, an
  // id without handler is logged as a warning, a throwing handler is logged. Main thread.
  static void Dispatch(const std::unordered_map<int32_t, Handler>& handlers, const ReceiveData& message);

  static std::optional<std::vector<uint8_t>> DecryptFromBytes(std::span<const uint8_t> bytes,
                                                              std::span<const uint8_t> key,
                                                              std::span<const uint8_t> iv);
  static std::vector<uint8_t> IntoBytesBigEnd(int32_t value);
  static int32_t BytesToIntBigEnd(std::span<const uint8_t> bytes);

  std::string endPoint;  // "address:port" of the last connect
  std::string Addr;
  int Port = 0;
  std::unordered_map<int32_t, Handler> invokeFuncPool;
  ConcurrentQueue<ReceiveData::Ptr> receiveQueue;
  engine::Ref<engine::Transform> obj;
  engine::Ref<Updater> lastComponent;
  Action disEvent;
  std::vector<uint8_t> key;
  std::vector<uint8_t> iv;
  bool needCode = true;
  Action dataReceiveInvoke;
  std::vector<uint8_t> buffer;

 private:
  struct Io;
  struct HeartBeat;
  TcpNet();

  // Adds a fresh dispatch component to obj's object and makes it current.
  void AttachUpdater();
  void StartHeartBeat();
  void StopHeartBeat();
  // Sets the error flag of the current dispatch component.
  void SetConnectError();
  // The I/O thread's side.
  void BeginReceive(uint64_t generation, size_t index);
  void OnReceived(uint64_t generation, size_t index, size_t count, bool failed, std::string why);
  void WriteNext(uint64_t generation);
  void CloseSocket();
  void FailWrites();

  std::vector<ReceiveData::Ptr> received_;  // I/O thread: the frames of one receive
  UtilsExtend::BodyDecipher decipher_;      // I/O thread: key schedule of key and iv
  // I/O thread: the free records taken from the pool for the frames of one receive.
  std::vector<ReceiveData::Ptr> spare_;
  ReceiveData::Ptr TakeSpareRecord();
  std::unique_ptr<Io> io_;
  std::unique_ptr<HeartBeat> heartBeat;
  std::atomic<bool> connected_{false};
  std::mutex stateMutex_;
  std::shared_ptr<Updater::State> state_;  // guarded by stateMutex_
};
