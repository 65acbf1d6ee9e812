#pragma once
// Shared helpers of the table tests: whole tables in build order and single rows by id.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_manager.h"

namespace table_rows {

template <class T>
std::vector<const T*> All() {
  auto rows = PlanTable::ConfigManager::GetConfigList<T>();
  EXPECT_TRUE(rows.has_value());
  return rows ? *rows : std::vector<const T*>{};
}

template <class T>
const T& Row(int32_t id) {
  const T* row = extendOfConfig::GetConfigById<T>(id);
  if (row == nullptr) throw std::runtime_error("missing row " + std::to_string(id));
  return *row;
}

// A name as the pages show it: every ASCII digit removed.
inline std::string WithoutDigits(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c < '0' || c > '9') out += c;
  }
  return out;
}

// A cell of exactly two decimal numbers joined by "#", the second above zero.
inline bool CountCell(const std::string& cell) {
  std::size_t hash = cell.find('#');
  if (hash == std::string::npos || hash == 0 || hash + 1 == cell.size()) return false;
  std::string first = cell.substr(0, hash), second = cell.substr(hash + 1);
  for (const std::string* part : {&first, &second}) {
    if (part->find_first_not_of("0123456789") != std::string::npos) return false;
  }
  return std::stoll(second) > 0;
}

}  // namespace table_rows
