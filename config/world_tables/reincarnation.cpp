/*
 * Builds the Reincarnation table of 25 rows, which hold a required level, eight attribute cells
 * and a cost. AddNumberedRows hands the lambda a row with its record; the lambda reads row.Id, so
 * the number has to be set before the call.
 */
#include "config/rows/reincarnation.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

// Per level the bonus values H (attributes 1, 2), A (3, 4), D (5, 6) and R (18, 19), and the cost.
struct ReincarnationData {
  int32_t h, a, d, r;
  const char* needItem;
};

// The figures are written out because they grow unevenly: h rises by 200 a row up to row 20, then
// by 500, 1000 and 2000.
constexpr ReincarnationData kRows[] = {
    {200, 4, 1, 2, "816#1"},
    {400, 8, 2, 4, "816#1"},
    {600, 12, 3, 6, "816#1"},
    {800, 20, 5, 10, "816#2"},
    {1000, 28, 7, 14, "816#2|817#1"},
    {1200, 36, 9, 18, "816#2|817#1"},
    {1400, 44, 11, 22, "816#2|817#1"},
    {1600, 50, 12, 25, "816#3|817#1"},
    {1800, 56, 14, 28, "816#4|817#1"},
    {2000, 62, 15, 31, "816#5|817#2"},
    {2200, 68, 17, 34, "816#6|817#3"},
    {2400, 76, 19, 38, "816#8|817#5"},
    {2600, 84, 21, 42, "816#1|817#1|818#1"},
    {2800, 92, 23, 46, "816#2|817#2|818#1"},
    {3000, 100, 25, 50, "816#3|817#2|818#1"},
    {3200, 110, 27, 55, "816#4|817#3|818#1"},
    {3400, 120, 30, 60, "816#6|817#4|818#2"},
    {3600, 130, 32, 65, "816#8|817#5|818#2"},
    {3800, 140, 35, 70, "816#10|817#6|818#2"},
    {4000, 150, 40, 75, "816#12|817#8|818#3"},
    {4500, 160, 50, 80, "816#15|817#10|818#4"},
    {5000, 180, 60, 85, "816#18|817#12|818#4"},
    {6000, 200, 80, 90, "816#20|817#14|818#5"},
    {8000, 250, 100, 95, "816#22|817#16|818#5"},
    {10000, 300, 120, 100, "816#25|817#18|818#6"},
};

}  // namespace

void BuildReincarnation(TableMap& map) {
  AddNumberedRows<Reincarnation>(map, kRows, [](Reincarnation& row, const ReincarnationData& d) {
    // Row 1 needs level 40, row 25 level 64.
    row.Needlevel = 39 + row.Id;
    row.Deduction = 5;
    // Four values fill eight cells, as each serves two attributes: row 1 gets 200 for 1 and 2, 4
    // for 3 and 4, 1 for 5 and 6, and 2 for 18 and 19.
    row.AttributeInfo = {Cell(1, d.h), Cell(2, d.h), Cell(3, d.a),  Cell(4, d.a),
                         Cell(5, d.d), Cell(6, d.d), Cell(18, d.r), Cell(19, d.r)};
    row.NeedItem = Cells(d.needItem);
  });
}

}  // namespace PlanTable
