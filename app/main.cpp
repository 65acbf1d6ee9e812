// The quorin client: sets up the engine, opens the first scene and runs the frame loop.
#include <iostream>

int main() {
  std::cout << "quorin: engine not built yet\n";
  return 0;
}
