// The typed face of one server connection. Pages and connection owners send request records
// under a message id, register a handler for the response or push record of an id, and may block
// the screen with a waiting mask until the answer comes.
//
//   net->SendAndListen<LogicSer::ReqSignDay, LogicSer::ResSignDay>(
//       LogicSer::MsgId::SignDay, [](LogicSer::ReqSignDay& r) { r.Day = 3; },
//       [](std::shared_ptr<LogicSer::ResSignDay> res) { ... }, true);
//
// Sending: the record is made, filled, serialized, enciphered, framed (length and id, both
// little-endian) and written at once. With the wait flag a loading mask "connecting..." blocks
// the screen (visible after 500 ms) until the first message of that id, an error push naming
// it, or 10 s.
//
// Receiving: the transport only moves frames; this class is the one dispatcher. Each message
// of a registered id first releases the waiting masks of the id, then is decoded once, as the
// class the message registry gives for that id on this connection, and handed to the handler
// as that record. An empty body or the null record (presence 0) gives a record with every
// field at its default; a body that could not be deciphered or decoded is logged and dropped
// (the masks still close). One handler per id: the last registration wins, from any caller,
// and registrations survive reconnects. A handler may only ask for the registry's class of
// its id; asking for another is refused with a logged error, as is sending a record that is
// not the registry's request class of the id.
//
// Main thread only: every entry point checks (engine::OnMainThread) and refuses elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "net/host/receive_data.h"
#include "net/host/tcp_net.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/i_serializable.h"
#include "protocol/serializer/record_type.h"

// What a request interface stands on: the frame connection of the transport (TcpNetLink), or
// a stand-in that a test harness delivers to directly. Frames only; no records.
class NetLink {
 public:
  using Action = std::function<void()>;
  virtual ~NetLink() = default;
  // Writes one whole frame; a failure shows as a lost connection.
  virtual void SendDataToServer(std::span<const uint8_t> frame) = 0;
  // The handler of every message of the id (one per id, the last one wins).
  virtual void RegistFunc(int32_t msgId, TcpNet::Handler handler) = 0;
  virtual void OnDisconnected(Action action) = 0;
  virtual void Reconnect(Action onConnected) = 0;
  virtual void CloseAll() = 0;
  virtual void ChangeAddrPort(std::string addr, int port) = 0;
  virtual void SetReceiveInvoke(Action action) = 0;
  virtual std::string GetNetAddr() const = 0;
  virtual int GetNetPort() const = 0;
  std::string GetNetUrl() const { return GetNetAddr() + ":" + std::to_string(GetNetPort()); }
};

// A NetLink over the transport's TCP connection.
class TcpNetLink : public NetLink {
 public:
  explicit TcpNetLink(std::shared_ptr<TcpNet> net) : net_(std::move(net)) {}
  void SendDataToServer(std::span<const uint8_t> frame) override { net_->SendDataToServer(frame); }
  void RegistFunc(int32_t msgId, TcpNet::Handler handler) override { net_->RegistFunc(msgId, std::move(handler)); }
  void OnDisconnected(Action action) override { net_->OnDisconnected(std::move(action)); }
  void Reconnect(Action onConnected) override { net_->Reconnect(std::move(onConnected)); }
  void CloseAll() override { net_->CloseAll(); }
  void ChangeAddrPort(std::string addr, int port) override { net_->ChangeAddrPort(std::move(addr), port); }
  void SetReceiveInvoke(Action action) override { net_->SetReceiveInvoke(std::move(action)); }
  std::string GetNetAddr() const override { return net_->GetNetAddr(); }
  int GetNetPort() const override { return net_->GetNetPort(); }
  const std::shared_ptr<TcpNet>& tcp() const { return net_; }

 private:
  std::shared_ptr<TcpNet> net_;
};

class SocketTcp : public std::enable_shared_from_this<SocketTcp> {
 public:
  using Action = std::function<void()>;
  using Record = std::shared_ptr<Serializer::ISerializable>;

  static constexpr int32_t TCPMsgIdLen = 4;
  static constexpr int32_t TCPDataLen = 4;

  // One request as it went out: the record is read back from the body that was sent.
  struct SentRequest {
    Protocol::Connection connection;
    int32_t msgId;
    Record record;
    bool needWait;
  };
  // Makes the link of every new request interface instead of a TCP connection (test harnesses);
  // unset: the transport's TcpNet. The link reports its connect through onConnected.
  using LinkFactory = std::function<std::shared_ptr<NetLink>(Protocol::Connection connection, const std::string& addr,
                                                             int port, engine::Transform* node, Action onConnected)>;
  static inline LinkFactory linkFactory;
  // Hears every request that was sent, on every connection (test harnesses and tools).
  static inline std::function<void(const SentRequest&)> sendObserver;
  // Hears every message a registered handler receives, decoded, just before the handler runs
  // (test harnesses and tools).
  static inline std::function<void(Protocol::Connection connection, int32_t msgId, const Record& record)>
      receiveObserver;

  // A request interface of a connection of the given kind to addr:port; the dispatch component
  // goes on the node's object. onConnected runs on the main thread once the connection is up.
  // Null off the main thread.
  static std::shared_ptr<SocketTcp> NewInstance(Protocol::Connection connection, std::string addr, int port,
                                                engine::Transform* node, Action onConnected);
  // A request interface on a link made elsewhere.
  static std::shared_ptr<SocketTcp> WithLink(Protocol::Connection connection, std::shared_ptr<NetLink> link);

  // Sends a new Req, filled by fill (may be empty), on the id; with needWait a waiting mask.
  template <class Req, class Id>
  void SendDataToServer(Id msgId, std::function<void(Req&)> fill, bool needWait) {
    static_assert(std::is_base_of_v<Serializer::ISerializable, Req>, "a request is a protocol record");
    if (!CheckThread("SocketTcp::SendDataToServer")) return;
    Req record;
    if (fill) fill(record);
    SendRecord(IdOf(msgId), record, Serializer::TypeOf<Req>(), needWait);
  }
  // From now on every message of the id on this connection goes to handler as a Res.
  template <class Res, class Id>
  void RegistFunc(Id msgId, std::function<void(std::shared_ptr<Res>)> handler) {
    static_assert(std::is_base_of_v<Serializer::ISerializable, Res>, "a response is a protocol record");
    if (!CheckThread("SocketTcp::RegistFunc")) return;
    std::function<void(const Record&)> typed;
    if (handler) typed = [h = std::move(handler)](const Record& r) { h(std::static_pointer_cast<Res>(r)); };
    RegistRecord(IdOf(msgId), Serializer::TypeOf<Res>(), std::move(typed));
  }
  // RegistFunc of the response handler, then SendDataToServer of the request.
  template <class Req, class Res, class Id>
  void SendAndListen(Id msgId, std::function<void(Req&)> fill, std::function<void(std::shared_ptr<Res>)> onResponse,
                     bool needWait) {
    RegistFunc<Res>(msgId, std::move(onResponse));
    SendDataToServer<Req>(msgId, std::move(fill), needWait);
  }
  // The same with every field of the request at its default.
  template <class Req, class Res, class Id>
  void SendAndListen(Id msgId, std::function<void(std::shared_ptr<Res>)> onResponse, bool needWait) {
    SendAndListen<Req, Res>(msgId, std::function<void(Req&)>(), std::move(onResponse), needWait);
  }

  // Appends a one-shot callback to the waits of the id.
  void ListenMsgIdWait(int32_t id, std::function<void(bool)> callback);
  // Takes the waits of the id out of the map, then calls each with the error flag, in order.
  void InvokeWaitingEvent(int32_t id, bool error);

  void OnDisconnected(Action action);
  void Reconnect(Action onConnected);
  void CloseAll();
  void ChangeAddrPort(std::string addr, int port);
  void SetReceiveInvoke(Action action);
  std::string GetNetAddr() const { return netSupport->GetNetAddr(); }
  int GetNetPort() const { return netSupport->GetNetPort(); }
  std::string GetNetUrl() const { return netSupport->GetNetUrl(); }

  Protocol::Connection connection() const { return connection_; }

  std::shared_ptr<NetLink> netSupport;
  std::vector<uint8_t> key;
  std::vector<uint8_t> iv;
  bool needCode = true;
  std::unordered_map<int32_t, std::vector<std::function<void(bool)>>> waitingEvent;

 private:
  SocketTcp(Protocol::Connection connection, std::shared_ptr<NetLink> link);
  template <class Id>
  static int32_t IdOf(Id id) {
    return static_cast<int32_t>(id);
  }
  static bool CheckThread(const char* what);
  // The registry's request (or reply) class of the id on this connection when it is `type`;
  // otherwise null, with an error ending in `refused`.
  const Serializer::RecordType* RegistryClass(int32_t id, const Serializer::RecordType& type, bool request,
                                              const char* refused) const;
  void SendRecord(int32_t id, const Serializer::ISerializable& record, const Serializer::RecordType& type,
                  bool needWait);
  void RegistRecord(int32_t id, const Serializer::RecordType& type, std::function<void(const Record&)> handler);
  // Releases the waits of the message's id, decodes it as type and hands it on.
  void Dispatch(const TcpNet::ReceiveData& message, const Serializer::RecordType& type,
                const std::function<void(const Record&)>& handler);
  std::string Where(int32_t id) const;

  Protocol::Connection connection_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{linkFactory, sendObserver, receiveObserver};
};
