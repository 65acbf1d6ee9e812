/*
 * Turns the config tables into what a local game server hands out: a start map with its monsters,
 * loot and equipment, new roles, mails, attribute sums and item changes. Build must succeed first,
 * because it fills the lists that NewRole and MapMonsters read. Check tests a role start against
 * the tables before NewRole spends it. Later changes go through Apply, which edits the bag and
 * passes experience on to AddExp. Both return the levels gained and leave RoleAttribute as it was,
 * so a caller that wants new totals runs Attributes again.
 */
#include "tools/devserver/canned_world.h"

#include <algorithm>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/achieve.h"
#include "config/rows/pagoda.h"
#include "config/rows/reincarnation.h"
#include "config/item_kind.h"
#include "config/rows/furnace.h"
#include "config/rows/instance.h"
#include "config/rows/lv_cnf.h"
#include "config/rows/monster.h"
#include "config/rows/tujian_show.h"
#include "protocol/serializer/proto.h"
#include "table_store/cell_reader.h"
#include "tables/items/equip_show.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/exterior.h"
#include "tables/items/item.h"
#include "tools/devserver/role_store.h"
#include "tables/skills/magic.h"

namespace devserver {
namespace {

using LogicSer::EquipIndex;
using LogicSer::EquipType;
using LogicSer::Item;

// The kind number decides how an item is stored: above 17 it is a pile found by row id, otherwise
// single pieces told apart by uid. Kind 17 is therefore kept piece by piece, although Build lists
// equipment only up to kind 16.
bool IsStackable(EquipType kind) { return static_cast<int32_t>(kind) > 17; }

// The slot an item of this kind is worn in; NoneEquip for kinds a new role does not wear.
EquipIndex SlotOf(EquipType kind) {
  switch (kind) {
    case EquipType::ItemTypeWEAPON:
      return EquipIndex::Weapon;
    case EquipType::ItemTypeCLOTHMAN:
    case EquipType::ItemTypeCLOTHWOMAN:
      return EquipIndex::Cloth;
    default:
      return EquipIndex::NoneEquip;
  }
}

// Candidate loot rows besides gold and equipment: meat, the small healing and mana potions.
constexpr CannedWorld::LootRule kLootCandidates[] = {{103, 30, 1}, {31, 10, 1}, {32, 10, 1}};
// The bag of a new role besides gold and ingots: small potions and skill pages.
constexpr std::pair<int32_t, int64_t> kStartBag[] = {{31, 10}, {32, 10}, {430, 5}};
// The welcome mail's attachments.
constexpr std::pair<int32_t, int64_t> kWelcomeGift[] = {{1, 10000}, {2, 500}, {31, 20}};
// Bounds of the items of a new role's start: a stack, and the pieces of one equipment row.
constexpr int64_t kMaxStartStack = 1'000'000'000;
// NewRole builds one object and draws one uid for each piece, so this also bounds that loop.
constexpr int64_t kMaxStartPieces = 100;
// 43200 seconds, so an offline reward stops growing at 720 minutes.
constexpr int64_t kOfflineCapSeconds = 12LL * 3600;

// The monsters of a level: the codex entries of the highest codex level band at or below it, each
// after its base row; the level table's reference monster when no band is that low.
std::vector<CannedWorld::Spawnable> MonstersOfLevel(int32_t level) {
  using namespace PlanTable;
  // Two passes over the codex: the first finds the band, the second collects its entries. With
  // entries at levels 1, 10 and 20 and a level of 15, the band is 10 and the entries at 1 are left
  // out.
  std::vector<CannedWorld::Spawnable> out;
  auto codex = ConfigManager::GetConfigList<TujianShow>();
  int32_t band = 0;
  if (codex) {
    for (const TujianShow* entry : *codex) {
      if (entry->Needlevel <= level) band = std::max(band, entry->Needlevel);
    }
    for (const TujianShow* entry : *codex) {
      // A band of 0 means that no entry above level 0 was low enough; nothing is collected then
      // and the level table decides below.
      if (band == 0 || entry->Needlevel != band) continue;
      // MonName holds the monster's row id as text, not a display name.
      const int32_t id = std::atoi(entry->MonName.c_str());
      const Monster* variant = extendOfConfig::GetConfigById<Monster>(id);
      if (!variant) continue;
      bool known = std::any_of(out.begin(), out.end(), [&](const auto& s) { return s.row == variant; });
      if (known) continue;  // a codex entry has one row per reward tier
      // A base row is recognised by two signs together: it sits one id before the variant, and the
      // variant's name is the base's name with "1" appended. A neighbour with an unrelated name is
      // not taken.
      const Monster* base = extendOfConfig::GetConfigById<Monster>(id - 1);
      if (base && base->Name + "1" == variant->Name) out.push_back({base, 4});
      out.push_back({variant, 1});
    }
  }
  // The level row names its reference monster, and names need not be unique, so every row with
  // that name is taken. The list stays empty when the level has no row or the name matches
  // nothing; Build treats that as an error for the start map alone.
  if (out.empty()) {
    const LvCnf* row = extendOfConfig::GetConfigById<LvCnf>(level);
    if (auto all = ConfigManager::GetConfigList<Monster>(); row && all) {
      for (const Monster* m : *all) {
        if (m->Name == row->Monkill) out.push_back({m, 1});
      }
    }
  }
  return out;
}

void AddCells(LogicSer::Attribute& a, const std::vector<std::string>& cells) { Extend::Add(a, cells); }

}  // namespace

// An unknown map gives a reference to one shared empty list, so callers need no null test. The
// other references point into mapMonsters_, which Build clears, so they must not be kept across
// another Build.
const std::vector<CannedWorld::Spawnable>& CannedWorld::MapMonsters(int32_t mapId) const {
  static const std::vector<Spawnable> kNone;
  auto it = mapMonsters_.find(mapId);
  return it == mapMonsters_.end() ? kNone : it->second;
}

// Each list is cleared before it is filled, so Build can run again after the tables change. On
// false, error says why and the world may be half filled, so it must not be used.
bool CannedWorld::Build(std::string& error) {
  using namespace PlanTable;
  startMap_ = extendOfConfig::GetConfigById<Instance>(kStartMapId);
  if (!startMap_) {
    error = "the map table has no start map (row 1)";
    return false;
  }
  // A map without a minimum level counts as level 1, since the equipment filter below starts there
  // too.
  const int32_t entryLevel = std::max(1, startMap_->EnterMinLv);

  mapMonsters_.clear();
  if (auto maps = ConfigManager::GetConfigList<Instance>()) {
    for (const Instance* map : *maps) mapMonsters_[map->Id] = MonstersOfLevel(std::max(1, map->EnterMinLv));
  }
  // A copy of the start map's list. The subscript creates an empty entry when the map list gave
  // none, and the test below then reports it.
  monsters_ = mapMonsters_[kStartMapId];
  if (monsters_.empty()) {
    error = "no monster of the start map's level in the monster tables";
    return false;
  }

  loot_.clear();
  for (const LootRule& rule : kLootCandidates) {
    // Candidates without an item row are dropped here, so the loot list names just items that the
    // tables know.
    if (extendOfConfig::GetConfigById<PlanTable::Item>(rule.itemId)) loot_.push_back(rule);
  }
  equipment_.clear();
  if (auto items = ConfigManager::GetConfigList<PlanTable::Item>()) {
    for (const PlanTable::Item* row : *items) {
      const auto kind = static_cast<int32_t>(ItemKindLookup::GetItemType(row->Id));
      // Keeps wearable kinds that need a level from 1 to the map's entry level and no rebirth.
      // With an entry level of 1, only rows with NeedLevel exactly 1 remain; rows with NeedLevel 0
      // are left out. Table order is kept, and NewRole's choice of the first weapon and cloth
      // depends on it.
      if (kind > 16 || row->NeedLevel < 1 || row->NeedLevel > entryLevel || row->ReincLevel > 0) continue;
      equipment_.push_back(row->Id);
    }
  }
  // Level 1 and both currencies are checked here so that a gap in the tables shows at start rather
  // than when the first role is made.
  if (!Level(1) || !extendOfConfig::GetConfigById<PlanTable::Item>(kGold) ||
      !extendOfConfig::GetConfigById<PlanTable::Item>(kIngots)) {
    error = "the level table or the currency rows are missing";
    return false;
  }
  return true;
}

// The full mapping for wearing items, wider than SlotOf, which serves new roles. Hand and ring
// kinds list two slots, the first one leading; an empty list means that the kind cannot be worn.
std::vector<EquipIndex> CannedWorld::SlotsFor(EquipType kind) {
  using T = EquipType;
  using I = EquipIndex;
  switch (kind) {
    case T::ItemTypeCLOTHWOMAN:
    case T::ItemTypeCLOTHMAN: return {I::Cloth};
    case T::ItemTypeWEAPON: return {I::Weapon};
    case T::ItemTypeHET: return {I::Het};
    case T::ItemTypeHAND: return {I::HandOne, I::HandTwo};
    case T::ItemTypeRING: return {I::RingOne, I::RingTwo};
    case T::ItemTypeNECKLACE: return {I::NeckLace};
    case T::ItemTypeMEDAL:
    case T::ItemTypeHorseMedal: return {I::Medal};
    case T::ItemTypeBELT: return {I::Belt};
    case T::ItemTypeSHOES: return {I::Shoes};
    case T::ItemTypeJEWEL:
    case T::ItemTypeRecoverRock: return {I::Jewel};
    case T::ItemTypeSHIELD: return {I::Shield};
    case T::ItemTypeMASK: return {I::Mask};
    case T::ItemTypeDrum: return {I::Drum};
    case T::ItemTypeFashionCloth: return {I::FashionCloth};
    case T::ItemTypeFashionWeapon: return {I::FashionWeapon};
    default: return {};
  }
}

// Makes a fresh object that belongs to the caller. ItemType is filled from the id because Apply
// chooses between pile and piece by that field and does not look the kind up again.
std::shared_ptr<Item> CannedWorld::MakeItem(int32_t itemId, int64_t count, int64_t uid) const {
  auto item = std::make_shared<Item>();
  item->ItemId = itemId;
  item->Count = count;
  item->ItemUUID = uid;
  item->ItemType = ItemKindLookup::GetItemType(itemId);
  // Pieces start at quality 1; NewRole overrides it when the start names a quality.
  if (!IsStackable(item->ItemType)) item->Star = 1;
  return item;
}

// Expects a start that passed Check. Uids are drawn in the order in which items are made, and a
// skipped item draws none, so reordering these blocks changes which item gets which uid.
std::shared_ptr<LogicSer::AccountInfo> CannedWorld::NewRole(
    int64_t uuid, const std::string& name, const std::string& serverName, const std::string& guildName,
    int64_t now, const NewRoleStart& start, const std::function<int64_t()>& nextItemUid) const {
  auto role = std::make_shared<LogicSer::AccountInfo>();
  role->UUID = uuid;
  role->Level = start.level;
  role->Name = name;
  role->MapId = kStartMapId;
  role->ServerTime = now;
  role->ServerName = serverName;
  if (!guildName.empty()) {
    role->GuildId = 1;
    role->GuildName = guildName;
  }
  role->Package = std::make_shared<LogicSer::Package>();
  auto& bag = role->Package->Items;
  if (start.gold > 0) bag.push_back(MakeItem(kGold, start.gold, nextItemUid()));
  if (start.ingots > 0) bag.push_back(MakeItem(kIngots, start.ingots, nextItemUid()));
  for (const auto& [id, count] : kStartBag) {
    if (extendOfConfig::GetConfigById<PlanTable::Item>(id)) bag.push_back(MakeItem(id, count, nextItemUid()));
  }
  // The first weapon of the map's equipment is worn, the first cloth is in the bag.
  bool weapon = false, cloth = false;
  // The flags let the first match of each slot win. Both stay false when the map's equipment has
  // no such kind, and the role then starts without it.
  for (int32_t id : equipment_) {
    const EquipIndex slot = SlotOf(ItemKindLookup::GetItemType(id));
    if (slot == EquipIndex::Weapon && !weapon) {
      role->Equip.Set(static_cast<int32_t>(slot), MakeItem(id, 1, nextItemUid()));
      weapon = true;
    } else if (slot == EquipIndex::Cloth && !cloth) {
      bag.push_back(MakeItem(id, 1, nextItemUid()));
      cloth = true;
    }
  }
  // The items of start: a stackable kind joins its stack, equipment comes piece by piece.
  for (const NewRoleStart::Item& wanted : start.items) {
    if (IsStackable(ItemKindLookup::GetItemType(wanted.id))) {
      // A start of 5 pieces of item 31 meets the 10 from the start bag and makes one pile of 15,
      // without drawing a uid. A second pile would break Apply, which changes the first pile it
      // finds.
      auto stack = std::find_if(bag.begin(), bag.end(), [&](const auto& i) { return i->ItemId == wanted.id; });
      if (stack != bag.end()) (*stack)->Count += wanted.count;
      else bag.push_back(MakeItem(wanted.id, wanted.count, nextItemUid()));
      continue;
    }
    for (int64_t n = 0; n < wanted.count; ++n) {
      auto piece = MakeItem(wanted.id, 1, nextItemUid());
      // A negative star means that none was asked for and leaves MakeItem's quality of 1, while 0
      // is a real quality.
      if (wanted.star >= 0) piece->Star = wanted.star;
      bag.push_back(std::move(piece));
    }
  }
  // "基础剑法" and the first level of "攻杀剑术", both on the first loadout.
  auto loadout = std::make_shared<LogicSer::PosSkill>();
  // The position advances only when a skill is placed, so the loadout has no gap: without a row
  // for the basic skill, skill 26 takes position 1.
  int32_t pos = 1;
  for (int32_t id : {kBasicSkill, 26}) {
    if (!Skill(id)) continue;
    auto skill = std::make_shared<LogicSer::SkillInfo>();
    skill->SkillId = id;
    role->SkillList.push_back(skill);
    loadout->OnPosSkill.Set(pos++, id);
  }
  role->OnPosSkill.push_back(loadout);
  auto hero = std::make_shared<LogicSer::HeroData>();
  hero->Uid = 1;
  hero->Level = 1;
  role->HeroList.Set(1, hero);
  role->HeroExpBallLevel = 1;
  // Row 1 matches the ball level set just above; the two must change together.
  if (const auto* furnace = extendOfConfig::GetConfigById<PlanTable::Furnace>(1)) {
    role->HeroExpBallMax = furnace->Limit;
  }
  role->AdTimes = std::make_shared<LogicSer::AdTime>();
  role->AdTimes->LeftGoldAdTimes = 6;
  role->AdTimes->LeftDigMineDecTimes = 6;
  role->AdTimes->LeftSuperDigTimes = 2;
  role->MineData = std::make_shared<LogicSer::MineRoleData>();
  role->MineData->DigMineTimes = 3;
  role->MineData->DigMinePkTimes = 5;
  role->EndlessLeftTimes = 3;
  role->AutoSell = std::make_shared<LogicSer::AutoSell>();
  // Must stay after the level and the worn weapon are set, since the sum reads both. No RoleExtra
  // is passed, so achievements, codex and collections add nothing here.
  role->RoleAttribute = Attributes(*role);
  return role;
}

// Stops at the first problem and names it in error; error is left untouched when the start is
// good.
bool CannedWorld::Check(const NewRoleStart& start, std::string& error) const {
  if (!Level(start.level)) {
    error = "new role: the level table has no level " + std::to_string(start.level);
    return false;
  }
  if (start.gold < 0 || start.ingots < 0) {
    error = "new role: gold and ingots cannot be negative";
    return false;
  }
  for (const NewRoleStart::Item& wanted : start.items) {
    const std::string which = "new role: item " + std::to_string(wanted.id);
    // Ids up to kExperience are refused even if they have a row, because currencies come from the
    // gold and ingots members and experience is not kept in the bag.
    if (wanted.id <= kExperience || !extendOfConfig::GetConfigById<PlanTable::Item>(wanted.id)) {
      error = which + " is no item of the item table (gold and ingots have their own members)";
      return false;
    }
    const bool stackable = IsStackable(ItemKindLookup::GetItemType(wanted.id));
    // The bound depends on the kind: 100 pieces of equipment pass and 101 fail, while a pile may
    // reach a thousand million.
    if (wanted.count < 1 || wanted.count > (stackable ? kMaxStartStack : kMaxStartPieces)) {
      error = which + ": the count must be from 1 to " + std::to_string(stackable ? kMaxStartStack : kMaxStartPieces);
      return false;
    }
    // A negative star passes for every kind because it means unset. A pile with star 0 is refused,
    // since 0 already names a quality.
    if (wanted.star > 5 || (wanted.star >= 0 && stackable)) {
      error = which + ": a quality from 0 to 5 is for equipment only";
      return false;
    }
  }
  return true;
}

// Attachments carry just id and count, so no uid is spent on them here. The mail's end time is its
// send time plus a fixed life, both in the unit of now, which is seconds.
std::shared_ptr<LogicSer::Mail> CannedWorld::NewMail(const std::string& mailId, const std::string& title,
                                                     const std::string& msg,
                                                     const std::vector<std::pair<int32_t, int64_t>>& items,
                                                     int64_t now) {
  auto mail = std::make_shared<LogicSer::Mail>();
  mail->MailId = mailId;
  mail->Title = title;
  mail->Msg = msg;
  for (const auto& [id, count] : items) {
    auto item = std::make_shared<LogicSer::SimpleItem>();
    item->ItemId = id;
    item->Count = count;
    mail->ItemList.push_back(item);
  }
  mail->SendTime = now;
  mail->EndTime = now + kMailLifeSeconds;
  return mail;
}

std::shared_ptr<LogicSer::Mail> CannedWorld::WelcomeMail(const std::string& mailId, int64_t now) const {
  return NewMail(mailId, "新手礼包", "欢迎来到本地开发服务器！这是为你准备的新手礼包，请查收附件。",
                 {std::begin(kWelcomeGift), std::end(kWelcomeGift)}, now);
}

// Sums everything from zero on each call and does not change the role, so calling it twice counts
// nothing twice. A missing table row adds nothing instead of failing. Without extra, the
// achievement, codex and collection parts are left out.
std::shared_ptr<LogicSer::Attribute> CannedWorld::Attributes(const LogicSer::AccountInfo& role,
                                                             const RoleExtra* extra) const {
  using namespace PlanTable;
  auto a = std::make_shared<LogicSer::Attribute>();
  if (const LvCnf* level = Level(std::max(1, role.Level))) {
    a->Hpmax = level->Hp;
    a->Mpmax = level->Mp;
    a->Atkmin = level->MinAtk;
    a->Atkmax = level->MaxAtk;
    a->Defmin = level->MinDef;
    a->Defmax = level->MaxDef;
    a->Hit = level->Hit;
  }
  // Borrowed pointers to blocks that the role's items own; they are used before the function
  // returns, while role keeps the items alive.
  std::vector<const LogicSer::Attribute*> extras;
  for (const auto& [slot, item] : role.Equip) {
    if (!item) continue;
    if (const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId)) {
      a->Atkmin += row->Dc;
      a->Atkmax += row->Dc2;
      a->Defmin += row->Ac;
      a->Defmax += row->Ac2;
      a->Hpmax += row->Hp;
      a->Mpmax += row->Mp;
    }
    if (item->AttributeSuper) extras.push_back(item->AttributeSuper.get());
  }
  Extend::Add(*a, extras);
  // Just the row of the current rebirth level is added, so that row has to hold the whole bonus.
  // The floors below work the other way.
  if (const auto* reborn = extendOfConfig::GetConfigById<Reincarnation>(role.RebornLevel)) {
    AddCells(*a, reborn->AttributeInfo);
  }
  // Floors add up: a role at floor 3 gets the rows 1, 2 and 3.
  for (int32_t floor = 1; floor <= role.ZhenmoTaLevel; ++floor) {
    if (const auto* row = extendOfConfig::GetConfigById<Pagoda>(floor)) AddCells(*a, row->Attribute);
  }
  for (const auto& slot : role.SlotList) {
    if (!slot || slot->StrengthLevel <= 0) continue;
    if (const auto* row = extendOfConfig::GetConfigById<PlanTable::EquipSlotStrength>(slot->StrengthLevel)) {
      AddCells(*a, row->RewardAttribute);
    }
  }
  for (const auto& look : role.FashionList) {
    // Owned looks that are not in use give nothing.
    if (!look || !look->Used) continue;
    if (const auto* row = extendOfConfig::GetConfigById<Exterior>(look->FId)) AddCells(*a, row->Attribute1);
  }
  if (extra) {
    for (int32_t id : extra->AchievementsTaken) {
      if (const auto* row = extendOfConfig::GetConfigById<Achieve>(id)) AddCells(*a, row->RewardAttribute);
    }
    if (auto codex = ConfigManager::GetConfigList<TujianShow>()) {
      for (const TujianShow* tier : *codex) {
        const int32_t* taken = extra->CodexTaken.Find(tier->MonName);
        // Each reward tier is its own codex row, and all tiers up to the taken mark count: with 10
        // taken, tiers that need 5 and 10 add their cells and one that needs 20 does not.
        if (taken && tier->RewardNeed <= *taken) AddCells(*a, tier->RewardAttribute);
      }
    }
    // Held in a variable because blocks stores a raw pointer into it, which must live until Add is
    // done.
    auto bonus = CollectionBonus(*extra);
    const LogicSer::Attribute* blocks[] = {bonus.get()};
    Extend::Add(*a, blocks);
  }
  // Done last, since any part above may lift a minimum over its maximum: an attack of 12 to 9
  // becomes 12 to 12, which keeps the range usable for a draw between the two.
  a->Atkmax = std::max(a->Atkmax, a->Atkmin);
  a->Defmax = std::max(a->Defmax, a->Defmin);
  return a;
}

std::shared_ptr<LogicSer::Attribute> CannedWorld::CollectionBonus(const RoleExtra& extra) const {
  auto total = std::make_shared<LogicSer::Attribute>();
  for (const auto& [setId, state] : extra.Collection) {
    const auto* row = extendOfConfig::GetConfigById<PlanTable::EquipShow>(setId);
    // An unfinished set gives nothing, not a share: it needs at least as many collected entries as
    // the row has needs.
    if (!row || !state || state->ItemEquipCollection.size() < row->EquipNeeds.size()) continue;
    // The weakest piece sets the tier for the whole set. Starting at 5, the top tier, qualities 3,
    // 5 and 2 end at 2 and select Reward2; an empty entry counts as 0.
    int32_t lowest = 5;
    for (const auto& [member, piece] : state->ItemEquipCollection) lowest = std::min(lowest, piece ? piece->Star : 0);
    const std::vector<std::string>* tiers[] = {&row->Reward0, &row->Reward1, &row->Reward2,
                                               &row->Reward3, &row->Reward4, &row->Reward5};
    AddCells(*total, *tiers[std::clamp(lowest, 0, 5)]);
  }
  return total;
}

std::vector<std::shared_ptr<Item>> CannedWorld::OfflineReward(const LogicSer::AccountInfo& role,
                                                              int64_t seconds) const {
  std::vector<std::shared_ptr<Item>> out;
  // Whole minutes count: 59 seconds give nothing and 119 give one minute. The clamp also turns a
  // negative time, as from a clock set back, into 0.
  const int64_t minutes = std::clamp<int64_t>(seconds, 0, kOfflineCapSeconds) / 60;
  if (minutes <= 0) return out;
  const int64_t level = std::max(1, role.Level);
  // At level 10, one hour gives 60 * 30 = 1800 gold and 60 * 25 = 1500 experience. The uid is 0
  // because nothing is drawn for these entries.
  out.push_back(MakeItem(kGold, minutes * (10 + 2 * level), 0));
  out.push_back(MakeItem(kExperience, minutes * (5 + 2 * level), 0));
  return out;
}

// CurExp is progress within the current level, not a lifetime total. If level 1 needs 100 and
// level 2 needs 250, 400 experience from zero leads to level 3 with 50 left and returns 2.
int CannedWorld::AddExp(LogicSer::AccountInfo& role, int64_t amount) const {
  role.CurExp += amount;
  int gained = 0;
  const PlanTable::LvCnf* row = Level(role.Level);
  // A level whose need is 0 or less ends the climb; otherwise any amount would pass it.
  while (row && row->upNeed > 0 && role.CurExp >= row->upNeed) {
    const PlanTable::LvCnf* next = Level(role.Level + 1);
    if (!next) break;  // the highest level keeps its experience
    role.CurExp -= row->upNeed;
    ++role.Level;
    ++gained;
    row = next;
  }
  return gained;
}

// Plays item changes into the role's bag in list order and returns the levels gained. A change
// that is neither Add nor Cover is a removal, with its Count given as a positive number.
int CannedWorld::Apply(LogicSer::AccountInfo& role, const std::vector<std::shared_ptr<Item>>& changes) const {
  if (!role.Package) role.Package = std::make_shared<LogicSer::Package>();
  auto& bag = role.Package->Items;
  int gained = 0;
  for (const auto& change : changes) {
    if (!change || change->ChangeType == LogicSer::ChangeType::Cover) continue;
    const bool add = change->ChangeType == LogicSer::ChangeType::Add;
    // Experience goes to the level and not into the bag; a removal of it is ignored.
    if (change->ItemId == kExperience) {
      if (add) gained += AddExp(role, change->Count);
      continue;
    }
    if (IsStackable(change->ItemType)) {
      // Ingots taken count as spent, as the client counts them.
      if (!add && change->ItemId == kIngots) role.DiamondUseCnt += change->Count;
      auto it = std::find_if(bag.begin(), bag.end(),
                             [&](const auto& i) { return i && i->ItemId == change->ItemId; });
      if (it != bag.end()) {
        (*it)->Count += add ? change->Count : -change->Count;
        // A pile that reaches zero or less is erased, so 3 minus 5 leaves no entry rather than one
        // of -2. The iterator is invalid afterwards.
        if ((*it)->Count <= 0) bag.erase(it);
      } else if (add) {
        // The bag gets its own copy: later changes edit the pile's Count in place, and a shared
        // object would alter the change list that the caller still holds.
        auto entry = Serializer::Proto::CloneObject(*change);
        entry->ChangeType = LogicSer::ChangeType::Add;
        bag.push_back(entry);
      }
      continue;
    }
    if (add) {
      auto entry = Serializer::Proto::CloneObject(*change);
      entry->ChangeType = LogicSer::ChangeType::Add;
      bag.push_back(entry);
    } else {
      // Pieces of one row can differ in quality, so the uid picks the piece, not the row id. A
      // removal whose uid is not in the bag does nothing.
      auto it = std::find_if(bag.begin(), bag.end(),
                             [&](const auto& i) { return i && i->ItemUUID == change->ItemUUID; });
      if (it != bag.end()) bag.erase(it);
    }
  }
  return gained;
}

// Skills without a table row are left out. The result always has at least one entry, so a caller
// may take skills in turn without testing for an empty list.
std::vector<int32_t> CannedWorld::BattleSkills(const LogicSer::AccountInfo& role) const {
  std::vector<int32_t> out;
  for (const auto& s : role.SkillList) {
    if (s && Skill(s->SkillId)) out.push_back(s->SkillId);
  }
  if (out.empty()) out.push_back(kBasicSkill);
  return out;
}

// The first listed id that has a skill row wins, so the order in the cell matters; entries that
// are zero, negative or unknown are passed over before the default applies.
int32_t CannedWorld::MonsterSkill(const PlanTable::Monster& row) const {
  const PlanTable::CellReader cell(row.Skill);
  for (size_t i = 0; i < cell.size(); ++i) {
    const int32_t id = cell.NumberOr0(i);
    if (id > 0 && Skill(id)) return id;
  }
  return kMonsterSkill;
}

const PlanTable::Magic* CannedWorld::Skill(int32_t id) const {
  return extendOfConfig::GetConfigById<PlanTable::Magic>(id);
}

// Null is a normal answer here: it ends the climb in AddExp at the last level, makes Check refuse
// a level, and leaves the base values in Attributes at zero.
const PlanTable::LvCnf* CannedWorld::Level(int32_t level) const {
  return extendOfConfig::GetConfigById<PlanTable::LvCnf>(level);
}

}  // namespace devserver
