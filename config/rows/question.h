#pragma once
// Row of the "Question" design table. One question and answer of the help list.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class Question : public ConfigBase {
 public:
  std::string QuestionLine;
  std::string Answer;

  Question Clone() const { return *this; }
};

}  // namespace PlanTable
