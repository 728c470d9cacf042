#pragma once
// Backend timestamps and countdowns as dates and short texts, and large numbers shortened to K, M and B.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"

namespace tolva::model {

struct DateHelper {
  /// Milliseconds since the epoch of `utcNow` plus the offset, each truncated: the estimated server time.
  static int64_t GetCurrentTimestampMs(Ticks serverTimeOffset, Ticks utcNow);
  /// The first of the next month at midnight, keeping the fraction of a second; none without a time.
  static std::optional<Ticks> FirstOfNextMonth(std::optional<Ticks> serverTime);
  /// Whole seconds since the epoch (milliseconds dropped) as local ticks.
  static Ticks TimestampToDatetime(int64_t timestamp);
  /// The two largest units of the absolute value: "2d, 3h", "1h", "1min, 30sec", "0".
  static std::string GetFormattedTimeLeft(int64_t secondsLeft);
  /// Whole minutes of the absolute value followed by "m".
  static std::string GetFormattedMinsLeft(int64_t secondsLeft);
};

struct AbbrevationUtility {
  /// 10000 and above with 5 to 12 digits as leading digits and K, M or B ("12.34K"); anything else unchanged.
  static std::string AbbreviateNumber(int64_t n);
  /// The first `totalFirstNum` characters, then a point and up to two more digits, cut and never rounded.
  /// Throws std::invalid_argument when `s` has fewer than `totalFirstNum` + 2 characters.
  static std::string AbbreviateString(std::string_view s, int totalFirstNum);
};

}  // namespace tolva::model
