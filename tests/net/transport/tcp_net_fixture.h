// A client connection on a headless engine, wired to a scripted peer on loopback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/scene_object.h"
#include "net/host/tcp_net.h"
#include "tests/support/harness/harness.h"
#include "tests/support/harness/process_probe.h"
#include "tests/support/peer/scripted_peer.h"

namespace transport_test {

using peer::Bytes;
using peer::ScriptedPeer;
using namespace std::chrono_literals;

class TcpNetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // No heartbeat during a test unless the test asks for one.
    savedInterval_ = TcpNet::heartBeatInterval.load();
    savedSendTimeout_ = TcpNet::sendTimeout.load();
    TcpNet::heartBeatInterval = 60000;
    owner = engine::SceneObject::Create("NetOwner");
  }
  void TearDown() override {
    net.reset();
    TcpNet::heartBeatInterval = savedInterval_;
    TcpNet::sendTimeout = savedSendTimeout_;
  }

  // Opens the connection and counts its connect and loss reports.
  void Open(uint16_t port, std::string addr = ScriptedPeer::address()) {
    net = TcpNet::NewInstance(std::move(addr), port, owner->transform(), [this] { ++connects; });
    net->OnDisconnected([this] { ++losses; });
  }

  // Runs 20 ms frames until ready() holds, for at most `timeout` of real time.
  bool StepUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = 10000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      h.Step(20);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Runs a few frames with short real pauses, so late work of the I/O thread would show.
  void Settle(int frames = 10) {
    for (int i = 0; i < frames; ++i) {
      h.Step(20);
      std::this_thread::sleep_for(2ms);
    }
  }
  // Opens a connection to the peer and waits until both sides have seen it.
  bool OpenAndConnect(ScriptedPeer& to) {
    Open(to.port());
    return StepUntil([this] { return connects == 1; }) && to.WaitForConnections(1);
  }
  bool OpenAndConnect() { return OpenAndConnect(server); }
  // The frame a request facade puts on the wire: the body enciphered with the connection's key.
  Bytes ClientFrame(int32_t msgId, const Bytes& plain) const {
    return ScriptedPeer::Frame(msgId, plain, std::string(net->key.begin(), net->key.end()),
                               std::string(net->iv.begin(), net->iv.end()));
  }
  // Records every message of the id that reaches its handler.
  void Collect(int32_t msgId) {
    net->RegistFunc(msgId, [this, msgId](const std::vector<uint8_t>& data) {
      got.push_back({msgId, data});
    });
  }

  struct Got {
    int32_t id;
    Bytes data;
    bool operator==(const Got&) const = default;
  };

  harness::Harness h;
  ScriptedPeer server;
  engine::SceneObject* owner = nullptr;
  std::shared_ptr<TcpNet> net;
  int connects = 0;
  int losses = 0;
  std::vector<Got> got;

 private:
  int savedInterval_ = 15000;
  int savedSendTimeout_ = 10000;
};

}  // namespace transport_test
