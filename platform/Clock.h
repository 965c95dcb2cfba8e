// Millisecond clocks and stopwatches. The show's time comes from a stopwatch
// on the steady clock; a capture run swaps in a clock that the loop sets by hand.
#pragma once

#include <cstdint>

namespace Platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
};

// Monotonic wall time.
class SteadyClock final : public Clock {
 public:
  std::int64_t NowMs() const override;
  static const SteadyClock& Instance();
};

// Time that moves only when told to: a capture run sets it before every update.
class ManualClock final : public Clock {
 public:
  std::int64_t NowMs() const override { return now_ms; }
  void Set(std::int64_t ms) { now_ms = ms; }

 private:
  std::int64_t now_ms = 0;
};

// Elapsed milliseconds since Start on a given clock; 0 until started.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock = SteadyClock::Instance()) : clock(&clock) {}
  // Starts as if it had been started elapsed_ms ago.
  void Start(std::int64_t elapsed_ms = 0);
  bool IsRunning() const { return is_running; }
  std::int64_t ElapsedMilliseconds() const;
  // Keeps the elapsed time and continues counting on another clock.
  void UseClock(const Clock& other);

 private:
  const Clock* clock;
  std::int64_t start_ms = 0;
  bool is_running = false;
};

}  // namespace Platform
