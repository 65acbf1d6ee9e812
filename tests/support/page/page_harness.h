// The page harness: what every page test needs.
//
//   harness::PageHarness h;                       // engine on the manual clock, game scene up
//   auto game = h.Connect(Protocol::Connection::Game);   // a connection without sockets
//   h.Role().Level = 30;                          // the fixture player model
//   MyPage::Open();                               // the code under test sends a request ...
//   auto req = h.Sent<LogicSer::ReqSignDay>(LogicSer::MsgId::SignDay);   // ... last one of the id
//   EXPECT_TRUE(h.LastRequest().needWait);
//   LogicSer::ResSignDay res;  res.Day = 4;
//   h.Reply(LogicSer::MsgId::SignDay, res);      // dispatched at the next fixed step
//   h.Step(20);
//   EXPECT_EQ(h.ToastTexts().back(), "签到成功");
//   h.Error(LogicSer::MsgId::SignDay, 1, "已签到"); // the common error push (id 100)
//   EXPECT_TRUE(h.PressYes());                    // clicks the top question's yes and runs frames
//
// What it sets up: a headless engine on the manual clock (the wall clock moves with it), a
// temporary data folder for preferences and the package cache (removed afterwards), the
// built-in asset packages registered, the interface toolkit's components, the shipped logic
// module's types over the linked code, and the application's own game scene "Game"
// (ScriptHost::StartScenes: the root "Canvas" carrying the real interface manager, so ROOT, the
// pop-up windows and the toasts are there, with the objects, names and order the program has). Everything it installs it takes away again in its
// destructor (doors, the observers of SocketTcp, timed tasks, the preference store); the test
// programs' main puts every door and changeable static back around each test as well.
//
// Connections. By default every SocketTcp made while the harness lives (by the test, or by a
// connection owner through SocketTcp::NewInstance) stands on a LocalLink: nothing goes on the
// wire; the harness records each request and delivers replies, pushes and error pushes at the
// next fixed step. With Links::Sockets the real transport is used instead: pair it with the
// scripted peer (tests/support/peer) over loopback and StepUntil, which runs frames with short
// real pauses. Requests are recorded in both modes (connection, id, the record read back from
// the bytes sent, wait flag).
//
// What a player sees: toasts (text as written, markup kept, and colour), alerts, questions and
// item windows as they were shown, the windows open now, loading masks and their panels, and
// "page" notices; Press* click a button of the topmost open window through the real input path
// (blockers, click animation) and run a few frames so that its action has run.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "net/request/socket_tcp.h"
#include "protocol/serializer/proto.h"
#include "protocol/shared/account_info.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/harness/harness.h"
#include "tests/support/page/local_link.h"

namespace harness {

struct PageHarnessOptions {
  enum class Links { Local, Sockets };
  Links links = Links::Local;
  // With true the game scene gets the owners of the login and chat connections, as the
  // application's does (the login connection connects at once, to the settings' endpoint). Left
  // out by default, so that a page test sees only the requests it makes.
  bool connectionOwners = false;
  // With true the interface manager makes the login page ("login/login") as it wakes, as the
  // application's does (it posts its notices and, with a remembered account, logs in by
  // itself). Left out by default, so that a page test sees only its own page.
  bool loginPage = false;
  int64_t unixMillis = 1700000000000;
  // Where the data folder is made (HarnessOptions::dataParent).
  std::filesystem::path dataParent{};
};

struct Toast {
  std::string text;  // as written, rich-text markup kept
  engine::Color colour;
};

// A message window as it was shown.
struct WindowSeen {
  TipsNode::Kind kind;
  std::string text;  // as written
};

class PageHarness : public Harness {
 public:
  using Connection = Protocol::Connection;

  explicit PageHarness(PageHarnessOptions options = {});
  ~PageHarness();

  // ---- time ----
  // Runs the frames that fit in ms (20 ms each); the wall clock moves along.
  void Step(int64_t ms);
  void Frames(int n) { Step(n * engine().frameLengthMillis()); }
  // Runs 20 ms frames with 1 ms real pauses until ready() holds or the real timeout passes (for
  // work on real sockets). False on the timeout.
  bool StepUntil(const std::function<bool()>& ready,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  // ---- the interface ----
  UIManager& ui() const;

  // ---- connections ----
  // A request interface of the kind, on the node's object (a harness object by default).
  // Local links connect at the next fixed step; onConnected runs then. The first game connection
  // also becomes the net of the game connection's owner (LogicService::instance), made here
  // when the test has none.
  std::shared_ptr<SocketTcp> Connect(Connection connection, std::function<void()> onConnected = {},
                                     std::string addr = "127.0.0.1", int port = 1);
  // The newest local link of the connection kind (throws when none was made).
  LocalLink& Link(Connection connection = Connection::Game) const;

  // Every request sent so far, oldest first.
  const std::vector<SocketTcp::SentRequest>& Requests() const { return requests_; }
  const SocketTcp::SentRequest& LastRequest() const;
  // The requests of the id (any connection), oldest first.
  template <class Id>
  std::vector<SocketTcp::SentRequest> RequestsOf(Id msgId) const {
    std::vector<SocketTcp::SentRequest> out;
    for (const auto& r : requests_)
      if (r.msgId == static_cast<int32_t>(msgId)) out.push_back(r);
    return out;
  }
  // The last request of the id that is a T, or null.
  template <class T, class Id>
  std::shared_ptr<T> Sent(Id msgId) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
      if (it->msgId == static_cast<int32_t>(msgId))
        if (auto t = std::dynamic_pointer_cast<T>(it->record)) return t;
    return nullptr;
  }
  void ClearRequests() { requests_.clear(); }

  // A reply or push of the id carrying the record, on the newest local link of the connection;
  // dispatched at the next fixed step.
  template <class Id, class T>
  void Reply(Id msgId, const T& record, Connection connection = Connection::Game) {
    Link(connection).Deliver(static_cast<int32_t>(msgId), Serializer::Proto::Marshal(record));
  }
  template <class Id, class T>
  void Push(Id msgId, const T& record, Connection connection = Connection::Game) {
    Reply(msgId, record, connection);
  }
  // A message of the id with the body bytes as they stand (an empty body, a bad one).
  template <class Id>
  void ReplyBytes(Id msgId, std::vector<uint8_t> body, Connection connection = Connection::Game) {
    Link(connection).Deliver(static_cast<int32_t>(msgId), std::move(body));
  }
  // A message of the id whose body could not be deciphered.
  template <class Id>
  void ReplyUndecipherable(Id msgId, Connection connection = Connection::Game) {
    Link(connection).DeliverLost(static_cast<int32_t>(msgId));
  }
  // The common error push (id 100) naming the request's id.
  template <class Id>
  void Error(Id rpcCode, int level, std::string info, Connection connection = Connection::Game) {
    ErrorPush(static_cast<int32_t>(rpcCode), level, std::move(info), connection);
  }
  void ErrorPush(int32_t rpcCode, int level, std::string info, Connection connection = Connection::Game);

  // ---- the player model ----
  // The role record of the player model (ServerData::roleInfo); Level 1 at the start.
  LogicSer::AccountInfo& Role() { return *role_; }
  // Sets the level and raises the level-up event.
  void SetLevel(int level);

  // ---- what the player sees ----
  const std::vector<Toast>& Toasts() const { return toasts_; }
  std::vector<std::string> ToastTexts() const;
  // Toast labels on screen now, oldest first.
  std::vector<engine::SceneObject*> ToastLabels() const;
  const std::vector<WindowSeen>& WindowsSeen() const { return windows_; }
  std::vector<std::string> Alerts() const;     // message boxes shown, texts as written
  std::vector<std::string> Questions() const;  // yes/no and input boxes shown
  // The topmost open message window (not a blocker), or null.
  TipsNode* TopWindow() const;
  // Message windows open now.
  int OpenWindowCount() const;
  // Loading masks open now, and those whose panel is showing.
  int LoadingMasks() const;
  int LoadingPanelsShown() const;
  // Whether a blocker or a window covers the object.
  bool InputBlocked(const engine::SceneObject* target) const;
  // The page names of the "page" notices, oldest first.
  std::vector<std::string> PagesShown() const;
  // The same notices without the controls they name at their ends: what each page shows first
  // (its title or first texts, its selected tabs).
  std::vector<std::string> PageTexts() const;
  // Forgets the toasts, windows and pages seen so far (long runs that must not grow).
  void ClearSeen() {
    toasts_.clear();
    windows_.clear();
    pages_.clear();
  }

  // Clicks a button of the topmost open message window and runs 100 ms of frames. False when
  // no open window shows that button, a blocker covers it (a newer loading mask), or nothing
  // took the click.
  bool PressYes() { return Press("window/yesBtn"); }
  bool PressNo() { return Press("window/noBtn"); }
  bool PressConfirm() { return Press("window/confirmBtn"); }
  bool PressMask() { return Press("bg"); }
  bool Press(std::string_view pathInWindow);

  bool QuitRequested() { return engine().quitRequested(); }

 private:
  void OnNotice(const engine::Notice& notice);
  PageHarnessOptions options_;
  std::shared_ptr<LogicSer::AccountInfo> role_;
  std::vector<SocketTcp::SentRequest> requests_;
  std::map<Connection, std::vector<std::weak_ptr<LocalLink>>> links_;
  std::vector<std::shared_ptr<SocketTcp>> made_;
  std::vector<Toast> toasts_;
  std::vector<WindowSeen> windows_;
  std::vector<engine::Notice> pages_;
  int noticeId_ = 0;
  engine::SceneObject* netOwner_ = nullptr;
};

}  // namespace harness
