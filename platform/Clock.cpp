/*
 * A stopwatch keeps the clock reading at which its count would have been zero, and elapsed time is
 * now minus that. UseClock recomputes that reading on the new clock, so the count carries over.
 */
#include "platform/Clock.h"

#include <chrono>

namespace Platform {

std::int64_t SteadyClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const SteadyClock& SteadyClock::Instance() {
  static const SteadyClock clock;
  return clock;
}

void Stopwatch::Start(std::int64_t elapsed_ms) {
  // A second Start is ignored and does not reset the count.
  if (is_running) return;
  start_ms = clock->NowMs() - elapsed_ms;
  is_running = true;
}

std::int64_t Stopwatch::ElapsedMilliseconds() const {
  return is_running ? clock->NowMs() - start_ms : 0;
}

void Stopwatch::UseClock(const Clock& other) {
  std::int64_t elapsed = ElapsedMilliseconds();
  clock = &other;
  if (is_running) start_ms = clock->NowMs() - elapsed;
}

}  // namespace Platform
