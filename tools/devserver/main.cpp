// quorin_devserver: the local development servers (see tools/devserver/README.md).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "tools/devserver/command_line.h"
#include "tools/devserver/dev_server.h"

int main(int argc, char** argv) {
  devserver::CommandLine line;
  std::string error;
  if (!devserver::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::cerr << "quorin_devserver: " << error << "\n" << devserver::kUsage;
    return 2;
  }
  if (line.help) {
    std::cout << devserver::kUsage;
    return 0;
  }

  // The stop signals are taken by sigtimedwait below, in every thread made from here on.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the signal mask of the thread that makes them, so this must come before Start.
  // A thread made earlier could take SIGINT itself and end the process without Stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // With SIGPIPE ignored, writing to a connection the peer has closed fails with an error instead
  // of ending the process.
  signal(SIGPIPE, SIG_IGN);

  devserver::DevServer server(line.options);
  if (!server.Start(error)) {
    std::cerr << "quorin_devserver: " << error << "\n";
    return 1;
  }
  if (!line.settingsOut.empty() && !server.WriteSettings(line.settingsOut, error)) {
    std::cerr << "quorin_devserver: " << error << "\n";
    server.Stop();
    return 1;
  }
  // Printed only after Start and WriteSettings succeeded, so a script waiting for this line finds
  // the settings file written. endl flushes, which matters when stdout is a pipe.
  std::cout << "ready" << std::endl;

  std::atomic<bool> inputEnded{false};
  std::atomic<bool> stopping{false};
  std::thread input;
  if (line.stopOnEof) {
    input = std::thread([&] {
      char buffer[4096];
      while (!stopping) {
        // The 200 ms limit lets the thread look at stopping regularly; a plain blocking read could
        // hold up the join below for good.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int n = ::poll(&p, 1, 200);
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A read of 0 bytes is the end of input. Bytes that do arrive are dropped, and an
        // interrupted read is tried again.
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
          inputEnded = true;
          return;
        }
      }
    });
  }
  const timespec tick{0, 200 * 1000 * 1000};
  for (;;) {
    const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
    // On a timeout sigtimedwait returns -1, so the loop comes round to look at inputEnded every
    // 200 ms at the latest.
    if (signal == SIGINT || signal == SIGTERM || inputEnded) break;
  }
  stopping = true;
  if (input.joinable()) input.join();
  server.Stop();
  return 0;
}
