/*
 * Turns numbers, booleans, durations, dates and colours into text, and reads most of them back.
 * Formatted numbers first become a `Decimal`, so that rounding works on shortest decimal digits
 * and not on binary fractions. `Format` cuts the pattern into items and hands each to
 * `FormatValue`, which tries `Standard` and then `Custom`; both end in `Render`. Dates go through
 * day counts relative to 1970, with floor division so that earlier dates work too. The parsers
 * read the whole string and answer nullopt for bad input, while the formatters throw
 * `std::invalid_argument`.
 */
#include "engine/services/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "engine/services/zone.h"

namespace tolva::text {

namespace {

// ---- decimal digits -----------------------------------------------------------------------------------------------

/// A number as decimal digits: value = 0.digits * 10^point, so `point` digits stand before the decimal point.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  // May be negative or exceed the digit count: 0.05 is digits "5" with point -1, and 1200 is
  // digits "12" with point 4.
  int point = 0;
};

// Takes the digits from the shortest scientific form: 1250 prints as "1.25e+03", which gives
// digits "125" and point 4. Needs a finite value, as "inf" and "nan" have no exponent to read;
// `RoundHalfEven` filters those out before it calls.
Decimal FromDouble(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  // Zero has no digits but keeps its sign here; `Render` drops it later.
  if (v == 0) return d;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') d.digits += c;
  // The mantissa has one digit before its point, while `Decimal` has none, hence the extra one.
  d.point = std::stoi(std::string(s.substr(e + 1))) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Widening 0.1f directly would give 0.10000000149011612; going through the text "1e-01" gives 0.1.
Decimal FromFloat(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  // The float's shortest digits, read back as a double, keep the float's own decimal form.
  return FromDouble(std::strtod(std::string(buf, r.ptr).c_str(), nullptr));
}

Decimal FromInt(int64_t v) {
  Decimal d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic also handles the smallest int64, whose magnitude does not fit
  // in an int64.
  uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (mag == 0) return d;
  d.digits = std::to_string(mag);
  // Must be taken before the trailing zeros go: 1200 has point 4, though only "12" stays.
  d.point = static_cast<int>(d.digits.size());
  while (d.digits.back() == '0') d.digits.pop_back();
  return d;
}

bool RoundsUp(const Decimal& d, size_t keep, bool halfEven) {
  char next = d.digits[keep];
  if (next != '5' || !halfEven) return next >= '5';
  if (d.digits.find_first_not_of('0', keep + 1) != std::string::npos) return true;
  return keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
}

/// Rounds to `decimals` places after the point.
void Round(Decimal& d, int decimals, bool halfEven) {
  // The number of leading digits that survive. For 1.005 at two decimals it is 1 + 2 = 3, so
  // "1005" is cut to "100", and the dropped 5 raises it to "101", which is 1.01.
  long keep = static_cast<long>(d.point) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The value is below a tenth of the last place and cannot round up. A `keep` of exactly 0 still
  // can: 0.7 becomes 1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = RoundsUp(d, static_cast<size_t>(keep), halfEven);
  d.digits.resize(static_cast<size_t>(keep));
  // The carry runs left through nines. 9.99 at one decimal keeps "99", which turns into "00" and
  // then "100" with point 2; stripping the zeros leaves "1", which is 10.
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// How `Render` lays out a number. "N2" gives {1, 2, 0, true}, and the pattern "#0.##" gives {1, 0,
// 2, false}.
struct Layout {
  int minInt = 1;      // integer digits always written
  int required = 0;    // decimals always written
  int optional = 0;    // further decimals written when not zero
  bool group = false;  // thousands separators
};

// Puts a comma wherever a multiple of three digits is still to come: "1234567" gets one before the
// 2 and one before the 5. Expects digits only, without a sign.
std::string Group(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Takes the number by value because `Round` changes it. Rounds to the largest number of decimals
// the layout allows, then trims zeros back to the required count.
std::string Render(Decimal d, const Layout& l) {
  Round(d, l.required + l.optional, false);
  std::string intPart, frac;
  // Places past the stored digits are zeros that were stripped earlier: "12" with point 4 writes
  // 1200. With a point of 0 or less nothing is written here.
  for (int i = 0; i < d.point; ++i) intPart += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  // A negative index stands for a zero right after the decimal point: 0.05 has point -1, so the
  // two decimals are '0' and '5'.
  for (int i = d.point; i < d.point + l.required + l.optional; ++i)
    frac += (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] : '0';
  while (static_cast<int>(frac.size()) > l.required && frac.back() == '0') frac.pop_back();
  // With `minInt` 0 the integer part may stay empty, so "#.##" prints 0.5 as ".5".
  if (static_cast<int>(intPart.size()) < l.minInt) intPart.insert(0, l.minInt - intPart.size(), '0');
  // Grouping comes after the padding so that padded zeros are grouped too: 12 with "0,000" prints
  // "0,012".
  if (l.group) intPart = Group(intPart);
  // A value that rounds to zero prints without a sign.
  std::string out = d.negative && !d.digits.empty() ? "-" : "";
  out += intPart;
  if (!frac.empty()) out += "." + frac;
  return out;
}

// For numeric arguments only; `FormatValue` has already returned for booleans and strings, on
// which the last `std::get` would throw.
Decimal ToDecimal(const FormatArg& a) {
  if (auto* i = std::get_if<int64_t>(&a.value)) return FromInt(*i);
  if (auto* f = std::get_if<float>(&a.value)) return FromFloat(*f);
  return FromDouble(std::get<double>(a.value));
}

// Reads the number after a format letter, with `fallback` when there is none. Trailing characters
// or a value above 99 give nullopt, which makes `Standard` decline the format.
std::optional<int> Count(std::string_view s, int fallback) {
  if (s.empty()) return fallback;
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n > 99) return std::nullopt;
  return n;
}

// Handles a letter with an optional count. Nullopt means that the text is no such format, and
// `FormatValue` then treats it as a digit pattern.
std::optional<std::string> Standard(const FormatArg& a, std::string_view f) {
  // Clearing bit 0x20 turns an ASCII lower-case letter into upper case, so "f2" and "F2" are the
  // same.
  char c = static_cast<char>(f[0] & ~0x20);
  // Without a count, D and X write at least one digit, while F and N write two decimals.
  auto n = Count(f.substr(1), c == 'D' || c == 'X' ? 1 : 2);
  if (!n || (c != 'F' && c != 'N' && c != 'D' && c != 'X')) return std::nullopt;
  const int64_t* i = std::get_if<int64_t>(&a.value);
  // A non-integer argument throws instead of falling through to `Custom`, which would print the
  // letter as literal text.
  if ((c == 'D' || c == 'X') && !i) throw std::invalid_argument("format " + std::string(f) + " needs an integer");
  if (c == 'X') {
    char buf[32];
    // The cast shows negative numbers in two's complement: -1 prints as sixteen f digits.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(*i), 16);
    std::string hex(buf, r.ptr);
    // `std::to_chars` writes lower case, so only 'X' needs a change. 255 prints "00FF" with "X4"
    // and "00ff" with "x4".
    if (f[0] == 'X') hex = AsciiUpper(hex);
    return std::string(std::max<int>(0, *n - static_cast<int>(hex.size())), '0') + hex;
  }
  // The count covers digits and not the sign: -7 with "D3" prints "-007".
  if (c == 'D') return Render(FromInt(*i), Layout{*n, 0, 0, false});
  return Render(ToDecimal(a), Layout{1, *n, 0, c == 'N'});
}

// Splits the pattern into literal prefix, digit body and literal suffix, and derives the layout
// from the body. In "<0.0#>" the body is "0.0#", with one required and one optional decimal.
std::string Custom(const FormatArg& a, std::string_view f) {
  size_t begin = f.find_first_of("0#.");
  size_t end = begin == std::string_view::npos ? f.size() : f.find_first_not_of("0#.,", begin);
  if (begin == std::string_view::npos) begin = end = f.size();
  if (end == std::string_view::npos) end = f.size();
  std::string_view prefix = f.substr(0, begin), body = f.substr(begin, end - begin), suffix = f.substr(end);
  size_t dot = body.find('.');
  std::string_view ip = body.substr(0, dot), fp = dot == std::string_view::npos ? "" : body.substr(dot + 1);
  // A comma anywhere in the integer part turns on grouping for the whole number, wherever it
  // stands.
  Layout l{static_cast<int>(std::count(ip.begin(), ip.end(), '0')), 0, 0, ip.find(',') != std::string_view::npos};
  // Each place up to the last '0' is required, even where '#' is written: "0.#0" always shows two
  // decimals.
  size_t lastZero = fp.find_last_of('0');
  int places = static_cast<int>(std::count(fp.begin(), fp.end(), '0') + std::count(fp.begin(), fp.end(), '#'));
  l.required = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
  l.optional = places - l.required;
  Decimal d = ToDecimal(a);
  // A percent sign in the literal text multiplies by 100 by moving the point: 0.256 with "0.0%"
  // prints "25.6%". Zero is left out because a point of 2 without digits would print "00".
  if ((prefix.find('%') != std::string_view::npos || suffix.find('%') != std::string_view::npos) && !d.digits.empty())
    d.point += 2;
  std::string number = Render(d, l);
  if (number == "-") number.clear();
  return std::string(prefix) + number + std::string(suffix);
}

}  // namespace

// ---- composite formats --------------------------------------------------------------------------------------------

std::string FormatValue(const FormatArg& a, std::string_view f) {
  // Booleans and strings ignore the format.
  if (auto* b = std::get_if<bool>(&a.value)) return *b ? "True" : "False";
  if (auto* s = std::get_if<std::string>(&a.value)) return *s;
  if (f.empty()) {
    if (auto* i = std::get_if<int64_t>(&a.value)) return std::to_string(*i);
    if (auto* fl = std::get_if<float>(&a.value)) return ShortestFloat(*fl);
    return ShortestDouble(std::get<double>(a.value));
  }
  // A format that starts with a letter but is not a standard one becomes a pattern: "x0y" prints 7
  // as "x7y".
  if (std::isalpha(static_cast<unsigned char>(f[0])))
    if (auto s = Standard(a, f)) return *s;
  return Custom(a, f);
}

std::string Format(std::string_view p, std::initializer_list<FormatArg> args) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // Doubled braces are tested first, so that "{{" is not taken for the start of an item.
    if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '}') throw std::invalid_argument("unmatched '}' in format");
    if (c != '{') {
      out += c;
      continue;
    }
    // The first '}' ends the item, so a format inside an item cannot contain one.
    size_t close = p.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed '{' in format");
    std::string_view item = p.substr(i + 1, close - i - 1);
    size_t colon = item.find(':');
    // "{1,-8:F2}" splits into index 1, width -8 and format "F2".
    std::string_view head = item.substr(0, colon), spec = colon == std::string_view::npos ? "" : item.substr(colon + 1);
    size_t comma = head.find(',');
    auto index = ParseInt(head.substr(0, comma));
    auto width = comma == std::string_view::npos ? std::optional<int64_t>(0) : ParseInt(head.substr(comma + 1));
    // `ParseInt` refuses spaces, so "{ 0}" is malformed. The width limit bounds the padding one
    // item can add.
    if (!index || *index < 0 || *index >= static_cast<int64_t>(args.size()) || !width || std::llabs(*width) > 1000)
      throw std::invalid_argument("bad format item {" + std::string(item) + "}");
    std::string v = FormatValue(args.begin()[*index], spec);
    size_t pad = static_cast<size_t>(std::llabs(*width));
    // A positive width aligns right and a negative one left. The padding counts bytes, not
    // characters, and a longer value is not cut.
    if (v.size() < pad) v = *width > 0 ? std::string(pad - v.size(), ' ') + v : v + std::string(pad - v.size(), ' ');
    out += v;
    i = close;
  }
  return out;
}

// `std::to_chars` without a format picks the shorter of fixed and scientific notation, and fixed
// on a tie: 100000 prints as "1e+05". The float overload matters, as a widened 0.1f would print
// extra digits.
std::string ShortestFloat(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ShortestDouble(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

double RoundHalfEven(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  Decimal d = FromDouble(v);
  Round(d, decimals, true);
  // A result of zero keeps the sign of the input, so -0.3 gives -0.0.
  if (d.digits.empty()) return std::copysign(0.0, v);
  // Writes the digits in the `Decimal` form and reads them back. 2.675 at two decimals is a tie
  // after an odd 7, becomes "0.268e1" and returns 2.68.
  std::string s = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
  return std::strtod(s.c_str(), nullptr);
}

// ---- casing -------------------------------------------------------------------------------------------------------

namespace {

// Maps one letter by ranges. Letters without an entry, such as 0xDF, come back unchanged.
char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which sits among the letters without having a case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // In these ranges upper case is the even code and lower case the next odd one; in the ranges on
  // the next line it is the other way round.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  // Final sigma shares its capital with the ordinary sigma. It must come before the Greek range,
  // which would map it to the unassigned 0x3A2.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// The reverse of `UpperCp`, except that capital sigma always becomes the ordinary 0x3C3. 0xD7 is
// the multiplication sign and 0x3A2 is unassigned, so both are left out.
char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

/// The first code point and its length in bytes; a broken sequence counts as one byte, left alone.
std::pair<char32_t, size_t> FirstCp(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.empty()) return {0, 0};
  if (b(0) < 0x80) return {b(0), 1};
  // The high bits of the first byte give the length; 0 marks a continuation byte or an invalid
  // lead.
  size_t n = (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : (b(0) & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || s.size() < n) return {0xFFFFFFFF, 1};
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for two, three or four
  // bytes.
  char32_t cp = b(0) & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {0xFFFFFFFF, 1};
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return {cp, n};
}

// Three bytes are enough here, because the case maps yield only code points below 0x800.
// `AppendCodePoint` covers the full range.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Empty text, a broken first sequence and a letter without a counterpart return the input
// unchanged.
std::string MapFirst(std::string_view s, char32_t (*map)(char32_t)) {
  auto [cp, n] = FirstCp(s);
  if (n == 0 || cp == 0xFFFFFFFF || map(cp) == cp) return std::string(s);
  return Utf8(map(cp)) + std::string(s.substr(n));
}

}  // namespace

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string UpperFirst(std::string_view s) { return MapFirst(s, &UpperCp); }
std::string LowerFirst(std::string_view s) { return MapFirst(s, &LowerCp); }

// ---- strict parsing -----------------------------------------------------------------------------------------------

namespace {
// `std::from_chars` takes a leading minus but no plus sign or space. It reports overflow through
// `ec` and stops early at a foreign character, so both results are checked.
template <class T>
std::optional<T> Whole(std::string_view s) {
  T v{};
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // `std::from_chars` also reads "inf" and "nan", which are refused here.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::optional<int64_t> ParseInt(std::string_view s) { return Whole<int64_t>(s); }
std::optional<double> ParseDouble(std::string_view s) { return Whole<double>(s); }
std::optional<float> ParseFloat(std::string_view s) { return Whole<float>(s); }

std::optional<bool> ParseBool(std::string_view s) {
  std::string l = AsciiLower(s);
  if (l == "true") return true;
  if (l == "false") return false;
  return std::nullopt;
}

// ---- durations ----------------------------------------------------------------------------------------------------

namespace {
constexpr Ticks kTicksPerDay = 86400 * kTicksPerSecond;
constexpr Ticks kTicksPerHour = 3600 * kTicksPerSecond;
constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
// Bridges the tick count and the calendar functions below, which count days from 1970.
constexpr int64_t kDaysTo1970 = kUnixEpochTicks / kTicksPerDay;

// Rounds toward minus infinity where plain division rounds toward zero: -1 by 400 gives -1, which
// keeps the remainder in 0..399.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::string FormatDuration(Ticks t) {
  if (t < 0) return "-" + FormatDuration(-t);
  Ticks days = t / kTicksPerDay, h = t / kTicksPerHour % 24, m = t / kTicksPerMinute % 60;
  Ticks s = t / kTicksPerSecond % 60, frac = t % kTicksPerSecond;
  std::string out = "P";
  if (days) out += std::to_string(days) + "D";
  // The T is also written for a zero duration, which needs a time part to print as "PT0S".
  if (h || m || s || frac || !days) out += "T";
  if (h) out += std::to_string(h) + "H";
  if (m) out += std::to_string(m) + "M";
  // Zero seconds are written only when nothing else was.
  if (s || frac || (!days && !h && !m)) {
    out += std::to_string(s);
    if (frac) {
      std::string f = std::to_string(frac);
      // Leading zeros give the fraction its seven places before the trailing ones go: 50 ticks
      // become "0000050" and print as ".000005".
      f = std::string(7 - f.size(), '0') + f;
      out += "." + f.substr(0, f.find_last_not_of('0') + 1);
    }
    out += "S";
  }
  return out;
}

std::optional<Ticks> ParseDuration(std::string_view s) {
  bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  if (s.size() < 2 || s[0] != 'P') return std::nullopt;
  s.remove_prefix(1);
  bool time = false, any = false;
  int rank = 0;  // units must come in order: W, D, then H, M, S
  Ticks total = 0;
  while (!s.empty()) {
    if (s[0] == 'T') {
      // Refuses a second T, and a T with nothing after it.
      if (time || s.size() == 1) return std::nullopt;
      time = true;
      s.remove_prefix(1);
      continue;
    }
    size_t n = s.find_first_not_of("0123456789.");
    // A unit needs a number before it, and a number needs a unit after it.
    if (n == 0 || n == std::string_view::npos) return std::nullopt;
    std::string_view num = s.substr(0, n);
    char unit = s[n];
    s.remove_prefix(n + 1);
    static constexpr std::string_view kDate = "WD", kTime = "HMS";
    size_t u = time ? kTime.find(unit) : kDate.find(unit);
    if (u == std::string_view::npos) return std::nullopt;
    // Ranks run from W = 1 to S = 5 and also index `kUnit`. An M before the T is not found in
    // `kDate`, which is how months are refused.
    int r = static_cast<int>(u) + (time ? 3 : 1);
    // The rank must grow strictly, so repeated units are refused as well.
    if (r <= rank) return std::nullopt;
    rank = r;
    static constexpr Ticks kUnit[] = {
        0, 7 * kTicksPerDay, kTicksPerDay, kTicksPerHour, kTicksPerMinute, kTicksPerSecond};
    size_t dot = num.find('.');
    auto whole = ParseInt(num.substr(0, dot));
    // Digits are needed before the point: "PT.5S" is refused.
    if (!whole) return std::nullopt;
    Ticks part = 0;
    if (__builtin_mul_overflow(*whole, kUnit[r], &part) || __builtin_add_overflow(total, part, &total))
      return std::nullopt;
    if (dot != std::string_view::npos) {
      std::string_view f = num.substr(dot + 1);
      // Only seconds may have a fraction, of one to seven digits, as a tick is the finest step.
      if (unit != 'S' || f.empty() || f.size() > 7 || f.find('.') != std::string_view::npos) return std::nullopt;
      // Padding on the right turns the fraction into ticks: "5" becomes 5000000.
      total += *ParseInt(std::string(f) + std::string(7 - f.size(), '0'));
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return negative ? -total : total;
}

// ---- calendar -----------------------------------------------------------------------------------------------------

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back (the era-based algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that the leap day falls at the end of a year and does not
  // shift the months after it.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m counted from March = 0: 31 for April.
  unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = FloorDiv(z, 146097);
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365; the last term keeps the final day of an era
  // from spilling into a 401st year.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the previous March-based year, so one is added back.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// The month must be 1..12, as it indexes the table. 2000 is a leap year and 1900 is not.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

std::string Pad(int v, size_t width) {
  std::string s = std::to_string(v);
  return s.size() < width ? std::string(width - s.size(), '0') + s : s;
}
}  // namespace

DateTime ToCalendar(Ticks t) {
  DateTime d;
  // Floor division keeps the time of day non-negative for ticks below zero.
  int64_t days = FloorDiv(t, kTicksPerDay);
  Ticks rest = t - days * kTicksPerDay;
  CivilFromDays(days - kDaysTo1970, d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / kTicksPerHour);
  d.minute = static_cast<int>(rest / kTicksPerMinute % 60);
  d.second = static_cast<int>(rest / kTicksPerSecond % 60);
  d.fraction = static_cast<int>(rest % kTicksPerSecond);
  return d;
}

std::optional<Ticks> FromCalendar(const DateTime& d) {
  // The month is checked before `DaysInMonth` uses it as an index, so the order of these tests
  // matters.
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
      d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59 || d.fraction < 0 ||
      d.fraction >= kTicksPerSecond)
    return std::nullopt;
  int64_t days = DaysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) + kDaysTo1970;
  return days * kTicksPerDay + d.hour * kTicksPerHour + d.minute * kTicksPerMinute + d.second * kTicksPerSecond +
         d.fraction;
}

Ticks UtcToLocal(Ticks utc) { return utc + LocalOffsetSource()(utc); }

int ZoneBaseOffsetHours() {
  time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  int year = tm.tm_year + 1900;
  // Summer time moves the offset up, in January or in July depending on the hemisphere: the smaller is standard.
  auto offsetAtNoon = [&](unsigned month) {
    // Asks for the offset at 12:00 UTC on the first of the month.
    return LocalOffsetSource()(kUnixEpochTicks + (DaysFromCivil(year, month, 1) * 86400 + 43200) * kTicksPerSecond);
  };
  Ticks base = std::min(offsetAtNoon(1), offsetAtNoon(7));
  // An offset of +5:30 gives 5, and -3:30 gives -3.
  return static_cast<int>(base / kTicksPerHour);
}

std::string FormatDate(Ticks t, std::string_view p) {
  DateTime d = ToCalendar(t);
  std::string out;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '\'') {
      size_t close = p.find('\'', i + 1);
      // A quote that is not closed takes the rest of the pattern as literal text.
      if (close == std::string_view::npos) close = p.size();
      out += p.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    // Measures the run of equal letters, which selects the width of the field.
    size_t n = p.find_first_not_of(c, i);
    n = (n == std::string_view::npos ? p.size() : n) - i;
    i += n;
    switch (c) {
      // One or two letters print the year within its century, while longer runs pad the whole
      // year: 2024 is "24" or "2024".
      case 'y': out += n <= 2 ? Pad(d.year % 100, n) : Pad(d.year, n); break;
      case 'M': out += Pad(d.month, std::min<size_t>(n, 2)); break;
      case 'd': out += Pad(d.day, std::min<size_t>(n, 2)); break;
      case 'H': out += Pad(d.hour, std::min<size_t>(n, 2)); break;
      case 'm': out += Pad(d.minute, std::min<size_t>(n, 2)); break;
      case 's': out += Pad(d.second, std::min<size_t>(n, 2)); break;
      // Cuts the fraction without rounding: 1234567 ticks with "fff" print "123".
      case 'f': out += Pad(d.fraction, 7).substr(0, std::min<size_t>(n, 7)); break;
      default: out += std::string(n, c);
    }
  }
  return out;
}

// ---- colours ------------------------------------------------------------------------------------------------------

std::string ColorHex(Color c) {
  // Out-of-range channels are clamped first, so each fits two digits. 0.5 gives 127.5, which
  // rounds to 128 and prints "80".
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

std::optional<Color> ParseColorHex(std::string_view s) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (s.size() == 6) return Color::Hex(v);
  // The low byte is alpha: "ff000080" passes 0xff0000 and 128 / 255.
  return Color::Hex(v >> 8, (v & 255) / 255.f);
}

// The first byte encodes the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tolva::text
