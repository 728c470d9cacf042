/*
 * Pins down the text helpers with fixed inputs and outputs: composite formatting, rounding,
 * casing, strict parsing, durations, dates and colours. Most tests walk a table of cases, and
 * where a format can be read back they check both directions. Failure takes two forms: Format
 * throws on a bad pattern, while the parsers give an empty result. The zone test changes TZ for
 * the whole process and has to put it back.
 */
#include "engine/services/format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tolva;
using namespace tolva::text;

TEST(Format, CompositeItems) {
  struct Case {
    std::string got, want;
  };
  // Some rows hide a rule. 2.675 is stored slightly below its decimal value, so rounding the
  // binary number would give 2.67. -0.04 rounds to zero and loses its sign. 0.256 is multiplied by
  // 100 before rounding, giving 26%. A positive width pads on the left, a negative one on the
  // right. -9007199254740993 has no exact double, so integers must not pass through one.
  const Case cases[] = {
      {Format("{0} and {1}", {3, "x"}), "3 and x"},
      {Format("{1:F2}|{0}", {true, 2.0 / 3}), "0.67|True"},
      {Format("{0:F2}", {2.675}), "2.68"},  // halves of the shortest decimal form round away from zero
      {Format("{0:F0}|{1:F0}", {2.5, -2.5}), "3|-3"},
      {Format("{0:000}", {7}), "007"},
      {Format("{0:#0}|{0:##0}", {0}), "0|0"},
      {Format("{0:#0}", {12.5}), "13"},
      {Format("{0:0.000}", {1.23456}), "1.235"},
      {Format("{0:0.0#}", {1.5}), "1.5"},
      {Format("{0:0.0#}", {1.004}), "1.0"},
      {Format("{0:#.##}", {0.5}), ".5"},
      {Format("{0:0%}", {0.256}), "26%"},
      {Format("{0:D4}|{0:X}", {255}), "0255|FF"},
      {Format("{0:N0}", {1234567.0}), "1,234,567"},
      {Format("{0:F1}", {-0.04}), "0.0"},
      {Format("{0}", {0.1f}), "0.1"},
      {Format("{0}", {false}), "False"},
      {Format("{{{0}}}", {5}), "{5}"},
      {Format("[{0,4}][{0,-4}]", {"ab"}), "[  ab][ab  ]"},
      {Format("{0}", {int64_t{-9007199254740993}}), "-9007199254740993"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The three failures are an index past the last argument, an item that is never closed, and the
  // integer format D on a fraction.
  EXPECT_THROW(Format("{1}", {1}), std::invalid_argument);
  EXPECT_THROW(Format("{0", {1}), std::invalid_argument);
  EXPECT_THROW(Format("{0:D2}", {1.5}), std::invalid_argument);
}

TEST(Format, ShortestAndHalfEven) {
  EXPECT_EQ(ShortestFloat(0.1f), "0.1");
  EXPECT_EQ(ShortestFloat(1.0f / 3), "0.33333334");
  EXPECT_EQ(ShortestDouble(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  // Zero and minus zero compare equal, so this checks the value and not the sign.
  EXPECT_EQ(RoundHalfEven(-0.5), -0.0);
  // 0.125 is an exact half and goes to the even digit 2, 0.135 goes to the even digit 4, and
  // 0.1251 is past the half and goes up.
  EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfEven(0.135, 2), 0.14);
  EXPECT_EQ(RoundHalfEven(0.1251, 2), 0.13);
}

TEST(Format, Casing) {
  // The Ascii functions change only a to z and A to Z, so ß and É pass through untouched.
  // UpperFirst and LowerFirst work on the first whole UTF-8 character, which may be several bytes
  // long.
  EXPECT_EQ(AsciiUpper("straße ix"), "STRAßE IX");
  EXPECT_EQ(AsciiLower("ÉCOLE Io"), "École io");
  EXPECT_EQ(UpperFirst("élan"), "Élan");
  EXPECT_EQ(UpperFirst("ωmega"), "Ωmega");
  EXPECT_EQ(UpperFirst("žluť"), "Žluť");
  EXPECT_EQ(LowerFirst("Привет"), "привет");
  EXPECT_EQ(UpperFirst("1st"), "1st");
  EXPECT_EQ(UpperFirst(""), "");
  EXPECT_EQ(UpperFirst("\xC3"), "\xC3");  // a cut sequence is left alone
}

TEST(Format, StrictParsing) {
  EXPECT_EQ(ParseInt("-12"), -12);
  EXPECT_EQ(ParseInt("9223372036854775807"), INT64_MAX);
  // Spaces, a plus sign, fractions and hex are refused, and so is the last value, one more than
  // INT64_MAX.
  for (auto bad : {"", " 1", "1 ", "+1", "1.0", "0x10", "9223372036854775808"}) EXPECT_FALSE(ParseInt(bad)) << bad;
  EXPECT_EQ(ParseBool("True"), true);
  EXPECT_EQ(ParseBool("false"), false);
  EXPECT_FALSE(ParseBool("yes"));
  EXPECT_EQ(ParseDouble("1.5e3"), 1500.0);
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  // A decimal comma, inf and nan, trailing text and empty input are refused, though an exponent is
  // fine.
  for (auto bad : {"1,5", "inf", "nan", "1.5x", ""}) EXPECT_FALSE(ParseDouble(bad)) << bad;
}

TEST(Format, IsoDurations) {
  const Ticks s = kTicksPerSecond;
  struct Case {
    Ticks ticks;
    const char* text;
  };
  // Each pair is checked both ways. 45 * s / 10 is 4.5 seconds in whole ticks, and a single tick
  // is the seventh decimal of a second.
  for (auto [ticks, text] : {Case{0, "PT0S"}, Case{86400 * s + 2 * 3600 * s + 3 * 60 * s + 45 * s / 10, "P1DT2H3M4.5S"},
                             Case{2 * 86400 * s, "P2D"}, Case{-60 * s, "-PT1M"}, Case{1, "PT0.0000001S"}}) {
    EXPECT_EQ(FormatDuration(ticks), text);
    EXPECT_EQ(ParseDuration(text), ticks) << text;
  }
  EXPECT_EQ(ParseDuration("P1W"), 7 * 86400 * s);
  // Refused are durations with no parts, years and months, parts out of order or repeated, a
  // fraction on anything but seconds, eight decimals where a tick has seven, a missing P, and a
  // number of hours too large for Ticks.
  for (auto bad : {"P", "PT", "P1Y", "P1M", "PT1H2D", "PT1M1H", "P1.5D", "PT1.12345678S", "1D", "PT99999999999999999H"})
    EXPECT_FALSE(ParseDuration(bad)) << bad;
}

TEST(Format, CalendarAndZones) {
  // The last field counts ticks within the second, so 1234567 is 0.1234567 s and "fff" below
  // prints 123, cut and not rounded.
  DateTime d{2024, 2, 29, 13, 5, 9, 1234567};
  auto t = FromCalendar(d);
  ASSERT_TRUE(t);
  EXPECT_EQ(ToCalendar(*t), d);
  EXPECT_EQ(*FromCalendar({1970, 1, 1}), kUnixEpochTicks);
  EXPECT_EQ(FromFileTime(0), *FromCalendar({1601, 1, 1}));
  EXPECT_EQ(ToFileTime(kUnixEpochTicks), 116444736000000000);
  // 2023 has no 29 February, and hour 24 is out of range.
  EXPECT_FALSE(FromCalendar({2023, 2, 29}));
  EXPECT_FALSE(FromCalendar({2024, 1, 1, 24}));
  EXPECT_EQ(FormatDate(*t, "dd/MM"), "29/02");
  EXPECT_EQ(FormatDate(*t, "HH:mm:ss.fff 'at' yyyy"), "13:05:09.123 at 2024");

  std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  // In a TZ string the sign is reversed, so CET-1 is one hour east. The base offset leaves summer
  // time out, while the July conversion includes it: 12:00 becomes 14:00.
  EXPECT_EQ(ZoneBaseOffsetHours(), 1);
  Ticks summer = *FromCalendar({2024, 7, 1, 12});
  EXPECT_EQ(ToCalendar(UtcToLocal(summer)).hour, 14);
  ::setenv("TZ", "<+0530>-5:30", 1);
  ::tzset();
  // The half hour of +05:30 is dropped from the whole-hour offset.
  EXPECT_EQ(ZoneBaseOffsetHours(), 5);
  if (oldTz.empty())
    ::unsetenv("TZ");
  else
    ::setenv("TZ", oldTz.c_str(), 1);
  ::tzset();
}

TEST(Format, ColourHex) {
  // The digits run red, green, blue, alpha, and 0.5 * 255 = 127.5 is rounded up to 128, which is
  // 80 in hex.
  EXPECT_EQ(ColorHex(Color{1, 0, 0.5f, 1}), "ff0080ff");
  EXPECT_EQ(ParseColorHex("#3ddc97"), Color::Hex(0x3ddc97));
  EXPECT_EQ(ColorHex(*ParseColorHex("12345678")), "12345678");
  // Five digits fit neither the six-digit nor the eight-digit form, and g is no hex digit.
  EXPECT_FALSE(ParseColorHex("#12345"));
  EXPECT_FALSE(ParseColorHex("#12345g"));
}
