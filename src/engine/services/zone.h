#pragma once
// The local time zone: the one source that every conversion of an instant to the wall clock reads.
#include <functional>

#include "engine/core/clock.h"

namespace tolva {

/// The device's offset from UTC at a UTC instant, for the current runtime: the system's zone rules until something
/// (a test, a setting) puts another source in its place.
std::function<Ticks(Ticks utc)>& LocalOffsetSource();

}  // namespace tolva
