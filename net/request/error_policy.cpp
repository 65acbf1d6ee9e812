/*
 * Attaches the reconnect and error handling to a connection. A lost connection is retried after a
 * short wait, while an error message from the server is handled by its level, from a passing tip
 * up to quitting. Both paths meet in ReconnectThen, which runs the owner's reconnectCall only once
 * connected.
 */
#include "net/request/error_policy.h"

#include "engine/core/engine.h"
#include "foundation/host/utils_extend.h"
#include "net/request/socket_tcp.h"
#include "protocol/common/common_protocol.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// The same five seconds in two units, one for the loading mask and one for the delayed task;
// change them together.
constexpr float kReconnectSeconds = 5;
constexpr float kReconnectMills = 5000;

void QuitApplication() {
  if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
}

// Reconnects and, once connected, runs the owner's action.
void ReconnectThen(const std::weak_ptr<SocketTcp>& weak, const std::function<void()>& reconnectCall) {
  // If the connection object is gone by now, nothing happens and reconnectCall is not run.
  if (std::shared_ptr<SocketTcp> net = weak.lock()) {
    net->Reconnect([reconnectCall] {
      if (reconnectCall) reconnectCall();
    });
  }
}

}  // namespace

namespace Extend {

void RegisterErrorMsg(const std::shared_ptr<SocketTcp>& net, std::function<void()> reconnectCall,
                      std::function<void()> onLost) {
  if (!net) return;
  // The handlers are registered on the connection itself, so holding it strongly in them could
  // keep it alive through its own callbacks.
  std::weak_ptr<SocketTcp> weak = net;
  net->OnDisconnected([weak, reconnectCall, onLost] {
    // The owner hears of the loss at once, before the wait and the reconnect attempt.
    if (onLost) onLost();
    const TipsNode::Handle mask = TipsManager::GetInstance().Loading("Reconnecting...", kReconnectSeconds);
    UIManager::NewTask(kReconnectMills, [weak, reconnectCall, mask] {
      mask.EndMask();
      ReconnectThen(weak, reconnectCall);
    });
  });
  using CommonProtocol::ErrorCode;
  net->RegistFunc<ErrorCode>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo,
                             [weak, reconnectCall, onLost](std::shared_ptr<ErrorCode> error) {
    std::shared_ptr<SocketTcp> self = weak.lock();
    if (!self) return;
    // Done before the level is looked at, so the waiting call is notified even for a level the
    // switch does not handle.
    self->InvokeWaitingEvent(error->RpcCode, true);
    const std::string info = error->Info.str();
    switch (error->Level) {
      case 1:
        ExtentOfTips::Fly(UtilsExtend::ColorText(info, "red"));
        break;
      case 2:
        ExtentOfTips::Alert(UtilsExtend::ColorText(info, "red"), nullptr, false);
        break;
      case 3:
        // The connection is closed and the owner told before the question appears; yes reconnects
        // without the delay, no quits.
        self->CloseAll();
        if (onLost) onLost();
        TipsManager::GetInstance().Confirm(info, [weak, reconnectCall] { ReconnectThen(weak, reconnectCall); },
                                           QuitApplication);
        break;
      case 4:
        TipsManager::GetInstance().Alert(info, QuitApplication, false);
        break;
      default:
        break;
    }
  });
}

}  // namespace Extend
