#include "framework/time_converters.h"

#include "engine/services/format.h"
#include "framework/converter_util.h"
#include "framework/loca.h"
#include "framework/text_format.h"

namespace tolva {

std::string MatchStartText(const DateTime& local) {
  const Ticks t = local.ToLocalTime().ticks;
  return text::FormatDate(t, kMatchDayPattern) + " " + text::FormatDate(t, kMatchTimePattern);
}

void TextFromDateTime::Describe(Fields& f) {
  f("_time", time)("_defaultText", defaultText)("_now", now)("_allowRelative", allowRelative);
  f("_shortForm", shortForm)("_textField", textField);
}

Sources TextFromDateTime::EventSources() {
  if (allowRelative) return {time, defaultText, now};
  return {time, defaultText};
}

void TextFromDateTime::OnValueChanged() {
  auto n = now.Value();
  if (!n) return;  // before the first clock tick the label keeps its text
  auto t = time.Value();
  TargetOf(*this, textField)
      .SetText(t ? DateTimeExtensions::HumanReadableDate(*t, *n, allowRelative, shortForm)
                 : defaultText.Value().value_or(std::string()));
}

void TextFromDateTimeRaw::Describe(Fields& f) {
  f("_time", time)("_showLocalTime", showLocalTime)("_now", now)("_textField", textField);
}

void TextFromDateTimeRaw::OnValueChanged() {
  auto d = showLocalTime ? now.Value() : time.Value();
  TargetOf(*this, textField).SetText(d ? d->ToString() : "null");
}

namespace {

/// What a countdown's text shows of a span's magnitude, with the unit it counts in: its seconds, or its minutes
/// from an hour on and its hours from a day on where it shows no seconds.
int64_t ShownUnits(TimeSpan span, bool includeSeconds) {
  const int64_t seconds = span.Abs().ticks / kTicksPerSecond;
  if (includeSeconds || seconds < 3600) return seconds * 3;
  if (seconds < 86400) return seconds / 60 * 3 + 1;
  return seconds / 3600 * 3 + 2;
}

}  // namespace

void TextFromTimeSpan::Describe(Fields& f) {
  f("_mode", mode)("_timeSpan", timeSpan)("_now", now)("_includeSeconds", includeSeconds)("_format", format);
  f("_refreshEveryFrame", refreshEveryFrame)("_textField", textField);
}

Sources TextFromTimeSpan::EventSources() {
  if (refreshEveryFrame) return {timeSpan, now};
  return {timeSpan};
}

void TextFromTimeSpan::OnValueChanged() {
  // Both read where their sources hold them: the clock's time is not copied to learn that it has one.
  std::optional<TimeSpan> spanRead;
  std::optional<DateTime> nowRead;
  const std::optional<TimeSpan>& span = timeSpan.Read(spanRead);
  const bool timed = now.Read(nowRead).has_value();
  // A span changes only as it says it does; of the clock the text needs no more than that it has a time.
  WakeAt(timed ? kNever : kNextReading);
  if (!span || !timed) return;
  Label& label = TargetOf(*this, textField);
  const bool over = refreshEveryFrame && *span <= TimeSpan{};
  // A span in FormatString mode writes nothing but the end; scenes that need a formatted duration use Monospace.
  if (!over && mode != Mode::Monospace) return;
  const TimeSpan shown = over ? TimeSpan{} : *span;
  const int64_t units = ShownUnits(shown, includeSeconds);
  if (written_ && units == writtenUnits_ && label.term.empty()) return;
  TimeSpanExtensions::WriteToTextLabel(shown, label, includeSeconds, true, writtenText_, writtenVersion_);
  written_ = true;
  writtenUnits_ = units;
}

void TextFromTimeSpanRaw::OnValueChanged() {
  auto span = timeSpan.Value();
  TargetOf(*this, textField).SetText(span ? span->ToString() : "null");
}

void StringFromDateTime::Describe(Fields& f) {
  f("_dateTime", dateTime)("_now", now)("_defaultText", defaultText)("AllowRelative", allowRelative);
  f("ShortForm", shortForm);
}

std::optional<std::string> StringFromDateTime::Compute() {
  auto d = dateTime.Value();
  auto n = now.Value();
  // An absent now is the normal state before the first clock tick: show the default text.
  if (d && n) {
    std::string text = DateTimeExtensions::HumanReadableDate(*d, *n, allowRelative, shortForm);
    if (!text.empty()) return text;
  }
  return defaultText.Value().value_or(std::string());
}

std::optional<std::string> StringFromTimeSpan::Compute() {
  auto span = timeSpan.Value();
  if (!span) return std::nullopt;
  return TimeSpanExtensions::ToString(*span <= TimeSpan{} ? TimeSpan{} : *span, includeSeconds, true);
}

std::optional<TimeSpan> TimeSpanFromSeconds::Compute() {
  auto s = seconds.Value();
  if (!s) return std::nullopt;  // a fresh list row holds no value yet
  return TimeSpan::FromSeconds(*s);
}

void TextFromDateTimeBase::Describe(Fields& f) {
  f("DefaultText", defaultText)("_now", now)("AllowRelative", allowRelative)("ShortForm", shortForm);
  f("_textField", textField);
}

void TextFromDateTimeBase::UpdateIfChanged() {
  if (allowRelative || Value() != currentValue) ForceUpdate();
}

void TextFromDateTimeBase::ForceUpdate() {
  currentValue = Value();
  TargetOf(*this, textField).SetText(TextToDisplay());
}

std::string TextFromDateTimeBase::TextToDisplay() {
  auto n = now.Value();
  if (currentValue && n) return DateTimeExtensions::HumanReadableDate(*currentValue, *n, allowRelative, shortForm);
  return defaultText.Value().value_or(std::string());
}

TOLVA_COMPONENT(TextFromDateTime);
TOLVA_COMPONENT(TextFromDateTimeRaw);
TOLVA_COMPONENT(TextFromTimeSpan);
TOLVA_COMPONENT(TextFromTimeSpanRaw);
TOLVA_COMPONENT(StringFromDateTime);
TOLVA_COMPONENT(StringFromTimeSpan);
TOLVA_COMPONENT(TimeSpanFromSeconds);

}  // namespace tolva
