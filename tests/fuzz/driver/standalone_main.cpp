// Standalone fuzz driver for builds without libFuzzer: runs the target's seeds (and the files of
// the --corpus folders), then random mutations of them (bit flips, byte changes, cuts,
// insertions of hostile varints and of the target's tokens, splices, repeats). Deterministic for
// a given seed. An input that crashes, aborts, hangs or exhausts memory is written to the crash
// folder as crash-<target>-<hash> and reported with "finding:"; the process then ends as the
// failure did.
//
//   <target>_fuzz [--iterations N] [--seconds S] [--seed S] [--corpus DIR]... [--crash-dir DIR]
//                 [--max-len N] [--timeout S] [--memory-mb N] [--write-seeds DIR] [--write-dict FILE]
//   <target>_fuzz --run FILE...     runs the given inputs once each (to look into a finding;
//                                   QUORIN_FUZZ_LOG=1 shows the log lines)
//
// The last line of a run is "<target> fuzz: executions N, findings 0".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using Fuzz::Input;

// What the signal handler needs: the input being run and where to put it.
const Input* g_current = nullptr;
char g_crashDir[1024] = ".";
std::atomic<uint64_t> g_started{0};
uint64_t g_executions = 0;

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Async-signal-safe decimal and hexadecimal digits.
void Digits(uint64_t v, char* out, int base) {
  char tmp[32];
  int n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[v % static_cast<uint64_t>(base)];
    v /= static_cast<uint64_t>(base);
  } while (v);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  out[n] = '\0';
}

void SaveCurrent(const char* why) {
  const Input* in = g_current;
  char number[32];
  WriteText(2, "\n");
  WriteText(2, Fuzz::TheTarget().name);
  WriteText(2, " fuzz: ");
  WriteText(2, why);
  WriteText(2, " after ");
  Digits(g_executions, number, 10);
  WriteText(2, number);
  WriteText(2, " executions\n");
  if (!in) return;
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : *in) hash = (hash ^ b) * 1099511628211ull;
  char path[1400];
  path[0] = '\0';
  std::strncat(path, g_crashDir, sizeof path - 200);
  std::strcat(path, "/crash-");
  std::strncat(path, Fuzz::TheTarget().name, 64);
  std::strcat(path, "-");
  Digits(hash, number, 16);
  std::strcat(path, number);
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    WriteAll(fd, in->data(), in->size());
    ::close(fd);
  }
  WriteText(2, "finding: ");
  WriteText(2, path);
  WriteText(2, "\n");
}

void OnFatalSignal(int sig) {
  SaveCurrent(sig == SIGABRT ? "abort" : sig == SIGALRM ? "timeout" : "crash");
  ::signal(sig == SIGALRM ? SIGABRT : sig, SIG_DFL);
  ::raise(sig == SIGALRM ? SIGABRT : sig);
}

void InstallHandlers() {
  static std::vector<char> altStack(1 << 16);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGALRM}) ::sigaction(sig, &sa, nullptr);
}

// An input that runs longer than the timeout is a finding.
void StartWatchdog(double seconds) {
  std::thread([seconds] {
    uint64_t seen = g_started.load();
    auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const uint64_t now = g_started.load();
      if (now != seen) {
        seen = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() > seconds) {
        ::kill(::getpid(), SIGALRM);
        return;
      }
    }
  }).detach();
}

// The address and thread sanitizers reserve far more address space than the memory limit allows.
bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

class Mutator {
 public:
  Mutator(uint64_t seed, const std::vector<Input>& seeds, std::vector<std::string> tokens, size_t keep,
          size_t maxLen)
      : rng_(seed), seeds_(seeds), tokens_(std::move(tokens)), keep_(keep), maxLen_(maxLen) {}

  Input Next() {
    Input in;
    const uint64_t pick = rng_() % 32;
    if (pick == 0) {  // now and then a purely random input
      in.resize(rng_() % 64);
      for (auto& b : in) b = static_cast<uint8_t>(rng_());
      return in;
    }
    // Mostly a seed, sometimes a recent mutant mutated further.
    in = pick < 8 && !recent_.empty() ? recent_[rng_() % recent_.size()] : seeds_[rng_() % seeds_.size()];
    const int rounds = 1 + static_cast<int>(rng_() % (rng_() % 4 == 0 ? 16 : 4));
    for (int r = 0; r < rounds; ++r) Mutate(in);
    if (in.size() > maxLen_) in.resize(maxLen_);
    if (recent_.size() < 64) recent_.push_back(in);
    else recent_[rng_() % recent_.size()] = in;
    return in;
  }

 private:
  size_t Pick(size_t n) { return n ? static_cast<size_t>(rng_() % n) : 0; }

  void InsertBytes(Input& in, size_t at, const uint8_t* data, size_t n) {
    in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), data, data + n);
  }

  void Mutate(Input& in) {
    // Keep the selector bytes mostly intact so each mode sees inputs near its own.
    const size_t lo = in.size() > keep_ && rng_() % 8 ? keep_ : 0;
    const size_t span = in.size() > lo ? in.size() - lo : 0;
    const size_t at = lo + Pick(span + 1);
    switch (rng_() % 11) {
      case 0:
        if (span) in[lo + Pick(span)] ^= static_cast<uint8_t>(1u << (rng_() % 8));
        break;
      case 1:
        if (span) in[lo + Pick(span)] = static_cast<uint8_t>(rng_());
        break;
      case 2:
        if (span) in.resize(lo + Pick(span));
        break;
      case 3: {
        uint8_t b = static_cast<uint8_t>(rng_());
        InsertBytes(in, at, &b, 1);
        break;
      }
      case 4: {  // a large varint or integer: hostile counts and lengths
        Input v(1 + Pick(8), 0xFF);
        v.back() = static_cast<uint8_t>(rng_() & 0x7F);
        InsertBytes(in, at, v.data(), v.size());
        break;
      }
      case 5: {  // splice in a piece of a seed
        const Input& other = seeds_[Pick(seeds_.size())];
        if (!other.empty()) {
          size_t from = Pick(other.size());
          size_t len = 1 + Pick(std::min<size_t>(other.size() - from, 256));
          InsertBytes(in, at, other.data() + from, len);
        }
        break;
      }
      case 6:
      case 7: {  // a token of the target, once or repeated (deep nesting, long runs)
        if (tokens_.empty()) break;
        const std::string& t = tokens_[Pick(tokens_.size())];
        const size_t times = rng_() % 8 == 0 ? 1 + Pick(600) : 1;
        std::string run;
        for (size_t i = 0; i < times; ++i) run += t;
        InsertBytes(in, at, reinterpret_cast<const uint8_t*>(run.data()), run.size());
        break;
      }
      case 8: {  // a 32-bit value at the edges, little-endian, over existing bytes
        static const uint32_t kEdges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                          0xFFFFFFFE, 8, 4, 3};
        uint32_t v = kEdges[Pick(sizeof kEdges / sizeof kEdges[0])];
        if (span >= 4) {
          size_t p = lo + Pick(span - 3);
          for (int i = 0; i < 4; ++i) in[p + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        break;
      }
      case 9: {  // duplicate a piece in place
        if (span) {
          size_t from = lo + Pick(span);
          size_t len = 1 + Pick(std::min<size_t>(in.size() - from, 64));
          Input piece(in.begin() + static_cast<std::ptrdiff_t>(from), in.begin() + static_cast<std::ptrdiff_t>(from + len));
          InsertBytes(in, lo + Pick(span + 1), piece.data(), piece.size());
        }
        break;
      }
      default:
        if (span) in.erase(in.begin() + static_cast<std::ptrdiff_t>(lo + Pick(span)));
        break;
    }
  }

  std::mt19937_64 rng_;
  const std::vector<Input>& seeds_;
  std::vector<std::string> tokens_;
  size_t keep_;
  size_t maxLen_;
  std::vector<Input> recent_;
};

void RunOne(const Input& in) {
  g_current = &in;
  g_started.fetch_add(1, std::memory_order_relaxed);
  Fuzz::TheTarget().one(in.data(), in.size());
  ++g_executions;
  g_current = nullptr;
}

Input ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0, timeout = 20;
  uint64_t iterations = 0, seed = 1, memoryMb = 2560;
  size_t maxLen = 1 << 20;
  std::vector<std::string> corpora;
  const char* seedDir = nullptr;
  const char* dictFile = nullptr;
  if (argc > 2 && std::string(argv[1]) == "--run") {
    Fuzz::Initialize();
    InstallHandlers();
    for (int i = 2; i < argc; ++i) {
      Input in = ReadFileBytes(argv[i]);
      std::fprintf(stderr, "running %s (%zu bytes)\n", argv[i], in.size());
      RunOne(in);
    }
    std::printf("%s fuzz: executions %llu, findings 0\n", Fuzz::TheTarget().name,
                static_cast<unsigned long long>(g_executions));
    Fuzz::RemoveScratch();
    std::_Exit(0);
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--seconds") seconds = std::atof(value);
    else if (flag == "--iterations") iterations = std::strtoull(value, nullptr, 10);
    else if (flag == "--seed") seed = std::strtoull(value, nullptr, 10);
    else if (flag == "--corpus") corpora.push_back(value);
    else if (flag == "--crash-dir") std::snprintf(g_crashDir, sizeof g_crashDir, "%s", value);
    else if (flag == "--max-len") maxLen = std::strtoull(value, nullptr, 10);
    else if (flag == "--timeout") timeout = std::atof(value);
    else if (flag == "--memory-mb") memoryMb = std::strtoull(value, nullptr, 10);
    else if (flag == "--write-seeds") seedDir = value;
    else if (flag == "--write-dict") dictFile = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  const Fuzz::Target& target = Fuzz::TheTarget();
  Fuzz::Initialize();
  std::vector<Input> seeds = target.seeds ? target.seeds() : std::vector<Input>{};
  if (seedDir) {
    std::filesystem::create_directories(seedDir);
    for (size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(std::string(seedDir) + "/seed_" + std::to_string(i), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    }
  }
  if (dictFile) {
    std::ofstream out(dictFile);
    for (const std::string& t : target.dictionary ? target.dictionary() : std::vector<std::string>{}) {
      out << '"';
      for (unsigned char c : t) {
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out << hex;
        } else {
          out << c;
        }
      }
      out << "\"\n";
    }
  }
  if (seedDir || dictFile) return 0;

  size_t corpusFiles = 0;
  for (const std::string& dir : corpora) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      seeds.push_back(ReadFileBytes(f));
      ++corpusFiles;
    }
  }
  if (seeds.empty()) seeds.push_back({});
  if (seconds <= 0 && iterations == 0) iterations = 100000;
  InstallHandlers();
  StartWatchdog(timeout);
  if (!UnderSanitizer() && memoryMb > 0) {
    rlimit limit{memoryMb << 20, memoryMb << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  }

  for (const Input& s : seeds) RunOne(s);
  Mutator mutator(seed, seeds, target.dictionary ? target.dictionary() : std::vector<std::string>{},
                  target.selectorBytes, std::max(maxLen, size_t{16}));
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t n = 0;; ++n) {
    if (iterations && n >= iterations) break;
    if (seconds > 0 && (n & 255) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      break;
    Input in = mutator.Next();
    RunOne(in);
  }
  std::printf("%s fuzz: %zu seeds (%zu from corpus folders), seed %llu\n", target.name, seeds.size(), corpusFiles,
              static_cast<unsigned long long>(seed));
  std::printf("%s fuzz: executions %llu, findings 0\n", target.name, static_cast<unsigned long long>(g_executions));
  std::fflush(stdout);
  // Leave at once: the target's statics (engines, stores) need no orderly end.
  Fuzz::RemoveScratch();
  std::_Exit(0);
}
