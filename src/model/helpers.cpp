/*
 * Converts backend times to ticks and shortens durations and large numbers for display. Values are
 * cut, not rounded, and the countdown texts ignore the sign. AbbreviateNumber picks by digit count
 * how many digits stand before the point and leaves the cutting to AbbreviateString.
 */
#include "model/helpers.h"

#include <stdexcept>

#include "engine/services/format.h"

namespace tolva::model {

namespace {
/// |v| without overflow for the smallest integer.
uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }
}  // namespace

int64_t DateHelper::GetCurrentTimestampMs(Ticks serverTimeOffset, Ticks utcNow) {
  // Each part is cut to whole milliseconds before adding, so 0.6 ms and 0.6 ms give 0, not 1.
  return (utcNow - kUnixEpochTicks) / kTicksPerMillisecond + serverTimeOffset / kTicksPerMillisecond;
}

std::optional<Ticks> DateHelper::FirstOfNextMonth(std::optional<Ticks> serverTime) {
  if (!serverTime) return std::nullopt;
  text::DateTime d = text::ToCalendar(*serverTime);
  // Day 1 of the next month; the fraction of a second is kept, the time of day is dropped.
  d.month += 1;
  if (d.month > 12) {
    d.month = 1;
    d.year += 1;
  }
  // Set before converting back, so 31 January gives 1 February rather than a 31 February.
  d.day = 1;
  d.hour = d.minute = d.second = 0;
  return text::FromCalendar(d);
}

Ticks DateHelper::TimestampToDatetime(int64_t timestamp) {
  return text::UtcToLocal(kUnixEpochTicks + timestamp / 1000 * kTicksPerSecond);
}

std::string DateHelper::GetFormattedTimeLeft(int64_t secondsLeft) {
  uint64_t s = Magnitude(secondsLeft);
  uint64_t days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60, seconds = s % 60;
  auto two = [](uint64_t a, const char* ua, uint64_t b, const char* ub) {
    return b > 0 ? std::to_string(a) + ua + ", " + std::to_string(b) + ub : std::to_string(a) + ua;
  };
  // Only neighbouring units are paired: 183600 gives "2d, 3h", but 86700, a day and five minutes,
  // gives just "1d".
  if (days > 0) return two(days, "d", hours, "h");
  if (hours > 0) return two(hours, "h", minutes, "min");
  if (minutes > 0) return two(minutes, "min", seconds, "sec");
  if (seconds > 0) return std::to_string(seconds) + "sec";
  return "0";
}

std::string DateHelper::GetFormattedMinsLeft(int64_t secondsLeft) {
  return std::to_string(Magnitude(secondsLeft) / 60) + "m";
}

std::string AbbrevationUtility::AbbreviateNumber(int64_t n) {
  std::string digits = std::to_string(n);
  // Negative numbers leave here too, so no minus sign is counted as a digit below.
  if (n < 10000) return digits;
  static const std::pair<int, const char*> byLength[] = {{2, "K"}, {3, "K"}, {1, "M"}, {2, "M"},
                                                         {3, "M"}, {1, "B"}, {2, "B"}, {3, "B"}};
  size_t len = digits.size();
  if (len < 5 || len > 12) return digits;
  // Seven digits pick {1, "M"}: 1234567 becomes "1.23M".
  auto [leading, suffix] = byLength[len - 5];
  return AbbreviateString(digits, leading) + suffix;
}

std::string AbbrevationUtility::AbbreviateString(std::string_view s, int totalFirstNum) {
  if (totalFirstNum < 0 || s.size() < static_cast<size_t>(totalFirstNum) + 2)
    throw std::invalid_argument("AbbreviateString needs two characters after the leading ones");
  std::string prefix(s.substr(0, totalFirstNum));
  char a = s[totalFirstNum], b = s[totalFirstNum + 1];
  // Trailing zeros go, but a zero before another digit stays: 12000 gives "12", 12300 "12.3" and
  // 12050 "12.05".
  if (b == '0') return a == '0' ? prefix : prefix + "." + a;
  return prefix + "." + a + b;
}

}  // namespace tolva::model
