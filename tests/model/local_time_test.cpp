// Backend instants on the wall clock: every conversion reads the client's one time zone, whatever the system's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/runtime.h"
#include "engine/services/format.h"
#include "framework/time_types.h"
#include "model/helpers.h"
#include "model/record.h"

using namespace tolva;

namespace {

/// The system's zone set for one test and put back after it.
class SystemZone {
 public:
  explicit SystemZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~SystemZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(LocalTime, EveryConversionFollowsTheClientsZoneNotTheSystems) {
  SystemZone kolkata("<+0530>-5:30");  // Kolkata's: +5:30, no summer time
  Runtime rt{std::make_unique<ManualClock>()};
  const int64_t startMs = 1'767'225'600'000;  // 2026-01-01 00:00 UTC: a banner's start
  const Ticks utc = kUnixEpochTicks + startMs / 1000 * kTicksPerSecond;
  struct Conversion {
    const char* name;
    std::function<Ticks()> local;
  } conversions[] = {
      {"model::TimestampToLocal (banners, matches, league)", [&] { return model::TimestampToLocal(startMs); }},
      {"DateHelper::TimestampToDatetime", [&] { return model::DateHelper::TimestampToDatetime(startMs); }},
      {"text::UtcToLocal", [&] { return text::UtcToLocal(utc); }},
      {"DateUtil::TimestampToDateTime", [&] { return DateUtil::TimestampToDateTime(startMs).ticks; }},
  };
  for (int hours : {0, -3}) {
    LocalOffsetSource() = [hours](Ticks) { return hours * kTicksPerHour; };
    for (auto& c : conversions)
      EXPECT_EQ(c.local() - utc, hours * kTicksPerHour)
          << c.name << " with the client's zone at UTC" << hours << ", the system's at +5:30";
    EXPECT_EQ(text::ZoneBaseOffsetHours(), hours);
  }
}
