/*
 * Reads a descriptor on a background thread and hands whole lines to the frame loop through a
 * queue guarded by a mutex. Read gathers bytes in a partial line, cuts it at each newline and
 * queues the pieces, which Poll takes in order. The destructor sets stop_, wakes the thread
 * through the pipe and joins it before closing the pipe.
 */
#include "engine/core/console_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/engine_log.h"

namespace engine {

namespace {
void LogDropped() {
  EngineLog::LogError("console: a line longer than " + std::to_string(ConsoleInput::kMaxLineBytes) +
                      " bytes was dropped");
}
}  // namespace

ConsoleInput::ConsoleInput(int fd) : fd_(fd) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Read(); });
}

ConsoleInput::~ConsoleInput() {
  stop_ = true;
  if (wake_[1] >= 0) {
    const char byte = 0;
    // Retried only when a signal interrupts the write.
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  if (thread_.joinable()) thread_.join();
  for (int end : wake_)
    if (end >= 0) ::close(end);
}

void ConsoleInput::Read() {
  std::string partial;
  bool dropping = false;  // the line being read is too long: its bytes up to its end are skipped
  char buf[4096];
  while (!stop_) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const bool wakeable = wake_[0] >= 0;
    int r = ::poll(p, wakeable ? 2 : 1, wakeable ? -1 : 50);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (r == 0 || p[0].revents == 0) continue;  // the time limit, or the wake-up: stop_ is looked at
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    partial.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = partial.find('\n')) != std::string::npos) {
      std::string line = partial.substr(0, nl);
      partial.erase(0, nl + 1);
      if (dropping || line.size() > kMaxLineBytes) {
        if (!dropping) LogDropped();
        dropping = false;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
    }
    // No newline yet and already over the limit: the error is logged once and the bytes are
    // discarded, so partial stays bounded however long the line runs.
    if (partial.size() > kMaxLineBytes) {
      if (!dropping) LogDropped();
      dropping = true;
      partial.clear();
    }
  }
  if (dropping) partial.clear();
  if (!partial.empty() && !stop_) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(partial));
  }
  // Set after the last line is queued. ended() reads it before the queue, so it cannot report the
  // end while that line is still to come.
  eof_ = true;
}

bool ConsoleInput::Poll(std::string& line) {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  return true;
}

bool ConsoleInput::ended() {
  if (!eof_) return false;
  std::lock_guard lock(mutex_);
  return lines_.empty();
}

}  // namespace engine
