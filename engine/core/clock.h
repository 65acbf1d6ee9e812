// Clocks of the engine: a monotonic clock that drives the frame loop (real or manual) and a wall
// clock for Unix time (system or manual). Times are 64-bit integers, so days of uptime lose
// nothing.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class IClock {
 public:
  virtual ~IClock() = default;
  // Monotonic microseconds from an arbitrary origin.
  virtual int64_t NowMicros() const = 0;
};

class RealClock : public IClock {
 public:
  int64_t NowMicros() const override;
};

// Advances only when told to. NowMicros is safe from any thread.
class ManualClock : public IClock {
 public:
  int64_t NowMicros() const override { return now_.load(); }
  void AdvanceMicros(int64_t us) { now_ += us; }
  void AdvanceMillis(int64_t ms) { now_ += ms * 1000; }

 private:
  std::atomic<int64_t> now_{0};
};

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual int64_t UnixMillis() const = 0;
};

class SystemWallClock : public IWallClock {
 public:
  int64_t UnixMillis() const override;
};

class ManualWallClock : public IWallClock {
 public:
  explicit ManualWallClock(int64_t unixMillis = 1700000000000) : now_(unixMillis) {}
  int64_t UnixMillis() const override { return now_.load(); }
  void Set(int64_t unixMillis) { now_ = unixMillis; }
  void AdvanceMillis(int64_t ms) { now_ += ms; }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace engine
