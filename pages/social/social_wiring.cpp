#include "pages/social/social_wiring.h"

#include "engine/core/object_template.h"
#include "net/services/chat_service.h"
#include "pages/social/chat_page.h"
#include "pages/social/game_play.h"
#include "pages/social/mail_box_page.h"
#include "pages/social/option_page.h"
#include "pages/social/rank.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_seams.h"

void WireSocialPages() {
  // Each page adds its registrations and doors here.

  // The function hub and its settings, mail and rankings sub-pages; the leaderboard popup.
  engine::RegisterComponent<GamePlay>("GamePlay");
  engine::RegisterComponent<OptionPage>("OptionPage");
  engine::RegisterComponent<MailBoxPage>("MailBoxPage");
  engine::RegisterComponent<MailPage>("MailPage");
  engine::RegisterComponent<MailItem>("MailItem");
  engine::RegisterComponent<Rank>("Rank");
  engine::RegisterComponent<RankContent>("RankContent");
  engine::RegisterComponent<RankSlot>("RankSlot");
  engine::RegisterComponent<RankPage>("RankPage");

  // The chat window: its component, and the chat connection's redraw when lines arrive.
  engine::RegisterComponent<ChatPage>("ChatPage");
  ChatService::showChatPage = [](const ChatService::History& lines, int kind) {
    if (ChatPage* page = UIManager::GetUI<ChatPage>(UIManager::UIType::ChatPage)) page->OnLinesArrived(lines, kind);
  };

  // Client settings: loaded when the interface manager wakes.
  UISeams::loadStoredSettings = [] { OptionPage::InitAllValue(); };
}
