/*
 * Patches one process-wide player model with what the server sends. SetRoleData installs the role
 * record and has to come before item changes, which are otherwise dropped with a warning.
 * ReadItemChange then splits a change list into additions and removals, and these routes send
 * currencies to gold_ and diamond_ and other stackables or single pieces to the bag, while added
 * experience goes to AddExp. Bag access goes through Bag(), which is null only while there is no
 * role record. Results reach the interface through ServerDataDoors, events, sounds and tips; the
 * warehouse and mail box work without a role record.
 */
#include "net/player/server_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "config/config_manager.h"
#include "config/daily_reset.h"
#include "config/extend_cells.h"
#include "config/item_kind.h"
#include "config/rows/lv_cnf.h"
#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/event_manager.h"
#include "net/player/server_data_doors.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/item.h"

namespace {

using ItemPtr = ServerData::ItemPtr;
using ItemList = ServerData::ItemList;

// Decides how a change is applied: entries of a type number above 17 are matched by item id and
// counted, the others are single pieces matched by ItemUUID. GetItemCountByItemId repeats the same
// limit, so the two have to change together.
bool IsStackable(const LogicSer::Item& item) { return static_cast<int32_t>(item.ItemType) > 17; }

// The first entry of the list matching the predicate, as an iterator.
template <class Pred>
ItemList::iterator FirstOf(ItemList& list, Pred pred) {
  // Null entries are skipped before the predicate runs, so predicates may use their argument
  // without a check. The iterator stays valid only until the list is next changed.
  return std::find_if(list.begin(), list.end(), [&](const ItemPtr& e) { return e && pred(*e); });
}

// The entries matching the predicate, as a new list in order.
template <class Pred>
ItemList Where(const ItemList* list, Pred pred) {
  // A null list, which Bag() gives before login, yields an empty result. The pointers are copied,
  // not the items, so a caller that edits an entry edits the bag's own item.
  ItemList out;
  if (list)
    for (const ItemPtr& e : *list)
      if (e && pred(*e)) out.push_back(e);
  return out;
}

// Counts, currencies and experience from the server, summed without passing the ends of a
// 64-bit number: a sum that would is held at the end it passes, with a logged error, instead of
// wrapping round (a hostile count could otherwise turn a full stack negative).
int64_t Held(int64_t value, bool passed, bool upward) {
  if (!passed) return value;
  engine::EngineLog::LogError(
      "ServerData: a count from the server passes the ends of a 64-bit number; it is held there");
  // The builtin leaves a wrapped value behind when it overflows, so only the direction tells which
  // end was passed.
  return upward ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
int64_t Plus(int64_t a, int64_t b) {
  int64_t sum = 0;
  const bool passed = __builtin_add_overflow(a, b, &sum);
  // A sum can pass the upper end only when b is positive. INT64_MAX + 1 is held at INT64_MAX, and
  // INT64_MIN + (-1) at INT64_MIN.
  return Held(sum, passed, b > 0);
}
int64_t Minus(int64_t a, int64_t b) {
  int64_t difference = 0;
  const bool passed = __builtin_sub_overflow(a, b, &difference);
  // Subtracting a negative number moves upward, so the test is the reverse of the one in Plus.
  // Minus(0, INT64_MIN) is held at INT64_MAX, Minus(INT64_MIN, 1) at INT64_MIN.
  return Held(difference, passed, b < 0);
}

// The summed count of the entries of an item id.
int64_t SumCount(const ItemList& list, int32_t itemId) {
  int64_t sum = 0;
  for (const ItemPtr& e : list)
    if (e && e->ItemId == itemId) sum = Plus(sum, e->Count);
  return sum;
}

// Drops the null entries of a list the server sent, with one error line naming the list.
void DropNulls(ItemList& list, std::string_view what) {
  auto nulls = std::erase_if(list, [](const ItemPtr& e) { return !e; });
  if (nulls > 0) engine::EngineLog::LogError("ServerData: " + std::to_string(nulls) + " empty entries in " +
                                         std::string(what) + " dropped");
}

}  // namespace

// --- currencies ---

void ServerData::SetGoldCnt(int64_t value) {
  gold_ = value;
  ServerDataDoors::flashGold();
}

void ServerData::SetDiamondCnt(int64_t value) {
  diamond_ = value;
  ServerDataDoors::flashDiamond();
}

// --- role record ---

ServerData::ItemList* ServerData::Bag() {
  // A missing package is created on the spot, so for callers a null answer means just one thing:
  // no role record. The pointer leads into the current record and must not be kept across
  // SetRoleData or Clear.
  if (!roleInfo) return nullptr;
  if (!roleInfo->Package) roleInfo->Package = std::make_shared<LogicSer::Package>();
  return &roleInfo->Package->Items;
}

void ServerData::Complete(LogicSer::AccountInfo& info) {
  if (!info.Package) info.Package = std::make_shared<LogicSer::Package>();
  if (!info.AdTimes) info.AdTimes = std::make_shared<LogicSer::AdTime>();
  if (!info.AutoSell) info.AutoSell = std::make_shared<LogicSer::AutoSell>();
  if (!info.MineData) info.MineData = std::make_shared<LogicSer::MineRoleData>();
  // Runs after the package is sure to exist. SetRoleData relies on it, since its currency loop
  // dereferences bag entries without a null check.
  DropNulls(info.Package->Items, "the bag");
}

void ServerData::SetRoleData(std::shared_ptr<LogicSer::AccountInfo> info, bool /*createRole*/) {
  if (!info) {
    engine::EngineLog::LogError("ServerData.SetRoleData: no role record; the model is unchanged");
    return;
  }
  // The record is completed before it is published in roleInfo, so the setters and doors called
  // below meet a record with its nested parts in place.
  Complete(*info);
  roleInfo = std::move(info);
  // Both totals start from zero because the loop adds to them; without this, a second login would
  // add to the previous player's currencies.
  SetGoldCnt(0);
  SetDiamondCnt(0);

  // The first two currency entries leave the bag; a third one, should the server send it,
  // stays where it is.
  ItemList& bag = roleInfo->Package->Items;
  // Holds the bag indexes of the currency entries found. The limit of two counts entries, not
  // kinds: two gold entries of 5 and 7 give 12 gold, and an ingot entry behind them stays in the
  // bag.
  std::vector<size_t> taken;
  for (size_t i = 0; i < bag.size() && taken.size() < 2; ++i) {
    const LogicSer::Item& entry = *bag[i];
    if (entry.ItemId == gameCoinId) {
      SetGoldCnt(Plus(goldCnt(), entry.Count));
      taken.push_back(i);
    } else if (entry.ItemId == gameGoldId) {
      SetDiamondCnt(Plus(diamondCnt(), entry.Count));
      taken.push_back(i);
    }
  }
  // Erases from the highest index down, because each erase shifts the entries behind it. With {0,
  // 3} taken, removing 0 first would move the second entry to index 2 and the wrong item would go.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(*it));
  SortBag();
  ServerDataDoors::flashTopStateBar();
}

int64_t ServerData::GetRoleUid() { return roleInfo ? roleInfo->UUID : 0; }
int32_t ServerData::GetRoleLv() { return roleInfo ? roleInfo->Level : 0; }
int32_t ServerData::GetRoleRebornLv() { return roleInfo ? roleInfo->RebornLevel : 0; }
int32_t ServerData::CurMap() { return roleInfo ? roleInfo->MapId : 0; }

void ServerData::SetMap(int32_t mapId) {
  if (roleInfo) roleInfo->MapId = mapId;
}

bool ServerData::IsMonthCard() { return roleInfo && roleInfo->MonthCardUser; }

void ServerData::SetEquip(int32_t slot, ItemPtr item) {
  if (roleInfo) roleInfo->Equip.Set(slot, std::move(item));
}

void ServerData::TakeOffEquip(int32_t slot) {
  if (roleInfo) roleInfo->Equip.Erase(slot);
}

void ServerData::SetHeroEquip(LogicSer::HeroData* hero, int32_t slot, ItemPtr item) {
  if (hero) hero->EquipMap.Set(slot, std::move(item));
}

// --- bag queries ---

ServerData::ItemList ServerData::GetItemListByItemType(LogicSer::EquipType itemType) {
  return Where(Bag(), [&](const LogicSer::Item& e) { return e.ItemType == itemType; });
}

ServerData::ItemList ServerData::GetItemByItemId(int32_t itemId) {
  return Where(Bag(), [&](const LogicSer::Item& e) { return e.ItemId == itemId; });
}

ServerData::ItemPtr ServerData::GetStuffByItemId(int32_t itemId) {
  ItemList* bag = Bag();
  if (!bag) return nullptr;
  auto it = FirstOf(*bag, [&](const LogicSer::Item& e) { return e.ItemId == itemId; });
  return it == bag->end() ? nullptr : *it;
}

ServerData::ItemPtr ServerData::GetEquipByItemUid(int64_t uid) {
  ItemList* bag = Bag();
  if (!bag) return nullptr;
  auto it = FirstOf(*bag, [&](const LogicSer::Item& e) { return e.ItemUUID == uid; });
  return it == bag->end() ? nullptr : *it;
}

ServerData::ItemPtr ServerData::GetItemByName(std::string_view name) {
  ItemList* bag = Bag();
  if (!bag) return nullptr;
  for (const ItemPtr& e : *bag) {
    if (!e) continue;
    // The name is not part of the bag entry, so each entry visited costs a table lookup by item
    // id.
    const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(e->ItemId);
    if (!row) {
      engine::EngineLog::LogWarning("ServerData.GetItemByName: bag item " + std::to_string(e->ItemId) +
                                " has no item row");
      continue;
    }
    if (row->Name == name) return e;
  }
  return nullptr;
}

int64_t ServerData::GetItemCountByItemId(int32_t itemId) {
  if (!roleInfo) return 0;
  if (itemId == gameCoinId) return gold_;
  if (itemId == gameGoldId) return diamond_;
  // The kind comes from the item id rather than from a bag entry, so an id the bag does not hold
  // can still be classed; it then counts as 0.
  if (static_cast<int32_t>(ItemKindLookup::GetItemType(itemId)) > 17) {
    ItemPtr first = GetStuffByItemId(itemId);
    return first ? first->Count : 0;
  }
  // Bag() cannot be null here, since roleInfo was checked at the top.
  return SumCount(*Bag(), itemId);
}

// The type of the first argument picks the overload: int32_t means an item id, int64_t an instance
// id. Widening an id variable at a call site would silently switch to the other search.
bool ServerData::CheckItemEnough(int32_t itemId, int64_t count) {
  ItemList* bag = Bag();
  return bag && SumCount(*bag, itemId) >= count;
}

bool ServerData::CheckItemEnough(int64_t uid, int64_t count) {
  ItemPtr entry = GetEquipByItemUid(uid);
  return entry && entry->Count >= count;
}

void ServerData::AllPackageItem(const std::function<bool(const ItemPtr&)>& visitor) {
  ItemList* bag = Bag();
  if (!bag || !visitor) return;
  // Copying the shared pointers keeps each entry alive even if the visitor removes it from the
  // bag. Entries added during the visit are not visited, and removed ones still are.
  const ItemList snapshot = *bag;
  for (const ItemPtr& e : snapshot) {
    if (!e) continue;
    if (!visitor(e)) return;
  }
}

// --- item changes ---

void ServerData::SortBag() {
  ItemList* bag = Bag();
  if (!bag) return;
  // The key of each entry once (it may look up the item table), then a stable order by it.
  std::vector<std::pair<int32_t, ItemPtr>> keyed;
  keyed.reserve(bag->size());
  // std::move(e) is only a cast until emplace_back builds the pair, so ItemPoint still gets the
  // live item. Afterwards the bag slots are null until the last loop fills them again.
  for (ItemPtr& e : *bag) keyed.emplace_back(Extend::ItemPoint(e.get()), std::move(e));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) (*bag)[i] = std::move(keyed[i].second);
}

void ServerData::PlaySound(const std::string& name) {
  ScriptHost::ResourcesLoader::GetSound(name, [](engine::SoundClipPtr clip) {
    if (!clip) return;
    // The first sound player of the interface manager's object; none before the interface.
    UIManager* manager = UIManager::instance.get();
    // The player is looked up inside the callback, so an interface that is gone by then leads to
    // silence rather than a stale pointer. The single player takes one clip, so a later sound
    // replaces an earlier one.
    engine::SoundPlayer* source = manager ? manager->sceneObject()->GetComponent<engine::SoundPlayer>() : nullptr;
    if (!source) return;
    source->clip = std::move(clip);
    source->loop = false;
    source->Play();
  });
}

void ServerData::ReadItemChange(const ItemList& list) {
  if (!roleInfo) {
    if (!list.empty()) engine::EngineLog::LogWarning("ServerData: an item change before the role record is dropped");
    return;
  }
  ItemList add, remove;
  bool potion = false;
  size_t nulls = 0;
  for (const ItemPtr& e : list) {
    if (!e) {
      ++nulls;
      continue;
    }
    // Set whatever the change type is, so a potion entry that is neither added nor removed raises
    // the event too.
    if (e->ItemType == LogicSer::EquipType::ItemTypeDRUG) potion = true;
    if (e->ChangeType == LogicSer::ChangeType::Add) add.push_back(e);
    else if (e->ChangeType == LogicSer::ChangeType::Del) remove.push_back(e);
  }
  if (nulls > 0)
    engine::EngineLog::LogError("ServerData: " + std::to_string(nulls) + " empty entries in an item change dropped");
  // Additions go first, whatever the order in the list. With 1 of a stackable item held, a removal
  // of 3 and an addition of 5 give 6 and then 3; removing first would erase the entry at -2 and
  // end with 5. The event comes last, so its listeners see the finished bag.
  AddItemToPackage(add);
  TakeItemFromPackage(remove);
  if (potion) EventManager::Invoke(EventManager::EType::DrugChange);
}

void ServerData::AddItemToPackage(const ItemList& list) {
  ItemList* bag = Bag();
  if (!bag) {
    if (!list.empty()) engine::EngineLog::LogWarning("ServerData: items added before the role record are dropped");
    return;
  }
  bool appended = false;
  for (const ItemPtr& e : list) {
    if (!e) continue;
    // Tested before the stackable check, so experience is caught whatever item type the entry
    // carries.
    if (e->ItemId == gameExpId) {
      AddExp(e->Count);
    } else if (IsStackable(*e)) {
      if (e->ItemId == gameCoinId) {
        PlaySound("gold");
        SetGoldCnt(Plus(goldCnt(), e->Count));
      } else if (e->ItemId == gameGoldId) {
        SetDiamondCnt(Plus(diamondCnt(), e->Count));
      } else {
        auto it = FirstOf(*bag, [&](const LogicSer::Item& b) { return b.ItemId == e->ItemId; });
        if (it != bag->end()) {
          (*it)->Count = Plus((*it)->Count, e->Count);
        } else {
          // The entry from the list itself goes into the bag, not a copy, so later merges change
          // the count of that same object.
          bag->push_back(e);
          appended = true;
        }
      }
    } else {
      bag->push_back(e);
      appended = true;
    }
  }
  // Sorted once after the whole list instead of after each entry. A list that only merges counts
  // or changes currencies leaves the order alone.
  if (appended) SortBag();
  // The size is tested on each call, even when nothing was appended, so the tip comes back with
  // each change while the bag holds 260 entries or more.
  if (bag->size() >= kBagWarnSize) ExtentOfTips::Fly(kBagFullTip);
}

void ServerData::TakeItemFromPackage(const ItemList& items) {
  ItemList* bag = Bag();
  if (!bag) {
    if (!items.empty()) engine::EngineLog::LogWarning("ServerData: items removed before the role record are dropped");
    return;
  }
  for (const ItemPtr& e : items) {
    if (!e) continue;
    if (IsStackable(*e)) {
      if (e->ItemId == gameCoinId) {
        SetGoldCnt(Minus(goldCnt(), e->Count));
        PlaySound("gold");
      } else if (e->ItemId == gameGoldId) {
        SetDiamondCnt(Minus(diamondCnt(), e->Count));
        // Spent ingots are also added up in the role record; AddItemToPackage does not lower this
        // total when ingots come in.
        roleInfo->DiamondUseCnt = Plus(roleInfo->DiamondUseCnt, e->Count);
      } else {
        auto it = FirstOf(*bag, [&](const LogicSer::Item& b) { return b.ItemId == e->ItemId; });
        if (it == bag->end()) continue;
        (*it)->Count = Minus((*it)->Count, e->Count);
        // An entry that reaches zero or below leaves the bag, so a removal larger than the stack
        // takes just the stack. Only the first entry of the id is touched, and an id not in the
        // bag is ignored.
        if ((*it)->Count <= 0) bag->erase(it);
      }
    } else {
      // One change removes one whole piece, found by its instance id; the count in the change
      // plays no part.
      auto it = FirstOf(*bag, [&](const LogicSer::Item& b) { return b.ItemUUID == e->ItemUUID; });
      if (it == bag->end()) continue;
      (*it)->Count = 0;  // pages holding the entry see it gone
      bag->erase(it);
    }
  }
}

// --- experience ---

void ServerData::AddExp(int64_t amount) {
  if (!roleInfo) {
    engine::EngineLog::LogWarning("ServerData: experience before the role record is dropped");
    return;
  }
  LogicSer::AccountInfo& role = *roleInfo;
  role.CurExp = Plus(role.CurExp, amount);
  const PlanTable::LvCnf* row = extendOfConfig::GetConfigById<PlanTable::LvCnf>(role.Level);
  if (!row) engine::EngineLog::LogWarning("ServerData.AddExp: no level row for level " + std::to_string(role.Level));
  bool levelled = false;
  // Each pass pays for one level and keeps the rest. With 250 experience and needs of 100 and then
  // 120, two levels are gained and 30 remains. The loop ends when the rest is too small or the
  // next level has no row.
  while (row && role.CurExp >= row->upNeed) {
    role.CurExp -= row->upNeed;
    row = extendOfConfig::GetConfigById<PlanTable::LvCnf>(role.Level + 1);
    role.Level += 1;
    levelled = true;
  }
  if (levelled) {
    PlaySound("lvup");
    EventManager::Invoke(EventManager::EType::LevelUp);
  }
  ServerDataDoors::flashExp(levelled);
}

void ServerData::AddHeroExp(int64_t amount) {
  if (!roleInfo || roleInfo->RebornLevel == 0) return;
  // Summed in 64 bits so that the cap is applied before the value is narrowed. With 90 in the
  // ball, a maximum of 100 and 25 gained, the result is 100. The lower clamp keeps a large
  // negative amount within 32 bits.
  int64_t ball = Plus(roleInfo->HeroExpBall, amount);
  ball = std::min<int64_t>(ball, roleInfo->HeroExpBallMax);
  roleInfo->HeroExpBall = static_cast<int32_t>(std::max<int64_t>(ball, INT32_MIN));
  ServerDataDoors::flashDanLuExp();
}

// --- warehouse ---

void ServerData::SetStorageData(const ItemList& items) {
  // Works on a copy because the caller's list is const. The entries go behind those already
  // stored, without merging by item id.
  ItemList incoming = items;
  DropNulls(incoming, "the warehouse");
  storage.insert(storage.end(), incoming.begin(), incoming.end());
}

void ServerData::InsertToStorage(const ItemPtr& item) {
  if (!item) {
    engine::EngineLog::LogError("ServerData.InsertToStorage: no item");
    return;
  }
  // Equipment gets an entry of its own each time; anything else joins the first entry of its id,
  // so 3 stored and 2 inserted make 5. In that case the item passed in is not kept.
  if (!Extend::IsEquip(*item)) {
    auto it = FirstOf(storage, [&](const LogicSer::Item& s) { return s.ItemId == item->ItemId; });
    if (it != storage.end()) {
      (*it)->Count = Plus((*it)->Count, item->Count);
      return;
    }
  }
  storage.push_back(item);
}

void ServerData::DelFormStorage(const ItemPtr& item) {
  if (!item) return;
  // Matches by instance id and removes the whole entry, whatever its count; an item that is not
  // stored changes nothing.
  auto it = FirstOf(storage, [&](const LogicSer::Item& s) { return s.ItemUUID == item->ItemUUID; });
  if (it != storage.end()) storage.erase(it);
}

// --- mail box ---

std::shared_ptr<LogicSer::Mail> ServerData::FindMail(std::string_view mailId) {
  for (const auto& mail : mailBox)
    if (mail && mail->MailId == mailId) return mail;
  return nullptr;
}

void ServerData::DeleteMail(std::string_view mailId) {
  auto it = std::find_if(mailBox.begin(), mailBox.end(), [&](const std::shared_ptr<LogicSer::Mail>& mail) {
    return mail && mail->MailId == mailId;
  });
  if (it != mailBox.end()) mailBox.erase(it);
}

bool ServerData::HaveNotTakeMail() {
  return std::any_of(mailBox.begin(), mailBox.end(), [](const std::shared_ptr<LogicSer::Mail>& mail) {
    // A mail that was read but whose reward was not taken still counts; a null entry does not.
    return mail && !(mail->Read && mail->TakeReward);
  });
}

// --- daily reset and quitting ---

void ServerData::ZeroTime() {
  if (!roleInfo) return;
  // roleInfo is public, so its nested records may have been cleared since login; completing it
  // again means ResetRole receives them in place.
  Complete(*roleInfo);
  DailyReset::ResetRole(*roleInfo);
}

void ServerData::QuitGame() {
  std::string line = kQuitQuestion;
  if (IsMonthCard()) line += kMonthCardLine;
  // The empty third argument means that answering no has no action of its own.
  ExtentOfTips::Confirm(line, [] {
    if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
  }, {});
}

void ServerData::Clear() {
  roleInfo = nullptr;
  ResEquipCollectionInfo = nullptr;
  mailBox.clear();
  storage.clear();
  // Written directly, because SetGoldCnt and SetDiamondCnt would also refresh the top bar.
  gold_ = 0;
  diamond_ = 0;
}
