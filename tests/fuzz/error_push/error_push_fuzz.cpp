// The common error push (id 100) through the connection error and reconnect policy, on a login,
// a game and a chat connection over the page harness's local links, each with the policy's
// reconnect action and loss action counted. A push with any body is read as the error record and
// handled by its level; a body that does not read is logged and dropped. What must hold, for
// every body:
//
// - the client keeps running and never quits (only a player's answer to a level 3 or 4 push may
//   end it, and none is given here);
// - the waiting mask of a request whose id the push names closes; a request of another id keeps
//   its mask;
// - level 1 floats the text as a red toast; level 2 opens a message box of the red text whose
//   button only closes it; level 3 closes the connection, tells its owner of the loss and asks
//   the text, and its yes reconnects and runs the owner's reconnect action; level 4 opens a message
//   box of the text; any other level, and a body that does not read, shows nothing and leaves the
//   connection as it was.
//
// Input: one byte choosing the connection and whether a request waits under the mask first, then
// the body of the push.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "foundation/host/utils_extend.h"
#include "net/request/error_policy.h"
#include "protocol/chat/chat.h"
#include "protocol/common/common_protocol.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/login/login_ser.h"
#include "protocol/serializer/proto.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Connection = Protocol::Connection;

constexpr int32_t kErrorId = static_cast<int32_t>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo);

struct Link {
  Connection kind = Connection::Login;
  int32_t waitId = 0;  // the request sent under the waiting mask
  std::shared_ptr<SocketTcp> net;
  int reconnects = 0;
  int losses = 0;
};

PageHarness* g_h = nullptr;
std::vector<Link> g_links;
std::shared_ptr<CommonProtocol::ErrorCode> g_error;  // the push of the input, as the policy received it

// A request under the waiting mask on the link.
void SendWaiting(Link& link) {
  switch (link.kind) {
    case Connection::Login:
      link.net->SendDataToServer<LoginSer::ReqLoginToSer>(LoginSer::MsgId::LoginToSer, nullptr, true);
      break;
    case Connection::Game:
      link.net->SendDataToServer<LogicSer::ReqSignDay>(LogicSer::MsgId::SignDay, nullptr, true);
      break;
    default:
      link.net->SendDataToServer<Chat::ReqChangeTroop>(Chat::MsgId::ChangeTroop, nullptr, true);
      break;
  }
}

void Init() {
  static PageHarness h{[] {
    harness::PageHarnessOptions options;
    options.dataParent = Fuzz::Scratch();
    return options;
  }()};
  g_h = &h;
  const std::pair<Connection, int32_t> kinds[] = {{Connection::Login, static_cast<int32_t>(LoginSer::MsgId::LoginToSer)},
                                                  {Connection::Game, static_cast<int32_t>(LogicSer::MsgId::SignDay)},
                                                  {Connection::Chat, static_cast<int32_t>(Chat::MsgId::ChangeTroop)}};
  for (const auto& [kind, waitId] : kinds) {
    Link link;
    link.kind = kind;
    link.waitId = waitId;
    g_links.push_back(link);
  }
  engine::SceneObject* owner = engine::SceneObject::Create("Connections");
  for (size_t i = 0; i < g_links.size(); ++i) {
    Link& link = g_links[i];
    link.net = SocketTcp::NewInstance(link.kind, "127.0.0.1", 7000 + static_cast<int>(i), owner->transform(), nullptr);
    if (!link.net) Fuzz::Fail("a connection could not be made");
    Extend::RegisterErrorMsg(link.net, [i] { ++g_links[i].reconnects; }, [i] { ++g_links[i].losses; });
  }
  SocketTcp::receiveObserver = [](Connection, int32_t id, const SocketTcp::Record& record) {
    if (id == kErrorId) g_error = std::dynamic_pointer_cast<CommonProtocol::ErrorCode>(record);
  };
  h.Step(40);
  for (const Link& link : g_links)
    if (!h.Link(link.kind).connected()) Fuzz::Fail("a connection did not come up");
}

int g_count = 0;

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  PageHarness& h = *g_h;
  Link& link = g_links[data[0] % g_links.size()];
  const bool waiting = (data[0] / g_links.size()) % 2 == 1;
  if (waiting) SendWaiting(link);
  const size_t toasts = h.Toasts().size();
  const size_t windows = h.WindowsSeen().size();
  const int losses = link.losses;
  const int reconnects = link.reconnects;
  g_error.reset();
  h.ReplyBytes(kErrorId, std::vector<uint8_t>(data + 1, data + size), link.kind);
  h.Step(40);

  Fuzz::Check(!h.QuitRequested(), "an error push ended the client");
  if (waiting) {
    const bool named = g_error && g_error->RpcCode == link.waitId;
    Fuzz::Check(link.net->waitingEvent.count(link.waitId) == (named ? 0u : 1u),
                named ? "the mask of the request the push names stayed" : "the mask of a request the push does not name closed");
  }
  const int level = g_error ? g_error->Level : 0;
  const std::string info = g_error ? g_error->Info.str() : std::string();
  auto newWindow = [&](TipsNode::Kind kind, const std::string& text) {
    Fuzz::Check(h.WindowsSeen().size() == windows + 1 && h.WindowsSeen().back().kind == kind &&
                    h.WindowsSeen().back().text == text,
                "level " + std::to_string(level) + " did not open its window with the push's text");
  };
  if (level == 3) {
    Fuzz::Check(h.Link(link.kind).closed() && link.losses == losses + 1,
                "a level 3 push did not close the connection and report the loss");
    newWindow(TipsNode::Kind::Confirm, info);
    Fuzz::Check(h.PressYes(), "the level 3 question has no yes");
    h.Step(40);
    Fuzz::Check(h.Link(link.kind).connected() && link.reconnects == reconnects + 1,
                "yes to a level 3 push did not reconnect and run the reconnect action");
  } else {
    Fuzz::Check(h.Link(link.kind).connected() && link.losses == losses && link.reconnects == reconnects,
                "an error push below or above level 3 touched the connection");
    if (level == 1) {
      Fuzz::Check(h.Toasts().size() == toasts + 1 && h.Toasts().back().text == UtilsExtend::ColorText(info, "red"),
                  "a level 1 push floated no red toast of its text");
    } else {
      Fuzz::Check(h.Toasts().size() == toasts, "an error push other than level 1 floated a toast");
    }
    if (level == 2) {
      newWindow(TipsNode::Kind::Alert, UtilsExtend::ColorText(info, "red"));
      Fuzz::Check(h.PressConfirm() && !h.TopWindow(), "the level 2 message box did not close by its button");
    } else if (level == 4) {
      // Its button quits the application: the box is put away without it.
      newWindow(TipsNode::Kind::Alert, info);
      h.TopWindow()->EndMask();
    } else {
      Fuzz::Check(h.WindowsSeen().size() == windows, "an error push of level " + std::to_string(level) + " opened a window");
    }
  }
  // A wait the push did not end is ended here, with its mask.
  link.net->InvokeWaitingEvent(link.waitId, true);
  Fuzz::Check(!h.QuitRequested(), "an error push ended the client");

  if (++g_count % 64 == 0) {
    h.ClearSeen();
    h.ClearRequests();
    h.ClearLogs();
    h.ClearNotices();
    h.Step(1300);  // the toasts fade out
  }
}

// Pushes as the servers send them: each level from 0 to 5, naming the waiting request or another,
// on each connection, with and without a request waiting.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  const char* texts[] = {"", "<color=yellow>金币</color>不足", "服务器维护中，请稍后再试", "账号在别处登录",
                         "版本过低，请更新客户端", "未知错误"};
  for (size_t c = 0; c < g_links.size(); ++c) {
    for (int level = 0; level <= 5; ++level) {
      CommonProtocol::ErrorCode error;
      error.RpcCode = level % 2 == 0 ? g_links[c].waitId : 2040;
      error.Code = 100 + level;
      error.Info = texts[level];
      error.Level = level;
      const std::vector<uint8_t> body = Serializer::Proto::Marshal(error);
      Fuzz::Input in{static_cast<uint8_t>(c + g_links.size() * static_cast<size_t>(level % 2 == 0))};
      in.insert(in.end(), body.begin(), body.end());
      seeds.push_back(std::move(in));
    }
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\x01", 1), std::string("\x02", 1), std::string("\x03", 1), std::string("\x04", 1),
          std::string("\xff\xff\xff\x7f", 4), std::string("\x00\x00\x00\x80", 4), std::string("\xff\xff\xff\xff\x0f", 5),
          "<color=red>", "</color>"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"error_push", 1, Init, One, Seeds, Tokens};
  return target;
}
