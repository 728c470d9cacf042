// Server-time estimates and deadline timers, on the manual clock; the sync runs against the bundled server.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "backend/time/server_time.h"
#include "backend/time/timer_system.h"
#include "server/bundled.h"
#include "tests/backend/bundled_backend.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

using Sample = ServerTimeSystem::Sample;

DateTime At(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }
/// A sample sent at `sendMs`, answered `tripMs` later, with the server's clock `offsetMs` ahead at the midpoint.
Sample Trip(int64_t sendMs, int64_t tripMs, int64_t offsetMs) {
  return {At(sendMs), At(sendMs + tripMs), At(sendMs + tripMs / 2 + offsetMs)};
}

TEST(ServerTimeEstimate, OneSampleIsItsIntervalAndOutliersAreDropped) {
  auto one = ServerTimeSystem::EstimateFromSamples({Trip(0, 200, 5000)});
  EXPECT_EQ(one.minServerDelta, TimeSpan::FromMilliseconds(4900));
  EXPECT_EQ(one.maxServerDelta, TimeSpan::FromMilliseconds(5100));
  EXPECT_EQ(one.EstimateServerDelta(), TimeSpan::FromMilliseconds(5000));

  // Two samples: the cutoff is the larger trip plus the deviation, so both are kept and intersected.
  auto two = ServerTimeSystem::EstimateFromSamples({Trip(0, 400, 5000), Trip(1000, 600, 5100)});
  EXPECT_EQ(two.minServerDelta, TimeSpan::FromMilliseconds(4800));  // max of 4800, 4800
  EXPECT_EQ(two.maxServerDelta, TimeSpan::FromMilliseconds(5200));  // min of 5200, 5400
  EXPECT_EQ(two.maxRoundTrip, TimeSpan::FromMilliseconds(600));

  // A slow outlier is left out of the bounds but still counts for the largest round trip.
  std::vector<Sample> five = {Trip(0, 400, 5000), Trip(1, 420, 5000), Trip(2, 410, 5000), Trip(3, 430, 5000),
                              Trip(4, 9000, 0)};
  auto e = ServerTimeSystem::EstimateFromSamples(five);
  EXPECT_EQ(e.maxRoundTrip, TimeSpan::FromMilliseconds(9000));
  EXPECT_LE(e.Uncertainty(), TimeSpan::FromMilliseconds(400));
  EXPECT_GT(e.minServerDelta, TimeSpan::FromMilliseconds(4700));

  // Intervals that do not overlap give a negative uncertainty; the offset is still the midpoint.
  auto apart = ServerTimeSystem::EstimateFromSamples({Trip(0, 100, 1000), Trip(10, 100, 1300)});
  EXPECT_LT(apart.Uncertainty().ticks, 0);
  EXPECT_EQ(apart.EstimateServerDelta(), TimeSpan::FromMilliseconds(1150));
}

TEST(ServerTimeEstimate, HalvingTruncatesAndTheMedianIsTheUpperMiddle) {
  ServerTimeSystem::Estimate odd{TimeSpan{-3}, TimeSpan{0}, {}};
  EXPECT_EQ(odd.EstimateServerDelta(), TimeSpan{-2});  // -3 + trunc(3 / 2)
  EXPECT_DOUBLE_EQ(ServerTimeSystem::StandardDeviation({2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0 / 7));
  // Trips 100 and 300: median 300, deviation 141.42...: the cutoff drops the fraction.
  auto cutoff = ServerTimeSystem::OutlierCutoff({Trip(0, 100, 0), Trip(0, 300, 0)});
  EXPECT_EQ(cutoff.ticks, static_cast<Ticks>(300 * kTicksPerMillisecond + std::sqrt(2.0) * 100 * kTicksPerMillisecond));
  DateTime t = At(1500) + TimeSpan{3};
  EXPECT_EQ(ServerTimeSystem::NextSecond(t), At(2000) + TimeSpan{3});
}

class ClockTest : public tolva::testing::BundledBackendTest {
 protected:
  TolvaAPI api{transport, environment};
  std::shared_ptr<server::ManualServerClock> serverClock = std::make_shared<server::ManualServerClock>();
  DateTimeGlobalVariable serverTime;
  TimeSpanGlobalVariable offset, latency;
  ServerTimeSystem system;

  void SetUp() override {
    StartServer("s", {.clock = serverClock});
    system._api = Handle<TolvaAPI>(&api);
    system._serverTime = Handle<DateTimeGlobalVariable>(&serverTime);
    system._serverTimeOffset = Handle<TimeSpanGlobalVariable>(&offset);
    system._maxRecordedLatency = Handle<TimeSpanGlobalVariable>(&latency);
  }
  int64_t DeviceMs() { return (runtime.clock().UtcNow() - kUnixEpochTicks) / kTicksPerMillisecond; }
};

TEST_F(ClockTest, SyncFindsTheServersOffsetAndTheVariableAdvancesOncePerSecond) {
  serverClock->Set(DeviceMs() + 90'500);  // the server runs 90.5 s ahead
  auto init = system.Initialize();
  auto sync = system.SyncAsync();
  Await(sync);
  ASSERT_TRUE(offset.Value());
  // The server's clock stood still meanwhile; the device's moved on by the frames of the round trip.
  ASSERT_TRUE(latency.Value());
  EXPECT_LE((*offset.Value() - TimeSpan::FromMilliseconds(90'500)).Abs(), *latency.Value());
  EXPECT_GT(*offset.Value(), TimeSpan::FromSeconds(89));

  auto again = system.Initialize();  // only warns
  Frames(3, 0.1f);
  int changes = 0;
  struct Counter : IValueChangedListener {
    int* n;
    void OnValueChanged() override { ++*n; }
  } counter;
  counter.n = &changes;
  serverTime.Subscribe(&counter);
  Frames(50, 0.1f);  // five seconds of the manual clock
  EXPECT_GE(changes, 4);
  EXPECT_LE(changes, 6);
  ASSERT_TRUE(serverTime.Value());
  EXPECT_LE(*serverTime.Value() - (DateTime::UtcNow() + *offset.Value()), TimeSpan{0});
  EXPECT_GE(*serverTime.Value() - (DateTime::UtcNow() + *offset.Value()), -TimeSpan::FromSeconds(1));
  serverTime.Unsubscribe(&counter);
}

TEST_F(ClockTest, DeadlinesRefreshOnceWhenTheClockPassesThem) {
  std::vector<std::string> sent;
  transport.onRequestStarted = [&](const RequestPtr& r) { sent.push_back(r->Name()); };
  StringGlobalVariable session;
  api.sessionId = &session;
  api.receivers.Give("SessionId", session);
  auto login = api.ExecuteIgnoreQueue(LoginRequest::AsGuest("Guest", "timer-test-device", 0), false);
  Await(login);
  DateTimeGlobalVariable now;
  TimerSystem timers;
  timers._api = Handle<TolvaAPI>(&api);
  timers._now.UseGlobal(&now);
  auto init = timers.Initialize();
  const int64_t t0 = 1'800'000'000'000;
  sent.clear();

  // Registered while the clock has no value: everything, duplicates within half a second once.
  timers.ValidateLongDateAndAdd(t0 + 1000);
  timers.ValidateLongDateAndAdd(t0 + 1300);                            // 0.3 s apart: the same deadline
  timers.ValidateLongDateAndAdd(t0 + 1500);                            // exactly half a second: still the same
  timers.ValidateLongDateAndAdd(t0 + 1600);                            // 0.6 s apart: another
  timers.ValidateLongDateAndAdd(std::numeric_limits<int64_t>::max());  // beyond the calendar: ignored
  EXPECT_EQ(timers.timerDates.size(), 2u);

  now.Set(At(t0));
  timers.ValidateDateAndAdd(At(t0));      // equal to now: not registered
  timers.ValidateDateAndAdd(At(t0 + 1));  // one millisecond after: registered
  EXPECT_EQ(timers.timerDates.size(), 3u);
  EXPECT_TRUE(sent.empty());

  now.Set(At(t0 + 2000));  // all three due together: one state fetch
  Frames(3, 0.016f);
  now.Set(At(t0 + 3000));
  Frames(3, 0.016f);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "StateGetRequest"), 1);
  for (DateTime d : timers.timerDates) EXPECT_GT(d, At(t0 + 3000));  // the fetched state's own deadlines
  now.Set(std::nullopt);                                             // no value: nothing happens
  Frames(2, 0.016f);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "StateGetRequest"), 1);
}

}  // namespace
