// Builder of the "Endless" table: the 1000 floors of the endless trial, made from their rules.
//
// The monster's hit points, attack and defence are growth curves: a double V starts at the floor-1
// value and is multiplied, floor by floor, by the factor of the band the floor lies in; each floor
// stores the integer part of V, and V itself (never the stored integer) goes on to the next floor.
// This must stay IEEE double arithmetic without fast-math: the stored integers depend on it.
#include <charconv>
#include <string>
#include <vector>

#include "tables/endless/endless.h"
#include "tables/endless/endless_rewards.h"
#include "tables/endless/endless_tables.h"

namespace PlanTable {

namespace {

constexpr int32_t kFloors = 1000;

struct Band {
  int32_t LastFloor;  // the factor applies on every floor up to this one
  double Factor;
};

const Band kHpBands[] = {{20, 1.05}, {29, 1.06}, {150, 1.01}, {1000, 1.005}};
// Attack and defence share their bands.
const Band kStrengthBands[] = {{30, 1.04},   {60, 1.03},   {100, 1.02},  {200, 1.008},
                               {300, 1.006}, {400, 1.004}, {1000, 1.002}};

template <size_t N>
std::vector<int32_t> GrowthCurve(double first, const Band (&bands)[N]) {
  std::vector<int32_t> out;
  out.reserve(kFloors);
  double v = first;
  out.push_back(static_cast<int32_t>(v));
  size_t band = 0;
  for (int32_t floor = 2; floor <= kFloors; ++floor) {
    while (floor > bands[band].LastFloor) ++band;
    v *= bands[band].Factor;
    out.push_back(static_cast<int32_t>(v));  // V is positive: truncation is the floor
  }
  return out;
}

const char* MonsterName(int32_t floor) {
  if (floor % 10 != 0) return "无尽恶魔";
  if (floor % 100 == 0) return "☆★教主★☆";
  switch (floor % 50) {
    case 10: return "★督军★";
    case 20: return "★守卫★";
    case 30: return "★主宰★";
    case 40: return "★守护★";
  }
  return "☆★魔王★☆";  // floor % 100 == 50
}

// Fifth skill of a floor, by its last digit.
const int32_t kFifthSkill[10] = {349, 13, 15, 51, 86, 42, 182, 194, 230, 218};

}  // namespace

void BuildEndless(TableMap& map) {
  const std::vector<int32_t> hp = GrowthCurve(150000.0, kHpBands);
  const std::vector<int32_t> atk = GrowthCurve(340.0, kStrengthBands);
  const std::vector<int32_t> def = GrowthCurve(350.0, kStrengthBands);

  auto table = ConfigTable::Make<Endless>("Endless", kFloors);
  for (int32_t n = 1; n <= kFloors; ++n) {
    Endless& row = table.Emplace<Endless>(n);  // filled in its place
    row.Name.reserve(24);
    row.Name.append("无尽之地");
    char digits[12];
    row.Name.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    row.Name.append("层");
    row.Hp = hp[n - 1];
    row.MonAtak = atk[n - 1];
    row.MonDef = def[n - 1];
    row.MonName = MonsterName(n);
    row.MonSkill = {385, 387, 366, 363, kFifthSkill[n % 10]};
    row.MonDmgDesc = 20;
    row.MonSpeed = 1000;
    row.RewardItem = EndlessRewards::ForFloor(n);
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
