// The policy every server connection follows when it is lost and when its server reports a
// failed request with the common error push (id 100, CommonProtocol::ErrorCode).
//
// Lost connection: the loading mask "Reconnecting..." for 5 s, then a reconnect to the same
// address; a reconnect that fails is a new loss, so the client tries again every 5 s for as long
// as the server cannot be reached. Once it is up again the owner's reconnect action runs (at the
// next fixed step, before that step's messages), restoring the owner's state on the server.
//
// Error push: the waiting masks of the failed request's id close, then by level:
//   1  a red toast of the text in red colour markup
//   2  a message box of the text in red colour markup; its button only closes it
//   3  the connection is closed at once, then a question of the text: yes reconnects, and once
//      connected the owner's reconnect action runs (so a game connection logs in again); no
//      quits the application
//   4  a message box of the text whose button quits the application
//   other levels: nothing more.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

class SocketTcp;

namespace Extend {

// Installs the policy on the connection: its disconnect action and the handler of id 100.
// reconnectCall may be empty. onLost, when given, runs first whenever the connection is lost or
// closed by a level-3 push, so that its owner knows that what it had on the server is gone.
void RegisterErrorMsg(const std::shared_ptr<SocketTcp>& net, std::function<void()> reconnectCall,
                      std::function<void()> onLost = nullptr);

}  // namespace Extend
