/*
 * Opens the game connection and carries a player from the token login into the game, then restores
 * that state after a reconnect. Entry requests pass through Track, which keeps them in pending_
 * under a ticket until TakeAnswer accepts the reply; ResendWaiting sends the leftovers again once
 * a relogin has its login reply. entry_ records how far the entry got and decides in
 * OnReloginReply what has to be restored. reloginGeneration_ makes callbacks of a superseded
 * relogin return without effect. Item, shop, mail and warehouse requests go straight to net and
 * take no part in this.
 */
#include "services/logic_service.h"

#include <algorithm>
#include <exception>

#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "foundation/event_manager.h"
#include "net/player/server_data.h"
#include "net/request/error_policy.h"
#include "services/login_service.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using LogicSer::MsgId;

// Seconds here, milliseconds in kReloginRetryMills: 5 s against 5000 ms, so the mask is asked for
// as long as the wait lasts. Change both together, and the "5 s" in the warning's text.
constexpr float kRetryMaskSeconds = 5;

void Log(const std::string& line) { engine::EngineLog::Log("LogicService: " + line); }
void LogError(const std::string& line) { engine::EngineLog::LogError("LogicService: " + line); }

std::string IdText(int32_t id) { return std::to_string(id); }

// The request's mail map: every id once, with the value false.
void FillMailIds(Serializer::OrderedMap<std::string, bool>& map, const std::vector<std::string>& mailIds) {
  for (const std::string& id : mailIds) map.Set(id, false);
}

}  // namespace

void LogicService::OnWake() { instance = engine::Ref<LogicService>(this); }

void LogicService::OnTeardown() {
  ++reloginGeneration_;  // a relogin under way reports to nobody
  // Cleared only while it still points here, so that a component that woke before this teardown
  // stays reachable.
  if (instance.get() == this) instance = engine::Ref<LogicService>();
}

// ---- connection ----

void LogicService::StartNet(const std::string& newAddr, int32_t newPort, const std::string& newToken,
                            std::function<void()> connected) {
  addr = newAddr;
  port = newPort;
  token = newToken;
  engine::Ref<LogicService> self(this);
  if (net) {
    if (net->GetNetAddr() != newAddr || net->GetNetPort() != newPort) {
      // Another server: the old connection and whatever its entry had reached end first.
      Log("the game connection moves from " + net->GetNetUrl() + " to " + newAddr + ":" + std::to_string(newPort));
      net->CloseAll();
      entry_ = Entry::None;
      pending_.clear();
      reconnectToast_ = false;
      reloginUnderway_ = false;
      // An outstanding token callback or retry timer of the old endpoint compares its number with
      // this one and then does nothing.
      ++reloginGeneration_;
    }
    connected_ = std::move(connected);
    net->ChangeAddrPort(newAddr, newPort);
    net->Reconnect([self] {
      if (self) self->RunConnected();
    });
    return;
  }
  connected_ = std::move(connected);
  net = SocketTcp::NewInstance(Protocol::Connection::Game, newAddr, newPort, transform(), [self] {
    if (self) self->RunConnected();
  });
  if (!net) {
    LogError("the game connection to " + newAddr + ":" + std::to_string(newPort) + " could not be made");
    return;
  }
  Extend::RegisterErrorMsg(
      net,
      [self] {
        if (self) self->Relogin();
      },
      [self] {
        if (self) self->roleAway_ = true;
      });
}

void LogicService::RunConnected() {
  everConnected_ = true;
  if (connected_) {
    // Called through a copy: the action may call StartNet, which assigns connected_, and a
    // std::function must not be replaced while it runs.
    std::function<void()> action = connected_;
    action();
  }
  if (!notifiesRegistered_) {
    notifiesRegistered_ = true;
    RegistNotify();
  }
}

void LogicService::ListenItemChangeNotify(Reply<LogicSer::ItemChangeNotify> handler) {
  if (!net) return;
  net->RegistFunc<LogicSer::ItemChangeNotify>(MsgId::ItemChangeNotify, std::move(handler));
}

// ---- entry ----

void LogicService::Track(int32_t id, Send send, bool holdForRelogin) {
  // A second request of the same id overwrites the first entry. If a login waits under ticket 3
  // and is asked again as ticket 4, the handler made for 3 finds 4 here and its reply is dropped.
  Pending& p = pending_[id];
  p.ticket = ++lastTicket_;
  p.send = std::move(send);
  // While a relogin is under way the connection is not logged in yet: the request waits for it.
  if (holdForRelogin && reloginUnderway_) return;
  // A copy, since the call may lead to TakeAnswer or another Track of this id, and either would
  // destroy the stored function while it runs.
  const Send now = p.send;
  now(p.ticket);
}

bool LogicService::TakeAnswer(int32_t id, uint64_t ticket) {
  const auto it = pending_.find(id);
  if (it == pending_.end() || it->second.ticket != ticket) {
    engine::EngineLog::LogWarning("LogicService: a reply of " + IdText(id) +
                                  " that no request waits for is dropped");
    return false;
  }
  // Erased before the caller runs the reply's handler, so a duplicate finds nothing and the
  // handler can ask for the same id again without losing the new entry.
  pending_.erase(it);
  return true;
}

void LogicService::ResendWaiting() {
  // In the order they were first asked for.
  std::vector<std::pair<uint64_t, int32_t>> order;
  // A snapshot, because the sends below may change pending_. The map is ordered by id, hence the
  // sort by ticket: id 2002 with ticket 5 goes before id 900 with ticket 9.
  for (const auto& [id, p] : pending_) order.emplace_back(p.ticket, id);
  std::sort(order.begin(), order.end());
  for (const auto& [ticket, id] : order) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || it->second.ticket != ticket) continue;
    Log("sends " + IdText(id) + " again after the relogin");
    const Send send = it->second.send;
    // The ticket stays the same, so the first reply to either sending is accepted and a second one
    // is dropped.
    send(ticket);
  }
}

void LogicService::LoginToSer(Reply<LogicSer::ResLogin> onResponse) {
  entry_ = Entry::LoggingIn;
  // Kept as a member besides the tracked request: if the connection drops before the reply,
  // OnReloginReply hands the relogin's own reply to it through OnEntryLogin.
  loginHandler_ = std::move(onResponse);
  engine::Ref<LogicService> self(this);
  const std::string current = token;
  EntryRequest<LogicSer::ReqLogin, LogicSer::ResLogin>(
      MsgId::Login,
      [self](std::shared_ptr<LogicSer::ResLogin> res) {
        if (self) self->OnEntryLogin(std::move(res));
      },
      [current](LogicSer::ReqLogin& r) { r.Token = current; });
}

void LogicService::OnEntryLogin(std::shared_ptr<LogicSer::ResLogin> res) {
  // Set before the handler runs, because the handler may call EnterGame; setting it afterwards
  // would turn Entering back into LoggedIn.
  entry_ = Entry::LoggedIn;
  const bool role = res && res->Info;
  if (Reply<LogicSer::ResLogin> handler = loginHandler_) handler(std::move(res));
  // After the handler, so that it can store the role record before a waiting action uses it.
  if (role) RoleBack();
}

void LogicService::WhenRoleLoggedIn(std::function<void()> action) {
  if (!roleAway_) {
    afterRoleLogin_ = nullptr;
    if (action) action();
    return;
  }
  afterRoleLogin_ = std::move(action);
}

void LogicService::RoleBack() {
  roleAway_ = false;
  // Moved to a local first: if the action calls WhenRoleLoggedIn again, that call clears
  // afterRoleLogin_, which must not be the function still running. The new action then runs at
  // once, as roleAway_ is already false.
  std::function<void()> waiting = std::move(afterRoleLogin_);
  afterRoleLogin_ = nullptr;
  if (waiting) waiting();
}

void LogicService::EnterGame(std::function<void()> onDone) {
  enterDone_ = std::move(onDone);
  SendEnterGame();
}

void LogicService::SendEnterGame() {
  entry_ = Entry::Entering;
  engine::Ref<LogicService> self(this);
  EntryRequest<LogicSer::ReqEnterGame, LogicSer::ResEnterGame>(MsgId::EnterGame,
                                                                [self](std::shared_ptr<LogicSer::ResEnterGame>) {
                                                                  if (self) self->OnEntered();
                                                                });
}

void LogicService::OnEntered() {
  entry_ = Entry::InGame;
  if (reconnectToast_) {
    reconnectToast_ = false;
    ExtentOfTips::Fly(kReconnected);
  }
  if (std::function<void()> done = enterDone_) done();
}

void LogicService::CreateRole(Fill<LogicSer::ReqCreateNewRole> fill, Reply<LogicSer::ResCreateNewRole> onResponse) {
  // A second copy beside the one in the request: when a relogin's login already brings the created
  // role, OnReloginReply answers the page through this one.
  createHandler_ = onResponse;
  engine::Ref<LogicService> self(this);
  EntryRequest<LogicSer::ReqCreateNewRole, LogicSer::ResCreateNewRole>(
      MsgId::CreateNewRole,
      [self, onResponse = std::move(onResponse)](std::shared_ptr<LogicSer::ResCreateNewRole> res) {
        const bool role = res && res->Info;
        if (onResponse) onResponse(std::move(res));
        if (self && role) self->RoleBack();
      },
      std::move(fill));
}

// ---- relogin ----

void LogicService::Relogin() {
  if (!everConnected_) {
    // The connection never came up before: this is its first connect.
    RunConnected();
    return;
  }
  if (entry_ == Entry::None) return;  // nothing logged in that would need restoring
  const uint64_t generation = ++reloginGeneration_;
  // From here until the login reply, Track stores new entry requests without sending them.
  reloginUnderway_ = true;
  LoginService* login = LoginService::GetInstance();
  if (!login) {
    LogError("no login connection owner for the relogin");
    ReloginWithToken(generation, "");
    return;
  }
  Log("relogin through a fresh login connection");
  engine::Ref<LogicService> self(this);
  login->ConnectToLogin(transform(), [self, generation](const std::string& fresh) {
    if (self) self->ReloginWithToken(generation, fresh);
  });
}

// Tracks its login under the same id as LoginToSer's, replacing that entry if it is still
// unanswered; ResendWaiting therefore does not send the old token after the new login.
void LogicService::ReloginWithToken(uint64_t generation, const std::string& fresh) {
  if (generation != reloginGeneration_) return;  // a newer relogin or another server took over
  engine::Ref<LogicService> self(this);
  if (fresh.empty()) {
    // Without a token the connection stays logged out: try again shortly, as a lost connection does.
    engine::EngineLog::LogWarning("LogicService: the relogin got no token; it is tried again in 5 s");
    TipsManager::GetInstance().Loading("Reconnecting...", kRetryMaskSeconds);
    // reloginUnderway_ stays true during the wait, so entry requests remain held. The timer does
    // nothing if the generation has moved on, for example through another reconnect that started
    // its own attempt.
    UIManager::NewTask(kReloginRetryMills, [self, generation] {
      if (self && generation == self->reloginGeneration_) self->Relogin();
    });
    return;
  }
  // The relogin's own login is the one request that goes out before the relogin has logged in.
  Track(static_cast<int32_t>(MsgId::Login),
        Sender<LogicSer::ReqLogin, LogicSer::ResLogin>(
            MsgId::Login,
            [self, generation](std::shared_ptr<LogicSer::ResLogin> res) {
              if (self) self->OnReloginReply(generation, res);
            },
            [fresh](LogicSer::ReqLogin& r) { r.Token = fresh; }),
        false);
}

void LogicService::OnReloginReply(uint64_t generation, const std::shared_ptr<LogicSer::ResLogin>& res) {
  if (generation != reloginGeneration_) return;
  // Cleared before anything below sends: Track would otherwise hold the requests made by the
  // handlers, with ResendWaiting already past.
  reloginUnderway_ = false;
  const bool role = res && res->Info;
  const bool newHuman = res && res->IsNewHuman && !res->Info;
  switch (entry_) {
    case Entry::None:
      return;
    case Entry::LoggingIn:
      // The entry never heard its login's reply: this one is it. (Requests held meanwhile go
      // first; what the entry's handler sends now goes out at once.)
      ResendWaiting();
      if (role || newHuman) ExtentOfTips::Fly(kReconnected);
      // The reply goes on whatever it holds, so one without a role reaches the entry's handler and
      // not the alert below.
      OnEntryLogin(res);
      return;
    case Entry::LoggedIn: {
      if (!role && !newHuman) break;
      if (role) {
        ServerData::SetRoleData(res->Info, false);
        RoleBack();
      }
      // A role made before the connection was lost, whose reply never came: the login's record is it.
      const bool made = role && Waiting(static_cast<int32_t>(MsgId::CreateNewRole));
      // Removed before ResendWaiting, which would otherwise ask the server to create the role a
      // second time.
      if (made) pending_.erase(static_cast<int32_t>(MsgId::CreateNewRole));
      ResendWaiting();
      ExtentOfTips::Fly(kReconnected);
      if (made) {
        // Built from the login's record so the page continues as after an ordinary reply.
        // createHandler_ is called directly, without CreateRole's RoleBack, which has already run
        // above.
        auto created = std::make_shared<LogicSer::ResCreateNewRole>();
        created->Succeed = true;
        created->Info = res->Info;
        if (Reply<LogicSer::ResCreateNewRole> handler = createHandler_) handler(created);
      }
      return;
    }
    case Entry::Entering:
    case Entry::InGame:
      if (role) {
        ServerData::SetRoleData(res->Info, false);
        RoleBack();
        // The re-entry asks again for whatever the lost entry still waited for.
        pending_.clear();
        // Only marked here; OnEntered shows the text, so a re-entry that gets no reply announces
        // nothing.
        reconnectToast_ = true;
        SendEnterGame();
        EntryRequest<LogicSer::ReqMailList, LogicSer::ResMailList>(
            MsgId::MailList, [](std::shared_ptr<LogicSer::ResMailList> mails) {
              // Replaces the box instead of appending, so mails already held are not doubled.
              // Cleared before the null test: a null reply leaves it empty.
              ServerData::mailBox.clear();
              if (!mails) return;
              for (const auto& m : mails->MailList)
                if (m) ServerData::mailBox.push_back(m);
            });
      }
      ReenterMap();
      if (role) return;
      break;
  }
  LogError("the relogin's login reply holds no role record");
  ExtentOfTips::Alert(kReloginRefused, nullptr, false);
}

void LogicService::ReenterMap() {
  EmEvent* event = EventManager::Singleton().Find(kLoggedInAgainEvent);
  if (!event || event->listenerCount() == 0) {
    engine::EngineLog::LogWarning("LogicService: no world view hears the relogin; no map is entered again");
    return;
  }
  EventManager::Invoke(kLoggedInAgainEvent);
}

// ---- shared requests ----

SocketTcp* LogicService::GameNet(std::string_view who) {
  if (SocketTcp* net = GameNetIfAny()) return net;
  engine::EngineLog::LogError(std::string(who) + ": no game connection; nothing is sent");
  return nullptr;
}

SocketTcp* LogicService::GameNetIfAny() {
  LogicService* service = GetInstance();
  return service ? service->net.get() : nullptr;
}

bool LogicService::HasNet(const char* what) const {
  if (net) return true;
  LogError(std::string(what) + ": no game connection; nothing is sent");
  return false;
}

void LogicService::ReqUseItem(Fill<LogicSer::ReqUsedItem> fill, Reply<LogicSer::ResUsedItem> onResponse) {
  if (!HasNet("ReqUseItem")) return;
  // Goes past Track, as do the requests below, so a relogin neither holds nor repeats it: an item
  // is not used twice through a resend from here. The last argument false means no waiting mask;
  // the mail requests pass true.
  net->SendAndListen<LogicSer::ReqUsedItem, LogicSer::ResUsedItem>(MsgId::UsedItem, std::move(fill),
                                                                  std::move(onResponse), false);
}

void LogicService::ReqEquip(Fill<LogicSer::ReqEquipItem> fill, Reply<LogicSer::ResEquipItem> onResponse) {
  if (!HasNet("ReqEquip")) return;
  net->SendAndListen<LogicSer::ReqEquipItem, LogicSer::ResEquipItem>(MsgId::EquipItem, std::move(fill),
                                                                    std::move(onResponse), false);
}

void LogicService::BuyShopItem(Fill<LogicSer::ReqBuyShopItem> fill, Reply<LogicSer::ResBuyShopItem> onResponse) {
  if (!HasNet("BuyShopItem")) return;
  net->SendAndListen<LogicSer::ReqBuyShopItem, LogicSer::ResBuyShopItem>(MsgId::BuyShopItem, std::move(fill),
                                                                        std::move(onResponse), false);
}

void LogicService::ReadMail(Reply<LogicSer::ResReadMail> onResponse, const std::vector<std::string>& mailIds) {
  if (!HasNet("ReadMail")) return;
  net->SendAndListen<LogicSer::ReqReadMail, LogicSer::ResReadMail>(
      MsgId::ReadMail, [mailIds](LogicSer::ReqReadMail& r) { FillMailIds(r.MailUidList, mailIds); },
      std::move(onResponse), true);
}

void LogicService::TakeMailReward(Reply<LogicSer::ResTakeRewardMail> onResponse,
                                  const std::vector<std::string>& mailIds) {
  if (!HasNet("TakeMailReward")) return;
  net->SendAndListen<LogicSer::ReqTakeRewardMail, LogicSer::ResTakeRewardMail>(
      MsgId::TakeRewardMail, [mailIds](LogicSer::ReqTakeRewardMail& r) { FillMailIds(r.MailUidList, mailIds); },
      std::move(onResponse), true);
}

void LogicService::DeleteMail(Reply<LogicSer::ResDeleteMail> onResponse, const std::vector<std::string>& mailIds) {
  if (!HasNet("DeleteMail")) return;
  net->SendAndListen<LogicSer::ReqDeleteMail, LogicSer::ResDeleteMail>(
      MsgId::DeleteMail, [mailIds](LogicSer::ReqDeleteMail& r) { FillMailIds(r.MailUidList, mailIds); },
      std::move(onResponse), true);
}

void LogicService::TakeItemFormStorage(ItemPtr item, std::function<void()> onDone) {
  if (!item || !HasNet("TakeItemFormStorage")) return;
  net->SendDataToServer<LogicSer::ReqTakeItemFormStorage>(
      MsgId::TakeItemFormStorage, [uid = item->ItemUUID](LogicSer::ReqTakeItemFormStorage& r) { r.ItemUid = uid; },
      false);
  net->RegistFunc<LogicSer::ResTakeItemFormStorage>(
      MsgId::TakeItemFormStorage, [item, onDone](std::shared_ptr<LogicSer::ResTakeItemFormStorage>) {
        ServerData::DelFormStorage(item);
        if (onDone) onDone();
      });
}

void LogicService::InsertStorage(ItemPtr item, std::function<void()> onDone) {
  if (!item || !HasNet("InsertStorage")) return;
  const int64_t count = item->Count;  // taking it out of the bag may change the entry's count
  net->SendDataToServer<LogicSer::ReqInsertItemToStorage>(
      MsgId::InsertItemToStorage, [uid = item->ItemUUID](LogicSer::ReqInsertItemToStorage& r) { r.ItemUid = uid; },
      false);
  net->RegistFunc<LogicSer::ResInsertItemToStorage>(
      MsgId::InsertItemToStorage, [item, count, onDone](std::shared_ptr<LogicSer::ResInsertItemToStorage>) {
        ServerData::TakeItemFromPackage({item});
        // Order matters: if the bag's removal brings a stack of 20 down to 0, the 20 is put back
        // before InsertToStorage receives the entry.
        item->Count = count;
        ServerData::InsertToStorage(item);
        if (!onDone) return;
        // Bag and warehouse are already updated here, so an exception from the caller's action is
        // logged and goes no further; the second catch takes what does not derive from
        // std::exception.
        try {
          onDone();
        } catch (const std::exception& e) {
          LogError(std::string("the warehouse's done action failed: ") + e.what());
        } catch (...) {
          LogError("the warehouse's done action failed");
        }
      });
}
