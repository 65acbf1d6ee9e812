/*
 * Runs the network client against a peer that works with typed records, to check that both sides
 * agree on framing and encoding. A request is marshalled, framed and sent, the peer decodes and
 * records it and may answer with a record, and a handler registered by message id decodes what
 * comes back. Handlers set a pointer that starts out null, and StepUntil waits for it.
 */
#include <gtest/gtest.h>

#include "net/host/utils_extend_net.h"
#include "protocol/common/common_protocol.h"
#include "protocol/login/login_ser.h"
#include "tests/net/transport/tcp_net_fixture.h"
#include "tests/support/peer/record_peer.h"

namespace transport_test {
namespace {

using LoginSer::MsgId;

using RecordPeerTest = TcpNetFixture;

TEST_F(RecordPeerTest, RequestsAreRecordedAsRecordsAndAnsweredWithRecords) {
  peer::RecordPeer login(server, Protocol::Connection::Login);
  const int32_t id = static_cast<int32_t>(MsgId::LoginToSer);
  login.Answer<LoginSer::ReqLoginToSer, LoginSer::ResLoginToSer>(
      id, [](const LoginSer::ReqLoginToSer& req, LoginSer::ResLoginToSer& res) {
        // True only if the peer decoded Version correctly, so the reply also vouches for the
        // request.
        res.IdChecked = req.Version == 3;
      });
  ASSERT_TRUE(OpenAndConnect());
  std::shared_ptr<LoginSer::ResLoginToSer> reply;
  // Registered before the request is sent, so that the reply finds its handler.
  net->RegistFunc(id, [&](const std::vector<uint8_t>& body) {
    reply = Serializer::Proto::Unmarshal<LoginSer::ResLoginToSer>(body);
  });

  LoginSer::ReqLoginToSer req;
  req.Account = "player1";
  req.Version = 3;
  net->SendDataToServer(ClientFrame(id, Serializer::Proto::Marshal(req)));
  ASSERT_TRUE(StepUntil([&] { return reply != nullptr; }));
  EXPECT_TRUE(reply->IdChecked);

  const auto seen = login.Received<LoginSer::ReqLoginToSer>(id);
  ASSERT_EQ(seen.size(), 1u);
  // An entry can be null when its body did not decode, so this comes before the field checks.
  ASSERT_TRUE(seen[0]);
  EXPECT_EQ(seen[0]->Account, "player1");
  EXPECT_EQ(seen[0]->Version, 3);
}

TEST_F(RecordPeerTest, PushesAreRecordsAndUndecodableRequestsAreKeptWithTheReason) {
  peer::RecordPeer login(server, Protocol::Connection::Login);
  ASSERT_TRUE(OpenAndConnect());
  std::shared_ptr<CommonProtocol::ErrorCode> pushed;
  net->RegistFunc(100, [&](const std::vector<uint8_t>& body) {
    pushed = Serializer::Proto::Unmarshal<CommonProtocol::ErrorCode>(body);
  });
  CommonProtocol::ErrorCode error;
  error.RpcCode = 2001;
  error.Info = "服务器维护中";
  error.Level = 2;
  ASSERT_TRUE(login.Push(100, error));
  ASSERT_TRUE(StepUntil([&] { return pushed != nullptr; }));
  EXPECT_EQ(pushed->RpcCode, 2001);
  EXPECT_EQ(pushed->Info, "服务器维护中");
  EXPECT_EQ(pushed->Level, 2);

  // A body that is no record of the request class: kept, with no record and a reason.
  net->SendDataToServer(ClientFrame(2001, Bytes{0x03, 0xFF}));
  // Without this wait the list could still be empty when its first element is taken.
  ASSERT_TRUE(server.WaitForMessages(1));
  const peer::Request got = server.Messages()[0];
  EXPECT_EQ(got.msgId, 2001);
  EXPECT_EQ(got.record, nullptr);
  EXPECT_FALSE(got.decodeError.empty());
}

}  // namespace
}  // namespace transport_test
