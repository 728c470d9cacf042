/*
 * Estimates how far the server's clock is from the device's and keeps a server-time variable
 * running on that estimate. SyncAsync collects timed requests one after another, narrows the
 * possible offset with each, and stops early once the range is small enough. It then stores the
 * offset, which EstimatedNow adds to the device's UTC. Advance polls that sum in a loop of its own
 * and is tied to the synchronisation only through the two variables.
 */
#include "backend/time/server_time.h"

#include <algorithm>
#include <cmath>

#include "backend/endpoints.h"
#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"
#include "framework/log_utils.h"

namespace tolva::backend {

void ServerTimeSystem::Describe(Fields& f) {
  f("_api", _api)
      .Required("_serverTime", _serverTime)
      .Required("_serverTimeOffset", _serverTimeOffset)
      .Required("_maxRecordedLatency", _maxRecordedLatency)("_maxRequests", _maxRequests)("_acceptableUncertainty",
                                                                                          _acceptableUncertainty);
  f.Op("Sync", &ServerTimeSystem::Sync);
}

Task<void> ServerTimeSystem::Initialize() {
  // Advance has no end, so a second start would leave two loops writing the same variable.
  if (_isSystemRunning) {
    LogUtils::LogWarning("ServerTimeSystem started more than once!");
    co_return;
  }
  _isSystemRunning = true;
  Sync();
  Advance();
}

void ServerTimeSystem::Sync() { SyncAsync(); }

Task<void> ServerTimeSystem::SyncAsync() {
  std::vector<Sample> samples;
  Estimate estimate{};
  for (int attempt = 1; attempt <= _maxRequests; ++attempt) {
    samples.push_back(co_await SendSyncRequest());
    // All samples so far are weighed again, since a new one can shift the outlier cutoff as well
    // as narrow the range.
    estimate = EstimateFromSamples(samples);
    // Compared in whole milliseconds, the rest cut off. After a single sample the uncertainty is
    // just its round trip, so with the default limit of 300 an answer within 250 ms ends the loop
    // at once.
    if (estimate.Uncertainty().ticks / kTicksPerMillisecond <= _acceptableUncertainty) {
      LogUtils::LogInfoFormat("ServerTime uncertainty after {0} attempts is already {1}ms, that's good enough",
                              {attempt, static_cast<long long>(estimate.Uncertainty().ticks / kTicksPerMillisecond)});
      break;
    }
  }
  const long long ms = estimate.Uncertainty().ticks / kTicksPerMillisecond;
  if (ms > _acceptableUncertainty)
    LogUtils::LogInfoFormat("ServerTime uncertainty after {0} attempts is still {1}, won't get better",
                            {_maxRequests, ms});
  TimeSpan delta = estimate.EstimateServerDelta();
  _serverTimeOffset->Set(delta);
  // Set whatever the variable held, so a synchronisation can move it backwards, which Advance does
  // not do.
  _serverTime->Set(DateTime::UtcNow() + delta);
  auto held = _maxRecordedLatency->Value();
  // Only ever raised here, and the round trips of outliers count too.
  if (!held || *held < estimate.maxRoundTrip) _maxRecordedLatency->Set(estimate.maxRoundTrip);
}

Task<ServerTimeSystem::Sample> ServerTimeSystem::SendSyncRequest() {
  Handle<TolvaAPI> api = _api;
  if (!api) throw std::logic_error("the server time system has no API client");
  auto request = co_await api->ExecuteIgnoreQueue(std::make_shared<TimeRequest>(), false);
  // The timings are on the monotonic clock; they become UTC instants from one reading of both clocks.
  const Clock& clock = Runtime::Current().clock();
  const Ticks utcNow = clock.UtcNow();
  const double realNow = clock.RealTime();
  // With a monotonic reading of 100.0 s now, a send time of 99.8 s becomes UTC now minus 0.2 s. A
  // wall clock changed during the request thus cannot distort the round trip.
  auto at = [&](double real) {
    return DateTime{utcNow - static_cast<Ticks>(std::llround((realNow - real) * kTicksPerSecond)), DateKind::Utc};
  };
  const HttpRequestTimings& t = request->Timings();
  const int64_t serverMs = request->response.value_or(0);
  co_return Sample{at(t.sendTime), at(t.receiveTime),
                   DateTime{kUnixEpochTicks + serverMs * kTicksPerMillisecond, DateKind::Utc}};
}

// The server read its clock between sending and receiving, so each sample bounds the offset from
// both sides, and the ranges are intersected. Sent at 0, received at 200 and server time 1100 (in
// ms) give 900 to 1100; a second sample giving 950 to 1050 leaves that range, with an estimate of
// 1000.
ServerTimeSystem::Estimate ServerTimeSystem::EstimateFromSamples(const std::vector<Sample>& samples) {
  if (samples.empty()) return {};
  // One value has no sample deviation (0 divided by 0), so the cutoff is not computed for it.
  if (samples.size() == 1)
    return {samples[0].MinServerDelta(), samples[0].MaxServerDelta(), samples[0].RoundTripTime()};
  const TimeSpan cutoff = OutlierCutoff(samples);
  std::optional<TimeSpan> lo, hi;
  TimeSpan maxRoundTrip{std::numeric_limits<Ticks>::min()};
  for (const Sample& s : samples) {
    maxRoundTrip = std::max(maxRoundTrip, s.RoundTripTime());
    if (s.RoundTripTime() > cutoff) continue;
    lo = lo ? std::max(*lo, s.MinServerDelta()) : s.MinServerDelta();
    hi = hi ? std::min(*hi, s.MaxServerDelta()) : s.MaxServerDelta();
  }
  return {*lo, *hi, maxRoundTrip};  // the median's sample is always kept
}

// Median plus one standard deviation; an even count takes the upper middle value. Round trips of
// 100, 100 and 400 ms deviate by about 173, so the cutoff is about 273 and the third is left out.
TimeSpan ServerTimeSystem::OutlierCutoff(const std::vector<Sample>& samples) {
  std::vector<double> trips;
  for (const Sample& s : samples) trips.push_back(static_cast<double>(s.RoundTripTime().ticks));
  std::vector<double> sorted = trips;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  return TimeSpan{static_cast<Ticks>(median + StandardDeviation(trips))};
}

// Welford's running method, in one pass. `k` ends at the count plus one, so `k - 2` is the count
// minus one; at least two values are needed.
double ServerTimeSystem::StandardDeviation(const std::vector<double>& values) {
  double mean = 0, sumOfSquares = 0;
  double k = 1;
  for (double x : values) {
    const double old = mean;
    mean = mean + (x - old) / k;
    k += 1;
    sumOfSquares += (x - old) * (x - mean);
  }
  return std::sqrt(sumOfSquares / (k - 2));
}

// 12:00:05.300 gains 700 ms and gives 12:00:06.000; a time already on the full second moves on by
// a whole one.
DateTime ServerTimeSystem::NextSecond(DateTime t) {
  return t + TimeSpan{kTicksPerSecond - t.Millisecond() * kTicksPerMillisecond};
}

// Nothing clamps `t`: 1.5 lands half the span beyond `b`.
DateTime ServerTimeSystem::Lerp(DateTime a, DateTime b, double t) {
  return DateTime{static_cast<Ticks>((1 - t) * static_cast<double>(a.ticks) + t * static_cast<double>(b.ticks)),
                  a.kind};
}

DateTime ServerTimeSystem::EstimatedNow() const {
  auto offset = _serverTimeOffset->Value();
  return DateTime::UtcNow() + offset.value_or(TimeSpan{});
}

Task<void> ServerTimeSystem::Advance() {
  for (;;) {
    DateTime now = EstimatedNow();
    auto held = _serverTime->Value();
    // Without a value the count starts at tick 0, so the first pass sets the variable immediately.
    DateTime last = held.value_or(DateTime{0, DateKind::Utc});
    if (now >= NextSecond(last)) _serverTime->Set(now);
    // Real seconds: the tick follows the monotonic clock, whatever the wall clock does.
    co_await wait::RealSeconds{0.1};
  }
}

TOLVA_ASSET(ServerTimeSystem);

}  // namespace tolva::backend
