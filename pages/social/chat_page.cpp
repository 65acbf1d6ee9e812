/*
 * Runs the chat window: it draws the channel held in chatType_, which is shared with ChatState,
 * and sends typed lines through sender_. World and guild lines come in through OnLinesArrived,
 * system lines through an event; both end in DrawRows, but only when their channel is the one
 * shown. A tab press sets the channel first and then draws its history, and the guild channel has
 * to be joined before that. Posting to the console runs apart from drawing, from arrived_ when the
 * new-chat event is raised.
 */
#include "pages/social/chat_page.h"

#include "engine/core/engine_log.h"
#include "engine/core/transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// A lasting empty history, so OnGuildTab can choose between it and a stored one by reference,
// without copying the lines.
const ChatService::History& NoLines() {
  static const ChatService::History none;
  return none;
}

}  // namespace

// ---- texts ----

std::string ChatPage::TimeText(int64_t unixSec) { return UtilsExtend::ConvertStringToDateTime(unixSec, "MM/dd hh:mm"); }

// Sender and message are neutralised before the colour markup is put around them, so the row's own
// tags still work. Server S1, sender Ann, level 12 and message "hi" read "[S1] 03/05 02:10 Ann
// Lv.12: hi".
std::string ChatPage::RowText(const Chat::ResChat& line) {
  return UtilsExtend::ColorText("[" + line.ServerName.str() + "]", "green") + " " + TimeText(line.Time) + " " +
         UtilsExtend::ColorText(ShownAsTyped(line.SelfName.str()) + " Lv." + std::to_string(line.Level), "yellow") +
         ": " + ShownAsTyped(line.Msg.str());
}

// ---- creation and showing ----

void ChatPage::OnWake() {
  // The window is made once per process; the channel it starts on is the system one.
  chatType_ = ChatKind::system;
  engine::Transform* self = transform();
  EventManager::Add(kSystemMsgEvent, EventListener(this, kSystemMsgEvent, [this] { Show(); }));
  EventManager::Add(EventManager::EType::NewChat, EventListener(this, "chat notice", [this] { PostArrivedLine(); }));

  if (engine::Transform* bg = Utils::Find<engine::Transform>(self, "bg"))
    Extend::Btn(bg, [this] { sceneObject()->SetShown(false); }, true);

  input_ = Utils::Find<engine::TextInput>(self, "input");
  if (engine::Transform* send = Utils::Find<engine::Transform>(self, "send")) {
    if (UIManager* ui = UIManager::instance.get())
      sendGuard_ = ui->CheckUnlockSystem(send, UIManager::SystemType::Chat, false);
    Extend::Btn(send, [this] { OnSend(); }, true);
  }

  content_ = Utils::Find<engine::Transform>(self, "chatList/Viewport/Content");
  // The children are hidden, not removed: DrawRows needs at least one of them as its row template.
  if (content_) UtilsExtend::CloseAllChild(content_, false);

  static constexpr std::pair<const char*, ChatKind> kTabs[] = {
      {"chatKind/system", ChatKind::system}, {"chatKind/worldBtn", ChatKind::world}, {"chatKind/guildBtn", ChatKind::guild}};
  for (const auto& [path, kind] : kTabs) {
    // The init capture is needed because kind is a structured binding, which a lambda cannot
    // capture by its plain name before C++20.
    if (engine::Toggle* tab = Utils::Find<engine::Toggle>(self, path))
      tab->valueChanged.AddListener([this, kind = kind](bool on) { OnTab(kind, on); });
  }

  Show(ChatService::hisChat_world, ChatKind::world);
  // Until rect_ is set, ScrollToBottom and FollowNewRows return without doing anything.
  rect_ = Utils::Find<engine::ScrollView>(self, "chatList");
}

void ChatPage::OnActivate() { ScrollToBottom(1); }

void ChatPage::OnTeardown() {
  // These carry the same owner and label as the listeners added in OnWake, but no callback; change
  // a label in both places together.
  EventManager::Remove(kSystemMsgEvent, EventListener(this, kSystemMsgEvent, nullptr));
  EventManager::Remove(EventManager::EType::NewChat, EventListener(this, "chat notice", nullptr));
}

// ---- drawing ----

void ChatPage::OnLinesArrived(const std::vector<std::shared_ptr<Chat::ResChat>>& chats, int32_t kind) {
  if (kind != static_cast<int32_t>(ChatKind::world) && kind != static_cast<int32_t>(ChatKind::guild)) {
    // Still remembered although it is not drawn, so the new-chat event posts the line to the
    // console.
    arrived_ = chats.empty() ? nullptr : chats.back();
    engine::EngineLog::LogError("ChatPage: lines of an unknown channel " + std::to_string(kind) + " are not drawn");
    return;
  }
  // The guild channel is the role's own guild's: the history of another one (a guild the role
  // has left) stays with the chat connection and is neither drawn nor posted.
  if (kind == static_cast<int32_t>(ChatKind::guild) && !chats.empty() && chats.back()) {
    const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
    // Without role data the own guild is the empty name, so a line that names a guild does not
    // match and is left out. The return below also leaves arrived_ as it was, which keeps the
    // foreign line from being posted.
    const std::string own = role ? role->GuildName.str() : std::string();
    if (chats.back()->Way.str() != own) {
      engine::EngineLog::Log("ChatPage: a line of another guild than the role's is kept in its history, not drawn");
      return;
    }
  }
  // Set before Show and whatever channel is open, so a world line is posted even while the guild
  // tab is showing.
  arrived_ = chats.empty() ? nullptr : chats.back();
  Show(chats, static_cast<ChatKind>(kind));
}

// The chat connection raises the new-chat event right after handing over the line it stored.
void ChatPage::PostArrivedLine() {
  // Compares the line objects, not their text: one line is posted once, while two separate lines
  // with the same words are both posted.
  if (!arrived_ || arrived_ == posted_) return;
  posted_ = arrived_;
  ChatState::PostLine(RowText(*arrived_));
}

void ChatPage::Show(const std::vector<std::shared_ptr<Chat::ResChat>>& chats, ChatKind kind) {
  // Lines of a channel that is not shown need no work here; they are drawn from the history when
  // its tab is pressed.
  if (kind != chatType_) return;
  std::vector<std::string> texts, names;
  texts.reserve(chats.size());
  names.reserve(chats.size());
  for (const auto& line : chats) {
    // A null line is skipped for both lists, so texts[i] and names[i] keep belonging to the same
    // row.
    if (!line) continue;
    texts.push_back(RowText(*line));
    // The name as sent, not as drawn, so that a copied name carries no changes made for display.
    names.push_back(line->SelfName.str());
  }
  DrawRows(texts, names);
  FollowNewRows();
}

void ChatPage::Show() {
  if (chatType_ != ChatKind::system) return;
  std::vector<std::string> texts;
  texts.reserve(systemMsg.size());
  for (const std::string& line : systemMsg) texts.push_back("系统: " + line);
  // The empty name list is what marks these as system rows, whose press copies nothing.
  DrawRows(texts, {});
  FollowNewRows();
}

void ChatPage::DrawRows(const std::vector<std::string>& texts, const std::vector<std::string>& names) {
  if (!content_) return;
  // With no texts the loop below would not run at all and the rows of the former channel would
  // stay visible.
  if (texts.empty()) {
    UtilsExtend::CloseAllChild(content_, false);
    return;
  }
  if (content_->childTotal() == 0) {
    engine::EngineLog::LogError("ChatPage: the row list has no row template; the rows are not drawn");
    return;
  }
  int index = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The index is carried from call to call: each call returns the position from which the next
    // row goes on.
    index = UtilsExtend::ReloadViewListWithOldChild(content_, index, [&](engine::Transform* row) {
      if (engine::Text* text = row->sceneObject()->GetComponent<engine::Text>()) text->text = texts[i];
      // A press on a player's row copies the player's name; system rows copy nothing.
      std::function<void()> copy;
      if (i < names.size()) copy = [name = names[i]] { UtilsExtend::CopyToClibord(name); };
      // Called for system rows too, with an empty handler, because the channels share the same
      // rows and a row may have held a player's line before.
      Extend::Btn(row, std::move(copy), false);
    });
  }
}

void ChatPage::ScrollToBottom(float seconds) {
  if (!rect_) return;
  // A scroll still under way would pull against the new one, so it is stopped first.
  engine::Tweens::Kill(rect_);
  UtilsExtend::ScrollToY(rect_, 1, seconds);
}

void ChatPage::FollowNewRows() {
  // At position 0.05 the view follows the new rows; at 0.4 the reader is looking at older lines
  // and is left there.
  if (rect_ && rect_->verticalScrollPosition() < 0.1f) ScrollToBottom(1);
}

// ---- tabs ----

void ChatPage::OnTab(ChatKind kind, bool on) {
  // Switching tabs also reports the tab that goes off; only the one that comes on chooses a
  // channel.
  if (!on) return;
  // Must come before the drawing, since both Show methods return when the channel is not the
  // current one.
  chatType_ = kind;
  switch (kind) {
    case ChatKind::system:
      Show();
      ScrollToBottom(1);
      break;
    case ChatKind::world:
      Show(ChatService::hisChat_world, ChatKind::world);
      ScrollToBottom(1);
      break;
    case ChatKind::guild:
      OnGuildTab();
      break;
  }
}

void ChatPage::OnGuildTab() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  const std::string guild = role ? role->GuildName.str() : std::string();
  if (guild.empty()) {
    ExtentOfTips::Fly("你还没有工会");
    return;
  }
  // The channel of the role's present guild: joined again after the role changed guild.
  if (guild == guildEntered_) {
    // Looked up with find, because operator[] would add an empty history for the guild.
    const auto it = ChatService::hisChat_guild.find(guild);
    Show(it == ChatService::hisChat_guild.end() ? NoLines() : it->second, ChatKind::guild);
    ScrollToBottom(1);
    return;
  }
  ChatService* service = ChatService::GetInstance();
  if (!service) {
    engine::EngineLog::LogError("ChatPage: no chat connection; the guild channel is not joined");
    return;
  }
  // The join is answered later, when the window may be gone; the Ref lets the callback notice
  // that.
  const engine::Ref<ChatPage> self(this);
  service->ChangeTroop(guild, [self, guild](const ChatService::History& lines) {
    ChatPage* page = self.get();
    if (!page) return;
    // The role has moved on to another guild while the join was under way: its history is kept
    // with the chat connection, the channel stays the present guild's.
    const std::shared_ptr<LogicSer::AccountInfo> now = ServerData::roleInfo;
    if (!now || now->GuildName.str() != guild) {
      engine::EngineLog::Log("ChatPage: the history of a guild the role has left is kept, not drawn");
      return;
    }
    // Recorded only once the history has come, so a join that got no answer is tried again at the
    // next press of the tab. If the player has meanwhile opened another tab, the Show below draws
    // nothing.
    page->guildEntered_ = guild;
    page->Show(lines, ChatKind::guild);
  });
}

// ---- sending ----

void ChatPage::OnSend() {
  if (chatType_ == ChatKind::system) return;
  // The guard is empty when no interface manager or send button was found at wake; calling an
  // empty std::function would throw, hence the first test.
  if (sendGuard_ && !sendGuard_()) return;
  const std::string typed = input_ ? input_->text() : std::string();
  const engine::Ref<ChatPage> self(this);
  // The field is cleared in the callback and not here, so the typed text stays in place until the
  // sender calls back.
  sender_.Send(static_cast<int>(chatType_), typed, [self] {
    ChatPage* page = self.get();
    if (!page) return;
    if (page->rect_) UtilsExtend::ScrollToY(page->rect_, 1, 0.5f);
    if (page->input_) page->input_->SetText("");
  });
}
