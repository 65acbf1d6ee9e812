// Every header of the battle view and the pages that other parts call, included together.

#include <type_traits>

#include <gtest/gtest.h>

#include "battle/battle_instance.h"
#include "battle/battle_interface.h"
#include "battle/battle_page.h"
#include "battle/battle_round_instance.h"
#include "battle/role.h"
#include "battle/town_page.h"
#include "pages/character/hero_page.h"
#include "pages/character/item_sell.h"
#include "pages/character/role_package.h"
#include "pages/character/skill_page.h"
#include "pages/character/skill_slot.h"
#include "pages/character/wearing_equip.h"
#include "pages/social/chat_page.h"
#include "pages/social/game_play.h"
#include "pages/social/guild.h"
#include "pages/social/option_page.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"

namespace {

TEST(Skeletons, BothBattleViewsAreConcreteViewsAndThePagesAreComponents) {
  // These checks run in the compiler, so a broken base class stops the test program from building
  // rather than failing a test at run time.
  static_assert(std::is_base_of_v<Battle::BattleInterface, BattleInstance>);
  static_assert(std::is_base_of_v<Battle::BattleInterface, BattleRoundInstance>);
  // Not being abstract means that each view overrides every pure virtual function it inherits;
  // adding one to the interface without implementing it in both breaks the build here.
  static_assert(!std::is_abstract_v<BattleInstance> && !std::is_abstract_v<BattleRoundInstance>);
  static_assert(std::is_base_of_v<engine::BehaviourComponent, Game::Role>);
  static_assert(std::is_base_of_v<engine::BehaviourComponent, BattlePage>);
  static_assert(std::is_base_of_v<engine::BehaviourComponent, ChatPage>);
  // Pins the number behind the enumerator, so inserting or reordering kinds before guild is
  // noticed.
  static_assert(static_cast<int>(ChatPage::ChatKind::guild) == 2);

  // The process-wide statics start as the client expects before anything ran.
  EXPECT_EQ(BattleInstance::GetBattleInstance(), nullptr);
  // From here on the checks hold only while nothing earlier in the same process has created a page
  // or changed an option.
  EXPECT_EQ(BattlePage::instance.get(), nullptr);
  EXPECT_EQ(TownPage::instance.get(), nullptr);
  // All five switches must be on. They share one expectation, so a failure does not tell which of
  // them is off.
  EXPECT_TRUE(OptionPage::skillEffect && OptionPage::dropEffect && OptionPage::dmgTextEffect &&
              OptionPage::dropTextEffect && OptionPage::qualitySet);
  EXPECT_EQ(OptionPage::battleSpeedUpTime, 0);
  EXPECT_EQ(HeroPage::heroId, 1);
  EXPECT_EQ(Guild::guildPersonSelfType, LogicSer::GuildPersonType::Member);
  EXPECT_TRUE(ChatPage::systemMsg.empty());
}

}  // namespace
