/*
 * Plays one role's fight against monsters on a grid of cells, in steps of fixed length. Enter
 * places the role, a bystander if there is one, and the first monsters; from then on Step handles
 * arrivals, the role's turn, the monsters' turns, removal of the dead and recovery, in that order,
 * and returns messages, loot and experience. Both sides find their way with WalksFrom and
 * StepCloser. Chance comes from one seeded state, so an added, dropped or reordered draw changes
 * all that follows. Spawns, revival and attack times are counted from stepIndex_.
 */
#include "tools/devserver/battle_field.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>

#include "config/rows/monster.h"
#include "engine/world/tile_map_asset.h"
#include "tables/skills/magic.h"
#include "tools/devserver/canned_world.h"

namespace devserver {
namespace {

using Cell = std::pair<int32_t, int32_t>;

// The eight neighbours, in a fixed order.
constexpr int32_t kAround[8][2] = {{0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {-1, 0}};

}  // namespace

// Cells run from (0, 0) to (width - 1, height - 1); a width or height of zero or less gives an
// empty grid.
FieldGrid FieldGrid::Open(int width, int height) {
  FieldGrid g;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) g.cells_.insert({x, y});
  }
  g.Number();
  return g;
}

// Rebuilds the bounding box and the flat walkable table from the cells. It has to run after the
// cells change, since Index relies on the box.
void FieldGrid::Number() {
  walkable_.clear();
  if (cells_.empty()) return;
  int32_t maxX = INT32_MIN, maxY = INT32_MIN;
  minX_ = INT32_MAX, minY_ = INT32_MAX;
  for (const auto& [x, y] : cells_) {
    minX_ = std::min(minX_, x), maxX = std::max(maxX, x);
    minY_ = std::min(minY_, y), maxY = std::max(maxY, y);
  }
  width_ = maxX - minX_ + 1, height_ = maxY - minY_ + 1;
  // One entry for each cell of the box, holes included: x from -2 to 3 and y from 0 to 4 make 6 *
  // 5 = 30 entries, false until a cell sets its own.
  walkable_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), false);
  for (const auto& [x, y] : cells_) walkable_[static_cast<size_t>(Index(x, y))] = true;
}

// Numbers the box row by row, -1 outside it. With the box starting at (-2, 0) and 6 wide, cell (1,
// 2) is 2 * 6 + 3 = 15. An index does not make a cell walkable, as the box may have holes.
int FieldGrid::Index(int32_t x, int32_t y) const {
  // Widened before subtracting, so that far-off coordinates cannot overflow.
  const int64_t dx = int64_t{x} - minX_, dy = int64_t{y} - minY_;
  if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) return -1;
  return static_cast<int>(dy * width_ + dx);
}

std::optional<FieldGrid> FieldGrid::FromTileMap(const engine::TileMapData& map) {
  std::set<Cell> blocked;
  // The map's y axis is turned over, here and for the ground below alike; otherwise walls would
  // not line up with the ground.
  for (const auto& c : map.block) blocked.insert({c.cell.x, -c.cell.y});
  FieldGrid g;
  for (const auto& c : map.ground) {
    const Cell cell{c.cell.x, -c.cell.y};
    if (!blocked.count(cell)) g.cells_.insert(cell);
  }
  if (g.cells_.empty()) return std::nullopt;
  g.Number();
  return g;
}

// The walkable cell nearest the middle of the box, since the middle itself may be a wall. A 10 by
// 10 open grid gives (9 / 2, 9 / 2), which is (4, 4). On a tie the cell met first stays.
Cell FieldGrid::Centre() const {
  if (cells_.empty()) return {0, 0};
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const auto& [x, y] : cells_) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const int64_t cx = (int64_t{minX} + maxX) / 2, cy = (int64_t{minY} + maxY) / 2;
  Cell best = *cells_.begin();
  int64_t bestDistance = INT64_MAX;
  for (const auto& [x, y] : cells_) {
    const int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (d < bestDistance) bestDistance = d, best = {x, y};
  }
  return best;
}

BattleField::BattleField(const CannedWorld& world, FieldGrid grid, uint64_t seed, FieldRules rules,
                         std::vector<CannedWorld::Spawnable> monsters)
    : world_(world),
      grid_(std::move(grid)),
      rules_(rules),
      state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL),
      kinds_(monsters.empty() ? world.startMonsters() : std::move(monsters)) {
  // Zero would stay zero through the shifts and make every draw the same.
  if (state_ == 0) state_ = 0x2545F4914F6CDD1DULL;
}

// xorshift64*: small, fast, and the same on every platform.
uint64_t BattleField::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The product is just the result; the state itself moves on by the shifts alone.
  return state_ * 0x2545F4914F6CDD1DULL;
}

// Both ends are included: Range(1, 100) adds a remainder of 0 to 99 to 1. When hi is not above lo
// it returns lo and makes no draw.
int64_t BattleField::Range(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

// A diagonal step counts as one, so (0, 0) and (3, 1) are 3 apart, and distance 1 means one of the
// eight neighbours.
int BattleField::Distance(Cell a, Cell b) {
  return std::max(std::abs(a.first - b.first), std::abs(a.second - b.second));
}

// Walkable and not held by the living role, the bystander or a living monster. The dead hold no
// cell, and an unset bystander cell equals none.
bool BattleField::Free(Cell cell) const {
  if (!grid_.Walkable(cell.first, cell.second)) return false;
  if (own_.alive && own_.cell == cell) return false;
  if (bystanderCell_ == cell) return false;
  for (const Fighter& m : monsters_) {
    if (m.alive && m.cell == cell) return false;
  }
  return true;
}

BattleField::Walks BattleField::WalksFrom(Cell from) const {
  // Breadth first over the free cells, neighbours in a fixed order: the same field gives the
  // same walks.
  const size_t size = static_cast<size_t>(grid_.Size());
  // Occupied cells are marked once up front, which spares a pass over the monsters for each cell
  // visited.
  std::vector<bool> taken(size, false);
  auto mark = [&](Cell c) {
    if (const int i = grid_.Index(c.first, c.second); i >= 0) taken[static_cast<size_t>(i)] = true;
  };
  if (own_.alive) mark(own_.cell);
  if (bystanderCell_) mark(*bystanderCell_);
  for (const Fighter& m : monsters_) {
    if (m.alive) mark(m.cell);
  }
  Walks walks;
  walks.from = from;
  walks.steps.assign(size, -1);
  const int start = grid_.Index(from.first, from.second);
  if (start < 0) return walks;
  // The start counts as reached although somebody usually stands on it and it is marked as taken.
  walks.steps[static_cast<size_t>(start)] = 0;
  std::deque<Cell> open{from};
  while (!open.empty()) {
    const Cell at = open.front();
    open.pop_front();
    const int steps = walks.StepsTo(grid_, at) + 1;
    for (const auto& d : kAround) {
      const Cell c{at.first + d[0], at.second + d[1]};
      const int i = grid_.Index(c.first, c.second);
      if (i < 0 || !grid_.Walkable(c.first, c.second) || taken[static_cast<size_t>(i)] ||
          walks.steps[static_cast<size_t>(i)] >= 0) {
        continue;
      }
      // Set when the cell is queued, so it is queued once. As the search goes outward step by
      // step, this first number is also the smallest.
      walks.steps[static_cast<size_t>(i)] = steps;
      open.push_back(c);
    }
  }
  return walks;
}

// The target's own cell is occupied and so has no steps; the best of its eight neighbours counts
// instead. From (0, 0) to a target at (4, 0) on open ground, (3, 0) gives 3. Empty when no
// neighbour can be reached.
std::optional<int> BattleField::StepsBeside(const Walks& walks, Cell to) const {
  if (Distance(walks.from, to) <= 1) return 0;
  std::optional<int> best;
  for (const auto& d : kAround) {
    const int steps = walks.StepsTo(grid_, {to.first + d[0], to.second + d[1]});
    if (steps >= 0 && (!best || steps < *best)) best = steps;
  }
  return best;
}

// The walks must start at the goal and not at the mover: going to fewer steps then means coming
// nearer.
std::optional<Cell> BattleField::StepCloser(const Walks& walks, Cell from) const {
  // The cell's own steps: one more than its nearest reached neighbour's. A neighbour taken since
  // the walks were made is passed over; one no nearer is never taken, so nobody walks away.
  int here = INT_MAX;
  for (const auto& d : kAround) {
    const int steps = walks.StepsTo(grid_, {from.first + d[0], from.second + d[1]});
    if (steps >= 0) here = std::min(here, steps + 1);
  }
  std::optional<Cell> best;
  int bestSteps = here;
  int64_t bestSquare = INT64_MAX;
  for (const auto& d : kAround) {
    const Cell c{from.first + d[0], from.second + d[1]};
    const int steps = walks.StepsTo(grid_, c);
    if (steps < 0 || steps >= here || !Free(c)) continue;
    // Equal steps are settled by straight distance. With the goal at (0, 0) and the mover at (4,
    // 0), the cells (3, -1), (3, 0) and (3, 1) are all 3 steps away with squares 10, 9 and 10, so
    // the mover goes straight on.
    const int64_t dx = c.first - walks.from.first, dy = c.second - walks.from.second;
    const int64_t square = dx * dx + dy * dy;
    if (steps < bestSteps || (steps == bestSteps && square < bestSquare)) {
      best = c, bestSteps = steps, bestSquare = square;
    }
  }
  return best;
}

std::shared_ptr<LogicSer::Position> BattleField::At(std::pair<int32_t, int32_t> cell) const {
  auto p = std::make_shared<LogicSer::Position>();
  p->X = cell.first;
  p->Y = cell.second;
  return p;
}

void BattleField::TakeOwnStats(const LogicSer::AccountInfo& role, bool heal) {
  own_.uid = role.UUID;
  ownStats_ = role.RoleAttribute ? role.RoleAttribute : world_.Attributes(role);
  // At least 1, because a fighter with 0 hit points counts as dead.
  own_.maxHp = std::max(1, ownStats_->Hpmax);
  own_.maxMp = std::max(0, ownStats_->Mpmax);
  if (heal) {
    own_.hp = own_.maxHp;
    own_.mp = own_.maxMp;
  }
  // New stats may have lower maxima; Drink and Recoveries rely on the current values not exceeding
  // them.
  own_.hp = std::min(own_.hp, own_.maxHp);
  own_.mp = std::min(own_.mp, own_.maxMp);
  ownSkills_ = world_.BattleSkills(role);
  ownReborn_ = role.RebornLevel > 0;
  // A new object and not a change to the old one, because spawn messages already handed out share
  // the pointer.
  ownKind_ = std::make_shared<LogicSer::RoleBaseInfo>();
  ownKind_->RoleKind = LogicSer::RoleKind::RoleTypePerson;
  ownKind_->RoleName = role.Name;
  ownKind_->GuildId = role.GuildId;
  ownKind_->GuildName = role.GuildName;
}

std::shared_ptr<LogicSer::SpawnRole> BattleField::OwnSpawn() const {
  auto s = std::make_shared<LogicSer::SpawnRole>();
  s->Uid = own_.uid;
  s->Hp = own_.hp;
  s->Mp = own_.mp;
  s->MaxHp = own_.maxHp;
  s->MaxMp = own_.maxMp;
  s->CampType = LogicSer::CampType::Friend;
  s->Location = At(own_.cell);
  s->BattleKind = ownKind_;
  s->Oldattribute = ownStats_;
  return s;
}

std::shared_ptr<LogicSer::SpawnRole> BattleField::MonsterSpawn(const Fighter& m) const {
  auto s = std::make_shared<LogicSer::SpawnRole>();
  s->Uid = m.uid;
  s->Hp = m.hp;
  s->MaxHp = m.maxHp;
  s->CampType = LogicSer::CampType::Enemy;
  s->Location = At(m.cell);
  s->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  s->BattleKind->RoleKind = LogicSer::RoleKind::RoleTypeMonster;
  s->BattleKind->MonLevel = m.row->MonLevel;
  s->BattleKind->MonId = m.row->Id;
  return s;
}

// Draws a kind by weight, then a cell. Returns nullptr with no kinds or no free cell. The pointer
// leads into monsters_, so use it before the next spawn or removal.
const BattleField::Fighter* BattleField::SpawnMonster() {
  const auto& kinds = kinds_;
  if (kinds.empty()) return nullptr;
  int total = 0;
  for (const auto& k : kinds) total += std::max(1, k.weight);
  int pick = static_cast<int>(Range(0, total - 1));
  const PlanTable::Monster* row = kinds.back().row;
  // Weights below 1 count as 1. Weights 3, 0 and 2 total 6; a pick of 4 falls to 1, then 0, then
  // -2, which chooses the third kind.
  for (const auto& k : kinds) {
    pick -= std::max(1, k.weight);
    if (pick < 0) {
      row = k.row;
      break;
    }
  }
  // A free cell at least two cells from the own role; a few tries, then any free cell.
  const std::vector<Cell> cells(grid_.cells().begin(), grid_.cells().end());
  std::optional<Cell> at;
  for (int tries = 0; tries < 64 && !at; ++tries) {
    const Cell c = cells[static_cast<size_t>(Range(0, static_cast<int64_t>(cells.size()) - 1))];
    if (Free(c) && (!own_.alive || Distance(c, own_.cell) >= 2)) at = c;
  }
  // The fallback drops the two-cell distance and takes the first free cell in order, so a crowded
  // field can still fill up.
  for (size_t i = 0; i < cells.size() && !at; ++i) {
    if (Free(cells[i])) at = cells[i];
  }
  if (!at) return nullptr;
  Fighter m;
  m.uid = nextMonsterUid_++;
  m.row = row;
  m.maxHp = std::max(1, row->Hp);
  m.hp = m.maxHp;
  m.cell = *at;
  // The first attack waits a full interval. With 500 ms steps, a spawn in step 10 and an
  // AttackSpeed of 1200, it is due at 6200, which means step 13.
  m.nextAttackMs = stepIndex_ * rules_.stepMs + std::max(rules_.stepMs, row->AttackSpeed);
  monsters_.push_back(m);
  return &monsters_.back();
}

// The role is placed first, since the bystander and the monsters choose their cells by where it
// stands.
std::shared_ptr<LogicSer::BattleDataBean> BattleField::Enter(const LogicSer::AccountInfo& role) {
  TakeOwnStats(role, true);
  own_.alive = true;
  own_.cell = grid_.Centre();
  auto step = std::make_shared<LogicSer::BattleDataBean>();
  step->RoleList.push_back(OwnSpawn());
  if (bystander_) {
    // The free cell nearest one right and two down of the role, first in order on a tie.
    const Cell wanted{own_.cell.first + 1, own_.cell.second + 2};
    int64_t best = INT64_MAX;
    // Cleared before the search; otherwise the bystander's earlier cell would count as occupied.
    bystanderCell_.reset();
    for (const Cell& c : grid_.cells()) {
      const int64_t dx = c.first - wanted.first, dy = c.second - wanted.second;
      if (dx * dx + dy * dy < best && Free(c)) best = dx * dx + dy * dy, bystanderCell_ = c;
    }
    if (bystanderCell_) {
      auto s = std::make_shared<LogicSer::SpawnRole>();
      s->Uid = bystander_->uid;
      s->MaxHp = s->Hp = 100 * std::max(1, bystander_->level);
      s->CampType = LogicSer::CampType::Enemy;
      s->Location = At(*bystanderCell_);
      s->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
      s->BattleKind->RoleKind = LogicSer::RoleKind::RoleTypePerson;
      s->BattleKind->RoleName = bystander_->name;
      step->RoleList.push_back(s);
    }
  }
  while (static_cast<int>(monsters_.size()) < rules_.maxMonsters) {
    const Fighter* m = SpawnMonster();
    if (!m) break;
    step->RoleList.push_back(MonsterSpawn(*m));
  }
  // Adds the monsters already on the field before this call, so the message shows the whole field.
  for (const Fighter& m : monsters_) {
    if (std::none_of(step->RoleList.begin(), step->RoleList.end(),
                     [&](const auto& s) { return s->Uid == m.uid; })) {
      step->RoleList.push_back(MonsterSpawn(m));
    }
  }
  nextSpawnStep_ = stepIndex_ + rules_.respawnSteps;
  return step;
}

// Heals fully at once; the new spawn record goes out with the next Step in which the role is
// alive.
void BattleField::Refresh(const LogicSer::AccountInfo& role) {
  TakeOwnStats(role, true);
  refresh_ = true;
}

std::shared_ptr<LogicSer::RecoverNotify> BattleField::Drink(int32_t hp, int32_t mp) {
  if (!own_.alive) return nullptr;
  auto r = std::make_shared<LogicSer::BattleRoleRecover>();
  r->Uid = own_.uid;
  // The message reports what was really gained: at 90 of 100 hit points, a drink of 50 gives 10.
  r->Hp = std::clamp(hp, 0, own_.maxHp - own_.hp);
  r->Mp = std::clamp(mp, 0, own_.maxMp - own_.mp);
  own_.hp += r->Hp;
  own_.mp += r->Mp;
  r->CurHp = own_.hp;
  r->CurMp = own_.mp;
  auto push = std::make_shared<LogicSer::RecoverNotify>();
  push->MsgList.push_back(r);
  return push;
}

// Holds one skill for the role's next turn; a second call replaces the first, and id 0 means none.
// Refused without a living monster to aim at.
bool BattleField::QueueBigSkill(int32_t skillId) {
  if (!own_.alive || Monsters().empty()) return false;
  bigSkill_ = skillId;
  return true;
}

// While stopped neither side acts, but arrivals and recovery go on. With aggro dropped, a monster
// has to see the role or be hit again before it fights.
void BattleField::SetStopped(bool stopped) {
  stopped_ = stopped;
  if (stopped) {
    for (Fighter& m : monsters_) m.aggro = false;
  }
}

// An unknown or dead uid leaves the earlier choice in place.
bool BattleField::Select(int64_t uid) {
  if (bystander_ && bystanderCell_ && uid == bystander_->uid) {
    selected_ = uid;  // shown as the target; nobody fights it
    return true;
  }
  for (const Fighter& m : monsters_) {
    if (m.uid == uid && m.alive) {
      selected_ = uid;
      return true;
    }
  }
  return false;
}

// One cell in any of the eight directions, onto a free cell. The new position goes back to the
// caller and is not added to a step message.
std::optional<LogicSer::Position> BattleField::Move(int32_t dx, int32_t dy) {
  if (!own_.alive || (dx == 0 && dy == 0) || std::abs(dx) > 1 || std::abs(dy) > 1) return std::nullopt;
  const Cell to{own_.cell.first + dx, own_.cell.second + dy};
  if (!Free(to)) return std::nullopt;
  own_.cell = to;
  return *At(to);
}

std::vector<int64_t> BattleField::Monsters() const {
  std::vector<int64_t> out;
  for (const Fighter& m : monsters_) {
    if (m.alive) out.push_back(m.uid);
  }
  return out;
}

BattleField::Outcome BattleField::Step(const LogicSer::AccountInfo& role,
                                       const std::function<int64_t()>& nextItemUid) {
  ++stepIndex_;
  const int64_t now = stepIndex_ * rules_.stepMs;
  Outcome out;
  auto step = std::make_shared<LogicSer::BattleDataBean>();

  Arrivals(role, *step);
  const bool fighting = own_.alive && !stopped_;
  if (fighting) OwnTurn(*step, out, nextItemUid);
  // The monsters: those that were hit or see the role walk up to it (round walls and each
  // other) and hit back.
  std::optional<Walks> toOwn;
  for (Fighter& m : monsters_) {
    // The role is checked again for each monster, because one earlier in this loop may have killed
    // it.
    if (!m.alive || !fighting || !own_.alive) continue;
    MonsterTurn(m, now, toOwn, *step, out);
  }
  // The dead are removed here and not in Kill, because OwnTurn and OwnHit still hold references
  // into the list at that point.
  monsters_.erase(
      std::remove_if(monsters_.begin(), monsters_.end(), [](const Fighter& m) { return !m.alive; }),
      monsters_.end());
  out.recover = Recoveries();

  if (!step->RoleList.empty() || !step->ListOfDmg.empty() || !step->RoleMoving.empty() ||
      !step->DeadRoles.empty()) {
    out.step = step;
  }
  return out;
}

void BattleField::Arrivals(const LogicSer::AccountInfo& role, LogicSer::BattleDataBean& step) {
  if (!own_.alive && stepIndex_ >= reviveStep_) {
    TakeOwnStats(role, true);
    own_.alive = true;
    // The role already counts as alive here, so a centre it fell on itself is not free; the
    // fallback is then that same cell.
    own_.cell = Free(grid_.Centre()) ? grid_.Centre() : own_.cell;
    refresh_ = true;
  }
  if (refresh_ && own_.alive) {
    step.RoleList.push_back(OwnSpawn());
    refresh_ = false;
  }
  // One monster at a time, with respawnSteps between arrivals, even when a try found no room.
  if (static_cast<int>(Monsters().size()) < rules_.maxMonsters && stepIndex_ >= nextSpawnStep_) {
    if (const Fighter* m = SpawnMonster()) step.RoleList.push_back(MonsterSpawn(*m));
    nextSpawnStep_ = stepIndex_ + rules_.respawnSteps;
  }
}

void BattleField::OwnTurn(LogicSer::BattleDataBean& step, Outcome& out,
                          const std::function<int64_t()>& nextItemUid) {
  // The target is the forced one while a walk leads to it, else the one the shortest walk leads
  // to; walks go round walls and other monsters. A big skill reaches its target wherever it
  // stands.
  const Walks walks = WalksFrom(own_.cell);
  const bool big = bigSkill_ != 0;
  Fighter* target = nullptr;
  std::optional<int> way;  // steps to the target
  for (Fighter& m : monsters_) {
    if (!m.alive) continue;
    const std::optional<int> beside = StepsBeside(walks, m.cell);
    if (m.uid == selected_ && (beside || big)) {
      target = &m, way = beside;
      break;
    }
    // The first living monster is taken even when no walk leads to it, which a big skill needs.
    // One that can be reached replaces it, and after that just a shorter way does.
    if (!target || (beside && (!way || *beside < *way))) target = &m, way = beside;
  }
  // A turn is either a step or a hit. The walks are made anew from the target, as StepCloser leads
  // toward their start.
  if (target && !big && way && *way > 0) {
    if (auto to = StepCloser(WalksFrom(target->cell), own_.cell)) {
      own_.cell = *to;
      step.RoleMoving.Set(own_.uid, At(*to));
    }
  } else if (target && (big || way)) {
    OwnHit(*target, big, step, out, nextItemUid);
  }
}

void BattleField::OwnHit(Fighter& target, bool big, LogicSer::BattleDataBean& step, Outcome& out,
                         const std::function<int64_t()>& nextItemUid) {
  // Normal attacks go through the role's skills in turn: three skills give 0, 1, 2, 0. The list
  // must not be empty. A big skill does not advance the turn.
  int32_t skillId = big ? bigSkill_ : ownSkills_[attacks_++ % ownSkills_.size()];
  bigSkill_ = 0;
  const PlanTable::Magic* skill = world_.Skill(skillId);
  // An unknown skill, or one the role lacks the mana for, becomes the basic attack.
  if (!big && (!skill || skill->CostMp > own_.mp)) {
    skillId = CannedWorld::kBasicSkill;
    skill = world_.Skill(skillId);
  }
  const int32_t cost = skill && !big ? std::max(0, skill->CostMp) : 0;
  own_.mp -= cost;
  auto hit = std::make_shared<LogicSer::BattleDamage>();
  hit->Uid = target.uid;
  // With a Hit of 80, draws from 1 to 20 miss; from 95 up the chance to miss stays at 5 percent. A
  // big skill cannot miss and makes no draw.
  if (!big && static_cast<int>(Range(1, 100)) <= std::max(5, 100 - ownStats_->Hit)) {
    hit->Dmg = 0;  // a miss
  } else {
    int64_t dmg = Range(ownStats_->Atkmin, ownStats_->Atkmax);
    if (big) {
      dmg *= 3;
    } else if (skillId != CannedWorld::kBasicSkill) {
      dmg = dmg * 13 / 10;
    }
    if (Range(1, 100) <= 10) {
      dmg = dmg * 3 / 2;
      hit->Critical = true;
    }
    // Armour comes off last, after the skill and critical factors. A roll of 50 becomes 65 with a
    // skill and 97 when critical; an AC of 20 leaves 77. A hit does at least 1.
    hit->Dmg = static_cast<int32_t>(std::max<int64_t>(1, dmg - target.row->AC));
  }
  target.hp = std::max(0, target.hp - hit->Dmg);
  // Even a miss draws the monster into the fight.
  target.aggro = true;
  hit->HpCur = target.hp;
  if (target.hp == 0) hit->DeadRole.push_back(Kill(target, out, nextItemUid));
  auto use = std::make_shared<LogicSer::BattleSkillDmg>();
  use->Attacker = own_.uid;
  use->MaxHp = own_.maxHp;
  use->TargetDmg.push_back(hit);
  use->CostMp = cost;
  use->AttackerMp = own_.mp;
  use->UseSkill = skillId;
  step.ListOfDmg.push_back(use);
}

std::shared_ptr<LogicSer::BattleRoleDead> BattleField::Kill(Fighter& target, Outcome& out,
                                                            const std::function<int64_t()>& nextItemUid) {
  target.alive = false;
  auto dead = std::make_shared<LogicSer::BattleRoleDead>();
  dead->RoleUid = target.uid;
  dead->RemoveDead = true;
  dead->Belong = own_.uid;
  dead->ExpShare = target.row->Exp;
  dead->ShareUids.push_back(own_.uid);
  const int64_t exp = std::max(0, target.row->Exp);
  // With 40 experience the gold is 80 plus 0 to 40 plus 1, so 81 to 121; with none it is 1.
  dead->ItemList.push_back(world_.MakeItem(CannedWorld::kGold, 2 * exp + Range(0, exp) + 1, nextItemUid()));
  for (const auto& rule : world_.lootRules()) {
    if (Range(1, 100) <= rule.percent)
      dead->ItemList.push_back(world_.MakeItem(rule.itemId, rule.count, nextItemUid()));
  }
  const auto& gear = world_.equipmentLoot();
  if (!gear.empty() && Range(1, 100) <= 5) {
    const int32_t id = gear[static_cast<size_t>(Range(0, static_cast<int64_t>(gear.size()) - 1))];
    auto item = world_.MakeItem(id, 1, nextItemUid());
    item->Star = static_cast<int32_t>(Range(1, 2));
    dead->ItemList.push_back(item);
  }
  // Message and outcome share the same item objects.
  out.loot.insert(out.loot.end(), dead->ItemList.begin(), dead->ItemList.end());
  out.experience += exp;
  out.killed.push_back(target.row->Id);
  if (ownReborn_) {
    // A tenth, rounded down but at least 1: 25 gives 2, and 5 gives 1.
    dead->YsExp = std::max(1, target.row->Exp / 10);
    out.heroExp += dead->YsExp;
  }
  if (selected_ == target.uid) selected_ = 0;
  // A kill can put the next arrival off but not bring it forward.
  nextSpawnStep_ = std::max(nextSpawnStep_, stepIndex_ + rules_.respawnSteps);
  return dead;
}

void BattleField::MonsterTurn(Fighter& m, int64_t now, std::optional<Walks>& toOwn, LogicSer::BattleDataBean& step,
                              Outcome& out) {
  // Once set, aggro lasts until the role dies or the fight is stopped, however far the role goes.
  if (!m.aggro && Distance(m.cell, own_.cell) <= m.row->View) m.aggro = true;
  if (!m.aggro) return;
  if (Distance(m.cell, own_.cell) > 1) {
    // Made at the first need and shared by the later monsters: the role does not move during their
    // turns, and StepCloser passes over cells taken since.
    if (!toOwn) toOwn = WalksFrom(own_.cell);
    if (auto to = StepCloser(*toOwn, m.cell)) {
      m.cell = *to;
      step.RoleMoving.Set(m.uid, At(*to));
    }
    return;
  }
  if (now < m.nextAttackMs) return;
  m.nextAttackMs = now + std::max(rules_.stepMs, m.row->AttackSpeed);
  auto hit = std::make_shared<LogicSer::BattleDamage>();
  hit->Uid = own_.uid;
  // A Hit below 5 counts as 5 percent, and 100 or more makes every attack land.
  if (Range(1, 100) <= std::clamp(m.row->Hit, 5, 100)) {
    // Attack and defence are drawn separately: 10 to 20 against 3 to 5 gives 5 to 17. Defence can
    // bring the damage down to 0, unlike the role's own hits.
    const int64_t dmg =
        Range(m.row->Dc, std::max(m.row->Dc, m.row->DcMax)) - Range(ownStats_->Defmin, ownStats_->Defmax);
    hit->Dmg = static_cast<int32_t>(std::max<int64_t>(0, dmg));
  }
  own_.hp = std::max(0, own_.hp - hit->Dmg);
  hit->HpCur = own_.hp;
  if (own_.hp == 0) {
    own_.alive = false;
    auto dead = std::make_shared<LogicSer::BattleRoleDead>();
    dead->RoleUid = own_.uid;
    dead->RemoveDead = true;
    hit->DeadRole.push_back(dead);
    out.died = true;
    reviveStep_ = stepIndex_ + rules_.reviveSteps;
    selected_ = 0;
    // The monsters lose interest, so the revived role is not chased until it is seen again or
    // strikes.
    for (Fighter& other : monsters_) other.aggro = false;
  }
  auto use = std::make_shared<LogicSer::BattleSkillDmg>();
  use->Attacker = m.uid;
  use->MaxHp = m.maxHp;
  use->TargetDmg.push_back(hit);
  use->UseSkill = world_.MonsterSkill(*m.row);
  step.ListOfDmg.push_back(use);
}

std::shared_ptr<LogicSer::RecoverNotify> BattleField::Recoveries() {
  // Zero or less turns recovery off and also keeps the modulo from dividing by zero.
  if (rules_.recoverEvery <= 0 || stepIndex_ % rules_.recoverEvery != 0) return nullptr;
  auto recover = std::make_shared<LogicSer::RecoverNotify>();
  if (own_.alive && (own_.hp < own_.maxHp || own_.mp < own_.maxMp)) {
    auto r = std::make_shared<LogicSer::BattleRoleRecover>();
    r->Uid = own_.uid;
    // A tenth of the maximum, at least 1, but no more than is missing: at 240 of 250 the tenth is
    // 25 and the gain 10.
    r->Hp = std::min(own_.maxHp - own_.hp, std::max(1, own_.maxHp / 10));
    r->Mp = std::min(own_.maxMp - own_.mp, std::max(1, own_.maxMp / 10));
    own_.hp += r->Hp;
    own_.mp += r->Mp;
    r->CurHp = own_.hp;
    r->CurMp = own_.mp;
    recover->MsgList.push_back(r);
  }
  for (Fighter& m : monsters_) {
    if (m.row->HpRecovery <= 0 || m.hp >= m.maxHp) continue;
    auto r = std::make_shared<LogicSer::BattleRoleRecover>();
    r->Uid = m.uid;
    // HpRecovery is an amount per second, scaled to the time between recoveries: 3 with 10 steps
    // of 500 ms gives 15.
    const int64_t gain = int64_t{m.row->HpRecovery} * rules_.recoverEvery * rules_.stepMs / 1000;
    r->Hp = static_cast<int32_t>(std::min<int64_t>(m.maxHp - m.hp, std::max<int64_t>(1, gain)));
    m.hp += r->Hp;
    r->CurHp = m.hp;
    recover->MsgList.push_back(r);
  }
  return recover->MsgList.empty() ? nullptr : recover;
}

}  // namespace devserver
