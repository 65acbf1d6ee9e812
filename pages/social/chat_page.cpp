#include "pages/social/chat_page.h"

void ChatPage::AddSystemMsg(const std::string&) {
  // filled in by the page's own work
}

void ChatPage::Show(const std::vector<std::shared_ptr<Chat::ResChat>>&, ChatKind) {
  // filled in by the page's own work
}
