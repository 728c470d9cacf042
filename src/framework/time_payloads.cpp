/*
 * Parses durations and dates from content text and exposes the parsers, together with printing,
 * through the type info of TimeSpan and DateTime. The small readers each consume a piece from the
 * front of a shared string_view, and a parser accepts the text only once nothing is left of it.
 * Malformed text yields an empty optional, which the type info's parse callbacks turn into an
 * error message.
 */
#include "framework/time_payloads.h"

#include <charconv>

#include "fmt/format.h"

namespace tolva {

namespace {

/// Reads an unsigned decimal of 1..maxDigits digits at `s`, advancing past it.
bool Number(std::string_view& s, int64_t& out, size_t maxDigits = 18) {
  size_t n = 0;
  while (n < s.size() && n < maxDigits && s[n] >= '0' && s[n] <= '9') ++n;
  // On failure neither `s` nor `out` has been touched.
  if (n == 0) return false;
  // At most 18 digits get here by default and an int64_t holds any 18-digit number, so the
  // conversion cannot overflow. Digits beyond the limit stay in `s` and make the caller's next
  // step fail.
  std::from_chars(s.data(), s.data() + n, out);
  s.remove_prefix(n);
  return true;
}

// Leaves the text as it is when the character differs, which lets the parsers probe for optional
// parts.
bool Take(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

/// Digits after a decimal point as ticks (seven places), with more places cut.
int64_t FractionTicks(std::string_view& s) {
  int64_t ticks = 0;
  int places = 0;
  while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    // "5" becomes 5 and is then padded with six zeros to 5000000 ticks, half a second; of
    // "12345678" only 1234567 counts.
    if (places < 7) ticks = ticks * 10 + (s[0] - '0'), ++places;
    s.remove_prefix(1);
  }
  while (places++ < 7) ticks *= 10;
  return ticks;
}

}  // namespace

std::optional<TimeSpan> ParseTimeSpan(std::string_view s) {
  bool negative = Take(s, '-');
  int64_t first = 0;
  if (!Number(s, first)) return std::nullopt;
  if (s.empty()) return TimeSpan::FromSeconds(negative ? -first : first);
  int64_t days = 0, h = first, m = 0, sec = 0;
  // The first number is days or hours, and only the point after it tells which: in "1.02:03:04"
  // the 1 moves to `days` and 2 is read as hours.
  if (Take(s, '.')) {
    days = first;
    if (!Number(s, h, 2)) return std::nullopt;
  }
  if (!Take(s, ':') || !Number(s, m, 2) || !Take(s, ':') || !Number(s, sec, 2)) return std::nullopt;
  int64_t frac = Take(s, '.') ? FractionTicks(s) : 0;
  // Hours stop at 23 even without a day part, so "24:00:00" is rejected and one day is written
  // "1.00:00:00".
  if (!s.empty() || h > 23 || m > 59 || sec > 59) return std::nullopt;
  Ticks t = days * kTicksPerDay + h * kTicksPerHour + m * kTicksPerMinute + sec * kTicksPerSecond + frac;
  // The sign covers the whole span: "-1.02:00:00" is minus 26 hours.
  return TimeSpan{negative ? -t : t};
}

std::optional<DateTime> ParseDateTime(std::string_view s) {
  int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!Number(s, y, 4) || !Take(s, '-') || !Number(s, mo, 2) || !Take(s, '-') || !Number(s, d, 2)) return std::nullopt;
  int64_t frac = 0;
  if (Take(s, 'T') || Take(s, ' ')) {
    if (!Number(s, h, 2) || !Take(s, ':') || !Number(s, mi, 2)) return std::nullopt;
    // Seconds are optional, so "2026-01-31 18:30" is accepted, but a second colon must be followed
    // by digits.
    if (Take(s, ':') && !Number(s, sec, 2)) return std::nullopt;
    if (Take(s, '.')) frac = FractionTicks(s);
  }
  // Only "Z" is understood as a zone; a suffix such as "+02:00" stays unread and fails the check
  // below.
  DateKind kind = Take(s, 'Z') ? DateKind::Utc : DateKind::Unspecified;
  if (!s.empty()) return std::nullopt;
  try {
    // Make checks the calendar, so 2026-02-30 throws and ends up as an empty result. It takes
    // milliseconds at the finest, hence the fraction is added in ticks afterwards.
    DateTime dt = DateTime::Make(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                                 static_cast<int>(mi), static_cast<int>(sec), 0, kind);
    dt.ticks += frac;
    return dt;
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

const TypeInfo& TypeOfCustom<TimeSpan>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "duration"};
    t.assign = &detail::AssignAs<TimeSpan>;
    t.parse = [](void* p, std::string_view text, std::string& error) {
      // When parsing fails, the target keeps its old value.
      auto v = ParseTimeSpan(text);
      if (!v)
        error = "expected a duration such as 1.02:03:04 or a number of seconds";
      else
        *static_cast<TimeSpan*>(p) = *v;
      return v.has_value();
    };
    t.print = [](const void* p) { return static_cast<const TimeSpan*>(p)->ToString(); };
    return t;
  }();
  return info;
}

const TypeInfo& TypeOfCustom<DateTime>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "date"};
    t.assign = &detail::AssignAs<DateTime>;
    t.parse = [](void* p, std::string_view text, std::string& error) {
      auto v = ParseDateTime(text);
      if (!v)
        error = "expected a date such as 2026-01-31T18:30:00";
      else
        *static_cast<DateTime*>(p) = *v;
      return v.has_value();
    };
    t.print = [](const void* p) {
      const auto& d = *static_cast<const DateTime*>(p);
      // Fractions of a second are not printed, and a Local date gets no suffix, so it reads back
      // as Unspecified.
      return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}", d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(),
                         d.Second(), d.kind == DateKind::Utc ? "Z" : "");
    };
    return t;
  }();
  return info;
}

}  // namespace tolva
