// The small canned world of the development servers, drawn from the design tables: the start
// map and the monsters that live on it, the skills a role fights with, the items of a new role's
// bag, the loot of a kill, the welcome mail, the offline reward, and the rules that move a role's
// bag and experience the way the client's own model does.
//
// The start map is the "Instance" row 1. The monsters of a map are the monster-codex entries of
// the highest codex level band at or below the map's entry level (at map 1, band 1: "鸡1", "鹿1",
// "稻草人1"), each with its base row (the row before it, named without the trailing 1: "鸡", "鹿",
// "稻草人"); base rows spawn four times as often. Loot is gold (twice the monster's experience, plus up to its experience again),
// sometimes meat, a small potion, or a piece of equipment that a role of the map's entry level may
// wear. Built once, then read-only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace PlanTable {
class Instance;
class Monster;
class Magic;
class LvCnf;
}  // namespace PlanTable

namespace devserver {

struct RoleExtra;

// What a new role starts with: by default the canned start (level 1, 1000 gold, 100 ingots);
// a walk through every page asks for a role that no feature locks (--new-role).
struct NewRoleStart {
  struct Item {
    int32_t id = 0;
    int64_t count = 1;  // equipment: that many pieces
    int32_t star = -1;  // the quality of equipment, 0 to 5; -1: the canned quality
  };
  int32_t level = 1;
  int64_t gold = 1000;
  int64_t ingots = 100;
  std::vector<Item> items{};  // added to the canned bag, in this order
};

class CannedWorld {
 public:
  static constexpr int32_t kStartMapId = 1;
  static constexpr int32_t kGold = 1;
  static constexpr int32_t kIngots = 2;
  static constexpr int32_t kExperience = 3;
  // How long a mail of the server stays in the mailbox.
  static constexpr int64_t kMailLifeSeconds = 30LL * 24 * 3600;
  // The skill of a role without a learnt skill that has a skill row: "基础剑法".
  static constexpr int32_t kBasicSkill = 1;
  // Monsters without a usable skill of their own attack with "攻击".
  static constexpr int32_t kMonsterSkill = 385;

  struct Spawnable {
    const PlanTable::Monster* row = nullptr;
    int weight = 1;
  };
  struct LootRule {
    int32_t itemId = 0;
    int percent = 0;  // chance per kill
    int64_t count = 1;
  };

  // Builds from the design tables (building them on first use); false with the reason when a
  // row the world needs is missing.
  bool Build(std::string& error);

  const PlanTable::Instance& startMap() const { return *startMap_; }
  const std::vector<Spawnable>& startMonsters() const { return monsters_; }
  // The monsters of a map row of any kind; empty for an id without a row.
  const std::vector<Spawnable>& MapMonsters(int32_t mapId) const;
  const std::vector<LootRule>& lootRules() const { return loot_; }
  // Equipment a kill may drop.
  const std::vector<int32_t>& equipmentLoot() const { return equipment_; }

  // A new role on the start map, with its bag, worn weapon, skills and hero, of the level and
  // with the currencies and further items of start. Item uids come from nextItemUid.
  std::shared_ptr<LogicSer::AccountInfo> NewRole(int64_t uuid, const std::string& name,
                                                 const std::string& serverName, const std::string& guildName,
                                                 int64_t now, const NewRoleStart& start,
                                                 const std::function<int64_t()>& nextItemUid) const;
  // False with the reason when start names a level or an item the tables do not hold, or a
  // count or quality out of range.
  bool Check(const NewRoleStart& start, std::string& error) const;
  // The worn slots an item of this kind may go to, in order of preference; empty when the kind
  // cannot be worn.
  static std::vector<LogicSer::EquipIndex> SlotsFor(LogicSer::EquipType kind);
  // One item entry (ChangeType Add) of the item row, with its kind from the item-kind lookup.
  std::shared_ptr<LogicSer::Item> MakeItem(int32_t itemId, int64_t count, int64_t uid) const;
  // A mail of the server sent at now and kept kMailLifeSeconds, with its attachments (item id,
  // count).
  static std::shared_ptr<LogicSer::Mail> NewMail(const std::string& mailId, const std::string& title,
                                                 const std::string& msg,
                                                 const std::vector<std::pair<int32_t, int64_t>>& items, int64_t now);
  std::shared_ptr<LogicSer::Mail> WelcomeMail(const std::string& mailId, int64_t now) const;
  // The role's statistics: its level row plus what its worn equipment adds (base values and
  // rolled extras), its rebirth level, the demon-tower floors cleared and the strengthened
  // slots; with extra also the achievements and codex tiers taken and the complete
  // equipment-collection sets.
  std::shared_ptr<LogicSer::Attribute> Attributes(const LogicSer::AccountInfo& role,
                                                  const RoleExtra* extra = nullptr) const;
  // The bonus of the equipment-collection sets: each complete set gives the bonus of the lowest
  // quality among its pieces.
  std::shared_ptr<LogicSer::Attribute> CollectionBonus(const RoleExtra& extra) const;
  // Rewards for seconds offline (at most 12 hours count), as an item-change list: gold and
  // experience per whole minute; empty under a minute.
  std::vector<std::shared_ptr<LogicSer::Item>> OfflineReward(const LogicSer::AccountInfo& role,
                                                             int64_t seconds) const;

  // Applies an item-change list to the role as the client's model applies it: Add entries are
  // added, Del entries taken, Cover entries leave the bag alone; experience (item 3) raises
  // CurExp with level-ups; gold and ingots stay bag entries of items 1 and 2, merged like every
  // stackable kind; equipment is added and removed whole by uid. New stacks take their uid from
  // the change entry. Returns the levels gained.
  int Apply(LogicSer::AccountInfo& role, const std::vector<std::shared_ptr<LogicSer::Item>>& changes) const;
  // CurExp += amount, then a level up while the level row's upNeed is reached (up to the
  // highest level). Returns the levels gained.
  int AddExp(LogicSer::AccountInfo& role, int64_t amount) const;

  // The skill ids the role fights with: its learnt skills that have a skill row, in order;
  // the basic skill when none has.
  std::vector<int32_t> BattleSkills(const LogicSer::AccountInfo& role) const;
  // The first of the monster row's skills that has a skill row, else kMonsterSkill.
  int32_t MonsterSkill(const PlanTable::Monster& row) const;
  const PlanTable::Magic* Skill(int32_t id) const;
  const PlanTable::LvCnf* Level(int32_t level) const;

 private:
  const PlanTable::Instance* startMap_ = nullptr;
  std::vector<Spawnable> monsters_;
  std::map<int32_t, std::vector<Spawnable>> mapMonsters_;
  std::vector<LootRule> loot_;
  std::vector<int32_t> equipment_;
};

}  // namespace devserver
