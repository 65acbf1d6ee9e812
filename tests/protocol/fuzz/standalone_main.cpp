// Standalone fuzz driver for builds without libFuzzer: mutates the seed inputs (bit flips, byte
// changes, cuts, insertions, hostile varints, splices) and feeds them to every registered class's
// reader. Deterministic for a given seed.
//
//   protocol_fuzz [--seconds N] [--iterations N] [--seed S] [--write-seeds DIR]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/protocol/fuzz/protocol_fuzz.h"

namespace {

using Input = std::vector<uint8_t>;

void Mutate(Input& in, std::mt19937_64& rng, const std::vector<Input>& seeds) {
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  int rounds = 1 + static_cast<int>(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    // Keep the two class-selector bytes mostly intact so each class sees bodies near its own.
    size_t lo = in.size() > 2 && rng() % 8 ? 2 : 0;
    size_t span = in.size() > lo ? in.size() - lo : 0;
    switch (rng() % 7) {
      case 0:
        if (span) in[lo + pick(span)] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (span) in[lo + pick(span)] = static_cast<uint8_t>(rng());
        break;
      case 2:
        if (span) in.resize(lo + pick(span));
        break;
      case 3:
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(lo + pick(span + 1)), static_cast<uint8_t>(rng()));
        break;
      case 4: {  // a large varint somewhere: hostile counts and lengths
        Input v(1 + pick(8), 0xFF);
        v.back() = static_cast<uint8_t>(rng() & 0x7F);
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(lo + pick(span + 1)), v.begin(), v.end());
        break;
      }
      case 5: {  // splice in a piece of another seed
        const Input& other = seeds[pick(seeds.size())];
        if (other.size() > 2) {
          size_t from = 2 + pick(other.size() - 2);
          size_t len = 1 + pick(other.size() - from);
          in.insert(in.begin() + static_cast<std::ptrdiff_t>(lo + pick(span + 1)), other.begin() + from,
                    other.begin() + from + len);
        }
        break;
      }
      default:
        if (span) in.erase(in.begin() + static_cast<std::ptrdiff_t>(lo + pick(span)));
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  uint64_t iterations = 0, seed = 1;
  const char* seedDir = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--iterations")) iterations = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--write-seeds")) seedDir = argv[i + 1];
  }
  std::vector<Input> seeds = ProtocolFuzz::SeedInputs();
  if (seedDir) {
    for (size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(std::string(seedDir) + "/seed_" + std::to_string(i), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    }
    return 0;
  }
  if (seconds <= 0 && iterations == 0) iterations = 100000;
  std::mt19937_64 rng(seed);
  auto start = std::chrono::steady_clock::now();
  uint64_t n = 0;
  for (const Input& s : seeds) ProtocolFuzz::FuzzOne(s.data(), s.size());
  for (;; ++n) {
    if (iterations && n >= iterations) break;
    if (seconds > 0 && (n & 1023) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      break;
    Input in;
    if (rng() % 16 == 0) {  // now and then a purely random input
      in.resize(rng() % 64);
      for (auto& b : in) b = static_cast<uint8_t>(rng());
    } else {
      in = seeds[rng() % seeds.size()];
      Mutate(in, rng, seeds);
    }
    ProtocolFuzz::FuzzOne(in.data(), in.size());
  }
  std::printf("protocol fuzz: %llu inputs over %zu seeds, seed %llu, no failure\n",
              static_cast<unsigned long long>(n), seeds.size(), static_cast<unsigned long long>(seed));
  return 0;
}
