/*
 * Redraws one list of rows from whichever channel the strip is set to. Events and tab clicks end
 * in one of the two Show overloads, which return at once when their channel is not the chosen one,
 * so callers need not check it first. A redraw rewrites the rows already there and then lets the
 * scroll follow. The listeners added on waking are taken off again at teardown.
 */
#include "battle/battle_chat_page.h"

#include "engine/core/scene_object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"

namespace {

// The chat state's announcement of a new system line.
constexpr const char* kSystemLineEvent = ChatState::kSystemMsgEvent;

// A chat line as the strip writes it: server, time, sender and level, then the message.
std::string LineText(const Chat::ResChat& line) {
  // Server and sender are coloured apart and the message stays plain: server S1, sender Ann at
  // level 7 gives "[S1]" in green, the time, "Ann Lv.7" in yellow, then ": " and the text.
  return UtilsExtend::ColorText("[" + line.ServerName.str() + "]", "green") + " " +
         BattleChatPage::timeStamp(line.Time) + " " +
         UtilsExtend::ColorText(line.SelfName.str() + " Lv." + std::to_string(line.Level), "yellow") + ": " +
         line.Msg.str();
}

}  // namespace

void BattleChatPage::OnWake() {
  EventManager::Add(kSystemLineEvent, EventListener(this, &BattleChatPage::OnSystemLine));
  content = Utils::Find<engine::Transform>(transform(), "chatList/Viewport/Content");
  if (engine::Transform* c = content.get()) UtilsExtend::CloseAllChild(c, false);

  // The tab listeners hold this reference instead of the bare pointer, so a toggle that changes
  // after the strip is gone finds null and does nothing.
  engine::Ref<BattleChatPage> self(this);
  struct TabNode {
    const char* path;
    ChatState::ChatKind kind;
  };
  for (const TabNode& tab : {TabNode{"chatKind/system", ChatState::ChatKind::system},
                             TabNode{"chatKind/worldBtn", ChatState::ChatKind::world},
                             TabNode{"chatKind/guildBtn", ChatState::ChatKind::guild}}) {
    auto* toggle = Utils::Find<engine::Toggle>(transform(), tab.path);
    if (!toggle) continue;
    const ChatState::ChatKind kind = tab.kind;
    toggle->valueChanged.AddListener([self, kind](bool on) {
      if (BattleChatPage* strip = self.get()) strip->OnTab(kind, on);
    });
    if (kind == ChatState::ChatKind::world) worldToggle = toggle;
  }
  EventManager::Add(EventManager::EType::NewChat, EventListener(this, &BattleChatPage::OnNewChat));
  // While the channel is still system this returns without drawing; it draws only if the
  // process-wide channel was left on world. The scroll view is not looked up yet, so this draw
  // does not scroll.
  Show(ChatService::hisChat_world, ChatState::ChatKind::world);
  rect = Utils::Find<engine::ScrollView>(transform(), "chatList");
}

void BattleChatPage::OnTeardown() {
  // The listener is built anew from the same object and method as in OnWake; each pair added there
  // needs its match here.
  EventManager::Remove(kSystemLineEvent, EventListener(this, &BattleChatPage::OnSystemLine));
  EventManager::Remove(EventManager::EType::NewChat, EventListener(this, &BattleChatPage::OnNewChat));
}

void BattleChatPage::OnSystemLine() { Show(ChatState::systemMsg); }

void BattleChatPage::OnNewChat() {
  if (engine::Toggle* world = worldToggle.get(); world && !world->turnedOn()) Extend::SetOnRedDot(world->transform());
  // Only the world channel follows new lines; the guild channel is redrawn when its tab is turned on.
  Show(ChatService::hisChat_world, ChatState::ChatKind::world);
}

void BattleChatPage::OnTab(ChatState::ChatKind kind, bool on) {
  // A tab going off reports here too; acting on it would set the channel back to the tab being
  // left.
  if (!on) return;
  // Set before drawing: Show compares its channel with this one and would otherwise return with
  // the old rows still up.
  chatType = kind;
  switch (kind) {
    case ChatState::ChatKind::system:
      Show(ChatState::systemMsg);
      break;
    case ChatState::ChatKind::world:
      if (engine::Toggle* world = worldToggle.get()) Extend::SetRedDotOff(world->transform());
      Show(ChatService::hisChat_world, kind);
      break;
    case ChatState::ChatKind::guild:
      Show(GuildHistory(), kind);
      break;
  }
  // A tab change goes to the bottom wherever the reader was, unlike a redraw, which only follows.
  ScrollToBottom();
}

const BattleChatPage::Lines* BattleChatPage::GuildHistory() {
  if (!ServerData::roleInfo) return nullptr;
  // A lookup that adds nothing: a guild without lines gives null, and Show then hides the rows.
  auto it = ChatService::hisChat_guild.find(ServerData::roleInfo->GuildName.str());
  return it == ChatService::hisChat_guild.end() ? nullptr : &it->second;
}

void BattleChatPage::Show(const Lines* chats, ChatState::ChatKind kind) {
  if (kind != chatType) return;
  engine::Transform* rows = content.get();
  if (!rows) return;
  if (!chats || chats->empty()) {
    UtilsExtend::CloseAllChild(rows, false);
    return;
  }
  // The rows are made from the first child, so without one there is nothing to fill.
  if (rows->childTotal() == 0) return;
  int index = 0;
  for (const auto& line : *chats) {
    if (!line) continue;
    index = UtilsExtend::ReloadViewListWithOldChild(rows, index, [&](engine::Transform* row) {
      if (auto* text = row->sceneObject()->GetComponent<engine::Text>()) text->text = LineText(*line);
    });
  }
  // The index stays 0 when every entry was null: the list was not empty, yet no row was rewritten,
  // and the old lines would stay on show.
  if (index == 0) UtilsExtend::CloseAllChild(rows, false);
  FollowBottom();
}

void BattleChatPage::Show(const std::vector<std::string>& systemMsg) {
  if (chatType != ChatState::ChatKind::system) return;
  engine::Transform* rows = content.get();
  if (!rows) return;
  if (systemMsg.empty()) {
    UtilsExtend::CloseAllChild(rows, false);
    return;
  }
  if (rows->childTotal() == 0) return;
  int index = 0;
  for (const std::string& line : systemMsg) {
    index = UtilsExtend::ReloadViewListWithOldChild(rows, index, [&](engine::Transform* row) {
      if (auto* text = row->sceneObject()->GetComponent<engine::Text>()) text->text = "系统: " + line;
    });
  }
  FollowBottom();
}

std::string BattleChatPage::timeStamp(int64_t timeStampSec) {
  return UtilsExtend::ConvertStringToDateTime(timeStampSec, "MM/dd hh:mm");
}

void BattleChatPage::ScrollToBottom() {
  engine::ScrollView* view = rect.get();
  if (!view) return;
  engine::Tweens::Kill(view);
  UtilsExtend::ScrollToY(view, 1, 1);
}

void BattleChatPage::FollowBottom() {
  engine::ScrollView* view = rect.get();
  // Position 0 is the bottom: at 0.05 the list scrolls down, at 0.4 it is left alone.
  if (!view || view->verticalScrollPosition() >= 0.1f) return;
  ScrollToBottom();
}
