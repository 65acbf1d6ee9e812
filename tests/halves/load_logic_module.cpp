// Loads the logic module into a host program, binding every symbol now: passes when the
// dynamic linker finds each host symbol the module refers to among the host library's exports.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: test_halves_load <libquorin_logic.so>\n");
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "the logic module does not load: %s\n", dlerror());
    std::printf("0 passed, 1 failed\n");
    return 1;
  }
  // Left loaded, as the client leaves its modules: the thread sanitizer runs the module's
  // exit-time destructors at process exit, which after an unload would jump into unmapped code.
  std::printf("1 passed, 0 failed\n");
  return 0;
}
