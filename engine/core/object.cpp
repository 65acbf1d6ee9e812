/*
 * Turns compiler type names into readable ones and makes weak handles null when their object is
 * destroyed.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string DemangleTypeName(const std::type_info& type) {
  int status = 0;
  char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && out ? out : type.name();
  // __cxa_demangle allocates with malloc; on failure out is null, which free accepts.
  std::free(out);
  return name;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
