#pragma once
#include <cstdint>
#include <random>

namespace tolva {

/// 100 ns ticks since 0001-01-01 00:00:00 UTC.
using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMillisecond = 10'000;
/// Ticks from year 1 to 1970-01-01.
inline constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;

/// The one source of time. Game time advances by the frames' steps; real time and UTC come from the system
/// or, on a manual clock, advance only when told.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds of game time since the start: the sum of frame steps.
  double GameTime() const { return gameTime_; }
  /// Seconds since the start, unscaled.
  virtual double RealTime() const = 0;
  virtual Ticks UtcNow() const = 0;
  /// Lets the next frame's step through; a manual clock also moves real time and UTC.
  virtual void Step(double dt) { gameTime_ += dt; }
  virtual bool Manual() const { return false; }

 protected:
  double gameTime_ = 0;
};

class SystemClock : public Clock {
 public:
  SystemClock();
  double RealTime() const override;
  Ticks UtcNow() const override;

 private:
  int64_t startNs_;
};

/// Time that moves only by Step or Advance: headless runs and tests, so a seed repeats exactly.
class ManualClock : public Clock {
 public:
  explicit ManualClock(Ticks utcStart = kUnixEpochTicks + 1'767'225'600LL * kTicksPerSecond);
  double RealTime() const override { return real_; }
  Ticks UtcNow() const override { return utc_; }
  void Step(double dt) override;
  /// Moves real time and UTC without a frame (a request in flight holds the clock; a jump skips ahead).
  void Advance(double seconds);
  bool Manual() const override { return true; }
  /// While held, steps move no time (the shared server clock waits for an answer).
  void Hold(bool held) { held_ = held; }

 private:
  double real_ = 0;
  Ticks utc_;
  bool held_ = false;
};

/// The one seeded generator of game randomness. Secrets never come from it.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  /// Uniform in [lo, hi).
  int Range(int lo, int hi);
  /// Uniform in [lo, hi].
  float Range(float lo, float hi);
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tolva
