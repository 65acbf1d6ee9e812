// Item-change pushes through the real handlers with the battle page made: the game connection's
// owner has registered its push handlers on a local link, the world view is up with its potion
// bar, and the bag holds a few items. Each frame delivers one push, in turn one that adds a
// potion and one that takes it away again (the item changes of bench_push_flood), and the frame
// loop dispatches it: the body is read, the bag changes, and the potion bar redraws.
// bench/item_push_instructions.sh counts the instructions of those dispatches with callgrind;
// alone, the program prints what it dispatched.
//
//   bench_item_push [PUSHES] [SLOTS]
//
// SLOTS (0 to 4, default 0) potion slots of the bar hold a potion, as the settings page stores
// them; with 0 the bar shows nothing, as for a player who chose none.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "battle/battle_instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/event_manager.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/option_page.h"
#include "protocol/logic/logic_ser.h"
#include "tests/game_connection/game_fixture.h"
#include "tests/support/page/page_harness.h"

using game_test::kPotion;
using game_test::kWeapon;
using game_test::MakeItem;

int main(int argc, char** argv) {
  const int pushes = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int slots = argc > 2 ? std::atoi(argv[2]) : 0;
  if (pushes < 1 || slots < 0 || slots > BattleInstance::kDrugSlots) {
    std::fprintf(stderr, "usage: bench_item_push [PUSHES >= 1] [SLOTS 0-%d]\n", BattleInstance::kDrugSlots);
    return 2;
  }
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});
  harness::PageHarness h;
  LogicService* logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();
  logic->StartNet("127.0.0.1", 7001, "token", nullptr);
  h.Step(20);
  h.Role().UUID = 1;
  h.Role().MapId = 1;
  for (int i = 0; i < 20; ++i) h.Role().Package->Items.push_back(MakeItem(kWeapon, 1, 100 + i));
  h.Role().Package->Items.push_back(MakeItem(kPotion, 4, 31));
  for (int slot = 0; slot < slots; ++slot) PlayerCache::StoreInDevice(OptionPage::DrugSlotKey(slot), kPotion);
  BattleInstance* view = BattleInstance::CreateView();
  if (!view) {
    std::fprintf(stderr, "the battle page was not made\n");
    return 1;
  }
  h.Step(20);
  view->StartBattle();
  h.Step(20);

  int handled = 0;
  EventManager::Add(EventManager::EType::ItemChangeChange, EventListener(&handled, "bench", [&] { ++handled; }));
  LogicSer::ItemChangeNotify add, take;
  add.List = {MakeItem(kPotion, 1, 31)};
  take.List = {MakeItem(kPotion, 1, 31, LogicSer::ChangeType::Del)};
  const auto addBody = Serializer::Proto::Marshal(add);
  const auto takeBody = Serializer::Proto::Marshal(take);
  for (int i = 0; i < pushes; ++i) {
    h.Link().Deliver(static_cast<int32_t>(LogicSer::MsgId::ItemChangeNotify), i % 2 == 0 ? addBody : takeBody);
    h.Step(20);
    if (i % 500 == 499) h.ClearSeen();
  }
  EventManager::Remove(EventManager::EType::ItemChangeChange, EventListener(&handled, "bench", nullptr));
  engine::EngineLog::RemoveSink(quiet);
  std::printf("item-change pushes dispatched %d of %d, potion slots set %d\n", handled, pushes, slots);
  return handled == pushes ? 0 : 1;
}
