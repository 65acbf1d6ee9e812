#include "foundation/host/process_state.h"

#include <vector>

namespace ProcessState {

namespace {

std::vector<std::function<void()>>& Actions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

void Register(std::function<void()> reset) {
  if (reset) Actions().push_back(std::move(reset));
}

void Reset() {
  // An action may register another (a static made on first use); those run at the next reset.
  const size_t count = Actions().size();
  for (size_t i = 0; i < count; ++i) Actions()[i]();
}

int RegisteredCount() { return static_cast<int>(Actions().size()); }

}  // namespace ProcessState
