#include "engine/core/clock.h"

#include <chrono>
#include <cmath>

namespace tolva {

namespace {
int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

SystemClock::SystemClock() : startNs_(MonotonicNs()) {}

double SystemClock::RealTime() const { return (MonotonicNs() - startNs_) * 1e-9; }

Ticks SystemClock::UtcNow() const {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

ManualClock::ManualClock(Ticks utcStart) : utc_(utcStart) {}

void ManualClock::Step(double dt) {
  if (held_) return;
  Clock::Step(dt);
  Advance(dt);
}

void ManualClock::Advance(double seconds) {
  // UTC moves by whole ticks, as far as the real time has gone in all: the fraction of a tick that one step leaves
  // over counts with the next, so that real time and UTC never drift apart however short the steps.
  const auto ticks = [](double real) { return static_cast<Ticks>(std::llround(real * kTicksPerSecond)); };
  const Ticks before = ticks(real_);
  real_ += seconds;
  utc_ += ticks(real_) - before;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Rejection sampling on the raw output: the same draws on every standard library.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = engine_();
  while (v >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::Range(float lo, float hi) {
  if (!(hi > lo)) return lo;
  // Drawn from the raw 64-bit output so the sequence is the same on every standard library.
  double unit = (engine_() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(lo + (hi - lo) * unit);
}

}  // namespace tolva
