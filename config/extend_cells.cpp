/*
 * Turns "#"-joined cells into item records or attribute sums, and derives sort keys, a combat
 * number and colours. Additions by id and by block both go through AddTo, so they wrap alike.
 * ToItemBean, ItemList through it, and ItemPoint consult the design tables; the other functions
 * use only their arguments.
 */
#include "config/extend_cells.h"

#include "config/config_manager.h"
#include "config/item_kind.h"
#include "table_store/cell_reader.h"
#include "tables/items/item.h"

namespace Extend {

namespace {

// 32-bit wrapping sums and products, as the game's integer arithmetic does.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// The sum is formed in 64 bits, so 2147483647 plus 1 becomes -2147483648 instead of overflowing a
// signed int.
void AddTo(int32_t& field, int32_t value) { field = Wrap(static_cast<int64_t>(field) + value); }

}  // namespace

std::shared_ptr<LogicSer::Item> ToItemBean(std::string_view cell) {
  const PlanTable::CellReader reader(cell);
  if (reader.size() != 2) return nullptr;
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = reader.NumberOr0(0);
  item->Count = reader.NumberOr0(1);
  item->ItemType = ItemKindLookup::GetItemType(item->ItemId);
  return item;
}

std::vector<std::shared_ptr<LogicSer::Item>> ItemList(std::span<const std::string> cells) {
  std::vector<std::shared_ptr<LogicSer::Item>> out;
  out.reserve(cells.size());
  for (const std::string& cell : cells) out.push_back(ToItemBean(cell));
  return out;
}

// The switch only picks the field; an id without a case returns before the write, so the pointer
// is never null at the addition.
void Add(LogicSer::Attribute& t, int32_t id, int32_t value) {
  int32_t* field = nullptr;
  switch (id) {
    case 1: field = &t.Hpmax; break;
    case 2: field = &t.Mpmax; break;
    case 3: field = &t.Atkmin; break;
    case 4: field = &t.Atkmax; break;
    case 5: field = &t.Defmin; break;
    case 6: field = &t.Defmax; break;
    case 7: field = &t.DmgIncr; break;
    case 8: field = &t.DmgDesc; break;
    case 9: field = &t.Critical; break;
    case 10: field = &t.CriticalDmg; break;
    case 11: field = &t.Hit; break;
    case 12: field = &t.Luck; break;
    case 13: field = &t.AtkSpeed; break;
    case 14: field = &t.ExpUp; break;
    case 15: field = &t.SuckDmg; break;
    case 16: field = &t.Dodge; break;
    case 18: field = &t.HpRecover; break;
    case 19: field = &t.MpRecover; break;
    default: return;  // 17 (WorldExp) and the elemental fields are not reachable by a cell
  }
  AddTo(*field, value);
}

// An id without a field does not stop the run. With "3#5", "17#9" and "4", Atkmin gains 5, the
// second cell changes nothing, and the third returns false with the 5 still added.
bool Add(LogicSer::Attribute& target, std::span<const std::string> cells) {
  for (const std::string& cell : cells) {
    const auto pair = PlanTable::StrictPair(cell);
    if (!pair) return false;
    Add(target, pair->first, pair->second);
  }
  return true;
}

// AtkSpeed, HpRecover and MpRecover, which cells reach by ids 13, 18 and 19, are not summed here.
void Add(LogicSer::Attribute& t, std::span<const LogicSer::Attribute* const> blocks) {
  for (const LogicSer::Attribute* b : blocks) {
    if (b == nullptr) continue;
    AddTo(t.Hpmax, b->Hpmax);
    AddTo(t.Mpmax, b->Mpmax);
    AddTo(t.Atkmin, b->Atkmin);
    AddTo(t.Atkmax, b->Atkmax);
    AddTo(t.Defmin, b->Defmin);
    AddTo(t.Defmax, b->Defmax);
    AddTo(t.DmgIncr, b->DmgIncr);
    AddTo(t.DmgDesc, b->DmgDesc);
    AddTo(t.Critical, b->Critical);
    AddTo(t.CriticalDmg, b->CriticalDmg);
    AddTo(t.Hit, b->Hit);
    AddTo(t.Luck, b->Luck);
    AddTo(t.ExpUp, b->ExpUp);
    AddTo(t.SuckDmg, b->SuckDmg);
    AddTo(t.Dodge, b->Dodge);
  }
}

// These are assignments, so call it before adding bonuses; earlier sums in the six fields are
// lost, while other fields stay.
void ReadItemCnf(LogicSer::Attribute& t, const PlanTable::Item& row) {
  t.Atkmin = row.Dc;
  t.Atkmax = row.Dc2;
  t.Defmin = row.Ac;
  t.Defmax = row.Ac2;
  t.Hpmax = row.Hp;
  t.Mpmax = row.Mp;
}

// AtkSpeed counts downwards from 900, so an all-zero block scores 9000. Hpmax 100, Atkmax 10 and
// AtkSpeed 900 give 200 + 40 + 0 = 240.
int32_t BattleCnt(const LogicSer::Attribute& a) {
  int64_t sum = 2LL * a.Hpmax + a.Mpmax + 4LL * a.Atkmax + 6LL * a.Defmin +
                5LL * (static_cast<int64_t>(a.Atkmin) + a.Defmax) + 30LL * a.DmgDesc +
                20LL * (static_cast<int64_t>(a.DmgIncr) + a.CriticalDmg) +
                50LL * (static_cast<int64_t>(a.Critical) + a.Luck) + 10LL * (900LL - a.AtkSpeed);
  return Wrap(sum);
}

bool IsEquip(const LogicSer::Item& item) { return static_cast<int32_t>(item.ItemType) < 18; }

int32_t ItemPoint(const LogicSer::Item* item) {
  if (item == nullptr) return 0;
  int64_t kind = static_cast<int32_t>(item->ItemType);
  // Other kinds are ordered by kind alone: kind 18 gives 9000000, whatever the id.
  if (kind > 17) return Wrap(kind * 500000);
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId);
  if (row == nullptr) return item->ItemId;
  // For id 1000, NeedLevel 10, kind 5 and Star 2 the key is 1000 + 5000 + 500 + 20 = 6520.
  return Wrap(static_cast<int64_t>(item->ItemId) + 500LL * row->NeedLevel + kind * 100 +
              10LL * item->Star);
}

engine::Color StarColor(int32_t star) {
  switch (star) {
    case 1: return {0, 1, 0, 1};
    case 2: return {0, 0, 1, 1};
    case 3: return {1, 0, 0, 1};
    case 4: return {1, 0, 1, 1};
    case 5: return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    default: return engine::Color::white();
  }
}

// Names the same grades as StarColor, so a change to one switch belongs in both.
const char* StarColorText(int32_t star) {
  switch (star) {
    case 1: return "green";
    case 2: return "blue";
    case 3: return "red";
    case 4: return "magenta";
    case 5: return "yellow";
    default: return "white";
  }
}

}  // namespace Extend
