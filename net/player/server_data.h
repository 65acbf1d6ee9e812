// The client's picture of the logged-in player: the role record the game server sends at
// login, gold and ingots, the warehouse and the mail box. Static and process-wide; the game
// server stays the authority, and its replies and pushes patch this model.
//
// What the operations keep true once a role record is set: gold (item 1) and ingots (item 2)
// live in goldCnt / diamondCnt, not in the bag; experience (item 3) never enters the bag; an
// added stackable item merges into the first entry of its item id, in the bag and in the
// warehouse; after an operation that appended to the bag, the bag is ordered by
// Extend::ItemPoint from high to low, entries of equal key keeping their order.
//
// The role record always has its bag, ad counts, auto-sell settings and mine data: a record
// that arrives without them is completed with empty ones, and null bag entries are dropped
// with a logged error. Before the first SetRoleData every query answers 0, false or null and
// the role setters do nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/host/process_state.h"
#include "protocol/logic/items.h"
#include "protocol/logic/mail.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

class ServerData {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;
  using ItemList = std::vector<ItemPtr>;

  // Item ids of gold, ingots and experience.
  static constexpr int32_t gameCoinId = 1;
  static constexpr int32_t gameGoldId = 2;
  static constexpr int32_t gameExpId = 3;
  // A bag of this many entries or more is close to full.
  static constexpr size_t kBagWarnSize = 260;
  static constexpr const char* kBagFullTip = "您的背包将满，将无法获取物品，请及时清理";
  static constexpr const char* kQuitQuestion = "大侠真的不再玩会儿了嘛?\n";
  static constexpr const char* kMonthCardLine = "您是月卡用户";

  // The role record; null before the first login, replaced whole at each login.
  static inline std::shared_ptr<LogicSer::AccountInfo> roleInfo;
  // The equipment-collection reply, kept for the equipment-collection page.
  static inline std::shared_ptr<LogicSer::ResEquipCollectionInfo> ResEquipCollectionInfo;
  static inline std::vector<std::shared_ptr<LogicSer::Mail>> mailBox;
  static inline ItemList storage;
  // Gold and ingots, kept outside the bag (read by the top bar).
  static inline int64_t gold_ = 0;
  static inline int64_t diamond_ = 0;

  // Setting either stores the value and refreshes its text on the top bar.
  static int64_t goldCnt() { return gold_; }
  static void SetGoldCnt(int64_t value);
  static int64_t diamondCnt() { return diamond_; }
  static void SetDiamondCnt(int64_t value);

  // Takes a new role record: completes its missing nested records, recomputes gold and ingots
  // from the first two currency entries of its bag (which leave the bag), orders the bag and
  // refreshes the whole top bar. A null record is refused with a logged error and changes
  // nothing. createRole changes nothing.
  static void SetRoleData(std::shared_ptr<LogicSer::AccountInfo> info, bool createRole = false);
  static const std::shared_ptr<LogicSer::AccountInfo>& GetRoleData() { return roleInfo; }

  static int64_t GetRoleUid();
  static int32_t GetRoleLv();
  static int32_t GetRoleRebornLv();
  // The current map's instance id.
  static int32_t CurMap();
  static void SetMap(int32_t mapId);
  static bool IsMonthCard();

  // Worn equipment by slot (an EquipIndex value).
  static void SetEquip(int32_t slot, ItemPtr item);
  static void SetEquip(LogicSer::EquipIndex slot, ItemPtr item) { SetEquip(static_cast<int32_t>(slot), std::move(item)); }
  static void TakeOffEquip(int32_t slot);
  static void TakeOffEquip(LogicSer::EquipIndex slot) { TakeOffEquip(static_cast<int32_t>(slot)); }
  // The hero's worn item of the slot; nothing for a null hero.
  static void SetHeroEquip(LogicSer::HeroData* hero, int32_t slot, ItemPtr item);
  static void SetHeroEquip(const std::shared_ptr<LogicSer::HeroData>& hero, int32_t slot, ItemPtr item) {
    SetHeroEquip(hero.get(), slot, std::move(item));
  }

  // Bag queries. Lists are new lists in bag order; single answers are the first match or null.
  static ItemList GetItemListByItemType(LogicSer::EquipType itemType);
  static ItemList GetItemByItemId(int32_t itemId);
  static ItemPtr GetStuffByItemId(int32_t itemId);
  // Searches the bag only, not the worn equipment.
  static ItemPtr GetEquipByItemUid(int64_t uid);
  // The first bag entry whose item row has this name; entries without a row are skipped.
  static ItemPtr GetItemByName(std::string_view name);
  // Gold for item 1, ingots for item 2; for a stackable kind the count of the first bag entry
  // of that id, for equipment the sum over all bag entries of that id.
  static int64_t GetItemCountByItemId(int32_t itemId);
  // The summed count of the bag entries of that id reaches `count`.
  static bool CheckItemEnough(int32_t itemId, int64_t count);
  // The first bag entry with that instance id holds at least `count`; false without one.
  static bool CheckItemEnough(int64_t uid, int64_t count);
  // Visits the bag entries in order until the visitor returns false. The visit walks the bag
  // as it was when it began, so the visitor may change the bag.
  static void AllPackageItem(const std::function<bool(const ItemPtr&)>& visitor);

  // The item changes of a reply or push: change type 0 adds, 1 removes, any other is not
  // applied. Raises DrugChange when any entry is a potion. Null entries are dropped (logged).
  static void ReadItemChange(const ItemList& list);
  static void AddItemToPackage(const ItemList& list);
  static void TakeItemFromPackage(const ItemList& items);
  // Raises the role's experience, gaining as many levels as the level table allows; one
  // "lvup" sound and one LevelUp event however many levels were gained.
  static void AddExp(int64_t amount);
  // Raises the hero-experience ball up to its maximum, only after the first rebirth.
  static void AddHeroExp(int64_t amount);

  // Warehouse.
  static void SetStorageData(const ItemList& items);
  static const ItemList& GetStorage() { return storage; }
  static void InsertToStorage(const ItemPtr& item);
  static void DelFormStorage(const ItemPtr& item);

  // Mail box.
  static std::shared_ptr<LogicSer::Mail> FindMail(std::string_view mailId);
  static void DeleteMail(std::string_view mailId);
  // At least one mail is not both read and taken.
  static bool HaveNotTakeMail();

  // The daily reset of the role's counters; nothing without a role record.
  static void ZeroTime();
  // Asks whether to quit; yes quits the application.
  static void QuitGame();

  // Back to the state before the first login: no role record, empty mail box and warehouse,
  // no currencies. The top bar is not refreshed.
  static void Clear();

 private:
  static ItemList* Bag();
  static void Complete(LogicSer::AccountInfo& info);
  static void SortBag();
  static void PlaySound(const std::string& name);
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{roleInfo, ResEquipCollectionInfo, mailBox, storage, gold_, diamond_};
};
