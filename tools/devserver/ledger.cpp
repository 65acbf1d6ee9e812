/*
 * Turns the costs and gains of one action into a list of Del and Add entries, and touches the
 * role's bag only in Commit. Pay and Take check each cost against the bag less what this ledger
 * has already claimed, kept per item id for counted goods and per uid for single pieces. The first
 * shortage sets the refusal, after which further costs fail and Commit applies nothing. Gains are
 * recorded without a check, so callers test the costs before they commit.
 */
#include "tools/devserver/ledger.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "config/config_manager.h"
#include "config/rows/kejin.h"
#include "protocol/serializer/proto.h"
#include "table_store/cell_reader.h"
#include "tables/items/item.h"
#include "tools/devserver/canned_world.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/role_store.h"

namespace devserver {
namespace {

// Item types above 17 are counted goods, whose entries carry an amount; 17 and below are handled
// as single pieces. Pay and Give test the same bound, so the three must change together.
bool IsStackable(const LogicSer::Item& item) { return static_cast<int32_t>(item.ItemType) > 17; }

std::string ShortOf(int32_t itemId) {
  if (itemId == CannedWorld::kGold) return "金币不足";
  if (itemId == CannedWorld::kIngots) return "元宝不足";
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId);
  return (row ? row->Name : std::string("材料")) + "不足";
}

}  // namespace

// "431#2" gives {431, 2}; "431", "0#5" and "431#0" give nothing. The id is compared with the int32
// maximum before the cast, so a large one is rejected instead of wrapping.
std::optional<std::pair<int32_t, int64_t>> ItemCell(std::string_view cell) {
  const PlanTable::CellReader parts(cell);
  if (parts.size() != 2) return std::nullopt;
  const std::optional<int64_t> id = parts.Whole(0), count = parts.Whole(1);
  if (!id || !count || *id <= 0 || *id > std::numeric_limits<int32_t>::max() || *count < 1) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(*id), *count);
}

Ledger::Ledger(const CannedWorld& world, StoredRole& role, int64_t now) : world_(world), role_(role), now_(now) {}

// Keeps only the first text, and returns false so that a cost method can refuse and return in one
// statement. The text must not be empty, because ok() reads an empty refusal as success.
bool Ledger::Refuse(std::string text) {
  if (refusal_.empty()) refusal_ = std::move(text);
  return false;
}

std::shared_ptr<LogicSer::Item> Ledger::Entry(int64_t itemUid) const {
  if (!role_.Info || !role_.Info->Package || itemUid == 0) return nullptr;
  for (const auto& e : role_.Info->Package->Items) {
    if (e && e->ItemUUID == itemUid) return e;
  }
  return nullptr;
}

int64_t Ledger::Held(int32_t itemId) const {
  int64_t n = 0;
  if (!role_.Info || !role_.Info->Package) return 0;
  for (const auto& e : role_.Info->Package->Items) {
    if (e && e->ItemId == itemId) n += e->Count;
  }
  return n;
}

// With 10 held and 7 already paid, a further 4 is refused, since only 3 remain. A count of zero or
// less costs nothing and succeeds.
bool Ledger::Pay(int32_t itemId, int64_t count) {
  if (!ok()) return false;
  if (count <= 0) return true;
  if (!role_.Info || !role_.Info->Package) return Refuse(ShortOf(itemId));
  // A throwaway item, made only to learn the type, which decides between paying by amount and
  // paying by piece.
  const LogicSer::EquipType kind = world_.MakeItem(itemId, 1, 0)->ItemType;
  if (static_cast<int32_t>(kind) > 17) {
    if (Held(itemId) - paidById_[itemId] < count) return Refuse(ShortOf(itemId));
    paidById_[itemId] += count;
    auto change = world_.MakeItem(itemId, count, 0);
    change->ChangeType = LogicSer::ChangeType::Del;
    // The entry carries the full price but the uid of the first matching stack, even when the
    // amount spans several.
    for (const auto& e : role_.Info->Package->Items) {
      if (e && e->ItemId == itemId) {
        change->ItemUUID = e->ItemUUID;
        break;
      }
    }
    changes_.push_back(change);
    return true;
  }
  // Equipment: whole pieces, the lowest quality first.
  std::vector<std::shared_ptr<LogicSer::Item>> pieces;
  for (const auto& e : role_.Info->Package->Items) {
    // Pieces already claimed by an earlier Take or Pay are passed over, so one piece can't cover
    // two costs.
    if (e && e->ItemId == itemId && !takenByUid_.count(e->ItemUUID)) pieces.push_back(e);
  }
  if (static_cast<int64_t>(pieces.size()) < count) return Refuse(ShortOf(itemId));
  // Stars 3, 1, 2 with a count of 2 give up the 1 and the 2; equal stars keep their bag order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a->Star < b->Star; });
  for (int64_t i = 0; i < count; ++i) Take(pieces[static_cast<size_t>(i)]->ItemUUID, 1);
  return ok();
}

bool Ledger::PayCell(std::string_view cell, int64_t times) {
  auto parsed = ItemCell(cell);
  if (!parsed) return true;  // a cell that names nothing costs nothing
  return Pay(parsed->first, parsed->second * times);
}

bool Ledger::PayCells(const std::vector<std::string>& cells, int64_t times) {
  for (const auto& c : cells) {
    if (!PayCell(c, times)) return false;
  }
  return true;
}

// Count matters only for stackable entries. The amount left is the entry's own count less
// everything paid of that item id, so Pay and Take draw on one total: 10 in the entry with 4 paid
// refuses a Take of 7.
bool Ledger::Take(int64_t itemUid, int64_t count) {
  if (!ok()) return false;
  auto entry = Entry(itemUid);
  if (!entry) return Refuse("物品不存在");
  if (!IsStackable(*entry)) {
    if (takenByUid_.count(itemUid)) return Refuse("物品不存在");
    takenByUid_[itemUid] = 1;
    // Cloned because the bag still owns the entry; marking the original as Del would alter the
    // role before Commit.
    auto change = Serializer::Proto::CloneObject(*entry);
    change->ChangeType = LogicSer::ChangeType::Del;
    changes_.push_back(change);
    return true;
  }
  if (count <= 0 || entry->Count - paidById_[entry->ItemId] < count) return Refuse("数量不足");
  paidById_[entry->ItemId] += count;
  auto change = world_.MakeItem(entry->ItemId, count, itemUid);
  change->ChangeType = LogicSer::ChangeType::Del;
  changes_.push_back(change);
  return true;
}

void Ledger::Give(int32_t itemId, int64_t count, int32_t star) {
  if (count <= 0 || itemId <= 0) return;
  auto item = world_.MakeItem(itemId, count, 0);
  // Experience is kept as one entry with its amount whatever its type; otherwise the loop below
  // could make one piece per point.
  if (static_cast<int32_t>(item->ItemType) > 17 || itemId == CannedWorld::kExperience) {
    item->ItemUUID = role_.NextItemUid();
    changes_.push_back(item);
    return;
  }
  for (int64_t i = 0; i < count; ++i) {  // equipment: one entry per piece
    auto piece = world_.MakeItem(itemId, 1, role_.NextItemUid());
    piece->Star = std::clamp(star, 1, 5);
    changes_.push_back(piece);
  }
}

void Ledger::GiveCell(std::string_view cell, int64_t times) {
  if (auto parsed = ItemCell(cell)) Give(parsed->first, parsed->second * times);
}

void Ledger::GiveCells(const std::vector<std::string>& cells, int64_t times) {
  for (const auto& c : cells) GiveCell(c, times);
}

void Ledger::GiveEntry(const std::shared_ptr<LogicSer::Item>& entry) {
  if (!entry) return;
  auto change = Serializer::Proto::CloneObject(*entry);
  change->ChangeType = LogicSer::ChangeType::Add;
  changes_.push_back(change);
}

// Levels is zeroed first, so the caller reads 0 after a refusal. The list is moved out while the
// paid totals stay, so a ledger serves one commit.
std::vector<std::shared_ptr<LogicSer::Item>> Ledger::Commit(int* levels) {
  if (levels) *levels = 0;
  if (!ok() || !role_.Info) return {};
  // Read before Apply, since the difference afterwards shows which spending steps this commit
  // crossed.
  const int64_t spentBefore = role_.Info->DiamondUseCnt;
  const int gained = world_.Apply(*role_.Info, changes_);
  if (levels) *levels = gained;
  MailSpendingSteps(spentBefore);
  if (role_.Extra) NoteGains(*role_.Extra, changes_);
  return std::move(changes_);
}

void Ledger::MailSpendingSteps(int64_t spentBefore) {
  const int64_t spent = role_.Info->DiamondUseCnt;
  if (spent <= spentBefore) return;
  auto steps = PlanTable::ConfigManager::GetConfigList<PlanTable::Kejin>();
  if (!steps) return;
  const int64_t now = now_ > 0 ? now_ : role_.Info->ServerTime;
  for (const PlanTable::Kejin* step : *steps) {
    // Going from 80 to 120 mails the steps at 100 and 120 but not the one at 80, which an earlier
    // total had reached. The next commit starts from 120, so no step is mailed twice.
    if (!step || step->Spend <= spentBefore || step->Spend > spent) continue;
    std::vector<std::pair<int32_t, int64_t>> items;
    for (const auto& cell : step->Reward) {
      if (auto parsed = ItemCell(cell)) items.push_back(*parsed);
    }
    role_.Mails.push_back(CannedWorld::NewMail(role_.NextMailId(), step->Mail, step->Describe, items, now));
  }
}

}  // namespace devserver
