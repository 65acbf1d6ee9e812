// Lines typed on a file descriptor (standard input, or the commands file), read on a background
// thread so that the frame loop never blocks on them. A line ends at "\n" (a "\r" before it is
// dropped); the end of input ends the last line.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class ConsoleInput {
 public:
  // A line longer than this is dropped whole (with a logged error): nobody types that much, and
  // an endless line must not grow without bound.
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  explicit ConsoleInput(int fd = 0);
  // Stops the reader thread: it waits on the descriptor and on a wake-up pipe of its own, so it
  // costs nothing while no line comes and stops at once.
  ~ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  // Takes the next complete line; false when none is waiting. Any thread.
  bool Poll(std::string& line);
  // True once the input has ended (or failed) and every line has been taken.
  bool ended();

 private:
  void Read();
  int fd_;
  // The wake-up pipe (read end, write end); -1 when it could not be made, and the reader then
  // looks at stop_ every 50 ms.
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<bool> eof_{false};
  std::mutex mutex_;
  std::deque<std::string> lines_;
  std::thread thread_;
};

}  // namespace engine
