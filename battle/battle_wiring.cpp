#include "battle/battle_wiring.h"

#include "battle/battle_chat_page.h"
#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "battle/battle_round_instance.h"
#include "battle/game_map.h"
#include "battle/role.h"
#include "battle/town_page.h"
#include "battle/xiang_lu_page.h"
#include "engine/core/object_template.h"
#include "net/player/server_data_doors.h"

void WireBattle() {
  // Each page adds its registrations and doors here.

  // The round-battle replay panel (the child "battle" of the mining, trial, tower and boss
  // pages), the world map "map/mapPage" with its town hub, and the battle page's chat strip and
  // censer page.
  engine::RegisterComponent<BattleRoundInstance>("BattleRoundInstance");
  engine::RegisterComponent<GameMap>("GameMap");
  engine::RegisterComponent<TownPage>("TownPage");
  engine::RegisterComponent<BattleChatPage>("BattleChatPage");
  engine::RegisterComponent<XiangLuPage>("XiangLuPage");

  // The battle page: its component, and the player model's redraw of the hero-spirit ball.
  engine::RegisterComponent<BattlePage>("BattlePage");
  ServerDataDoors::flashDanLuExp.Set([] {
    if (BattlePage* page = BattlePage::instance.get()) page->FlashDanLuExp();
  });

  // The world view (template "battle/battleView") and its role views ("battle/role"); their
  // floating texts (FlyText) are the host's.
  engine::RegisterComponent<BattleInstance>("BattleInstance");
  engine::RegisterComponent<Game::Role>("Role");
}
