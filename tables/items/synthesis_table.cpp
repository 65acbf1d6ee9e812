// Builder of the "Synthesis" table: 290 combine recipes, ids 1 to 290, in chain order.
#include "tables/items/item_tables.h"
#include "tables/items/synthesis.h"

namespace PlanTable {
namespace {

class RecipeList {
 public:
  explicit RecipeList(ConfigTable& table) : table_(table) {}
  void Add(int32_t deduct, int32_t reward, int32_t money) {
    Synthesis s;
    s.Id = ++lastId_;
    s.Deduct = deduct;
    s.Reward = reward;
    s.Money = money;
    table_.Add(s);
  }

 private:
  ConfigTable& table_;
  int32_t lastId_ = 0;
};

}  // namespace

void BuildSynthesis(TableMap& map) {
  ConfigTable table = ConfigTable::Make<Synthesis>("Synthesis", 290);
  RecipeList recipes(table);

  // The nine 战神 chains (helmet, armour, weapon, medal, necklace, bracelet, ring, belt, boots);
  // the price goes by the step of the source piece.
  constexpr int32_t warMoney[18] = {1000,   2000,   4000,   8000,   12000,  20000,   20000,   40000,   60000,
                                    100000, 200000, 400000, 600000, 800000, 1000000, 2000000, 3000000, 4000000};
  constexpr int32_t warChains[9][2] = {{185, 18}, {203, 18}, {221, 19}, {240, 19}, {259, 18},
                                       {277, 18}, {295, 18}, {313, 18}, {331, 18}};
  for (const auto& [first, rows] : warChains) {
    for (int32_t s = 0; s + 1 < rows; ++s) recipes.Add(first + s, first + s + 1, warMoney[s]);
  }

  constexpr int32_t threeMoney[3] = {200, 500, 800};
  for (int32_t first = 349; first <= 377; first += 4) {
    for (int32_t n = 0; n < 3; ++n) recipes.Add(first + n, first + n + 1, threeMoney[n]);
  }
  constexpr int32_t fiveMoney[5] = {300, 500, 800, 1000, 2000};
  for (int32_t first = 381; first <= 423; first += 6) {
    for (int32_t n = 0; n < 5; ++n) recipes.Add(first + n, first + n + 1, fiveMoney[n]);
  }

  recipes.Add(432, 433, 2000);  // trial weapons

  // Numbered medals: the same variant one tier up, five ids on.
  constexpr int32_t medalMoney[4] = {200, 500, 800, 1200};
  for (int32_t id = 77; id <= 96; ++id) recipes.Add(id, id + 5, medalMoney[(id - 77) / 5]);

  // Recovery stones: the base stone leads into its block of upgrades +1 to +10.
  constexpr int32_t stones[5][3] = {{109, 437, 2000}, {110, 447, 1000}, {111, 457, 1000}, {113, 467, 1000},
                                    {112, 477, 500}};
  for (const auto& [base, first, money] : stones) {
    recipes.Add(base, first, money);
    for (int32_t k = 0; k < 9; ++k) recipes.Add(first + k, first + k + 1, money);
  }

  map.Add(std::move(table));
}

}  // namespace PlanTable
