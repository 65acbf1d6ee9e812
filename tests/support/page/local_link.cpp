/*
 * Stands in for a network connection by keeping state flags and a message queue that a test feeds
 * by hand. Calls such as Drop, Deliver and SendDataToServer only set flags, counters or queue
 * entries; FixedStep turns them into callbacks, driven by the Updater component on the owner's
 * object. A step reports a pending loss first and does nothing else, otherwise the connect and
 * then the queued messages. Closing silences all of it until a new Connect.
 */
#include "tests/support/page/local_link.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace harness {

void LocalLink::Updater::OnFixedStep() {
  if (std::shared_ptr<LocalLink> l = link.lock()) l->FixedStep();
}

std::shared_ptr<LocalLink> LocalLink::Make(Protocol::Connection connection, std::string addr, int port,
                                           engine::Transform* node, Action onConnected, bool reachable) {
  std::shared_ptr<LocalLink> link(new LocalLink());
  link->connection_ = connection;
  link->addr_ = std::move(addr);
  link->port_ = port;
  link->node_ = node;
  link->reachable_ = reachable;
  if (node) {
    link->updater_ = node->sceneObject()->AddComponent<Updater>();
    link->updater_->link = link;
  }
  link->Connect(std::move(onConnected));
  return link;
}

LocalLink::~LocalLink() {
  // The component may already be gone with its object, and the engine may have shut down before
  // the last owner lets go of the link.
  if (Updater* u = updater_.get(); u && engine::Engine::Current()) engine::Destroy(u);
}

void LocalLink::Connect(Action onConnected) {
  closed_ = false;
  if (reachable_) {
    up_ = true;
    ++connects_;
    connectedAction_ = std::move(onConnected);
  } else {
    up_ = false;
    lossPending_ = true;
  }
}

void LocalLink::SendDataToServer(std::span<const uint8_t>) {
  if (!up_ || closed_) {
    lossPending_ = !closed_;  // a failed write counts as a loss, as on the transport
    return;
  }
  ++framesSent_;
}

void LocalLink::OnDisconnected(Action action) {
  disEvent_ = action;
  disconnected_ = std::move(action);
}

void LocalLink::Reconnect(Action onConnected) {
  if (up_ && !closed_) return;
  // A loss uses up disconnected_, so the handler is armed again from the copy kept in disEvent_.
  disconnected_ = disEvent_;
  lossPending_ = false;
  Connect(std::move(onConnected));
}

void LocalLink::CloseAll() {
  up_ = false;
  closed_ = true;
  lossPending_ = false;
  connectedAction_ = nullptr;
}

void LocalLink::Deliver(int32_t msgId, std::vector<uint8_t> body) {
  TcpNet::ReceiveData m;
  m.MsgId = msgId;
  m.data = std::move(body);
  queue_.push_back(std::move(m));
}

void LocalLink::DeliverLost(int32_t msgId) {
  TcpNet::ReceiveData m;
  m.MsgId = msgId;
  m.bodyLost = true;
  queue_.push_back(std::move(m));
}

void LocalLink::Drop() {
  if (up_ && !closed_) lossPending_ = true;
}

void LocalLink::FixedStep() {
  if (closed_) return;
  if (lossPending_) {
    lossPending_ = false;
    up_ = false;
    // Taken out and cleared before the call, because the handler may call Reconnect, which arms
    // disconnected_ again; clearing it afterwards would wipe that.
    Action lost = std::move(disconnected_);
    disconnected_ = nullptr;
    if (lost) lost();
    return;
  }
  if (!up_) return;
  if (Action onConnected = std::move(connectedAction_)) {
    connectedAction_ = nullptr;
    onConnected();
  }
  // Messages delivered during the dispatch wait for the next step.
  for (size_t count = queue_.size(); count > 0 && !queue_.empty() && up_; --count) {
    TcpNet::ReceiveData message = std::move(queue_.front());
    queue_.pop_front();
    if (receiveInvoke_) receiveInvoke_();
    TcpNet::Dispatch(handlers_, message);
  }
}

}  // namespace harness
