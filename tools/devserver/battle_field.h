// The live battle of one role on the start map, computed the way the game server computes it
// and handed out as the battle pushes the client plays back.
//
// Every Step is one battle step (about a second apart): the own role walks to its target (the
// forced one, else the monster the shortest walk leads to) and hits it with its skills in turn;
// monsters that were hit or see the role walk up and hit back at their own attack speed; every
// walk goes round walls and other fighters, one cell a step; a kill gives the role the
// monster's experience as shared experience and loot as the death's item changes; monsters
// respawn a few steps after a kill; every few steps roles recover. A dead own role is revived
// after ten steps at the spawn cell. A bystander (another player) may stand on the field: it is
// shown, blocks its cell and may be made the forced target, but nobody fights it. Everything is
// drawn from one seeded generator and counted in steps, not in wall time, so the same seed, role
// and moves give the same steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol/logic/logic_ser.h"
#include "tools/devserver/canned_world.h"

namespace engine {
struct TileMapData;
}

namespace PlanTable {
class Monster;
}

namespace devserver {

// The cells of the battlefield, in server coordinates.
class FieldGrid {
 public:
  // Every cell of [0, width) × [0, height).
  static FieldGrid Open(int width, int height);
  // The walkable cells of a tile map: "ground" cells without a "block" cell; tile cell (x, y) is
  // server cell (x, -y). Nothing when no cell is walkable.
  static std::optional<FieldGrid> FromTileMap(const engine::TileMapData& map);

  bool Walkable(int32_t x, int32_t y) const {
    const int i = Index(x, y);
    return i >= 0 && walkable_[static_cast<size_t>(i)];
  }
  // The walkable cells, ordered by x then y.
  const std::set<std::pair<int32_t, int32_t>>& cells() const { return cells_; }
  // The walkable cell nearest the middle of the cells' bounds.
  std::pair<int32_t, int32_t> Centre() const;

  // The cells of the bounds numbered from 0 to Size() - 1 (for walks over the field); -1 for a
  // cell outside the bounds.
  int Index(int32_t x, int32_t y) const;
  int Size() const { return static_cast<int>(walkable_.size()); }

 private:
  // Takes the bounds of the cells.
  void Number();

  std::set<std::pair<int32_t, int32_t>> cells_;
  int32_t minX_ = 0, minY_ = 0, width_ = 0, height_ = 0;
  std::vector<bool> walkable_;  // by Index
};

struct FieldRules {
  int maxMonsters = 6;
  int respawnSteps = 3;  // steps between a kill (or a spawn) and the next spawn
  int reviveSteps = 10;  // steps a dead own role waits
  int recoverEvery = 5;  // steps between two recoveries
  int stepMs = 1000;     // field time of one step; monsters' attack speeds count in it
  int moveMs = 300;      // duration of a granted move
};

class BattleField {
 public:
  struct Outcome {
    std::shared_ptr<LogicSer::BattleDataBean> step;     // null when nothing happened
    std::shared_ptr<LogicSer::RecoverNotify> recover;   // null when nobody recovered
    std::vector<std::shared_ptr<LogicSer::Item>> loot;  // item changes the own role's kills gave
    int64_t experience = 0;                             // shared experience the own role's kills gave
    std::vector<int32_t> killed;                        // monster rows of the own role's kills
    int32_t heroExp = 0;                                // hero experience the kills gave (reborn roles)
    bool died = false;                                  // the own role died in this step
  };

  // monsters: the kinds that spawn (the start map's when empty).
  BattleField(const CannedWorld& world, FieldGrid grid, uint64_t seed, FieldRules rules = {},
              std::vector<CannedWorld::Spawnable> monsters = {});

  // Another player who stands still on the field (set before Enter).
  struct Bystander {
    int64_t uid = 0;
    std::string name;
    int32_t level = 1;
  };
  void SetBystander(Bystander bystander) { bystander_ = std::move(bystander); }

  // The step that shows the field to a role that enters it: the own role, the bystander (on
  // the free cell nearest one right and two down of the role) and the first monsters.
  std::shared_ptr<LogicSer::BattleDataBean> Enter(const LogicSer::AccountInfo& role);
  // One battle step. Loot entries take their uids from nextItemUid.
  Outcome Step(const LogicSer::AccountInfo& role, const std::function<int64_t()>& nextItemUid);

  // The own role steps by (dx, dy), each -1, 0 or 1: the new cell, or nothing when the step is
  // refused (no step, too long, off the walkable cells, onto a monster, or the role is dead).
  std::optional<LogicSer::Position> Move(int32_t dx, int32_t dy);
  // Makes a living monster or the bystander the forced target; false when neither has the uid.
  bool Select(int64_t uid);
  // A stopped role neither attacks nor is attacked; monsters forget it.
  void SetStopped(bool stopped);
  // The own role's record changed (a level up): its new state goes out with the next step.
  void Refresh(const LogicSer::AccountInfo& role);
  // The own role drinks: hit points and mana up to its maximum. The recovery to push, or null
  // when the role is dead.
  std::shared_ptr<LogicSer::RecoverNotify> Drink(int32_t hp, int32_t mp);
  // The own role's next attack is this big skill, at three times the damage, wherever the
  // target stands. False when no monster lives or the role is dead.
  bool QueueBigSkill(int32_t skillId);

  const FieldRules& rules() const { return rules_; }
  bool ownAlive() const { return own_.alive; }
  int32_t ownHp() const { return own_.hp; }
  std::pair<int32_t, int32_t> ownCell() const { return own_.cell; }
  // Uids of the living monsters, in spawn order.
  std::vector<int64_t> Monsters() const;
  // The bystander's cell; nothing without one (or before Enter).
  std::optional<std::pair<int32_t, int32_t>> bystanderCell() const { return bystanderCell_; }

 private:
  struct Fighter {
    int64_t uid = 0;
    const PlanTable::Monster* row = nullptr;  // null for the own role
    int32_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    std::pair<int32_t, int32_t> cell;
    bool alive = true;
    bool aggro = false;
    int64_t nextAttackMs = 0;
  };

  uint64_t Next();
  int64_t Range(int64_t lo, int64_t hi);  // uniform in [lo, hi]
  static int Distance(std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b);
  bool Free(std::pair<int32_t, int32_t> cell) const;
  // The shortest walks over the free cells from one cell: the steps to every cell reached.
  struct Walks {
    std::pair<int32_t, int32_t> from;
    std::vector<int> steps;  // by the grid's Index; -1 not reached
    int StepsTo(const FieldGrid& grid, std::pair<int32_t, int32_t> cell) const {
      const int i = grid.Index(cell.first, cell.second);
      return i < 0 ? -1 : steps[static_cast<size_t>(i)];
    }
  };
  Walks WalksFrom(std::pair<int32_t, int32_t> from) const;
  // The steps of the shortest walk that ends beside the cell (0 when the walks' start is beside
  // it); nothing when no walk leads there.
  std::optional<int> StepsBeside(const Walks& walks, std::pair<int32_t, int32_t> to) const;
  // The free neighbour of a cell that is fewest steps from the walks' start, nearer than the
  // cell itself; nothing when none is.
  std::optional<std::pair<int32_t, int32_t>> StepCloser(const Walks& walks, std::pair<int32_t, int32_t> from) const;
  std::shared_ptr<LogicSer::SpawnRole> OwnSpawn() const;
  std::shared_ptr<LogicSer::SpawnRole> MonsterSpawn(const Fighter& m) const;
  const Fighter* SpawnMonster();
  void TakeOwnStats(const LogicSer::AccountInfo& role, bool heal);
  std::shared_ptr<LogicSer::Position> At(std::pair<int32_t, int32_t> cell) const;

  // The parts of a step, in the order Step runs them (every draw of the generator in its place).
  // A dead own role revived after its wait, the own role's changed state, a monster spawned.
  void Arrivals(const LogicSer::AccountInfo& role, LogicSer::BattleDataBean& step);
  // The own role walks a cell toward its target or hits it.
  void OwnTurn(LogicSer::BattleDataBean& step, Outcome& out, const std::function<int64_t()>& nextItemUid);
  // The own role's skill on its target (beside it, or anywhere with a big skill).
  void OwnHit(Fighter& target, bool big, LogicSer::BattleDataBean& step, Outcome& out,
              const std::function<int64_t()>& nextItemUid);
  // A monster the own role killed: its death record with the loot, and what the kill gave.
  std::shared_ptr<LogicSer::BattleRoleDead> Kill(Fighter& target, Outcome& out,
                                                 const std::function<int64_t()>& nextItemUid);
  // A living monster while the own role fights: it notices the role, walks up to it or hits it
  // (toOwn: the walks from the own role, made once a step when a monster first needs them).
  void MonsterTurn(Fighter& m, int64_t now, std::optional<Walks>& toOwn, LogicSer::BattleDataBean& step,
                   Outcome& out);
  // Every few steps, the recoveries of the own role and the monsters; null when none.
  std::shared_ptr<LogicSer::RecoverNotify> Recoveries();

  const CannedWorld& world_;
  FieldGrid grid_;
  FieldRules rules_;
  uint64_t state_;
  int64_t stepIndex_ = 0;
  int64_t nextMonsterUid_ = 1'000'000'000'001;
  int64_t nextSpawnStep_ = 0;
  int64_t reviveStep_ = 0;
  Fighter own_;
  std::shared_ptr<LogicSer::RoleBaseInfo> ownKind_;
  std::shared_ptr<LogicSer::Attribute> ownStats_;
  std::vector<int32_t> ownSkills_;
  size_t attacks_ = 0;
  bool refresh_ = false;
  bool stopped_ = false;
  int64_t selected_ = 0;
  std::vector<Fighter> monsters_;
  std::optional<Bystander> bystander_;
  std::optional<std::pair<int32_t, int32_t>> bystanderCell_;
  std::vector<CannedWorld::Spawnable> kinds_;
  int32_t bigSkill_ = 0;
  bool ownReborn_ = false;  // a reborn role's kills give hero experience
};

}  // namespace devserver
