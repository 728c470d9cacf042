/*
 * Implements calendar arithmetic, zone conversion and text output for dates and spans held as tick
 * counts. Calendar fields are not stored: they are derived from the day number counted from
 * 0001-01-01, and Make and AddMonths convert back the other way. Local and UTC times are related
 * through LocalOffsetSource, and the current time comes from the running Runtime's clock or,
 * without one, the system clock. The DateUtil helpers build on these operations.
 */
#include "framework/time_types.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/scene/runtime.h"
#include "fmt/format.h"

namespace tolva {

namespace {

// Days since 0001-01-01 from a proleptic Gregorian date, and back (era arithmetic on a March-based year).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count towards the previous year, which puts the leap day at the year's
  // end, where it shifts no other month.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Gives the day within the March-based year: 1 March is 0, 1 April is 31 and 1 January is 306.
  // For 0001-01-01 the final subtraction of 306 therefore leaves 0.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0000-03-01 is day -306 from 0001-01-01
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil CivilFromDays(int64_t days) {
  days += 306;
  // Integer division truncates towards zero, so negative days are shifted first to round down to
  // the right 400-year era.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
  // 146096 gives 145999 / 365 = 399, where 146000 would give 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the next calendar year, undoing the shift in DaysFromCivil.
  return {yoe + era * 400 + (m <= 2), m, d};
}

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

TimeSpan TimeSpan::Abs() const {
  // The smallest value has no positive counterpart and negating it would overflow, so the result
  // is one tick short.
  if (ticks == std::numeric_limits<Ticks>::min()) return {std::numeric_limits<Ticks>::max()};
  return {ticks < 0 ? -ticks : ticks};
}

std::string TimeSpan::ToString() const {
  // Formatting the magnitude puts a single sign in front: minus 1.5 seconds reads
  // "-00:00:01.5000000".
  TimeSpan a = Abs();
  std::string s = ticks < 0 ? "-" : "";
  if (a.Days() != 0) s += fmt::format("{}.", a.Days());
  s += fmt::format("{:02}:{:02}:{:02}", a.Hours(), a.Minutes(), a.Seconds());
  if (Ticks frac = a.ticks % kTicksPerSecond; frac != 0) s += fmt::format(".{:07}", frac);
  return s;
}

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second, int millisecond,
                        DateKind kind) {
  // The month is tested before DaysInMonth uses it as a table index, so the order of these
  // conditions matters.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw std::out_of_range("not a valid date");
  Ticks t = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
            second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
  return {t, kind};
}

DateTime DateTime::UtcNow() {
  if (Runtime::HasCurrent()) return {Runtime::Current().clock().UtcNow(), DateKind::Utc};
  return {SystemClock().UtcNow(), DateKind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int DateTime::Year() const { return static_cast<int>(CivilFromDays(ticks / kTicksPerDay).year); }
int DateTime::Month() const { return CivilFromDays(ticks / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / kTicksPerDay).day; }
// Sunday is 0 and Saturday 6; day 0 gives 1.
int DateTime::DayOfWeek() const {
  return static_cast<int>((ticks / kTicksPerDay + 1) % 7);
}  // year 1 began on a Monday

DateTime DateTime::AddMonths(int months) const {
  Civil c = CivilFromDays(ticks / kTicksPerDay);
  // Counts months from year 0, so year ends need no special case: December 2025 plus one is 24312,
  // which splits into 2026 and January.
  int64_t index = c.year * 12 + (c.month - 1) + months;
  int64_t year = index / 12;
  int month = static_cast<int>(index % 12) + 1;
  // 31 January plus one month becomes 28 or 29 February instead of running into March.
  int day = std::min(c.day, DaysInMonth(year, month));
  return {DaysFromCivil(year, month, day) * kTicksPerDay + ticks % kTicksPerDay, kind};
}

DateTime DateTime::ToUniversalTime() const {
  // An Unspecified date is taken as local here but as UTC in ToLocalTime, so for that kind the two
  // are not inverses.
  if (kind == DateKind::Utc) return *this;
  // The offset at the local instant read as UTC is exact except within the hour around a change of offset.
  Ticks guess = ticks - LocalOffsetSource()(ticks);
  return {ticks - LocalOffsetSource()(guess), DateKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateKind::Local) return *this;
  return {ticks + LocalOffsetSource()(ticks), DateKind::Local};
}

std::string DateTime::ToString() const {
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", Month(), Day(), Year(), Hour(), Minute(), Second());
}

std::string DateTime::ShortTimeText() const { return fmt::format("{:02}:{:02}", Hour(), Minute()); }

namespace DateUtil {

DateTime FirstOfNextMonth(DateTime now) {
  DateTime next = now.AddMonths(1);
  // Going back by the day of the month also works after AddMonths has shortened the day: 31
  // January gives 28 February, and 27 days less is the 1st.
  next = next - TimeSpan::FromDays(next.Day() - 1);
  Ticks wholeSeconds = next.TimeOfDay().ticks - next.TimeOfDay().ticks % kTicksPerSecond;
  return next - TimeSpan{wholeSeconds};  // hours, minutes and seconds go; milliseconds and finer stay
}

DateTime TimestampToDateTime(int64_t timestamp) {
  return DateTime{kUnixEpochTicks + timestamp * kTicksPerMillisecond, DateKind::Utc}.ToLocalTime();
}

int64_t DateTimeToTimestamp(DateTime dateTime) {
  // Division drops anything finer than a millisecond.
  return (dateTime.ToUniversalTime().ticks - kUnixEpochTicks) / kTicksPerMillisecond;
}

// Folds an offset into -11..12 by one day: -12 becomes 12 and 13 becomes -11. A single step
// suffices only for inputs from -35 to 36.
int SanitizeGmtOffset(int rawOffset) {
  if (rawOffset < -11) return rawOffset + 24;
  if (rawOffset > 12) return rawOffset - 24;
  return rawOffset;
}

}  // namespace DateUtil

}  // namespace tolva
