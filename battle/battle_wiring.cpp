#include "battle/battle_wiring.h"

#include "battle/battle_instance.h"
#include "battle/fly_text.h"
#include "battle/role.h"
#include "engine/core/object_template.h"

void WireBattle() {
  // The world view (template "battle/battleView") and its role views ("battle/role"), each
  // with its floating texts.
  engine::RegisterComponent<BattleInstance>("BattleInstance");
  engine::RegisterComponent<Game::Role>("Role");
  engine::RegisterComponent<FlyText>("FlyText");
}
