/*
 * Pins the exact text produced for placeholders, durations and abbreviated numbers, and the
 * results of the date helpers. The formatting tests mainly run a table of inputs and expected
 * strings through one loop, so a new case is usually a new row. The timestamp test alone needs a
 * fixture, because it depends on the local time offset, which it replaces with fixed values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/runtime.h"
#include "framework/text_format.h"

using namespace tolva;

namespace {
// rt is constructed with the fixture, before SetUp runs, so the zero offset is installed after the
// runtime exists.
struct Utc : ::testing::Test {
  void SetUp() override {
    LocalOffsetSource() = [](Ticks) { return Ticks{0}; };
  }
  Runtime rt{std::make_unique<ManualClock>()};
};
}  // namespace

TEST(CompositeFormat, PlaceholdersSpecifiersAndAlignment) {
  // Rows worth knowing: -0.04 with F1 rounds to zero and loses its minus; D3 pads the digits to
  // three without counting the sign; a positive width aligns right and a negative one left; an
  // empty optional prints nothing; -90061 seconds is one day, one hour, one minute and one second.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  } cases[] = {
      {"{0}", {5}, "5"},
      {"x{0}y{0}", {"ab"}, "xabyab"},
      {"{1} of {0}", {3, 7}, "7 of 3"},
      {"{0:F2}", {0.25f * 100}, "25.00"},
      {"{0:F1}", {-0.04}, "0.0"},
      {"{0:F2}", {5}, "5.00"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {-1234.5}, "-1,234.50"},
      {"{0:P0}", {0.25}, "25 %"},
      {"{0:X}", {255}, "FF"},
      {"{0}", {1.25f}, "1.25"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {std::numeric_limits<float>::quiet_NaN()}, "NaN"},
      {"[{0,4}|{0,-4}]", {"ab"}, "[  ab|ab  ]"},
      {"{{{0}}}", {1}, "{1}"},
      {"{0}", {std::optional<int>()}, ""},
      {"{0:yyyy-MM-dd HH:mm}", {DateTime::Make(2026, 3, 4, 5, 6)}, "2026-03-04 05:06"},
      {"{0}", {TimeSpan::FromSeconds(-90061)}, "-1.01:01:01"},
  };
  for (auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormat, MalformedTextsAndMissingArgumentsThrow) {
  // One argument is supplied, so "{1}" fails for its index. The others fail for an open or stray
  // brace, a non-numeric index, an unknown specifier and a non-numeric width.
  for (const char* bad : {"{1}", "{0", "}", "{x}", "{0:Q}", "{0,a}"})
    EXPECT_THROW(Format(bad, {5}), FormatError) << bad;
  EXPECT_THROW(Format("{0:D2}", {1.5}), FormatError) << "D does not apply to fractions";
}

TEST(DurationText, TheCompactForms) {
  auto s = [](int64_t sec) { return TimeSpan::FromSeconds(sec); };
  // Without seconds, the two largest units are kept and zero parts dropped: 7509 s is 2 h 5 min 9
  // s and gives "2h 05", while a day and 30 minutes gives just "1d". Below an hour the seconds
  // still show unless they are zero, so 90 gives "1:30" but 120 gives "2m". Negative spans print
  // their magnitude.
  struct Case {
    TimeSpan span;
    const char* withoutSeconds;
    const char* withSeconds;
  } cases[] = {
      {s(0), "0m", "0:00"},
      {s(90), "1:30", "1:30"},
      {s(120), "2m", "2:00"},
      {s(7200), "2h", "2:00:00"},
      {s(7509), "2h 05", "2:05:09"},
      {s(86400 + 1800), "1d", "1d 00:30:00"},
      {s(86400 + 7200), "1d 2h", "1d 02:00:00"},
      {s(123 * 86400 + 4 * 3600), "123d 4h", "123d 04:00:00"},
      {s(-45), "0:45", "0:45"},
      {TimeSpan{999'9999}, "0m", "0:00"},  // fractions of a second are ignored
  };
  for (auto& c : cases) {
    EXPECT_EQ(TimeSpanExtensions::ToString(c.span, false, false), c.withoutSeconds) << c.span.ToString();
    EXPECT_EQ(TimeSpanExtensions::ToString(c.span, true, false), c.withSeconds) << c.span.ToString();
  }
  // Only digit groups are wrapped, never the colon, and a form with unit letters such as "2h"
  // stays unwrapped.
  EXPECT_EQ(TimeSpanExtensions::ToString(s(247), false, true), "<mspace=0.5em>4</mspace>:<mspace=0.5em>07</mspace>");
  EXPECT_EQ(TimeSpanExtensions::ToString(s(7200), false, true), "2h");
  EXPECT_EQ(TimeSpanExtensions::ToString(s(300), false, false).size(), 2u);
  // The smallest tick count has no positive counterpart in its type, so plain negation would
  // overflow.
  TimeSpan smallest{std::numeric_limits<Ticks>::min()};
  EXPECT_EQ(TimeSpanExtensions::ToString(smallest, false, false),
            TimeSpanExtensions::ToString(smallest.Abs(), false, false))
      << "the smallest span formats by the largest magnitude instead of overflowing";
}

TEST(AbbreviatedNumbers, DigitsAreCutNotRounded) {
  // Shortening starts at 10000. Millions and billions keep one decimal while below ten units, so
  // 1250000 gives "1.2m" but 12345678 gives "12m". Negative values are printed in full.
  struct Case {
    int64_t value;
    const char* expected;
  } cases[] = {{9999, "9999"},
               {10000, "10k"},
               {999999, "999k"},
               {1250000, "1.2m"},
               {9999999, "9.9m"},
               {12345678, "12m"},
               {999999999, "999m"},
               {1000000000, "1.0b"},
               {1999999999, "1.9b"},
               {123456789012, "123b"},
               {-50000, "-50000"},
               {0, "0"},
               {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
  for (auto& c : cases) EXPECT_EQ(NumericExtensions::ToAbbreviatedString(c.value), c.expected) << c.value;
  EXPECT_EQ(NumericExtensions::ToAbbreviatedString(std::optional<int32_t>()), "");
  EXPECT_EQ(NumericExtensions::ToAbbreviatedString(std::optional<int32_t>(25300)), "25k");
}

TEST(DateUtilTest, GmtOffsetsFoldOnce) {
  // Offsets from -11 to 12 pass unchanged. Outside that, 24 is added or subtracted a single time:
  // -12 becomes 12, and 37 becomes 13, not -11.
  std::pair<int, int> cases[] = {{-12, 12}, {13, -11}, {-11, -11}, {12, 12}, {-35, -11}, {37, 13}};
  for (auto [in, out] : cases) EXPECT_EQ(DateUtil::SanitizeGmtOffset(in), out) << in;
}

TEST_F(Utc, TimestampsRoundTripThroughLocalTime) {
  DateTime epoch = DateUtil::TimestampToDateTime(0);
  EXPECT_EQ(epoch, DateTime::Make(1970, 1, 1));
  EXPECT_EQ(epoch.kind, DateKind::Local);
  EXPECT_EQ(DateUtil::DateTimeToTimestamp(epoch), 0);
  EXPECT_EQ(DateUtil::DateTimeToTimestamp(DateUtil::TimestampToDateTime(1767225600123)), 1767225600123);
  // At two hours ahead, the epoch reads 02:00 locally. The same 02:00 marked as UTC is two hours
  // after the epoch, or 7200000 ms.
  LocalOffsetSource() = [](Ticks) { return 2 * kTicksPerHour; };
  EXPECT_EQ(DateUtil::TimestampToDateTime(0).Hour(), 2);
  EXPECT_EQ(DateUtil::DateTimeToTimestamp(DateTime::Make(1970, 1, 1, 2)), 0) << "unspecified counts as local";
  EXPECT_EQ(DateUtil::DateTimeToTimestamp(DateTime::Make(1970, 1, 1, 2, 0, 0, 0, DateKind::Utc)), 7200000);
}

TEST(DateUtilTest, CalendarArithmetic) {
  DateTime first = DateUtil::FirstOfNextMonth(DateTime::Make(2025, 1, 31, 10, 20, 30, 250, DateKind::Utc));
  // Hours, minutes and seconds are cleared, while the 250 milliseconds and the kind carry over.
  EXPECT_EQ(first, DateTime::Make(2025, 2, 1, 0, 0, 0, 250));
  EXPECT_EQ(first.kind, DateKind::Utc);
  EXPECT_EQ(DateUtil::FirstOfNextMonth(DateTime::Make(2025, 12, 15)), DateTime::Make(2026, 1, 1));
  // February has no 31st, so the day is held to the month's last, the 29th in a leap year.
  EXPECT_EQ(DateTime::Make(2024, 1, 31).AddMonths(1), DateTime::Make(2024, 2, 29));
  EXPECT_EQ(DateTime::Make(1, 1, 1).DayOfWeek(), 1) << "year 1 began on a Monday";
  EXPECT_EQ(DateTime::Make(2026, 3, 6).DayOfWeek(), 5) << "a Friday";
  DateTime d = DateTime::Make(2000, 2, 29, 23, 59, 58, 7);
  EXPECT_EQ(std::make_tuple(d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second(), d.Millisecond()),
            std::make_tuple(2000, 2, 29, 23, 59, 58, 7));
  EXPECT_THROW(DateTime::Make(2025, 2, 29), std::out_of_range);
}
