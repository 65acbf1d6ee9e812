#include "config/config_log.h"

#include <cstdio>

namespace PlanTable {

void ConfigLogError(const std::string& line) { std::fprintf(stderr, "[error] %s\n", line.c_str()); }

}  // namespace PlanTable
