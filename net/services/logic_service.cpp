/*
 * Keeps the one game connection and sends the mail and role requests on it. StartNet has to come
 * first: it creates net, and the request methods log and return while net is null. Each request
 * registers its reply handler and then sends, so the newest call's onResponse serves its message
 * id, even for a reply to an earlier call. OnWake and OnTeardown publish and withdraw the static
 * instance.
 */
#include "net/services/logic_service.h"

#include "engine/core/engine_log.h"
#include "net/request/error_policy.h"
#include "protocol/logic/msg_id.h"

namespace {

// A mail request's id map: every id once, each with false, in the order given.
template <class Req>
std::function<void(Req&)> FillMailIds(const std::vector<std::string>& mailIds) {
  // The ids are captured by copy, so the filler does not depend on the caller's vector. A repeated
  // id sets the same key again: "a", "b", "a" leaves two entries. An empty list still sends a
  // request.
  return [mailIds](Req& req) {
    for (const std::string& id : mailIds) req.MailUidList.Set(id, false);
  };
}

}  // namespace

void LogicService::OnWake() { instance = engine::Ref<LogicService>(this); }

void LogicService::OnTeardown() {
  // If another component has woken since, instance is already that one and must not be cleared
  // here.
  if (instance.get() == this) instance = engine::Ref<LogicService>();
}

void LogicService::ReadMail(std::function<void(std::shared_ptr<LogicSer::ResReadMail>)> onResponse,
                            const std::vector<std::string>& mailIds) {
  // filled in by the page's own work
  if (!net) {
    // onResponse is not called on this path, so a page cannot count on it to finish its work.
    engine::EngineLog::LogError("LogicService::ReadMail: no game connection");
    return;
  }
  net->SendAndListen<LogicSer::ReqReadMail, LogicSer::ResReadMail>(
      LogicSer::MsgId::ReadMail, FillMailIds<LogicSer::ReqReadMail>(mailIds), std::move(onResponse), true);
}

void LogicService::TakeMailReward(std::function<void(std::shared_ptr<LogicSer::ResTakeRewardMail>)> onResponse,
                                  const std::vector<std::string>& mailIds) {
  // filled in by the page's own work
  if (!net) {
    engine::EngineLog::LogError("LogicService::TakeMailReward: no game connection");
    return;
  }
  net->SendAndListen<LogicSer::ReqTakeRewardMail, LogicSer::ResTakeRewardMail>(
      LogicSer::MsgId::TakeRewardMail, FillMailIds<LogicSer::ReqTakeRewardMail>(mailIds), std::move(onResponse),
      true);
}

void LogicService::DeleteMail(std::function<void(std::shared_ptr<LogicSer::ResDeleteMail>)> onResponse,
                              const std::vector<std::string>& mailIds) {
  // filled in by the page's own work
  if (!net) {
    engine::EngineLog::LogError("LogicService::DeleteMail: no game connection");
    return;
  }
  net->SendAndListen<LogicSer::ReqDeleteMail, LogicSer::ResDeleteMail>(
      LogicSer::MsgId::DeleteMail, FillMailIds<LogicSer::ReqDeleteMail>(mailIds), std::move(onResponse), true);
}

void LogicService::StartNet(const std::string& newAddr, int32_t newPort, const std::string& newToken,
                            std::function<void()> connected) {
  // filled in by the page's own work
  addr = newAddr;
  port = newPort;
  token = newToken;
  // The same SocketTcp is kept because the registered handlers hang on its link; a new one would
  // start without them.
  if (net) {
    net->ChangeAddrPort(newAddr, newPort);
    net->Reconnect(std::move(connected));
    return;
  }
  net = SocketTcp::NewInstance(Protocol::Connection::Game, newAddr, newPort, transform(), std::move(connected));
  // NewInstance can return null; net then stays empty and the next StartNet tries to create it
  // again.
  if (net) Extend::RegisterErrorMsg(net, nullptr);
}

void LogicService::CreateRole(std::function<void(LogicSer::ReqCreateNewRole&)> fill,
                              std::function<void(std::shared_ptr<LogicSer::ResCreateNewRole>)> onResponse) {
  // filled in by the page's own work
  if (!net) {
    engine::EngineLog::LogError("LogicService::CreateRole: no game connection");
    return;
  }
  net->SendAndListen<LogicSer::ReqCreateNewRole, LogicSer::ResCreateNewRole>(
      LogicSer::MsgId::CreateNewRole, std::move(fill), std::move(onResponse), false);
}
