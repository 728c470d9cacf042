#include "engine/services/zone.h"

#include <array>
#include <atomic>
#include <ctime>

#include "engine/scene/runtime.h"

namespace tolva {

namespace {

Ticks SystemLocalOffset(Ticks utc) {
  std::time_t t = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
  // Countdowns ask for the same few minutes every second, and each answer of the C library costs a look through its
  // zone's rules: the offsets of the minutes last asked are kept, for the zone they were found in. The zone is the
  // one the last tzset() set (the library's conversions read the environment no more often), known by the names
  // and the standard offset that tzset() leaves; zones change their offset only on whole minutes.
  struct Minute {
    std::time_t minute = 0;
    Ticks offset = 0;
    bool known = false;
  };
  struct Kept {
    const char* names[2] = {nullptr, nullptr};
    long standard = 0;
    std::array<Minute, 8> minutes{};
    size_t next = 0, last = 0;  // the place to fill next, and the minute found or filled last
  };
  thread_local Kept kept;
  const std::time_t minute = t >= 0 ? t / 60 : (t - 59) / 60;
  const bool sameZone = kept.names[0] == ::tzname[0] && kept.names[1] == ::tzname[1] && kept.standard == ::timezone;
  if (sameZone) {
    // A clock's readings ask for the minute asked last, fifty-nine times in sixty.
    if (const Minute& m = kept.minutes[kept.last]; m.known && m.minute == minute) return m.offset;
    for (size_t i = 0; i < kept.minutes.size(); ++i)
      if (const Minute& m = kept.minutes[i]; m.known && m.minute == minute) {
        kept.last = i;
        return m.offset;
      }
  }
  std::tm local{};
  ::localtime_r(&t, &local);  // sets the zone's names on its first use
  if (kept.names[0] != ::tzname[0] || kept.names[1] != ::tzname[1] || kept.standard != ::timezone)
    kept = {.names = {::tzname[0], ::tzname[1]}, .standard = ::timezone};
  // The oldest minute kept gives way.
  kept.minutes[kept.next] = {
      .minute = minute, .offset = static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond, .known = true};
  kept.last = kept.next;
  kept.next = (kept.next + 1) % kept.minutes.size();
  return static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

/// Bumped as a runtime's zone goes, so that no thread keeps the zone of a runtime that is gone.
std::atomic<uint64_t> zonesGone{0};

/// The runtime's time zone.
struct ZoneSource : RuntimeService {
  ~ZoneSource() override { ++zonesGone; }
  std::function<Ticks(Ticks)> offset = &SystemLocalOffset;
};

}  // namespace

std::function<Ticks(Ticks)>& LocalOffsetSource() {
  static std::function<Ticks(Ticks)> outside = &SystemLocalOffset;  // for code that runs without a runtime
  if (!Runtime::HasCurrent()) return outside;
  // Every countdown asks for the zone each second: the current runtime's is kept here rather than looked up among
  // its services each time.
  struct Kept {
    Runtime* runtime = nullptr;
    ZoneSource* zone = nullptr;
    uint64_t gone = 0;
  };
  thread_local Kept kept;
  Runtime& rt = Runtime::Current();
  const uint64_t gone = zonesGone.load(std::memory_order_relaxed);
  if (kept.runtime != &rt || kept.gone != gone || !kept.zone) kept = {&rt, &rt.Service<ZoneSource>(), gone};
  return kept.zone->offset;
}

}  // namespace tolva
