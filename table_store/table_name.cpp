/*
 * Demangles a type's runtime name and keeps what follows the last "::".
 */
#include "table_store/table_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace PlanTable {

namespace {

std::string SimpleName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // If demangling fails, the mangled name is used instead.
  std::string full = status == 0 && demangled ? demangled.get() : mangled;
  std::size_t cut = full.rfind("::");
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace

std::string SimpleClassName(const std::type_info& type) { return SimpleName(type.name()); }

std::string SimpleClassName(std::type_index type) { return SimpleName(type.name()); }

}  // namespace PlanTable
