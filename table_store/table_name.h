#pragma once
// The table name of a row class: its simple class name without namespaces ("Item" for
// PlanTable::Item). The store finds tables by this name, so it is taken from the type itself and
// can never drift from the class.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace PlanTable {

std::string SimpleClassName(const std::type_info& type);
std::string SimpleClassName(std::type_index type);

template <class T>
const std::string& TableNameOf() {
  static const std::string name = SimpleClassName(typeid(T));
  return name;
}

}  // namespace PlanTable
