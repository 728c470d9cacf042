#pragma once
// Dates and durations in 100 ns ticks (year 1 fits, unlike 64-bit nanoseconds), with the backend's timestamps.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/clock.h"
#include "engine/services/zone.h"  // the local zone every conversion here reads

namespace tolva {

inline constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr Ticks kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;

/// A signed duration in ticks.
struct TimeSpan {
  Ticks ticks = 0;

  static TimeSpan FromSeconds(int64_t s) { return {s * kTicksPerSecond}; }
  static TimeSpan FromMinutes(int64_t m) { return {m * kTicksPerMinute}; }
  static TimeSpan FromHours(int64_t h) { return {h * kTicksPerHour}; }
  static TimeSpan FromDays(int64_t d) { return {d * kTicksPerDay}; }
  static TimeSpan FromMilliseconds(int64_t ms) { return {ms * kTicksPerMillisecond}; }

  /// Components truncated toward zero; negative for a negative span.
  int64_t Days() const { return ticks / kTicksPerDay; }
  int Hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  /// The magnitude; the smallest span, which has no positive twin, gives the largest one.
  TimeSpan Abs() const;
  /// [-][d.]hh:mm:ss[.fffffff]
  std::string ToString() const;

  friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
  friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
  friend TimeSpan operator-(TimeSpan a) { return {-a.ticks}; }
  friend auto operator<=>(TimeSpan a, TimeSpan b) = default;
};

enum class DateKind : uint8_t { Unspecified, Utc, Local };

/// A calendar date and time of day in ticks since 0001-01-01 00:00:00. Comparisons ignore the kind.
struct DateTime {
  Ticks ticks = 0;
  DateKind kind = DateKind::Unspecified;

  /// Throws std::out_of_range for a date that does not exist.
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
                       DateKind kind = DateKind::Unspecified);
  static DateTime UtcNow();
  static DateTime Now();

  int Year() const;
  int Month() const;
  int Day() const;
  /// 0 Sunday .. 6 Saturday.
  int DayOfWeek() const;
  int Hour() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }
  TimeSpan TimeOfDay() const { return {ticks % kTicksPerDay}; }

  /// Adds calendar months; a day past the end of the target month becomes its last day.
  DateTime AddMonths(int months) const;
  /// Local and unspecified times count as local.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  /// MM/dd/yyyy HH:mm:ss, the general text of the culture the client formats in.
  std::string ToString() const;
  /// HH:mm
  std::string ShortTimeText() const;

  friend DateTime operator+(DateTime d, TimeSpan s) { return {d.ticks + s.ticks, d.kind}; }
  friend DateTime operator-(DateTime d, TimeSpan s) { return {d.ticks - s.ticks, d.kind}; }
  friend TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks - b.ticks}; }
  friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }
};

/// Backend timestamps and time-zone offsets.
namespace DateUtil {
/// One month on, day 1, the time of day cut down to its milliseconds; the kind is kept.
DateTime FirstOfNextMonth(DateTime now);
/// Milliseconds since 1970-01-01 UTC to local time.
DateTime TimestampToDateTime(int64_t timestamp);
/// The reverse, cutting fractions of a millisecond toward zero.
int64_t DateTimeToTimestamp(DateTime dateTime);
/// A whole-hour offset folded once into -11..12.
int SanitizeGmtOffset(int rawOffset);
}  // namespace DateUtil

}  // namespace tolva
