// A benchmark main that runs the benchmarks as usual and then prints each figure of interest as a
// ratio to its baseline measured in the same run, so that the figures do not depend on how fast
// or how busy the machine is:
//
//   ratio <name>: <value>  (<figure> / <baseline>)
//
// A bench file includes this header once and defines its ratios with QUORIN_BENCH_RATIOS.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// What one ratio compares: the bytes per second of `figure` over those of `baseline`
// (kThroughput), the time per iteration of `figure` over that of `baseline` (kTime), a ratio
// that benchmark `figure` measured itself, its counter named `baseline` (kCounter), or the
// counter named `counter` of `figure` over the same counter of `baseline` (kCounterRatio).
struct Ratio {
  enum Kind { kThroughput, kTime, kCounter, kCounterRatio };
  const char* name;
  const char* figure;    // benchmark name as reported, e.g. "BM_RoundTrip/64/real_time"
  const char* baseline;
  Kind kind = kThroughput;
  const char* counter = nullptr;
};

// Keeps the per-iteration time and the rate of every run while the console reporter prints it.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(isatty(1) ? OO_Color : OO_None) {}

  struct Figure {
    double secondsPerIteration = 0;
    double bytesPerSecond = 0;
    std::map<std::string, double> counters;  // the highest of the repetitions
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      Figure& f = figures_[name];
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto bytes = run.counters.find("bytes_per_second");
      const double rate = bytes == run.counters.end() ? 0.0 : static_cast<double>(bytes->second);
      // With repetitions, the fastest run of each stands for it: others only add the noise of
      // a busy machine.
      if (f.secondsPerIteration == 0 || perIteration < f.secondsPerIteration) f.secondsPerIteration = perIteration;
      if (rate > f.bytesPerSecond) f.bytesPerSecond = rate;
      for (const auto& [counter, value] : run.counters) {
        double& kept = f.counters[counter];
        if (value > kept) kept = value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Figure* Find(const std::string& name) const {
    auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Figure> figures_;
};

// Four decimals; a ratio too small for them keeps three significant digits instead of showing 0.
inline std::string Shown(double value) {
  char text[32];
  const double size = value < 0 ? -value : value;
  std::snprintf(text, sizeof text, size > 0 && size < 0.001 ? "%.3g" : "%.4f", value);
  return text;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  for (const Ratio& r : ratios) {
    const CollectingReporter::Figure* figure = reporter.Find(r.figure);
    if (r.kind == Ratio::kCounter) {
      if (figure == nullptr) continue;
      auto it = figure->counters.find(r.baseline);
      if (it == figure->counters.end()) continue;
      std::printf("ratio %s: %s  (%s, measured in turn)\n", r.name, Shown(it->second).c_str(), r.figure);
      continue;
    }
    const CollectingReporter::Figure* base = reporter.Find(r.baseline);
    if (figure == nullptr || base == nullptr) continue;  // filtered out or skipped
    if (r.kind == Ratio::kCounterRatio) {
      auto top = figure->counters.find(r.counter);
      auto bottom = base->counters.find(r.counter);
      if (top == figure->counters.end() || bottom == base->counters.end()) continue;
      std::printf("ratio %s: %s  (%s / %s, %s)\n", r.name,
                  Shown(bottom->second > 0 ? top->second / bottom->second : 0.0).c_str(), r.figure, r.baseline,
                  r.counter);
      continue;
    }
    double value = 0;
    if (r.kind == Ratio::kThroughput) {
      if (base->bytesPerSecond > 0) value = figure->bytesPerSecond / base->bytesPerSecond;
    } else if (base->secondsPerIteration > 0) {
      value = figure->secondsPerIteration / base->secondsPerIteration;
    }
    std::printf("ratio %s: %s  (%s / %s, %s)\n", r.name, Shown(value).c_str(), r.figure, r.baseline,
                r.kind == Ratio::kThroughput ? "bytes per second" : "time per iteration");
  }
  return 0;
}

}  // namespace bench

#define QUORIN_BENCH_RATIOS(...)                                           \
  int main(int argc, char** argv) {                                        \
    return ::bench::RunWithRatios(argc, argv, std::vector<::bench::Ratio>{__VA_ARGS__}); \
  }
