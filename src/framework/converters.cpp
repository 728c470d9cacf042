/*
 * Components that turn source values into label texts, colours, fills and other values. The
 * bindings write their target from OnValueChanged, while the derived values return a result from
 * Compute, with no value when their main input has none. The polling components compare the
 * current value with the one last written and write only when it differs. Nearly all writes go
 * through TargetOf, which throws when no target can be found, and most fills pass through
 * DrawableFill, which makes NaN and infinities drawable.
 */
#include "framework/converters.h"

#include <algorithm>

#include "framework/converter_util.h"
#include "framework/text_format.h"

namespace tolva {

namespace {
// True for an empty string as well. Only the space and the ASCII controls from tab to carriage
// return count, so a non-breaking space in UTF-8 is not blank.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}
}  // namespace

// ---- bindings -------------------------------------------------------------------------------------------------------

void TextFromBool::Describe(Fields& f) {
  f("_source", source)("_trueText", trueText)("_falseText", falseText)("_defaultText", defaultText);
  f("_textField", textField);
}

void TextFromBool::OnValueChanged() {
  auto v = source.Value();
  // A source without a value selects the default text, not the false text. The selected text may
  // itself have no value, which clears the label.
  auto text = !v ? defaultText.Value() : *v ? trueText.Value() : falseText.Value();
  TargetOf(*this, textField).SetText(text.value_or(std::string()));
}

void TextFromInt::Describe(Fields& f) {
  f("_source", source)("_defaultText", defaultText)("_format", format)("_abbreviate", abbreviate);
  f("_textField", textField);
}

// Shared with TextFromIntBase, so bound and polled numbers read the same.
std::string TextFromInt::Text(int32_t value, const std::string& format, bool abbreviate) {
  if (abbreviate) return Format(format, {NumericExtensions::ToAbbreviatedString(value)});
  return Format(format, {value});
}

void TextFromInt::OnValueChanged() {
  auto v = source.Value();
  TargetOf(*this, textField).SetText(v ? Text(*v, format, abbreviate) : defaultText.Value().value_or(std::string()));
}

void TextFromFloat::Describe(Fields& f) {
  f("_source", source)("_format", format)("_defaultText", defaultText)("_subtractBy1", subtractBy1);
  f("_multiplyBy100", multiplyBy100)("_textField", textField);
}

// The order matters: with both flags, 1.25 becomes 0.25 and then 25, a bonus in percent;
// multiplying first would give 124.
std::string TextFromFloat::Text(float value, const std::string& format, bool subtractBy1, bool multiplyBy100) {
  if (subtractBy1) value -= 1;
  if (multiplyBy100) value *= 100;
  return Format(format, {value});
}

void TextFromFloat::OnValueChanged() {
  auto v = source.Value();
  TargetOf(*this, textField)
      .SetText(v ? Text(*v, format, subtractBy1, multiplyBy100) : defaultText.Value().value_or(std::string()));
}

void TextFromString::Describe(Fields& f) {
  f("_source", source)("_useFormat", useFormat)("_format", format)("defaultString", defaultString);
  f("_textField", textField);
}

void TextFromString::OnValueChanged() {
  // The default replaces only a missing value, not an empty string, and goes through the format
  // like any other text.
  std::string text = source.Value().value_or(defaultString);
  TargetOf(*this, textField).SetText(useFormat ? Format(format, {text}) : text);
}

void TextColorFromColor::OnValueChanged() {
  Label& label = TargetOf(*this, textField);
  label.colorSet = true;
  // A missing colour shows as magenta here, while ImageColorFromColor keeps the colour it last
  // set.
  label.SetColor(source.Value().value_or(kMagenta));
}

void ImageColorFromColor::OnValueChanged() {
  if (auto c = source.Value()) TargetOf(*this, image).SetColor(*c);
}

// The result is not clamped: 30 between 20 and 40 gives 0.5, and 50 gives 1.5. When min equals max
// the division yields NaN or an infinity, which the caller's DrawableFill turns into 0 or an edge.
std::optional<double> ImageFillFromFloat::Fill(std::optional<float> v, std::optional<float> min,
                                               std::optional<float> max) {
  if (!v || !min || !max) return std::nullopt;
  // Most bars run from 0 to 1: a share that ticks every second is then the fill as it stands, without the wait of a
  // division by one (which gives the same).
  const double range = static_cast<double>(*max) - *min;
  const double from = static_cast<double>(*v) - *min;
  return range == 1.0 ? from : from / range;
}

void ImageFillFromFloat::OnValueChanged() {
  std::optional<float> read;
  // If one of the three inputs is missing, the image keeps its previous fill.
  if (auto fill = Fill(source.Read(read), min.Value(), max.Value()))
    TargetOf(*this, image).SetFillAmount(DrawableFill(*fill));
}

// Unlike the float version, a missing input gives an empty bar and the result is clamped: 15
// between 10 and 30 gives 0.25, and 40 gives 1. Equal bounds give 0.
float ImageFillFromInt::Fill(std::optional<int32_t> v, std::optional<int32_t> min, std::optional<int32_t> max) {
  if (!v || !min || !max) return 0;
  return static_cast<float>(std::clamp(PositionBetween(*v, *min, *max), 0.0, 1.0));
}

void ImageFillFromInt::OnValueChanged() {
  TargetOf(*this, image).SetFillAmount(Fill(value.Value(), min.Value(), max.Value()));
}

void BlocksRaycastFromBool::OnValueChanged() {
  TargetOf(*this, canvasGroup).blocksInput = value.Value().value_or(blocksByDefault);
}

// The vector holds the horizontal range in x and y and the vertical one in z and w: (0.1, 0.4,
// 0.2, 0.9) sets anchorMin to (0.1, 0.2) and anchorMax to (0.4, 0.9). Position, size delta and
// scale are reset on each change, so values set elsewhere do not survive it.
void RectTransformFromVector4::OnValueChanged() {
  auto v = source.Value();
  if (!v) return;
  Object& target = rect ? *rect : object();
  Transform& t = target.EditTransform();
  t.anchorMin = {v->x, v->z};
  t.anchorMax = {v->y, v->w};
  t.position = {0, 0, 0};
  t.sizeDelta = {1, 1};
  t.scale = {1, 1, 1};
}

// ---- derived values -------------------------------------------------------------------------------------------------

void StringFromInt::Describe(Fields& f) {
  f("_source", source)("_abbreviate", abbreviate)("_useFormat", useFormat)("_format", format);
}

std::optional<std::string> StringFromInt::Compute() {
  auto v = source.Value();
  if (!v) return std::nullopt;
  std::string text = abbreviate ? NumericExtensions::ToAbbreviatedString(*v) : std::to_string(*v);
  // The format receives finished text, even without abbreviation, where TextFromInt passes the
  // number itself.
  return useFormat ? Format(format, {text}) : text;
}

std::optional<std::string> ImageAddressFromUnlockId::Compute() {
  auto id = unlockId.Value();
  if (!id) return std::nullopt;
  // Cuts at the first occurrence and drops everything from there on; an id that begins with
  // kSubString gives an empty address, and one without it is returned whole.
  size_t at = id->find(kSubString);
  return at == std::string::npos ? *id : id->substr(0, at);
}

std::optional<int32_t> IntFromBool::Compute() {
  auto v = value.Value();
  if (!v) return std::nullopt;
  // The chosen side may itself have no value, and the result then has none either.
  return *v ? trueValue.Value() : falseValue.Value();
}

// A missing string stays unknown rather than counting as empty.
std::optional<bool> IsEmptyFromString::IsEmpty(const std::optional<std::string>& s, bool whitespaceIsEmpty) {
  if (!s) return std::nullopt;
  return s->empty() || (whitespaceIsEmpty && IsBlank(*s));
}

// ---- polling components ---------------------------------------------------------------------------------------------

void ImageFillFromRubberBand::Start() {
  if (!rubberBand) rubberBand = Handle<RubberBandedValue>(object().Get<RubberBandedValue>());
  // Written without a comparison, so the first fill is drawn even if the band's value equals the
  // initial currentValue.
  Write(rubberBand->Value());  // throws without a band: one is required
}

void ImageFillFromRubberBand::Update(float) {
  // The band is tested again because it can go away after Start; the last fill then stays.
  if (rubberBand && rubberBand->Value() != currentValue) Write(rubberBand->Value());
}

void ImageFillFromRubberBand::Write(float v) {
  currentValue = v;
  TargetOf(*this, image).SetFillAmount(DrawableFill(v));
}

std::optional<float> ImageFillFromRubberBandTarget::Value() const {
  return rubberBand ? std::optional(rubberBand->Value()) : std::nullopt;
}

void ImageFillFromRubberBandTarget::Update(float) {
  if (!rubberBand) return;
  auto v = Value();
  if (v == currentValue) return;
  currentValue = v;
  TargetOf(*this, image).SetFillAmount(DrawableFill(v.value_or(0)));
}

void TextFromFloatBase::Describe(Fields& f) {
  f("Format", format)("DefaultText", defaultText)("MultiplyBy100", multiplyBy100)("textField", textField);
}

void TextFromFloatBase::UpdateIfChanged() {
  // Gaining or losing the value counts as a change. Past the first test both sides agree on having
  // one, so checking v alone makes it valid to dereference currentValue.
  auto v = Value();
  // NaN never equals itself, so a NaN value is rewritten each time, as any changed value is.
  if (v.has_value() != currentValue.has_value() || (v && !(*v == *currentValue))) ForceUpdate();
}

void TextFromFloatBase::ForceUpdate() {
  currentValue = Value();
  // Only the text is scaled; currentValue keeps the raw number because UpdateIfChanged compares it
  // with Value(). A value of 0.5 is kept as 0.5 and formatted as 50.
  std::string text = currentValue ? Format(format, {multiplyBy100 ? *currentValue * 100 : *currentValue})
                                  : defaultText.Value().value_or(std::string());
  TargetOf(*this, textField).SetText(std::move(text));
}

void TextFromIntBase::Describe(Fields& f) { f("Format", format)("Abbreviate", abbreviate)("textField", textField); }

void TextFromIntBase::UpdateIfChanged() {
  if (Value() != currentValue) ForceUpdate();
}

void TextFromIntBase::ForceUpdate() {
  currentValue = Value();
  TargetOf(*this, textField)
      .SetText(currentValue ? TextFromInt::Text(*currentValue, format, abbreviate) : DefaultValue());
}

void TextFromStringBase::UpdateIfChanged() {
  // A missing string and an empty one differ here, although both show as an empty label.
  if (Value() != currentValue) ForceUpdate();
}

void TextFromStringBase::ForceUpdate() {
  currentValue = Value();
  TargetOf(*this, textField).SetText(currentValue.value_or(std::string()));
}

template <class T>
void ImageFillFromNumberBase<T>::ForceUpdate() {
  currentValue = Value();
  currentMin = MinValue();
  currentMax = MaxValue();
  // Converting to double before subtracting keeps the int32_t version from overflowing on wide
  // ranges. Equal bounds are left to DrawableFill: value 5 with both bounds 3 is 2/0, an infinity,
  // drawn full, while value 3 is 0/0, drawn empty.
  double fill = currentValue
                    ? (static_cast<double>(*currentValue) - currentMin) / (static_cast<double>(currentMax) - currentMin)
                    : 0.0;
  TargetOf(*this, image).SetFillAmount(DrawableFill(fill));
}
// The template's ForceUpdate is defined in this source file, so each number type used elsewhere
// needs its instantiation here; another type would fail to link without one.
template class ImageFillFromNumberBase<float>;
template class ImageFillFromNumberBase<int32_t>;

TOLVA_COMPONENT(TextFromBool);
TOLVA_COMPONENT(TextFromInt);
TOLVA_COMPONENT(TextFromFloat);
TOLVA_COMPONENT(TextFromString);
TOLVA_COMPONENT(TextColorFromColor);
TOLVA_COMPONENT(ImageColorFromColor);
TOLVA_COMPONENT(ImageFillFromFloat);
TOLVA_COMPONENT(ImageFillFromInt);
TOLVA_COMPONENT(BlocksRaycastFromBool);
TOLVA_COMPONENT(RectTransformFromVector4);
TOLVA_COMPONENT(StringFromInt);
TOLVA_COMPONENT(ImageAddressFromUnlockId);
TOLVA_COMPONENT(IntFromBool);
TOLVA_COMPONENT(InvertedBoolFromBool);
TOLVA_COMPONENT(IsEmptyFromString);
TOLVA_COMPONENT(IsNullFromInt);
TOLVA_COMPONENT(FloatFromInt);
TOLVA_COMPONENT(FloatFromBetweenFloats);
TOLVA_COMPONENT(FloatFromBetweenInts);
TOLVA_COMPONENT(RubberBandedValue);
TOLVA_COMPONENT(ImageFillFromRubberBand);
TOLVA_COMPONENT(ImageFillFromRubberBandTarget);
TOLVA_COMPONENT(TextFromRubberBand);

}  // namespace tolva
