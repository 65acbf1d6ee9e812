#include "pages/social/social_wiring.h"

#include "engine/core/object_template.h"
#include "services/chat_service.h"
#include "pages/social/achievement_page.h"
#include "pages/social/chat_page.h"
#include "pages/social/dig_mine_page.h"
#include "pages/social/endless_tower.h"
#include "pages/social/game_play.h"
#include "pages/social/game_store.h"
#include "pages/social/guild.h"
#include "pages/social/guilder_page.h"
#include "pages/social/mail_box_page.h"
#include "pages/social/option_page.h"
#include "pages/social/rank.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"
#include "pages/social/reward_take_page.h"
#include "pages/social/roll_lottery.h"
#include "pages/social/shop_page.h"
#include "pages/social/task_page.h"
#include "pages/social/trade.h"
#include "pages/social/tu_jian.h"
#include "pages/social/world_boss_page.h"
#include "pages/social/zhen_mo_ta.h"
#include "hud/top_ui.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_doors.h"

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

  // The guild page with its member rows and siege tab, the castle-raid panel and the battle
  // page's raid button.
  engine::RegisterComponent<Guild>("Guild");
  engine::RegisterComponent<GuildPersonInfo>("GuildPersonInfo");
  engine::RegisterComponent<GuilderPage>("GuilderPage");
  engine::RegisterComponent<GuilderTouXi>("GuilderTouXi");
  engine::RegisterComponent<GuilderTouXiBtn>("GuilderTouXiBtn");
  // The trade market.
  engine::RegisterComponent<Trade>("Trade");
  // The mining page (its round-battle panel is added to its child "battle" by the page).
  engine::RegisterComponent<DigMinePage>("DigMinePage");

  // The chat window: its component, and the chat connection's redraw when lines arrive.
  engine::RegisterComponent<ChatPage>("ChatPage");
  ChatService::showChatPage.Set([](const ChatService::History& lines, int kind) {
    if (ChatPage* page = UIManager::GetUI<ChatPage>(UIManager::UIType::ChatPage)) page->OnLinesArrived(lines, kind);
  });

  // Client settings: loaded when the interface manager wakes.
  UIDoors::loadStoredSettings.Set([] { OptionPage::InitAllValue(); });

  // The town shop ("town/shopList", the town hub's "shopList"), the charge page ("store/gameStore")
  // and the lucky box; the endless trial, demon tower and world boss with their round-battle
  // panels; tasks, achievements, the monster codex and the day rewards (sign-in, seven days,
  // and the holiday list "reward/guoQing").
  engine::RegisterComponent<ShopPage>("ShopPage");
  engine::RegisterComponent<ShopItem>("ShopItem");
  engine::RegisterComponent<GameStore>("GameStore");
  // The top bar's "充值" and "国庆福利" open the charge page and the holiday list over the game.
  TopUIDoors::openChargePage.Set([] { GameStore::Open(); });
  TopUIDoors::openHolidayList.Set([] { GuoQing::Open(); });
  engine::RegisterComponent<RollLottery>("RollLottery");
  engine::RegisterComponent<LotteryPage>("LotteryPage");
  engine::RegisterComponent<EndlessTower>("EndlessTower");
  engine::RegisterComponent<ZhenMoTa>("ZhenMoTa");
  engine::RegisterComponent<WorldBossPage>("WorldBossPage");
  engine::RegisterComponent<WorldBossInfo>("WorldBossInfo");
  engine::RegisterComponent<TaskPage>("TaskPage");
  engine::RegisterComponent<TaskCell>("TaskCell");
  engine::RegisterComponent<AchievementPage>("AchievementPage");
  engine::RegisterComponent<AchieveSlot>("AchieveSlot");
  engine::RegisterComponent<TuJian>("TuJian");
  engine::RegisterComponent<TujianSlot>("TujianSlot");
  engine::RegisterComponent<RewardTakePage>("RewardTakePage");
  engine::RegisterComponent<SignPage>("SignPage");
  engine::RegisterComponent<SevenDayPage>("SevenDayPage");
  engine::RegisterComponent<GuoQing>("GuoQing");
}
