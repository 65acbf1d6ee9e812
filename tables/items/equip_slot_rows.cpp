// Rows of the hole effects.
#include "tables/items/listed_rows.h"

namespace PlanTable::ListedRows {

// Id, Name, Cd, Type, Rate, value, continued, Attribute, Probability
const EquipSlotRow kEquipSlotRows[] = {
    {1, "连击", 2000, 1, 500, 0, -1, {nullptr, nullptr}, 800},
    {2, "回溯", 2000, 2, 100, 0, -1, {nullptr, nullptr}, 800},
    {3, "重击", 2000, 3, 300, 0, -1, {nullptr, nullptr}, 800},
    {4, "蔚蓝", 4000, 4, 500, 0, 3000, {nullptr, nullptr}, 800},
    {5, "破甲", 3000, 5, 100, 0, 2000, {nullptr, nullptr}, 800},
    {6, "增伤", 4000, 6, 100, 40, 3000, {nullptr, nullptr}, 800},
    {7, "斩杀", 2000, 7, 10, 15, -1, {nullptr, nullptr}, 800},
    {8, "虚弱", 4000, 8, 1000, 40, 3000, {nullptr, nullptr}, 800},
    {9, "壁垒", 4000, 9, 400, 100, 3000, {nullptr, nullptr}, 800},
    {10, "闪避", -1, 0, 0, 0, -1, {"16#7", nullptr}, 10000},
    {11, "强壮", -1, 0, 0, 0, -1, {"1#1000", nullptr}, 20000},
    {12, "强力", -1, 0, 0, 0, -1, {"3#30", "4#30"}, 20000},
    {13, "防御", -1, 0, 0, 0, -1, {"5#15", "6#15"}, 20000},
    {14, "回血", -1, 0, 0, 0, -1, {"18#30", nullptr}, 10000},
    {15, "回蓝", -1, 0, 0, 0, -1, {"19#30", nullptr}, 30000},
    {16, "暴击", -1, 0, 0, 0, -1, {"9#5", nullptr}, 10000},
    {17, "极速", -1, 0, 0, 0, -1, {"13#50", nullptr}, 10000},
    {18, "猛击", -1, 0, 0, 0, -1, {"10#20", nullptr}, 10000},
    {19, "狂暴", -1, 0, 0, 0, -1, {"9#5", "10#20"}, 1000},
    {20, "恢复", -1, 0, 0, 0, -1, {"18#30", "19#30"}, 1000},
};
// Computed from the array, so adding or removing a row above changes the count with it; the 20
// rows give 20. The included header has to declare it extern, because a namespace-scope const is
// otherwise visible in this file only. In the rows, unused Attribute places hold nullptr: row 12
// fills both, row 10 one, rows 1 to 9 none. A Rate of 500 means 5 percent.
const std::size_t kEquipSlotRowCount = std::size(kEquipSlotRows);

}  // namespace PlanTable::ListedRows
