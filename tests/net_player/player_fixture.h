#pragma once
// A fresh player model for each test on the page harness, so that its toasts, question box and
// sounds go through the real interface (the built-in "sound_p" package plays "gold" and "lvup"),
// with the doors to the pages above it recorded: top-bar and battle-page refreshes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/item_kind.h"
#include "engine/core/scene_object.h"
#include "engine/world/sound_player.h"
#include "foundation/event_manager.h"
#include "net/player/server_data.h"
#include "net/player/server_data_doors.h"
#include "tests/support/page/page_harness.h"

namespace playertest {

using ItemPtr = ServerData::ItemPtr;
using ItemList = ServerData::ItemList;
using LogicSer::ChangeType;
using LogicSer::EquipType;

// Item ids of the item table used here.
inline constexpr int32_t kPotion = 31;     // 金创药(小量), a potion
inline constexpr int32_t kMaterial = 55;   // 金矿石, a stackable material
inline constexpr int32_t kMaterial2 = 56;  // 银矿石
inline constexpr int32_t kWeapon = 118;    // 木棍
inline constexpr int32_t kCloth = 119;     // 麻布衣

// An item as the server sends it: the kind from the item table unless given.
inline ItemPtr MakeItem(int32_t id, int64_t count, int64_t uuid = 0, ChangeType change = ChangeType::Add) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = count;
  item->ItemUUID = uuid;
  item->ChangeType = change;
  item->ItemType = ItemKindLookup::GetItemType(id);
  return item;
}

inline std::shared_ptr<LogicSer::AccountInfo> MakeRole(ItemList bag, int32_t level = 1) {
  auto role = std::make_shared<LogicSer::AccountInfo>();
  role->UUID = 777;
  role->Level = level;
  role->Package = std::make_shared<LogicSer::Package>();
  role->Package->Items = std::move(bag);
  return role;
}

inline std::vector<int32_t> Ids(const ItemList& items) {
  std::vector<int32_t> out;
  for (const auto& i : items) out.push_back(i ? i->ItemId : -1);
  return out;
}

class PlayerModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerData::Clear();
    ServerDataDoors::flashGold.Set([this] { ++flashGold; });
    ServerDataDoors::flashDiamond.Set([this] { ++flashDiamond; });
    ServerDataDoors::flashTopStateBar.Set([this] { ++flashTopStateBar; });
    ServerDataDoors::flashExp.Set([this](bool levelUp) { flashExp.push_back(levelUp); });
    ServerDataDoors::flashDanLuExp.Set([this] { ++flashDanLuExp; });
    engine::SoundPlayer::ClearHistory();
    h.ClearLogs();

    EventManager::Add(EventManager::EType::DrugChange, EventListener(this, "drug", [this] { ++drugEvents; }));
    EventManager::Add(EventManager::EType::LevelUp, EventListener(this, "lvup", [this] { ++levelUpEvents; }));
  }
  void TearDown() override {
    EventManager::Remove(EventManager::EType::DrugChange, EventListener(this, "drug", {}));
    EventManager::Remove(EventManager::EType::LevelUp, EventListener(this, "lvup", {}));
    ServerData::Clear();
  }

  // The clips played on any sound player since the test began, in order.
  static std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& p : engine::SoundPlayer::History()) out.push_back(p.clip);
    return out;
  }
  static const ItemList& Bag() { return ServerData::roleInfo->Package->Items; }
  // The toasts shown so far.
  std::vector<std::string> Toasts() const { return h.ToastTexts(); }

  harness::PageHarness h;
  int flashGold = 0, flashDiamond = 0, flashTopStateBar = 0, flashDanLuExp = 0;
  int drugEvents = 0, levelUpEvents = 0;
  std::vector<bool> flashExp;
};

}  // namespace playertest
