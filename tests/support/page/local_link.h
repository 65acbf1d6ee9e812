// A connection without sockets for page tests: a NetLink whose server side is the test. What the
// test delivers waits in the link's queue and is dispatched at the next fixed step, as the
// transport does; the connect and a loss are reported at a fixed step too.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "net/request/socket_tcp.h"

namespace harness {

class LocalLink : public NetLink, public std::enable_shared_from_this<LocalLink> {
 public:
  // The link's dispatch component on the owner's object.
  class Updater : public engine::BehaviourComponent {
   public:
    std::weak_ptr<LocalLink> link;
    void OnFixedStep() override;
  };

  // Connects at once when reachable (the connect is reported at the next fixed step), else the
  // attempt fails as a loss.
  static std::shared_ptr<LocalLink> Make(Protocol::Connection connection, std::string addr, int port,
                                         engine::Transform* node, Action onConnected, bool reachable);
  ~LocalLink() override;

  // NetLink
  void SendDataToServer(std::span<const uint8_t> frame) override;
  void RegistFunc(int32_t msgId, TcpNet::Handler handler) override { handlers_[msgId] = std::move(handler); }
  void OnDisconnected(Action action) override;
  void Reconnect(Action onConnected) override;
  void CloseAll() override;
  void ChangeAddrPort(std::string addr, int port) override {
    addr_ = std::move(addr);
    port_ = port;
  }
  void SetReceiveInvoke(Action action) override { receiveInvoke_ = std::move(action); }
  std::string GetNetAddr() const override { return addr_; }
  int GetNetPort() const override { return port_; }

  // The test's side.
  // A message of the id with the (plain) body, dispatched at the next fixed step.
  void Deliver(int32_t msgId, std::vector<uint8_t> body);
  // A message whose body could not be deciphered.
  void DeliverLost(int32_t msgId);
  // The server goes away: the loss is reported at the next fixed step.
  void Drop();
  // While false, connects and reconnects fail (each reported as a loss).
  void SetReachable(bool reachable) { reachable_ = reachable; }

  Protocol::Connection connection() const { return connection_; }
  bool connected() const { return up_; }
  bool closed() const { return closed_; }
  // Connects that succeeded, and frames written.
  int connects() const { return connects_; }
  int framesSent() const { return framesSent_; }

 private:
  LocalLink() = default;
  void Connect(Action onConnected);
  void FixedStep();

  Protocol::Connection connection_ = Protocol::Connection::Game;
  std::string addr_;
  int port_ = 0;
  engine::Ref<engine::Transform> node_;
  engine::Ref<Updater> updater_;
  std::unordered_map<int32_t, TcpNet::Handler> handlers_;
  std::deque<TcpNet::ReceiveData> queue_;
  Action receiveInvoke_;
  Action disEvent_;
  Action disconnected_;
  Action connectedAction_;
  bool up_ = false;
  bool closed_ = false;
  bool lossPending_ = false;
  bool reachable_ = true;
  int connects_ = 0;
  int framesSent_ = 0;
};

}  // namespace harness
