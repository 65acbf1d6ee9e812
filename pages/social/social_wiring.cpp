#include "pages/social/social_wiring.h"

#include "engine/core/object_template.h"
#include "net/services/chat_service.h"
#include "pages/social/chat_page.h"
#include "shell/ui/ui_manager.h"

void WireSocialPages() {
  // Each page adds its registrations and doors here.

  // The chat window: its component, and the chat connection's redraw when lines arrive.
  engine::RegisterComponent<ChatPage>("ChatPage");
  ChatService::showChatPage = [](const ChatService::History& lines, int kind) {
    if (ChatPage* page = UIManager::GetUI<ChatPage>(UIManager::UIType::ChatPage)) page->OnLinesArrived(lines, kind);
  };
}
