// What the process holds right now, read from /proc (Linux): threads, open descriptors, resident
// memory, and the TCP sockets it has open towards given server ports. For tests and benchmarks
// that check nothing is left behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace harness {

struct ProcessProbe {
  static int Threads() { return Count("/proc/self/task"); }
  // A thread just joined can stay listed for a moment after its join returns (the kernel reaps
  // it just after it wakes the joiner), so counts taken around joins wait for the list to settle.
  // Threads once two readings 10 ms apart agree (a second at most).
  static int ThreadsAtRest() {
    int n = Threads();
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const int again = Threads();
      if (again == n) break;
      n = again;
    }
    return n;
  }
  // Threads once the count is `expected`, or the last reading after a second.
  static int ThreadsSettledOn(int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int n = Threads();
    while (n != expected && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      n = Threads();
    }
    return n;
  }
  static int OpenDescriptors() { return Count("/proc/self/fd"); }

  // Resident memory in KiB (VmRSS), 0 when unknown.
  static int64_t ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    }
    return 0;
  }

  // The open sockets of this process whose remote end is one of the ports (on any address).
  static int SocketsTo(const std::vector<uint16_t>& ports) {
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      std::error_code le;
      const std::string target = std::filesystem::read_symlink(entry.path(), le).string();
      if (!le && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    int count = 0;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
      std::ifstream in(table);
      std::string line;
      std::getline(in, line);  // header
      while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmit, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmit >> uid >> timeout >> inode;
        const size_t colon = remote.rfind(':');
        if (colon == std::string::npos || !inodes.count(inode)) continue;
        const auto port = static_cast<uint16_t>(std::stoul(remote.substr(colon + 1), nullptr, 16));
        for (uint16_t p : ports) count += p == port;
      }
    }
    return count;
  }

 private:
  static int Count(const char* folder) {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      ++n;
    return n;
  }
};

}  // namespace harness
