#include "tables/endless/endless_tables.h"

// Not built yet: each builder adds nothing until its table lands.
namespace PlanTable {

void BuildEndless(TableMap&) {}

}  // namespace PlanTable
