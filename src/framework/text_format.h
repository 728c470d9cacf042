#pragma once
// Composite formatting ("{0}", "{0:F2}", "{1,-6:N0}"), compact duration texts and abbreviated counts.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/label_figures.h"
#include "framework/time_types.h"

namespace tolva {

/// A placeholder that names a missing argument, or a malformed format text.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One argument of a composite format. Floats keep their single precision for the general text.
class FormatArg {
 public:
  FormatArg() = default;  // no value: formats as the empty text
  FormatArg(bool v) : v_(v) {}
  FormatArg(int v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(float v) : v_(v) {}
  FormatArg(double v) : v_(v) {}
  FormatArg(const char* v) : v_(std::string(v)) {}
  FormatArg(std::string v) : v_(std::move(v)) {}
  FormatArg(std::string_view v) : v_(std::string(v)) {}
  FormatArg(DateTime v) : v_(v) {}
  FormatArg(TimeSpan v) : v_(v) {}
  template <class T>
  FormatArg(const std::optional<T>& v) {
    if (v) *this = FormatArg(*v);
  }

  /// The argument's text under a specifier ("" for the general form).
  std::string Text(std::string_view spec) const;

 private:
  std::variant<std::monostate, bool, int64_t, float, double, std::string, DateTime, TimeSpan> v_;
};

/// Replaces "{index[,alignment][:specifier]}" by the arguments; "{{" and "}}" are literal braces. Numeric
/// specifiers: D, F, N, P, X, G with an optional precision, always with "." as the decimal point.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, const std::vector<FormatArg>& args);

/// The general text of a float: up to seven significant digits, no trailing zeros.
std::string FloatText(float value);

namespace NumericExtensions {
/// 9999, 10k, 1.2m, 12m, 1.9b, 123b: digits cut, never rounded; negative values and small ones stay whole.
std::string ToAbbreviatedString(int64_t value);
inline std::string ToAbbreviatedString(int32_t value) { return ToAbbreviatedString(static_cast<int64_t>(value)); }
/// The empty text without a value.
std::string ToAbbreviatedString(std::optional<int32_t> value);
}  // namespace NumericExtensions

/// A duration text in a fixed buffer, so that a countdown redraws without building strings.
struct DurationChars {
  /// A group of figures that ticks: where it stands in the text and how many figures it shows.
  struct Group {
    uint8_t at = 0, count = 0;
  };
  /// How the next second is written as a step of the seconds' figures alone: 0 where it is not (nothing written, or
  /// a text whose last group does not show the seconds), else the form written (`StepForm`).
  uint8_t steps = 0;
  /// Where the seconds' last figure stands.
  uint8_t lastFigure = 0;
  /// The ticks of the span's magnitude at which the second before the one written begins: a span within two
  /// seconds of it is the next second or the same one, told apart with no division.
  Ticks stepFrom = 0;
  std::array<char, 128> chars{};
  int length = 0;
  std::array<Group, 3> groups{};
  int groupCount = 0;
  /// What the text holds but its groups' figures (its form, its untagged numbers, each group's figure count): two
  /// texts of one shape differ in those figures alone.
  uint64_t shape = 0;
  bool includeSeconds = false, monospace = false;
  std::string_view View() const { return {chars.data(), static_cast<size_t>(length)}; }
  static constexpr uint8_t StepForm(bool includeSeconds, bool monospace) {
    return static_cast<uint8_t>(1 | (includeSeconds ? 2 : 0) | (monospace ? 4 : 0));
  }
};

namespace TimeSpanExtensions {
inline constexpr std::string_view kMonospaceOpen = "<mspace=0.5em>";
inline constexpr std::string_view kMonospaceClose = "</mspace>";
/// The compact countdown text of the span's magnitude: 2d 5h, 2h 05, 4:07, 4m or, with seconds, 1:02:03.
/// With `monospace` the digit groups that tick are wrapped in the monospace tags.
void ToChars(TimeSpan span, bool includeSeconds, bool monospace, DurationChars& out);
std::string ToString(TimeSpan span, bool includeSeconds, bool monospace);
/// Writes the text into the label.
void WriteToTextLabel(TimeSpan span, Label& label, bool includeSeconds, bool monospace);
/// Writes the text into the label as a countdown does each second: where `written` holds what was last written
/// there, the label's text still stands as then and the new text has its shape, only the figures that changed are
/// written (`Label::SetFigureChars`). `written` then holds the new text.
inline void WriteToTextLabel(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
                             uint32_t& writtenVersion);
/// `WriteToTextLabel` where the span is not the next second of a text that steps its seconds alone: the groups'
/// figures that changed, or the text whole.
void WriteChangedGroups(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
                        uint32_t& writtenVersion);
/// `WriteToTextLabel` at the next second of a text that steps its seconds alone, where the seconds' last figure is
/// 0: the tens of the seconds, and at a minute's first second the minutes' last figure, or the groups that changed.
void StepTens(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
              uint32_t& writtenVersion);

[[gnu::always_inline]] inline void WriteToTextLabel(TimeSpan span, Label& label, bool includeSeconds, bool monospace,
                                                    DurationChars& written, uint32_t& writtenVersion) {
  // A countdown's next second, nine in ten: its last figure one less, which the label takes where it stands
  // (`Label::TakeFigure`, which looks at the text's version for this writer too). In one in ten, the two figures of
  // the seconds ("40" to "39", `Label::TakeFigures`); at a minute's first second the minutes' last figure too
  // ("4:00" to "3:59"). A change of more ("10:00" to "9:59"; without seconds, "4:01" to "4m") writes the groups
  // that changed. A span below zero shows its magnitude, which grows: it is never the next second of one written.
  const uint64_t past = static_cast<uint64_t>(span.ticks) - static_cast<uint64_t>(written.stepFrom);
  // The label's version tells that its text is the one written; a text written to its field since is told by the
  // label, which takes no figure its runs do not hold.
  const bool steps = written.steps == DurationChars::StepForm(includeSeconds, monospace);
  if (steps && past < kTicksPerSecond) {
    const size_t at = written.lastFigure;
    char* last = written.chars.data() + at;
    const char units = last[0], tens = last[-1];
    uint32_t version = writtenVersion;
    if (static_cast<unsigned char>(units - '2') < 8 || (units == '1' && (tens > '0' || includeSeconds))) {
      if ((version = label.TakeFigure(at, static_cast<char>(units - 1), version))) {
        last[0] = static_cast<char>(units - 1);
        written.stepFrom -= kTicksPerSecond;
        writtenVersion = version;
        return;
      }
    } else if (units == '0') {
      StepTens(span, label, includeSeconds, monospace, written, writtenVersion);
      return;
    }
  } else if (steps && past - kTicksPerSecond < kTicksPerSecond && label.TextVersion() == writtenVersion &&
             label.text.size() == static_cast<size_t>(written.length)) {
    return;  // the second written again
  }
  WriteChangedGroups(span, label, includeSeconds, monospace, written, writtenVersion);
}

}  // namespace TimeSpanExtensions

}  // namespace tolva
