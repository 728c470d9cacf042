#pragma once
// Culture-invariant text: composite formats, numbers, casing, strict parsing, durations, dates and colours.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/clock.h"
#include "engine/core/math.h"

namespace tolva::text {

/// One argument of a composite format. Floats keep single precision so that they print as typed.
struct FormatArg {
  std::variant<int64_t, double, float, bool, std::string> value;
  FormatArg(int v) : value(int64_t{v}) {}
  FormatArg(long v) : value(int64_t{v}) {}
  FormatArg(long long v) : value(int64_t{v}) {}
  FormatArg(unsigned v) : value(int64_t{v}) {}
  FormatArg(double v) : value(v) {}
  FormatArg(float v) : value(v) {}
  FormatArg(bool v) : value(v) {}
  FormatArg(const char* v) : value(std::string(v)) {}
  FormatArg(std::string_view v) : value(std::string(v)) {}
  FormatArg(std::string v) : value(std::move(v)) {}
};

/// Fills "{index[,width][:format]}" items; "{{" and "}}" are literal braces. Formats: "F2" (fixed), "D3" (zero
/// padded integer), "N2" (grouped thousands), or digit patterns such as "000", "#0", "0.000", "#.##" where '0' is
/// a required digit and '#' an optional one. Rounding is half away from zero, applied to the shortest decimal
/// form of the number. Booleans print "True"/"False". Throws std::invalid_argument for a malformed item or an
/// index past the arguments.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);
/// One value with a format from the list above ("" for the default form).
std::string FormatValue(const FormatArg& arg, std::string_view format);

/// The shortest text that reads back to the same value.
std::string ShortestFloat(float v);
std::string ShortestDouble(double v);
/// Rounds to `decimals` places, halves to the even neighbour, on the shortest decimal form.
double RoundHalfEven(double v, int decimals = 0);

/// Invariant casing: ASCII letters only, every other byte unchanged.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
/// Changes the case of the first code point (Latin, Greek and Cyrillic letters); the rest is unchanged.
std::string UpperFirst(std::string_view s);
std::string LowerFirst(std::string_view s);

/// Whole-string parsing, no locale, no spaces: "-12", "true"/"False", "1.5e3". Nullopt otherwise.
std::optional<int64_t> ParseInt(std::string_view s);
std::optional<bool> ParseBool(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);

/// ISO 8601 durations of days, hours, minutes and seconds: "P1DT2H3M4.5S", "PT0S", "-PT1M". Weeks ("P2W") are
/// read; years and months are refused as their length varies.
std::string FormatDuration(Ticks duration);
std::optional<Ticks> ParseDuration(std::string_view s);

/// A proleptic Gregorian calendar time; `fraction` is ticks within the second.
struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int fraction = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};
DateTime ToCalendar(Ticks t);
/// Nullopt for a field out of range (February 30th, hour 24).
std::optional<Ticks> FromCalendar(const DateTime& d);
/// The same instant on the local wall clock, in the zone `LocalOffsetSource` gives.
Ticks UtcToLocal(Ticks utc);
/// That zone's standard (not summer) offset from UTC, in whole hours truncated toward zero.
int ZoneBaseOffsetHours();
/// Patterns of "yyyy", "yy", "MM", "M", "dd", "d", "HH", "H", "mm", "ss", "fff"; text in single quotes and any
/// other character is copied.
std::string FormatDate(Ticks t, std::string_view pattern);
/// Windows file times: 100 ns ticks since 1601-01-01 UTC.
inline constexpr Ticks kTicksTo1601 = 504'911'232'000'000'000;
inline Ticks FromFileTime(int64_t fileTime) { return fileTime + kTicksTo1601; }
inline int64_t ToFileTime(Ticks t) { return t - kTicksTo1601; }

/// Eight lower-case hex digits "rrggbbaa", each channel rounded from 0..1.
std::string ColorHex(Color c);
/// Reads "rrggbb" or "rrggbbaa", with or without a leading '#'.
std::optional<Color> ParseColorHex(std::string_view s);

/// Appends one code point as UTF-8.
void AppendCodePoint(std::string& out, char32_t c);

}  // namespace tolva::text
