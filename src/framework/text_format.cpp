/*
 * Turns values into display text and puts countdown texts into labels. A composite format is
 * scanned from left to right: a placeholder picks an argument, the argument's stored type picks
 * the number, date or duration writer, and the result is padded to its alignment. A countdown
 * takes another path: the span becomes whole seconds, then a plan of form and groups, then
 * characters in a fixed buffer that records where the ticking figures stand. A caller that keeps
 * that buffer and the label's version between calls lets the next call change a few figures in
 * place.
 */
#include "framework/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/ui/label.h"
#include "fmt/format.h"

namespace tolva {

namespace {

// A parsed numeric specifier: "N0" gives letter N and precision 0, while a bare "N" leaves the
// precision at -1, so that the writers can tell "not given" from zero.
struct Spec {
  char letter = 0;  // 0: general
  int precision = -1;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns no value unless the text is a known letter followed by digits alone; `FormatArg::Text`
// turns that into a FormatError. Empty text is valid and means the general form.
std::optional<Spec> NumericSpec(std::string_view s) {
  if (s.empty()) return Spec{};
  Spec spec{s[0], -1};
  if (s.size() > 1) {
    int p = 0;
    for (char c : s.substr(1)) {
      // Checked before each multiplication, so p ends at 999 at most and cannot overflow: "F1000"
      // is refused at its fourth digit, when p is already 100.
      if (!IsDigit(c) || p > 99) return std::nullopt;
      p = p * 10 + (c - '0');
    }
    spec.precision = p;
  }
  // Lower case is folded to upper ("n2" is "N2"), except x, whose case chooses between "ff" and
  // "FF".
  if (spec.letter >= 'a' && spec.letter <= 'z' && spec.letter != 'x') spec.letter = static_cast<char>(spec.letter - 32);
  if (std::string_view("DFNPXGx").find(spec.letter) == std::string_view::npos) return std::nullopt;
  return spec;
}

/// Inserts "," between groups of three digits of the integer part.
std::string Grouped(std::string digits) {
  // The sign is kept out of the count; otherwise "-123" would become "-,123".
  size_t start = digits[0] == '-' ? 1 : 0;
  size_t end = digits.find('.');
  if (end == std::string::npos) end = digits.size();
  // Works from right to left, so an inserted comma does not shift the places still to come:
  // "-1234567.50" becomes "-1234,567.50", then "-1,234,567.50".
  for (size_t i = end; i > start + 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string NonFinite(double v) {
  // NaN goes first: it compares false with 0 and would otherwise come out as "Infinity".
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

std::string ExponentUpper(std::string s) {
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}

std::string FixedText(double v, int precision) {
  if (!std::isfinite(v)) return NonFinite(v);
  std::string s = fmt::format("{:.{}f}", v, precision);
  // A small negative such as -0.001 rounds to "-0.00" at two decimals and loses its sign here;
  // "-0.01" holds another figure and keeps it.
  if (s.starts_with("-") && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
  return s;
}

// D, X and x take the precision as a minimum number of digits. `FormatArg::Text` sends F, N and P
// to `RealText` before this is reached.
std::string IntegerText(int64_t v, Spec spec) {
  switch (spec.letter) {
    case 0:
    case 'G': return std::to_string(v);
    case 'D': {
      // The magnitude as unsigned, so that the smallest value keeps its digits.
      uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      std::string digits = std::to_string(mag);
      // The sign is not counted in the width: -5 under "D3" gives "-005".
      if (spec.precision > static_cast<int>(digits.size())) digits.insert(0, spec.precision - digits.size(), '0');
      return (v < 0 ? "-" : "") + digits;
    }
    // Hexadecimal shows the 64-bit two's complement, so -1 gives sixteen F digits, even for an
    // argument passed as int, which is widened when stored.
    case 'X': return fmt::format("{:0{}X}", static_cast<uint64_t>(v), std::max(spec.precision, 0));
    case 'x': return fmt::format("{:0{}x}", static_cast<uint64_t>(v), std::max(spec.precision, 0));
    default: return {};
  }
}

// `single` marks a value that came from a float; it matters in the general form, where the digits
// must stop at float precision.
std::string RealText(double v, bool single, Spec spec) {
  int p = spec.precision;
  switch (spec.letter) {
    case 0:
    case 'G':
      if (!std::isfinite(v)) return NonFinite(v);
      // The precision counts significant digits here, not decimals. "G0" fails this test and falls
      // to the general text below.
      if (p > 0) return ExponentUpper(fmt::format("{:.{}g}", v, p));
      return single ? FloatText(static_cast<float>(v)) : ExponentUpper(fmt::format("{}", v));
    case 'F': return FixedText(v, p < 0 ? 2 : p);
    // The check comes before grouping, which would otherwise put commas into the word:
    // "In,fin,ity".
    case 'N': return std::isfinite(v) ? Grouped(FixedText(v, p < 0 ? 2 : p)) : NonFinite(v);
    // The ratio is scaled before rounding: 0.256 gives "25.60 %".
    case 'P': return std::isfinite(v) ? Grouped(FixedText(v * 100, p < 0 ? 2 : p)) + " %" : NonFinite(v);
    // D, X and x end here, as they apply to whole numbers alone.
    default: throw FormatError("format specifier does not apply to a fractional number");
  }
}

/// A custom date or duration pattern: yyyy, MM, M, dd, d, HH, H, hh, mm, m, ss, s, fff; '\' escapes one
/// character and quoted runs are literal.
template <class Part>
std::string Pattern(std::string_view spec, Part part) {
  std::string out;
  // The index is moved by the branches themselves, since an escape, a quoted run and a run of
  // letters take up different lengths.
  for (size_t i = 0; i < spec.size();) {
    char c = spec[i];
    // A backslash at the very end has nothing to escape and is copied as an ordinary character
    // further down.
    if (c == '\\' && i + 1 < spec.size()) {
      out += spec[i + 1];
      i += 2;
      continue;
    }
    if (c == '\'' || c == '"') {
      size_t close = spec.find(c, i + 1);
      if (close == std::string_view::npos) throw FormatError("unterminated quote in a format pattern");
      out += spec.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < spec.size() && spec[i + run] == c) ++run;
    // The run's length tells the callback how wide to write: "HH:mm" calls it with H and 2, then
    // with m and 2, and the colon between them is copied.
    if (std::string_view("yMdHhmsf").find(c) == std::string_view::npos) {
      out.append(spec.substr(i, run));
    } else {
      out += part(c, static_cast<int>(run));
    }
    i += run;
  }
  return out;
}

std::string Padded(int64_t v, int width) { return fmt::format("{:0{}}", v, width); }

std::string DateText(DateTime d, std::string_view spec) {
  // Tested before the pattern scan, which knows neither "G" nor "t" as a pattern letter and would
  // copy them as they stand.
  if (spec.empty() || spec == "G") return d.ToString();
  if (spec == "t") return d.ShortTimeText();
  return Pattern(spec, [&](char c, int run) -> std::string {
    switch (c) {
      // Up to two letters show the year within its century: 2005 is "5" under "y", "05" under "yy"
      // and "2005" under "yyyy".
      case 'y': return run >= 3 ? Padded(d.Year(), run) : Padded(d.Year() % 100, run);
      case 'M': return Padded(d.Month(), std::min(run, 2));
      case 'd': return Padded(d.Day(), std::min(run, 2));
      case 'H': return Padded(d.Hour(), std::min(run, 2));
      // The twelve-hour clock has no hour 0: hours 0 and 12 both show 12, and 13 shows 1.
      case 'h': return Padded(d.Hour() % 12 == 0 ? 12 : d.Hour() % 12, std::min(run, 2));
      case 'm': return Padded(d.Minute(), std::min(run, 2));
      case 's': return Padded(d.Second(), std::min(run, 2));
      // Only f is left here. The milliseconds are padded to three figures first and then cut, not
      // rounded: 45 ms is "045", so "ff" gives "04".
      default: return Padded(d.Millisecond(), 3).substr(0, std::min(run, 3));
    }
  });
}

std::string SpanText(TimeSpan t, std::string_view spec) {
  if (spec.empty() || spec == "c") return t.ToString();
  // A custom pattern is filled from the magnitude, so it shows no sign for a negative span.
  TimeSpan a = t.Abs();
  return Pattern(spec, [&](char c, int run) -> std::string {
    switch (c) {
      // Days have no upper width, so a longer run pads further: three days under "dddd" is "0003".
      // The clock parts below stop at two figures.
      case 'd': return Padded(a.Days(), run);
      case 'h': return Padded(a.Hours(), std::min(run, 2));
      case 'm': return Padded(a.Minutes(), std::min(run, 2));
      case 's': return Padded(a.Seconds(), std::min(run, 2));
      case 'f': return Padded(a.ticks % kTicksPerSecond, 7).substr(0, std::min(run, 7));
      // y, M and H are pattern letters for dates, so in a duration they raise an error instead of
      // being copied as text.
      default: throw FormatError("format pattern does not apply to a duration");
    }
  });
}

// A positive alignment pads on the left and a negative one on the right: "ab" at -6 gets four
// spaces after it. Text that already fills the width is returned whole, not cut.
std::string Aligned(std::string text, int alignment) {
  size_t width = static_cast<size_t>(std::abs(alignment));
  if (text.size() >= width) return text;
  if (alignment > 0) return std::string(width - text.size(), ' ') + text;
  return text + std::string(width - text.size(), ' ');
}

std::string FormatSpan(std::string_view format, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw FormatError("input string was not in a correct format: unmatched '}'");
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // The placeholder ends at the first closing brace, so a specifier cannot contain one.
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) throw FormatError("input string was not in a correct format: unclosed '{'");
    std::string_view item = format.substr(i + 1, close - i - 1);
    size_t colon = item.find(':');
    std::string_view spec = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
    // The specifier is split off before the comma is looked for, so a comma inside it is not taken
    // for an alignment. Without a colon, npos keeps the whole item.
    std::string_view head = item.substr(0, colon);
    size_t comma = head.find(',');
    std::string_view index = head.substr(0, comma);
    while (!index.empty() && index.back() == ' ') index.remove_suffix(1);
    // The digit test and the limit of six figures mean that `std::stoul` below can neither fail
    // nor overflow.
    if (index.empty() || index.size() > 6 || index.find_first_not_of("0123456789") != std::string_view::npos)
      throw FormatError("input string was not in a correct format: bad placeholder index");
    size_t n = std::stoul(std::string(index));
    if (n >= count)
      throw FormatError("index (zero based) must be less than the size of the argument list: {" + std::string(item) +
                        "}");
    int alignment = 0;
    if (comma != std::string_view::npos) {
      std::string a(head.substr(comma + 1));
      char* end = nullptr;
      alignment = static_cast<int>(std::strtol(a.c_str(), &end, 10));
      // The whole text must be a number: "{0,}" fails as empty, and "{0,5x}" because the parse
      // stops at the x.
      if (a.empty() || *end != '\0') throw FormatError("input string was not in a correct format: bad alignment");
    }
    out += Aligned(args[n].Text(spec), alignment);
    // Leaves i on the closing brace; the loop's own increment then steps past it.
    i = close;
  }
  return out;
}

}  // namespace

std::string FormatArg::Text(std::string_view spec) const {
  // Picks the writer by the stored type. An absent value, a bool and a string ignore the
  // specifier; DateTime and TimeSpan read it as a pattern, and the remaining types as a numeric
  // specifier.
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, DateTime>) {
          return DateText(v, spec);
        } else if constexpr (std::is_same_v<T, TimeSpan>) {
          return SpanText(v, spec);
        } else {
          auto s = NumericSpec(spec);
          if (!s) throw FormatError("unsupported format specifier \"" + std::string(spec) + "\"");
          if constexpr (std::is_same_v<T, int64_t>) {
            // Whole numbers borrow the decimal writer for these letters, so 1234 under "N0" gives
            // "1,234".
            if (s->letter == 'F' || s->letter == 'N' || s->letter == 'P')
              return RealText(static_cast<double>(v), false, *s);
            return IntegerText(v, *s);
          } else {
            return RealText(v, std::is_same_v<T, float>, *s);
          }
        }
      },
      v_);
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatSpan(format, args.begin(), args.size());
}

std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
  return FormatSpan(format, args.data(), args.size());
}

std::string FloatText(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  // Seven digits hide the tail that widening to double brings out: 0.1f shows "0.1", not
  // "0.10000000149".
  return ExponentUpper(fmt::format("{:.7g}", static_cast<double>(value)));
}

namespace NumericExtensions {

// Integer division cuts the digits, and the digit count picks the unit. Negative values leave at
// the first test, so the later steps see at least five digits and no sign.
std::string ToAbbreviatedString(int64_t value) {
  if (value < 10000) return std::to_string(value);
  int digits = static_cast<int>(std::to_string(value).size());
  if (digits <= 6) return fmt::format("{}k", value / 1000);
  // The remainder gives one decimal: for 1250000 it is 250000, and 250000 / 100000 is 2, hence
  // "1.2m". The zero stays: 1000000 is "1.0m".
  if (digits == 7) return fmt::format("{}.{}m", value / 1000000, value % 1000000 / 100000);
  if (digits <= 9) return fmt::format("{}m", value / 1000000);
  if (digits == 10) return fmt::format("{}.{}b", value / 1000000000, value % 1000000000 / 100000000);
  return fmt::format("{}b", value / 1000000000);
}

std::string ToAbbreviatedString(std::optional<int32_t> value) {
  // The dereferenced value is an int32_t, so this calls the inline overload that widens it, not
  // this function again.
  return value ? ToAbbreviatedString(*value) : std::string();
}

}  // namespace NumericExtensions

namespace TimeSpanExtensions {

namespace {
// Appends to a caller's DurationChars. The constructor resets the length and group count but not
// `shape`, so `ToChars` must set that before the first tagged group is written.
class Writer {
 public:
  Writer(DurationChars& out, bool monospace) : out_(out), mono_(monospace) {
    out_.length = 0;
    out_.groupCount = 0;
  }
  void Int(int64_t v, bool showZero) {
    // A countdown ticks every second: its digits are written here without formatting machinery.
    char buf[20];
    // The digits come out lowest first and are then written backwards. Twenty places suffice for a
    // 64-bit value: nineteen digits and a sign.
    int n = 0;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do buf[n++] = static_cast<char>('0' + u % 10), u /= 10;
    while (u != 0);
    if (v < 0) buf[n++] = '-';
    if (showZero && v < 10) Char('0');
    while (n > 0) Char(buf[--n]);
  }
  void Char(char c) {
    // Characters that do not fit are dropped, so the length never passes the buffer's end.
    if (out_.length < static_cast<int>(out_.chars.size())) out_.chars[out_.length++] = c;
  }
  void Str(std::string_view s) {
    const size_t n = std::min(s.size(), out_.chars.size() - static_cast<size_t>(out_.length));
    std::memcpy(out_.chars.data() + out_.length, s.data(), n);
    out_.length += static_cast<int>(n);
  }
  /// A ticking group: the number between the monospace tags.
  void Tagged(int64_t v, bool showZero) {
    if (mono_) Str(kMonospaceOpen);
    // Taken after the opening tag, so the recorded group covers the figures alone and can be
    // overwritten without touching the tags.
    const int at = out_.length;
    Int(v, showZero);
    // Its place and figures, which the shape counts: a text of the same shape differs from it in figures alone.
    if (out_.groupCount < static_cast<int>(out_.groups.size()) && v >= 0 && at < 256 && out_.length - at < 16) {
      out_.groups[out_.groupCount++] = {static_cast<uint8_t>(at), static_cast<uint8_t>(out_.length - at)};
      // The count is below 16 and fits four bits. `ShapeOf` packs the counts in the same order, so
      // both must change together.
      out_.shape = out_.shape << 4 | static_cast<uint64_t>(out_.length - at);
    }
    if (mono_) Str(kMonospaceClose);
  }

 private:
  DurationChars& out_;
  bool mono_;
};
}  // namespace

namespace {
/// What a span's countdown text shows: the form written, with the numbers shown untagged (days and whole hours),
/// and the groups that tick, each with whether it shows a leading zero.
struct Plan {
  uint64_t form = 0;
  int64_t days = 0;
  int hours = 0;
  int groupCount = 0;
  std::array<uint32_t, 3> values{};
  std::array<bool, 3> zero{};
  // In order, such texts as "2d 05:07:09", "2d 5h", "1:02:03", "2h", "2h 05", "4m" and "4:07".
  enum Kind : uint8_t { DaysClock, DaysHours, HoursClock, WholeHours, HoursMinutes, WholeMinutes, MinutesClock };
  Kind kind = MinutesClock;
};

/// The span's magnitude in ticks.
Ticks Magnitude(TimeSpan span) {
  // The lowest value has no positive counterpart, and negating it would overflow, so the highest
  // value stands in, one tick short.
  if (span.ticks == std::numeric_limits<Ticks>::min()) return std::numeric_limits<Ticks>::max();
  return span.ticks < 0 ? -span.ticks : span.ticks;
}

// Chooses the form from whole, non-negative seconds. 7505 is 2 h 5 min 5 s: "2:05:05" with
// seconds, "2h 05" without.
Plan PlanOf(int64_t total, bool includeSeconds, bool monospace) {
  // The rest in small numbers: a countdown's text is made every second.
  const int64_t d = total / 86400;
  const int inDay = static_cast<int>(total - d * 86400);
  const int h = inDay / 3600, m = inDay / 60 % 60, s = inDay % 60;
  Plan p;
  p.days = d;
  p.hours = h;
  // The form (with the numbers shown untagged: "2d" and "2d 5h" apart), to which each group's figure count is added.
  auto form = [&](Plan::Kind kind, uint64_t which, int64_t untagged = 0) {
    p.kind = kind;
    // Packs the tag flag in bit 0, the form's number in bits 1 to 3 and the untagged numbers from
    // bit 8 up, so plans that differ in any of these get different values.
    p.form = static_cast<uint64_t>(untagged) << 8 | which << 1 | (monospace ? 1 : 0);
  };
  auto group = [&](int v, bool zero) {
    p.values[p.groupCount] = static_cast<uint32_t>(v);
    p.zero[p.groupCount++] = zero;
  };
  if (d >= 1) {
    if (includeSeconds) {
      form(Plan::DaysClock, 1, d * 32);
      group(h, true), group(m, true), group(s, true);
    } else {
      // An hour is below 24, so 32 keeps days and hours apart: "2d 5h" gives 69 and "2d" gives 64.
      form(Plan::DaysHours, 2, d * 32 + h);
    }
  } else if (h >= 1) {
    if (includeSeconds) {
      form(Plan::HoursClock, 3);
      group(h, false), group(m, true), group(s, true);
    } else if (m == 0) {
      form(Plan::WholeHours, 4, h);
    } else {
      form(Plan::HoursMinutes, 7);
      group(h, false), group(m, true);
    }
  } else if (!includeSeconds && s == 0) {
    form(Plan::WholeMinutes, 5);
    group(m, false);
  } else {
    // Under an hour the seconds show even when not asked for, unless they are 0: 247 is "4:07"
    // either way, while 240 is "4m" without seconds and "4:00" with them.
    form(Plan::MinutesClock, 6);
    group(m, false), group(s, true);
  }
  return p;
}

/// The figures a group of the plan shows (at least two with a leading zero).
uint64_t FigureCount(uint32_t v, bool zero) {
  // Must agree with what `Writer::Int` writes: 7 counts as one figure, or as two with a leading
  // zero.
  uint64_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return zero && n < 2 ? 2 : n;
}

/// The shape of the plan's text: its form, then each group's figure count.
uint64_t ShapeOf(const Plan& p) {
  uint64_t shape = p.form;
  for (int i = 0; i < p.groupCount; ++i) shape = shape << 4 | FigureCount(p.values[i], p.zero[i]);
  return shape;
}
}  // namespace

void ToChars(TimeSpan span, bool includeSeconds, bool monospace, DurationChars& out) {
  const int64_t total = Magnitude(span) / kTicksPerSecond;
  const Plan p = PlanOf(total, includeSeconds, monospace);
  // The writer clears the buffer's counts, so it is made before the shape is set and before
  // anything is written.
  Writer w(out, monospace);
  out.shape = p.form;  // each group's figure count is added as it is written
  out.includeSeconds = includeSeconds;
  out.monospace = monospace;
  auto tagged = [&](int i) { w.Tagged(p.values[i], p.zero[i]); };
  switch (p.kind) {
    case Plan::DaysClock:
      w.Int(p.days, false), w.Char('d'), w.Char(' ');
      tagged(0), w.Char(':'), tagged(1), w.Char(':'), tagged(2);
      break;
    case Plan::DaysHours:
      w.Int(p.days, false), w.Char('d');
      if (p.hours != 0) w.Char(' '), w.Int(p.hours, false), w.Char('h');
      break;
    case Plan::HoursClock: tagged(0), w.Char(':'), tagged(1), w.Char(':'), tagged(2); break;
    case Plan::WholeHours: w.Int(p.hours, false), w.Char('h'); break;
    case Plan::HoursMinutes: tagged(0), w.Char('h'), w.Char(' '), tagged(1); break;
    case Plan::WholeMinutes: tagged(0), w.Char('m'); break;
    case Plan::MinutesClock: tagged(0), w.Char(':'), tagged(1); break;
  }
  // A clock's last group shows the seconds, in two figures: the next second steps them alone.
  const bool secondsLast = p.kind == Plan::DaysClock || p.kind == Plan::HoursClock || p.kind == Plan::MinutesClock;
  // With no groups the index is held at 0, which keeps the access in range; `secondsLast` is false
  // for those forms, so the entry is not used.
  const DurationChars::Group& last = out.groups[static_cast<size_t>(std::max(out.groupCount - 1, 0))];
  const bool steps = secondsLast && out.groupCount == p.groupCount && last.count == 2;
  out.steps = steps ? DurationChars::StepForm(includeSeconds, monospace) : 0;
  out.lastFigure = static_cast<uint8_t>(steps ? last.at + 1 : 0);
  // For "4:07" the total is 247, so this is the tick at which second 246 begins. The inline
  // `WriteToTextLabel` measures the new span against it.
  out.stepFrom = (total - 1) * kTicksPerSecond;
}

std::string ToString(TimeSpan span, bool includeSeconds, bool monospace) {
  DurationChars c;
  ToChars(span, includeSeconds, monospace, c);
  return std::string(c.View());
}

void WriteToTextLabel(TimeSpan span, Label& label, bool includeSeconds, bool monospace) {
  DurationChars c;
  ToChars(span, includeSeconds, monospace, c);
  // A label that already shows this text, with an empty term, is left untouched.
  if (label.text != c.View() || !label.term.empty()) label.SetText(c.View());
}

// Relies on `written.steps` being set: only then do two figures of seconds end at `lastFigure`, so
// that `last[-1]` is their tens. The buffer, `stepFrom` and the version change only once the label
// has taken the figures.
void StepTens(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
              uint32_t& writtenVersion) {
  const size_t at = written.lastFigure;
  char* last = written.chars.data() + at;
  const char tens = last[-1];
  if (tens != '0') {
    // "40" to "39": the seconds' two figures.
    const char seconds[2] = {static_cast<char>(tens - 1), '9'};
    if (const uint32_t version = label.TakeFigures(at - 1, 2, seconds, writtenVersion)) {
      last[-1] = seconds[0];
      last[0] = '9';
      written.stepFrom -= kTicksPerSecond;
      writtenVersion = version;
      return;
    }
  } else if (written.groupCount > 1) {
    // A minute's first second: the group before the seconds' (minutes) loses one where its last figure is not 0,
    // so that no figure is more or fewer ("4:00" to "3:59").
    const DurationChars::Group& before = written.groups[static_cast<size_t>(written.groupCount - 2)];
    // The last figure of the minutes. If it is 0, as in "10:00", the step would borrow from
    // further left, so the groups are worked out anew below.
    const size_t minute = size_t{before.at} + before.count - 1;
    const char minutes = written.chars[minute];
    const char seconds[2] = {'5', '9'};
    uint32_t version = 0;
    // The second call passes the version returned by the first, as the label's version has moved
    // on by then. A result of 0 means the figure was not taken.
    if (minutes > '0' && (version = label.TakeFigure(minute, static_cast<char>(minutes - 1), writtenVersion)) &&
        (version = label.TakeFigures(at - 1, 2, seconds, version))) {
      written.chars[minute] = static_cast<char>(minutes - 1);
      last[-1] = '5';
      last[0] = '9';
      written.stepFrom -= kTicksPerSecond;
      writtenVersion = version;
      return;
    }
  }
  // Where one was refused after others were taken, the label's version is no longer the one written: the text is
  // written whole.
  WriteChangedGroups(span, label, includeSeconds, monospace, written, writtenVersion);
}

void WriteChangedGroups(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
                        uint32_t& writtenVersion) {
  // Where the label still shows the text written and the new one keeps its shape, the figures of the groups that
  // changed are handed to the label (`Label::SetFigureChars`) and noted in `written`: no text is made or compared.
  const Ticks ticks = Magnitude(span);
  const int64_t total = ticks / kTicksPerSecond;
  if (written.length > 0 && written.includeSeconds == includeSeconds && written.monospace == monospace &&
      label.TextVersion() == writtenVersion && label.term.empty() && label.text == written.View()) {
    const Plan p = PlanOf(total, includeSeconds, monospace);
    // With the shape equal, the positions and counts stored in `written.groups` hold for the new
    // text too. "10:00" to "9:59" loses a figure, so it fails here.
    bool inPlace = p.groupCount == written.groupCount && ShapeOf(p) == written.shape;
    for (int i = 0; inPlace && i < p.groupCount; ++i) {
      const DurationChars::Group& g = written.groups[static_cast<size_t>(i)];
      // The group's new figures (as many as it shows: the shape holds), of which those from the first that changed
      // to the last are written.
      char figures[16];
      // Fills from the last figure to the first, so a short value gets its leading zeros: 7 in a
      // group of two becomes "07".
      for (uint32_t k = g.count, v = p.values[static_cast<size_t>(i)]; k-- > 0; v /= 10)
        figures[k] = static_cast<char>('0' + v % 10);
      char* was = written.chars.data() + g.at;
      size_t from = 0, to = g.count;
      while (from < to && figures[from] == was[from]) ++from;
      while (to > from && figures[to - 1] == was[to - 1]) --to;
      // An unchanged group costs no call to the label; when 59 becomes 58, only the second figure
      // is handed over.
      if (from == to) continue;
      // A false result ends the loop and leads to the whole rewrite below, which replaces
      // `written` entirely, including figures already copied into it.
      inPlace = label.SetFigureChars(g.at + from, to - from, figures + from);
      std::copy(figures + from, figures + to, was + from);
    }
    if (inPlace) {
      // `steps` and `lastFigure` stay valid because the form and the figure counts are the same;
      // only the time reference moves.
      written.stepFrom = (total - 1) * kTicksPerSecond;
      writtenVersion = label.TextVersion();
      return;
    }
  }
  DurationChars c;
  ToChars(span, includeSeconds, monospace, c);
  if (label.text != c.View() || !label.term.empty()) label.SetText(c.View());
  // Takes over the groups, shape and step data along with the characters. The version is read
  // after `SetText`, so it belongs to the text now shown.
  written = c;
  writtenVersion = label.TextVersion();
}

}  // namespace TimeSpanExtensions

}  // namespace tolva
