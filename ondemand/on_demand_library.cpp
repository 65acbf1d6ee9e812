/*
 * Loads a library with dlopen once, however many threads ask first, then looks names up with
 * dlsym; Symbol either returns a non-null address or aborts the process.
 */
#include "ondemand/on_demand_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace OnDemand {

void* Library::Symbol(const char* name) {
  std::call_once(loaded_, [this] {
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      std::fprintf(stderr, "quorin: cannot load %s: %s\n", soname_, dlerror());
      std::abort();
    }
  });
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "quorin: %s has no %s: %s\n", soname_, name, dlerror());
    std::abort();
  }
  return symbol;
}

}  // namespace OnDemand
