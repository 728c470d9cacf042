#pragma once
// Converters from dates and durations to texts, durations and progress values. Relative dates and running
// countdowns list the current-time value among their sources and tick only while their screen is visible.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/enum_members.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/clock_listeners.h"
#include "framework/one_field_view.h"
#include "framework/text_format.h"
#include "framework/time_payloads.h"

namespace tolva {

class TextFromDateTime : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  DateTimeReference time;
  StringReference defaultText;
  DateTimeReference now;
  bool allowRelative = false, shortForm = false;
  Handle<Label> textField;

 protected:
  Sources EventSources() override;
  bool ReactToVisibility() const override { return allowRelative; }
};

/// The date's general text ("null" when absent); with `showLocalTime` the current time instead.
class TextFromDateTimeRaw : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  DateTimeReference time;
  bool showLocalTime = false;
  DateTimeReference now;
  Handle<Label> textField;
};

/// A countdown's text: the span as the formatter writes it, nothing before the clock has a time, zero once it has run
/// out (while it follows the clock).
class TextFromTimeSpan : public Binding, public ClockFollower {
 public:
  enum class Mode : int32_t { Monospace = 0, FormatString = 1 };
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  Mode mode = Mode::Monospace;
  TimeSpanReference timeSpan;
  DateTimeReference now;
  bool includeSeconds = false;
  std::string format;
  bool refreshEveryFrame = true;
  Handle<Label> textField;

 protected:
  Sources EventSources() override;
  bool ReactToVisibility() const override { return refreshEveryFrame; }

 private:
  /// What the text last written shows of its span: a text that shows minutes changes once a minute, and is written
  /// then. The clock it hears wakes it only until it has a time (a span changes only as it says it does), or when
  /// the clock goes back.
  int64_t writtenUnits_ = 0;
  bool written_ = false;
  /// The text last written, and the label's text version after it: the next second writes the figures that changed.
  DurationChars writtenText_;
  uint32_t writtenVersion_ = 0;
};

/// The span's standard text ([-][d.]hh:mm:ss[.fffffff]), or "null" when absent.
class TextFromTimeSpanRaw : public Binding {
 public:
  void Describe(Fields& f) override { f("_timeSpan", timeSpan)("_textField", textField); }
  void OnValueChanged() override;
  TimeSpanReference timeSpan;
  Handle<Label> textField;
};

/// A human-readable date; the default text while the date or the current time is absent. Only the date is a
/// source: a change of the current time alone does not refresh it.
class StringFromDateTime : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override;
  DateTimeReference dateTime, now;
  StringReference defaultText;
  bool allowRelative = false, shortForm = false;

 protected:
  Sources EventSources() override { return {dateTime}; }
  std::optional<std::string> Compute() override;
};

/// A countdown text, always with monospace tags; zero for a span that has run out.
class StringFromTimeSpan : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_timeSpan", timeSpan)("_includeSeconds", includeSeconds); }
  TimeSpanReference timeSpan;
  bool includeSeconds = false;

 protected:
  std::optional<std::string> Compute() override;
};

/// A match's start as every screen says it: its day and month ("30/12") and its time of day ("20:10"), apart or
/// together, whether the match is today or later.
inline constexpr std::string_view kMatchDayPattern = "dd/MM", kMatchTimePattern = "HH:mm";
/// Both, "30/12 20:10", of a local date.
std::string MatchStartText(const DateTime& local);

/// A match's start as `MatchStartText` says it; none while the date is absent.
TOLVA_VIEW(MatchStartTextFromDateTime, SceneStringViewBase, DateTimeReference, "_time", MatchStartText(r));

/// The date minus now; negative once the date has passed.
TOLVA_VIEW2(TimeSpanFromDateTime, SceneTimeSpanViewBase, DateTimeReference, "_dateTime", dateTime, DateTimeReference,
            "_now", now, dateTime - now);

/// A duration of whole seconds; absent while the int is.
class TimeSpanFromSeconds : public SceneTimeSpanViewBase {
 public:
  void Describe(Fields& f) override { f("_seconds", seconds); }
  IntReference seconds;

 protected:
  std::optional<TimeSpan> Compute() override;
};

/// 1 - left / total in single precision, not clamped.
TOLVA_VIEW2(ProgressFromTimeSpan, SceneFloatViewBase, TimeSpanReference, "_timeSpanLeft", left, TimeSpanReference,
            "_timeSpanTotal", total,
            1.f - static_cast<float>(left.TotalSeconds()) / static_cast<float>(total.TotalSeconds()));

/// Writes a date a subclass supplies, when it changes (always while relative, since the text moves with the clock).
class TextFromDateTimeBase : public Component {
 public:
  void Describe(Fields& f) override;
  virtual std::optional<DateTime> Value() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  std::string TextToDisplay();

  StringReference defaultText;
  DateTimeReference now;
  bool allowRelative = false, shortForm = false;
  Handle<Label> textField;
  std::optional<DateTime> currentValue;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::TextFromTimeSpan::Mode, Monospace, FormatString);
