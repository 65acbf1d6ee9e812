/*
 * Turns records into enciphered frames on the way out and frames back into records on the way in,
 * for one server connection. SendRecord checks the record's class against the registry, builds the
 * frame, writes it to the link and may then queue a mask in waitingEvent. RegistRecord puts a
 * closure on the link that leads each message of an id to Dispatch, which empties that id's waits
 * before it decodes. The methods from OnDisconnected on check the thread and forward to the link.
 */
#include "net/request/socket_tcp.h"

#include <string_view>

#include "engine/core/engine_log.h"
#include "engine/core/settings.h"
#include "engine/core/thread_check.h"
#include "foundation/host/utils_extend.h"
#include "net/host/utils_extend_net.h"
#include "protocol/serializer/proto.h"
#include "shell/ui/tips_manager.h"

namespace {

constexpr float kWaitSeconds = 10;

const char* ConnectionName(Protocol::Connection c) {
  switch (c) {
    case Protocol::Connection::Login: return "login";
    case Protocol::Connection::Game: return "game";
    case Protocol::Connection::Chat: return "chat";
    case Protocol::Connection::WorldBattle: return "world-battle";
  }
  return "unknown";
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

SocketTcp::SocketTcp(Protocol::Connection connection, std::shared_ptr<NetLink> link)
    : netSupport(std::move(link)), connection_(connection) {
  // Key and iv are copied once here, so settings changed later do not reach a connection that
  // already exists.
  const engine::Settings settings = engine::Settings::Current();
  key = Bytes(settings.cipherKey);
  iv = Bytes(settings.cipherIV);
}

bool SocketTcp::CheckThread(const char* what) { return engine::OnMainThread(what); }

std::shared_ptr<SocketTcp> SocketTcp::NewInstance(Protocol::Connection connection, std::string addr, int port,
                                                  engine::Transform* node, Action onConnected) {
  if (!CheckThread("SocketTcp::NewInstance")) return nullptr;
  std::shared_ptr<NetLink> link;
  // A set factory replaces the TCP transport entirely: if it returns null, no TcpNet is tried and
  // the result is null.
  if (linkFactory) {
    link = linkFactory(connection, addr, port, node, std::move(onConnected));
  } else if (std::shared_ptr<TcpNet> net = TcpNet::NewInstance(std::move(addr), port, node, std::move(onConnected))) {
    link = std::make_shared<TcpNetLink>(std::move(net));
  }
  if (!link) return nullptr;
  return WithLink(connection, std::move(link));
}

std::shared_ptr<SocketTcp> SocketTcp::WithLink(Protocol::Connection connection, std::shared_ptr<NetLink> link) {
  if (!link) return nullptr;
  return std::shared_ptr<SocketTcp>(new SocketTcp(connection, std::move(link)));
}

std::string SocketTcp::Where(int32_t id) const {
  return "message " + std::to_string(id) + " of the " + ConnectionName(connection_) + " connection";
}

const Serializer::RecordType* SocketTcp::RegistryClass(int32_t id, const Serializer::RecordType& type, bool request,
                                                       const char* refused) const {
  const Protocol::MessageEntry* entry = Protocol::Registry::Instance().Find(connection_, id);
  const Serializer::RecordType* known = entry ? (request ? entry->request : entry->reply) : nullptr;
  // An id without an entry, or an entry without a class for this direction, leaves known null and
  // is refused too, logged as "nothing".
  if (known && std::string_view(known->name) == type.name) return known;
  engine::EngineLog::LogError("SocketTcp: " + Where(id) + (request ? " is sent as " : " is read as ") +
                          (known ? known->name : "nothing") + ", not as " + type.name + refused);
  return nullptr;
}

void SocketTcp::SendRecord(int32_t id, const Serializer::ISerializable& record, const Serializer::RecordType& type,
                           bool needWait) {
  if (!RegistryClass(id, type, true, "; not sent")) return;
  // Kept beside body because the observer below decodes it after body has been enciphered.
  const std::vector<uint8_t> plain = Serializer::Proto::Marshal(record);
  std::vector<uint8_t> body = plain;
  if (needCode) {
    std::optional<std::vector<uint8_t>> sealed = UtilsExtend::EncryptFromBytes(plain, key, iv);
    if (!sealed) {
      engine::EngineLog::LogError("SocketTcp: " + Where(id) + " could not be enciphered; not sent");
      return;
    }
    body = std::move(*sealed);
  }
  // The length counts the id and the body but not itself: a 16-byte body gives 4 + 16 = 20, in a
  // frame of 24 bytes.
  std::vector<uint8_t> frame = UtilsExtend::IntoBytesBigEnd(static_cast<int32_t>(TCPMsgIdLen + body.size()));
  const std::vector<uint8_t> idBytes = UtilsExtend::IntoBytesBigEnd(id);
  frame.insert(frame.end(), idBytes.begin(), idBytes.end());
  frame.insert(frame.end(), body.begin(), body.end());
  netSupport->SendDataToServer(frame);
  if (sendObserver) {
    Record sent;
    try {
      sent = Serializer::Proto::Unmarshal(type, plain);
    } catch (const std::exception& e) {
      engine::EngineLog::LogError("SocketTcp: " + Where(id) + " does not read back: " + e.what());
    }
    sendObserver(SentRequest{connection_, id, sent ? sent : type.create(), needWait});
  }
  if (!needWait) return;
  const TipsNode::Handle mask =
      TipsManager::GetInstance().Loading(UtilsExtend::ColorText("connecting...", "white"), kWaitSeconds);
  // The time limit belongs to the mask alone; this entry stays in waitingEvent until
  // InvokeWaitingEvent runs for the id. The callback ignores its flag, so an error ends the mask
  // just as a reply does.
  ListenMsgIdWait(id, [mask](bool) { mask.EndMask(); });
}

void SocketTcp::RegistRecord(int32_t id, const Serializer::RecordType& type,
                             std::function<void(const Record&)> handler) {
  const Serializer::RecordType* decodeAs = RegistryClass(id, type, false, "; the handler is not registered");
  if (!decodeAs) return;
  // The link holds this closure and SocketTcp holds the link, so a shared pointer here would form
  // a cycle that keeps both alive. A message that arrives after the SocketTcp is gone finds lock()
  // null and is ignored.
  std::weak_ptr<SocketTcp> weak = weak_from_this();
  netSupport->RegistFunc(id, [weak, decodeAs, handler = std::move(handler)](const TcpNet::ReceiveData& message) {
    if (std::shared_ptr<SocketTcp> self = weak.lock()) self->Dispatch(message, *decodeAs, handler);
  });
}

void SocketTcp::Dispatch(const TcpNet::ReceiveData& message, const Serializer::RecordType& type,
                         const std::function<void(const Record&)>& handler) {
  // Runs before the checks below, so that a message whose body is lost or unreadable still ends
  // the masks waiting for it.
  InvokeWaitingEvent(message.MsgId, false);
  if (message.bodyLost) return;  // logged by the transport when it arrived
  Record record;
  if (!message.data.empty()) {
    try {
      record = Serializer::Proto::Unmarshal(type, message.data);
    } catch (const std::exception& e) {
      engine::EngineLog::LogError("SocketTcp: " + Where(message.MsgId) + " could not be read as " + type.name + ": " +
                              e.what() + "; dropped");
      return;
    }
  }
  // Covers both the empty body, which skips decoding, and a decode that yields null, so the
  // handler can read fields without a null check.
  if (!record) record = type.create();
  if (receiveObserver) receiveObserver(connection_, message.MsgId, record);
  if (handler) handler(record);
}

void SocketTcp::ListenMsgIdWait(int32_t id, std::function<void(bool)> callback) {
  if (!CheckThread("SocketTcp::ListenMsgIdWait")) return;
  // Waits belong to the id, not to one request: two masked sends of id 601 queue two entries, and
  // the first 601 message releases both.
  waitingEvent[id].push_back(std::move(callback));
}

void SocketTcp::InvokeWaitingEvent(int32_t id, bool error) {
  if (!CheckThread("SocketTcp::InvokeWaitingEvent")) return;
  const auto it = waitingEvent.find(id);
  if (it == waitingEvent.end()) return;
  // The list leaves the map before any callback runs. A callback that listens on the same id again
  // starts a new list for the next message instead of growing the vector being looped over.
  std::vector<std::function<void(bool)>> waits = std::move(it->second);
  waitingEvent.erase(it);
  for (const auto& wait : waits)
    if (wait) wait(error);
}

void SocketTcp::OnDisconnected(Action action) {
  if (CheckThread("SocketTcp::OnDisconnected")) netSupport->OnDisconnected(std::move(action));
}

void SocketTcp::Reconnect(Action onConnected) {
  if (CheckThread("SocketTcp::Reconnect")) netSupport->Reconnect(std::move(onConnected));
}

void SocketTcp::CloseAll() {
  if (CheckThread("SocketTcp::CloseAll")) netSupport->CloseAll();
}

void SocketTcp::ChangeAddrPort(std::string addr, int port) {
  if (CheckThread("SocketTcp::ChangeAddrPort")) netSupport->ChangeAddrPort(std::move(addr), port);
}

void SocketTcp::SetReceiveInvoke(Action action) {
  if (CheckThread("SocketTcp::SetReceiveInvoke")) netSupport->SetReceiveInvoke(std::move(action));
}
