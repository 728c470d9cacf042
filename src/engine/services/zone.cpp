#include "engine/services/zone.h"

#include <ctime>

#include "engine/scene/runtime.h"

namespace tolva {

namespace {

Ticks SystemLocalOffset(Ticks utc) {
  std::time_t t = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  ::localtime_r(&t, &local);
  return static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

/// The runtime's time zone.
struct ZoneSource : RuntimeService {
  std::function<Ticks(Ticks)> offset = &SystemLocalOffset;
};

}  // namespace

std::function<Ticks(Ticks)>& LocalOffsetSource() {
  static std::function<Ticks(Ticks)> outside = &SystemLocalOffset;  // for code that runs without a runtime
  return Runtime::HasCurrent() ? Runtime::Current().Service<ZoneSource>().offset : outside;
}

}  // namespace tolva
