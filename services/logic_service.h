// The owner of the game connection: an engine component of the game scene, reached through its
// static instance. Every page and the battle view send their game requests on its `net`.
//
// StartNet opens the connection with the endpoint and token of the server choice (or points the
// open one at a new endpoint, closing it first when the endpoint differs), installs the common
// error and reconnect policy, and registers the handlers of the game server's pushes once, after
// the first connect (logic_pushes.cpp); they survive reconnects.
//
// Entry. LoginToSer sends the token login, EnterGame the entry once the pages are loaded; the
// loading sequence's data requests and the offline reward go through EntryRequest. Each of these
// requests is answered once: a reply that nothing waits for (a duplicate, or a reply of the lost
// connection that was still queued) is logged and dropped.
//
// Relogin. After an automatic reconnect the connection logs in again with a fresh token from a
// fresh login connection (LoginService::ConnectToLogin) and restores where the entry stood:
//   - token login not answered yet: the new login's reply goes to the entry's own handler;
//   - logged in, pages loading (or the role being created): the role record is taken over and
//     every entry request whose reply had not come is sent again;
//   - entering or in the game: the role record is taken over, kLoggedInAgainEvent is raised
//     (the world view clears its monsters and enters the current map again), EnterGame (whose reply runs the entry's done
//     action again, so the offline reward is asked again) and the mail list are sent.
// "重连成功" shows once that restore has really happened (in the game: when the EnterGame reply
// came). A login reply without a role record shows an alert instead; a relogin without a token
// (the login server could not be reached) is tried again after 5 s. A reconnect of a connection
// that never came up at all runs the first-connect action instead. From the loss until a login
// reply brings the role record back, what needs the role in play on the server waits
// (WhenRoleLoggedIn: the chat connection's assignment).
//
// The shared requests (role creation, items, mail, warehouse) log and send nothing without a
// game connection. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "net/request/socket_tcp.h"
#include "protocol/logic/logic_ser.h"

class LogicService : public engine::BehaviourComponent {
 public:
  template <class Res>
  using Reply = std::function<void(std::shared_ptr<Res>)>;
  template <class Req>
  using Fill = std::function<void(Req&)>;
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  // Where the entry into the game stands.
  enum class Entry {
    None,       // no token login sent on this connection
    LoggingIn,  // the token login is waiting for its reply
    LoggedIn,   // logged in: the role is being created or the pages are loading
    Entering,   // EnterGame is waiting for its reply
    InGame,     // entered
  };

  // How long a relogin without a token waits before it tries again.
  static constexpr float kReloginRetryMills = 5000;
  static constexpr const char* kReconnected = "重连成功";
  static constexpr const char* kReloginRefused = "重连失败，请重新登录";
  // The event of a relogin that took the role over while entering or in the game.
  static constexpr const char* kLoggedInAgainEvent = "Logged_In_Again";

  // The component of the game scene; null before it is created.
  static inline engine::Ref<LogicService> instance;
  static LogicService* GetInstance() { return instance.get(); }
  // The game connection; null, logged with who wanted it, while there is none (nothing is sent).
  static SocketTcp* GameNet(std::string_view who);
  // The same without a word, where having none yet is normal (a view made before the game login).
  static SocketTcp* GameNetIfAny();

  // The game connection: absent until the first StartNet, then kept for the process.
  std::shared_ptr<SocketTcp> net;

  // Endpoint and token of the last StartNet.
  static inline std::string addr;
  static inline int32_t port = 0;
  static inline std::string token;
  // Server broadcast lines waiting for the broadcast marquee.
  static inline std::deque<std::string> lineMsg;

  // Opens the game connection to addr:port, or points the existing one there (closing it first
  // when it stands on another endpoint); `connected` runs once it is up. While it is still up on
  // the same endpoint nothing reconnects and `connected` does not run.
  void StartNet(const std::string& addr, int32_t port, const std::string& token, std::function<void()> connected);

  // Registers the handlers of the game server's pushes (once per connection object).
  void RegistNotify();
  // The handler of the item-change push (3003), replacing any earlier one.
  void ListenItemChangeNotify(Reply<LogicSer::ItemChangeNotify> handler);

  // Token login (2000) with the token of the last StartNet, no mask; onResponse gets the reply.
  void LoginToSer(Reply<LogicSer::ResLogin> onResponse);
  // EnterGame (2002), no mask; onDone runs when the reply arrives (and again after each relogin's
  // re-entry).
  void EnterGame(std::function<void()> onDone);
  // Requests filled by the caller, no mask; the reply goes to onResponse.
  void CreateRole(Fill<LogicSer::ReqCreateNewRole> fill, Reply<LogicSer::ResCreateNewRole> onResponse);
  void ReqUseItem(Fill<LogicSer::ReqUsedItem> fill, Reply<LogicSer::ResUsedItem> onResponse);
  void ReqEquip(Fill<LogicSer::ReqEquipItem> fill, Reply<LogicSer::ResEquipItem> onResponse);
  void BuyShopItem(Fill<LogicSer::ReqBuyShopItem> fill, Reply<LogicSer::ResBuyShopItem> onResponse);
  // Mail requests with the waiting mask: read (601), take the attachments (603), delete (602).
  // Every id goes into MailUidList once, with the value false; the mail pages update the mail
  // box themselves, and a null onResponse only closes the mask.
  void ReadMail(Reply<LogicSer::ResReadMail> onResponse, const std::vector<std::string>& mailIds);
  void TakeMailReward(Reply<LogicSer::ResTakeRewardMail> onResponse, const std::vector<std::string>& mailIds);
  void DeleteMail(Reply<LogicSer::ResDeleteMail> onResponse, const std::vector<std::string>& mailIds);
  // Takes the item out of the warehouse (2014); on the reply it leaves the local warehouse.
  void TakeItemFormStorage(ItemPtr item, std::function<void()> onDone);
  // Puts the item into the warehouse (2015); on the reply it leaves the bag and enters the local
  // warehouse with the count it had when the request went out.
  void InsertStorage(ItemPtr item, std::function<void()> onDone);

  // A request of the entry (no mask): its reply is handled once, by onResponse; when the
  // connection is lost before the reply, a relogin sends it again (or, once the game was
  // entered, leaves it to the re-entry). Made while a relogin is under way, it goes out once the
  // relogin has logged in. A later EntryRequest of the same id replaces it.
  template <class Req, class Res, class Id>
  void EntryRequest(Id msgId, Reply<Res> onResponse, Fill<Req> fill = nullptr) {
    Track(static_cast<int32_t>(msgId), Sender<Req, Res>(msgId, std::move(onResponse), std::move(fill)), true);
  }

  Entry entry() const { return entry_; }
  // Whether an entry request of the id waits for its reply.
  bool Waiting(int32_t msgId) const { return pending_.count(msgId) > 0; }

  // The reconnect action of the game connection: the relogin described above.
  void Relogin();

  // Whether the role is in play on the game server: false from a loss of the game connection
  // until a login reply (the relogin's, or a new entry's) or a role creation brings a role
  // record back; true before the first loss.
  bool roleLoggedIn() const { return !roleAway_; }
  // Runs the action at once while roleLoggedIn(); otherwise keeps it until the next login reply
  // with a role record, right after that record is taken over. One action waits at a time: a
  // later call replaces it. (The chat connection assigns itself again through this after its
  // own reconnect, since the chat server accepts only a role that is in play.)
  void WhenRoleLoggedIn(std::function<void()> action);

  void OnWake() override;
  void OnTeardown() override;

 private:
  using Send = std::function<void(uint64_t ticket)>;
  struct Pending {
    uint64_t ticket = 0;
    Send send;
  };

  // Sends the request with a handler that hands the reply on only when it answers the ticket.
  template <class Req, class Res, class Id>
  Send Sender(Id msgId, Reply<Res> onResponse, Fill<Req> fill) {
    engine::Ref<LogicService> self(this);
    const int32_t id = static_cast<int32_t>(msgId);
    return [self, msgId, id, fill = std::move(fill), onResponse = std::move(onResponse)](uint64_t ticket) {
      if (!self || !self->net) return;
      self->net->template SendAndListen<Req, Res>(
          msgId, fill,
          Reply<Res>([self, id, ticket, onResponse](std::shared_ptr<Res> res) {
            if (!self || !self->TakeAnswer(id, ticket)) return;
            if (onResponse) onResponse(std::move(res));
          }),
          false);
    };
  }
  // True when there is a game connection; otherwise logs that `what` sends nothing.
  bool HasNet(const char* what) const;
  // Records the request as waiting under a new ticket and sends it, unless holdForRelogin and a
  // relogin is under way (it then goes out when the relogin has logged in).
  void Track(int32_t id, Send send, bool holdForRelogin);
  // True when the reply answers the waiting request of the id (which then stops waiting);
  // otherwise the reply is logged and dropped.
  bool TakeAnswer(int32_t id, uint64_t ticket);
  // Sends every waiting request again, under its ticket.
  void ResendWaiting();
  // The caller's connect action, then (once) the push handlers.
  void RunConnected();
  void OnEntryLogin(std::shared_ptr<LogicSer::ResLogin> res);
  void SendEnterGame();
  void OnEntered();
  void ReloginWithToken(uint64_t generation, const std::string& fresh);
  void OnReloginReply(uint64_t generation, const std::shared_ptr<LogicSer::ResLogin>& res);
  // Raises kLoggedInAgainEvent (the world view clears itself and enters the current map again).
  static void ReenterMap();
  // The role record is in play again: runs the action that waited for it.
  void RoleBack();

  std::function<void()> connected_;  // the caller's action of the connect
  bool everConnected_ = false;
  bool notifiesRegistered_ = false;
  Entry entry_ = Entry::None;
  Reply<LogicSer::ResLogin> loginHandler_;          // the entry's handler of the token login
  Reply<LogicSer::ResCreateNewRole> createHandler_;  // the role-creation page's handler
  std::function<void()> enterDone_;                  // the entry's action on the EnterGame reply
  std::map<int32_t, Pending> pending_;               // entry requests waiting for their reply, by id
  uint64_t lastTicket_ = 0;
  uint64_t reloginGeneration_ = 0;
  bool reloginUnderway_ = false;  // reconnected, not logged in again yet
  bool reconnectToast_ = false;   // "重连成功" waits for the re-entry's EnterGame reply
  bool roleAway_ = false;         // the connection was lost; no role record came back since
  std::function<void()> afterRoleLogin_;  // waits for the role record (WhenRoleLoggedIn)
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance, addr, port, token, lineMsg};
};

