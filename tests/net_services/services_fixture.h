// The login and chat connections' owners on the page harness over real loopback sockets: a
// scripted server peer (or the development servers) on one side, the component on an object of
// the game scene on the other.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/settings.h"
#include "net/host/tcp_net.h"
#include "services/chat_service.h"
#include "services/login_service.h"
#include "protocol/common/common_protocol.h"
#include "tests/support/page/page_harness.h"
#include "tests/support/peer/record_peer.h"
#include "tests/support/peer/scripted_peer.h"

namespace services_test {

using harness::PageHarness;
using harness::PageHarnessOptions;
using Connection = Protocol::Connection;
using peer::RecordPeer;
using peer::ScriptedPeer;

constexpr int32_t kErrorId = static_cast<int32_t>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo);

template <class E>
constexpr int32_t Id(E e) {
  return static_cast<int32_t>(e);
}

// An error push naming the request id.
inline std::vector<uint8_t> ErrorBody(int32_t rpcCode, int level, const std::string& info) {
  CommonProtocol::ErrorCode error;
  error.RpcCode = rpcCode;
  error.Level = level;
  error.Info = info;
  return Serializer::Proto::Marshal(error);
}

// The page harness on real sockets, heartbeats out of the way.
class SocketTest : public ::testing::Test {
 protected:
  SocketTest() { TcpNet::heartBeatInterval = 60000; }
  ~SocketTest() override { TcpNet::heartBeatInterval = 15000; }

  // Points the settings' login endpoint at the port.
  static void LoginEndpoint(const std::string& host, int port) {
    engine::Settings s = engine::Settings::Current();
    s.loginHost = host;
    s.loginPort = port;
    engine::Settings::SetCurrent(s);
  }
  // A fresh object of the game scene with the component T (woken at once).
  template <class T>
  T* Owner(const char* name) {
    return engine::SceneObject::Create(name)->AddComponent<T>();
  }
  // Toasts and windows a player saw.
  size_t Shown() const { return h.Toasts().size() + h.WindowsSeen().size(); }

  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
};

}  // namespace services_test
