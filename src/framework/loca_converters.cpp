/*
 * Turns reactive values into the term of a Localize or into a named parameter of a
 * LocalizationParams. The Binding converters do their work in OnValueChanged: read the references,
 * build one string, then hand it to the component that TargetOf returns. Parameter converters set
 * the parameter first and call OnLocalize after it, so the refresh comes once the new value is in
 * place. LocaKeyFromString returns its text from Compute instead of pushing it. The two base
 * classes at the end remember the last value and push again when a poll finds a different one.
 */
#include "framework/loca_converters.h"

#include "engine/ui/label.h"
#include "framework/converter_util.h"
#include "framework/text_format.h"

namespace tolva {

// An unset scheme is no error: the callers pass the handles' raw pointers, and a null one leaves
// the text as it came.
std::string FilterNaming(const std::string& value, bool convert, const NamingScheme* from, const NamingScheme* to) {
  if (!convert || !from || !to) return value;
  return to->Encode(from->Decode(value));
}

void LocaFromBool::Describe(Fields& f) {
  f("_source", source)("_trueLoca", trueLoca)("_falseLoca", falseLoca)("_notSetLoca", notSetLoca);
  f("_localize", localize);
}

void LocaFromBool::OnValueChanged() {
  auto v = source.Value();
  // Three cases, not two: an absent source takes the not-set term and is not treated as false.
  auto term = !v ? notSetLoca.Value() : *v ? trueLoca.Value() : falseLoca.Value();
  // If the chosen reference itself has no value, the term becomes the empty string.
  TargetOf(*this, localize).SetTerm(term.value_or(std::string()));
}

void LocaFromInt::Describe(Fields& f) {
  f("_source", source)("_format", format)("_useFallback", useFallback)("_fallbackLocaKey", fallbackLocaKey);
  f("_localize", localize);
}

void LocaFromInt::OnValueChanged() {
  auto v = source.Value();
  std::string key = v ? Format(format, {*v}) : std::string();
  // The finished key is tested, not the number: with format "rank_{0}" and 7, "rank_7" is looked
  // up. An absent source skips the test and keeps the empty term, so the fallback key does not
  // stand for a missing value.
  if (v && useFallback && !Loca::Current().HasTerm(key)) key = fallbackLocaKey;
  TargetOf(*this, localize).SetTerm(key);
}

void LocaFromString::Describe(Fields& f) {
  f("_source", source)("_format", format)("_convertNamingScheme", convertNamingScheme);
  f("_originalNaming", originalNaming)("_targetNaming", targetNaming)("_defaultLoca", defaultLoca);
  f("_localize", localize);
}

void LocaFromString::OnValueChanged() {
  auto v = source.Value();
  Localize& l = TargetOf(*this, localize);
  // The naming filter sees only the source text, before it goes into the format, so literal parts
  // of the format keep their spelling. The default term bypasses both filter and format.
  l.SetTerm(v ? Format(format, {FilterNaming(*v, convertNamingScheme, originalNaming.get(), targetNaming.get())})
              : defaultLoca);
  l.OnLocalize(false);
}

void LocaParamFromDateTime::Describe(Fields& f) {
  f("_time", time)("_defaultText", defaultText)("_paramName", paramName)("_now", now)("_shortForm", shortForm);
  f("_allowRelative", allowRelative)("_locaParamsManager", locaParamsManager);
}

Sources LocaParamFromDateTime::EventSources() {
  // The current time is listed as a source only when relative text is allowed, although
  // OnValueChanged reads it in both modes.
  if (allowRelative) return {time, defaultText, paramName, now};
  return {time, defaultText, paramName};
}

void LocaParamFromDateTime::OnValueChanged() {
  auto n = now.Value();
  auto name = paramName.Value();
  // Both are needed even for the default text. Without them the parameter keeps its earlier value.
  if (!n || !name) return;
  auto t = time.Value();
  // An absent time shows the default text, or an empty one if that is absent too.
  std::string text = t ? LocaUtils::GetHumanReadableDate(*t, *n, allowRelative, shortForm)
                       : defaultText.Value().value_or(std::string());
  LocalizationParams& holder = TargetOf(*this, locaParamsManager);
  holder.SetParameterValue(*name, std::move(text), false);
  holder.OnLocalize();
}

void LocaParamFromDateTimeDelta::Describe(Fields& f) {
  f("_time", time)("_now", now)("_includeSeconds", includeSeconds)("_paramName", paramName);
  f("_locaParamsManager", locaParamsManager)("_localize", localize);
}

void LocaParamFromDateTimeDelta::OnValueChanged() {
  auto t = time.Value();
  auto n = now.Value();
  // With either time absent nothing is written, so the last countdown text stays.
  if (!t || !n) return;
  TimeSpan span = *t - *n;
  // A time of 10:00:00 read at 10:00:05 gives minus five seconds, which becomes zero here, before
  // the text is made.
  if (span < TimeSpan{}) span = TimeSpan{};
  std::string text = TimeSpanExtensions::ToString(span, includeSeconds.Value().value_or(false), true);
  TargetOf(*this, locaParamsManager).SetParameterValue(paramName, std::move(text), false);
  TargetOf(*this, localize).OnLocalize(true);
}

namespace {
/// Format, translate and set a parameter, then re-localise: the shared tail of the number converters.
void SetNumberParam(Component& self, std::string text, bool useFormat, const std::string& format, bool translate,
                    const std::string& name, Handle<LocalizationParams>& holder, Handle<Localize>& localize) {
  // Formatting comes before translation, so the formatted text is the key that is translated:
  // "unit_{0}" with "5" asks for "unit_5".
  if (useFormat) text = Format(format, {text});
  if (translate) text = LocaUtils::GetTranslationWithParams(text, {});
  TargetOf(self, holder).SetParameterValue(name, std::move(text), false);
  TargetOf(self, localize).OnLocalize(true);
}
}  // namespace

void LocaParamFromFloat::Describe(Fields& f) {
  f("_value", value)("_useFormat", useFormat)("_format", format)("_paramName", paramName);
  f("_translateValue", translateValue)("addFloat", addFloat)("_localize", localize);
  f("_locaParamsManager", locaParamsManager);
}

void LocaParamFromFloat::OnValueChanged() {
  auto v = value.Value();
  // The offset is added only to a present value. An absent one gives empty text that still passes
  // through the format, so "{0} m" yields " m".
  std::string text = v ? FloatText(*v + addFloat) : std::string();
  SetNumberParam(*this, std::move(text), useFormat, format, translateValue, paramName, locaParamsManager, localize);
}

void LocaParamFromInteger::Describe(Fields& f) {
  f("_value", value)("_useFormat", useFormat)("_format", format)("_paramName", paramName);
  f("_abbreviate", abbreviate)("_translateValue", translateValue)("addInt", addInt)("_localize", localize);
  f("_locaParamsManager", locaParamsManager);
}

std::string LocaParamFromInteger::Text(std::optional<int32_t> v) const {
  if (!v) return {};
  int64_t sum = static_cast<int64_t>(*v) + addInt;  // 64-bit: the sum of two ints cannot overflow
  // Abbreviation works on the sum, not on the raw value: 999 with an addInt of 1 is abbreviated as
  // 1000.
  return abbreviate ? NumericExtensions::ToAbbreviatedString(sum) : std::to_string(sum);
}

void LocaParamFromInteger::OnValueChanged() {
  SetNumberParam(*this, Text(value.Value()), useFormat, format, translateValue, paramName, locaParamsManager, localize);
}

void LocaParamFromString::Describe(Fields& f) {
  f("_source", source)("_parameterName", parameterName)("_translateValue", translateValue)("_useFormat", useFormat);
  f("_format", format)("_localize", localize)("_params", params);
}

void LocaParamFromString::OnValueChanged() {
  std::string text = source.Value().value_or(std::string());
  if (useFormat) text = Format(format, {text});
  // Text without a matching term is kept as it is, so plain words and keys can come from the same
  // source.
  if (translateValue && Loca::Current().HasTerm(text)) text = LocaUtils::GetTranslationWithParams(text, {});
  LocalizationParams& holder = TargetOf(*this, params);
  holder.SetParameterValue(parameterName, std::move(text), translateValue);
  holder.OnLocalize();
}

void LocaKeyFromString::Describe(Fields& f) {
  f("_source", source)("_format", format)("_convertNamingScheme", convertNamingScheme);
  f("_originalNaming", originalNaming)("_targetNaming", targetNaming)("_defaultLoca", defaultLoca);
}

std::optional<std::string> LocaKeyFromString::Compute() {
  auto v = source.Value();
  // The default is returned as written, without format or naming conversion.
  if (!v) return defaultLoca;
  return Format(format, {FilterNaming(*v, convertNamingScheme, originalNaming.get(), targetNaming.get())});
}

void LocaFromStringBase::Describe(Fields& f) {
  f("localize", localize)("textField", textField)("DisableWhenEmpty", disableWhenEmpty);
}

void LocaFromStringBase::UpdateIfChanged() {
  // Absent and empty count as different values here. Since currentValue starts absent, a first
  // Value that is absent pushes nothing until ForceUpdate is called directly.
  if (Value() != currentValue) ForceUpdate();
}

void LocaFromStringBase::ForceUpdate() {
  // Stored before the push, so the next UpdateIfChanged compares against what was last sent.
  currentValue = Value();
  Localize& l = TargetOf(*this, localize);
  l.SetTerm(currentValue.value_or(std::string()));
  l.OnLocalize(false);
  // Absent and empty text both disable the label. With the option off, the label's enabled state
  // is not touched.
  if (disableWhenEmpty) TargetOf(*this, textField).SetEnabled(currentValue && !currentValue->empty());
}

void LocaParamFromIntegerBase::Describe(Fields& f) {
  f("_format", format)("_paramName", paramName)("_localize", localize)("_locaParamsManager", locaParamsManager);
}

void LocaParamFromIntegerBase::UpdateIfChanged() {
  if (Value() != currentValue) ForceUpdate();
}

void LocaParamFromIntegerBase::ForceUpdate() {
  currentValue = Value();
  // Zero is a value and gets formatted; an absent value gives empty text and skips the format.
  std::string text = currentValue ? Format(format, {*currentValue}) : std::string();
  TargetOf(*this, locaParamsManager).SetParameterValue(paramName, std::move(text), false);
  TargetOf(*this, localize).OnLocalize(true);
}

// LocaFromStringBase and LocaParamFromIntegerBase are not in this list: their pure virtual Value
// makes them abstract.
TOLVA_COMPONENT(LocaFromBool);
TOLVA_COMPONENT(LocaFromInt);
TOLVA_COMPONENT(LocaFromString);
TOLVA_COMPONENT(LocaParamFromDateTime);
TOLVA_COMPONENT(LocaParamFromDateTimeDelta);
TOLVA_COMPONENT(LocaParamFromFloat);
TOLVA_COMPONENT(LocaParamFromInteger);
TOLVA_COMPONENT(LocaParamFromString);
TOLVA_COMPONENT(LocaKeyFromString);

}  // namespace tolva
