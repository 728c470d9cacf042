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

#include "framework/time_types.h"

namespace tolva {

class Label;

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
  /// A group of figures that ticks: where it stands in the text, its figures, and the number they show.
  struct Group {
    uint8_t at = 0, count = 0;
    uint32_t value = 0;
  };
  std::array<char, 128> chars{};
  int length = 0;
  std::array<Group, 3> groups{};
  int groupCount = 0;
  /// What the text holds but its groups' figures (its form, its untagged numbers, each group's figure count): two
  /// texts of one shape differ in those figures alone.
  uint64_t shape = 0;
  /// The whole seconds of the span's magnitude, what the text was written with, and whether its last group shows
  /// the seconds (a clock with seconds): the next second of a countdown is then a step of that group alone, found
  /// without a division.
  int64_t seconds = -1;
  bool includeSeconds = false, monospace = false, secondsLast = false;
  std::string_view View() const { return {chars.data(), static_cast<size_t>(length)}; }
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
/// there, the label's text still stands as then and the new text has its shape, only the figures of the groups that
/// changed are written (`Label::SetFigures`). `written` then holds the new text.
void WriteToTextLabel(TimeSpan span, Label& label, bool includeSeconds, bool monospace, DurationChars& written,
                      uint32_t& writtenVersion);
}  // namespace TimeSpanExtensions

}  // namespace tolva
