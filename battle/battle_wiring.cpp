#include "battle/battle_wiring.h"

#include "battle/battle_hooks.h"
#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "battle/fly_text.h"
#include "battle/role.h"
#include "engine/core/object_template.h"
#include "net/player/server_data_hooks.h"
#include "shell/hud/top_ui.h"

void WireBattle() {
  // Each page adds its registrations and doors here.

  // The battle page: its component, and the player model's redraw of the hero-spirit ball.
  engine::RegisterComponent<BattlePage>("BattlePage");
  ServerDataHooks::flashDanLuExp = [] {
    if (BattlePage* page = BattlePage::instance.get()) page->FlashDanLuExp();
  };

  // The world view (template "battle/battleView") and its role views ("battle/role"), each
  // with its floating texts.
  engine::RegisterComponent<BattleInstance>("BattleInstance");
  engine::RegisterComponent<Game::Role>("Role");
  engine::RegisterComponent<FlyText>("FlyText");
  // The own role's hit and magic points as the world view learns them go to the top bar.
  BattleHooks::setTopHpMp = [](int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
    if (TopUI* top = TopUI::instance.get()) top->SetHpMp(hp, maxHp, mp, maxMp);
  };
}
