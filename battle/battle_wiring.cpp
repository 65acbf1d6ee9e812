#include "battle/battle_wiring.h"

#include "battle/battle_page.h"
#include "engine/core/object_template.h"
#include "net/player/server_data_hooks.h"

void WireBattle() {
  // Each page adds its registrations and doors here.

  // The battle page: its component, and the player model's redraw of the hero-spirit ball.
  engine::RegisterComponent<BattlePage>("BattlePage");
  ServerDataHooks::flashDanLuExp = [] {
    if (BattlePage* page = BattlePage::instance.get()) page->FlashDanLuExp();
  };
}
