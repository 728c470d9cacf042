/*
 * Looks up the band of a scale that a number falls into and writes that band's colour, stylesheet,
 * text or term to a UI target. A converter's OnValueChanged reads its references, gets a band from
 * EntryFor and passes one field of it on. The team preparation converters first merge bonus and
 * condition through Average or Sum, except the fill, which does its own arithmetic and uses no
 * scale. The two stylesheet converters keep the sheet they applied in a handle, since the next
 * change has to take exactly that one off again.
 */
#include "framework/tier_converters.h"

#include <stdexcept>

#include "framework/converter_util.h"
#include "framework/log_utils.h"

namespace tolva {

// With bounds 10 and 20, a value of 10 already belongs to the second band, because 10 > 10 fails.
// The returned reference points into `entries`, so it must not be held across a change of that
// vector.
const NamedColorCodedValues::Entry& NamedColorCodedValues::EntryFor(float value) const {
  if (entries.empty()) throw std::out_of_range("a colour-coded scale without entries");
  for (const auto& e : entries)
    if (e.upperBound > value) return e;
  // Reached by a value at or above the top bound, and by NaN, for which every comparison is false.
  LogUtils::LogWarningFormat("No entry found in config for {0}", {value});
  return entries.back();
}

// With thresholds 40 and 80, a value of 40 gets the first band, 40.5 the second, and 81 the last
// without a warning.
const TeamStatsColorValues::Entry& TeamStatsColorValues::EntryFor(float value) const {
  if (entries.empty()) throw std::out_of_range("a team stats scale without entries");
  for (const auto& e : entries)
    if (e.threshold >= value) return e;
  return entries.back();
}

namespace TeamPreparation {
namespace {
bool Counts(int32_t bonus, float condition) { return bonus >= 40 && condition >= 40; }
}  // namespace

// 60 and 80 give 70, while 39 and 100 give 0. The minimum of 40 applies only when both are
// present: a bonus of 20 alone comes back as 20.
std::optional<float> Average(std::optional<int32_t> bonus, std::optional<float> condition) {
  if (bonus && condition) return Counts(*bonus, *condition) ? (static_cast<float>(*bonus) + *condition) / 2 : 0.f;
  if (bonus) return static_cast<float>(*bonus);
  // Covers two cases: the condition alone, and neither value, where the empty condition is itself
  // the result.
  return condition;
}

// 60 and 80 give 140, so a scale used with Sum needs thresholds about twice those of one used with
// Average. Any result other than 0 is at least 80.
std::optional<float> Sum(std::optional<int32_t> bonus, std::optional<float> condition) {
  if (!bonus || !condition) return std::nullopt;
  return Counts(*bonus, *condition) ? static_cast<float>(*bonus) + *condition : 0.f;
}
}  // namespace TeamPreparation

namespace {
/// Takes the last sheet off the label, puts the new one on and applies the list.
void SwapSheet(TextWithStylesheet& label, Handle<Stylesheet>& last, Stylesheet* next) {
  // On the first call `last` is empty and nothing comes off. Removing the old sheet before adding
  // the new one keeps band sheets from piling up on the label.
  if (Stylesheet* old = last.get()) label.RemoveStyle(old);
  label.AddStyle(next);
  label.ApplyStyles();
  last = Handle<Stylesheet>(next);
}

// Callers pass null both for an absent value and for a band without a sheet, so either case logs
// the warning.
Stylesheet* OrDefault(Stylesheet* sheet, const Handle<Stylesheet>& fallback) {
  if (sheet) return sheet;
  LogUtils::LogWarning("No (colour) stylesheet found. Using default stylesheet");
  return fallback.get();
}
}  // namespace

template <class R>
void ImageColorFromColorCoded<R>::OnValueChanged() {
  auto v = source.Value();
  // An absent value paints magenta instead of keeping the previous colour. Ints are converted to
  // float, so both variants can share one scale.
  TargetOf(*this, image).SetColor(v ? colorCode->EntryFor(static_cast<float>(*v)).color : kMagenta);
}
// The member's body is in this source file, so each reference type in use must be instantiated
// here or linking fails.
template class ImageColorFromColorCoded<FloatReference>;
template class ImageColorFromColorCoded<IntReference>;

void TextColorFromColorCodedFloat::Describe(Fields& f) {
  f("_source", source)("_colorCode", colorCode)("_defaultStylesheet", defaultStylesheet)("_textField", textField);
}

void TextColorFromColorCodedFloat::OnValueChanged() {
  auto v = source.Value();
  Stylesheet* sheet = v ? colorCode->EntryFor(*v).colorStylesheet.get() : nullptr;
  SwapSheet(TargetOf(*this, textField), existingStylesheet, OrDefault(sheet, defaultStylesheet));
}

void TextFromNamedFloat::Describe(Fields& f) {
  f("_source", source)("_tiers", tiers)("_defaultText", defaultText)("_textField", textField);
}

void TextFromNamedFloat::OnValueChanged() {
  auto v = source.Value();
  // Writes `nameLoca` as plain text, whereas LocaFromNamedFloat passes the same field to SetTerm.
  TargetOf(*this, textField).SetText(v ? tiers->EntryFor(*v).nameLoca : defaultText.Value().value_or(std::string()));
}

void LocaFromNamedFloat::Describe(Fields& f) {
  f("_source", source)("_tiers", tiers)("_defaultLoca", defaultLoca)("_localize", localize);
}

void LocaFromNamedFloat::OnValueChanged() {
  auto v = source.Value();
  TargetOf(*this, localize).SetTerm(v ? tiers->EntryFor(*v).nameLoca : defaultLoca.Value().value_or(std::string()));
}

void ImageColorFromTeamPreparation::Describe(Fields& f) {
  f("_teamPlayBonus", teamPlayBonus)("_condition", condition)("_colorCode", colorCode)("_image", image);
}

void ImageColorFromTeamPreparation::OnValueChanged() {
  // With neither input present the image keeps its colour; a single input is enough to set it.
  if (auto v = TeamPreparation::Average(teamPlayBonus.Value(), condition.Value()))
    TargetOf(*this, image).SetColor(colorCode->EntryFor(*v).colorFill);
}

void ImageFillFromTeamPreparation::Describe(Fields& f) {
  f("_teamPlayBonus", teamPlayBonus)("_condition", condition)("_min", min)("_max", max)("image", image);
}

void ImageFillFromTeamPreparation::OnValueChanged() {
  auto b = teamPlayBonus.Value();
  auto c = condition.Value();
  auto lo = min.Value();
  auto hi = max.Value();
  if (!b || !c || !lo || !hi) return;
  // The minimum of 40 plays no part here. With 60 and 80, a min of 80 and a max of 200, the fill
  // is 60 / 120 = 0.5.
  double sum = static_cast<double>(*b) + *c;
  TargetOf(*this, image).SetFillAmount(DrawableFill((sum - *lo) / (static_cast<double>(*hi) - *lo)));
}

void LocaFromTeamPreparation::Describe(Fields& f) {
  f("_teamPlayBonus", teamPlayBonus)("_condition", condition)("_tiers", tiers)("_defaultLoca", defaultLoca);
  f("_localize", localize);
}

void LocaFromTeamPreparation::OnValueChanged() {
  auto v = TeamPreparation::Sum(teamPlayBonus.Value(), condition.Value());
  // A sum of 0, as from 39 and 100, still counts as a value and selects a band; only a missing
  // input leads to the default term.
  TargetOf(*this, localize).SetTerm(v ? tiers->EntryFor(*v).loca : defaultLoca.Value().value_or(std::string()));
}

void TextColorFromTeamPreparation::Describe(Fields& f) {
  f("_teamPlayBonus", teamPlayBonus)("_condition", condition)("_colorCode", colorCode);
  f("_defaultStylesheet", defaultStylesheet)("_textField", textField);
}

void TextColorFromTeamPreparation::OnValueChanged() {
  auto v = TeamPreparation::Sum(teamPlayBonus.Value(), condition.Value());
  currentValue = v;
  Stylesheet* sheet = OrDefault(v ? colorCode->EntryFor(*v).colorFillStylesheet.get() : nullptr, defaultStylesheet);
  // Compared after OrDefault, so falling back to the default sheet twice in a row also counts as
  // unchanged. It has to precede SwapSheet, which overwrites `currentStylesheet`.
  if (currentStylesheet && currentStylesheet.get() == sheet) return;
  SwapSheet(TargetOf(*this, textField), currentStylesheet, sheet);
}

TOLVA_ASSET(NamedColorCodedValues);
TOLVA_ASSET(TeamStatsColorValues);
TOLVA_COMPONENT(ImageColorFromColorCodedFloat);
TOLVA_COMPONENT(ImageColorFromColorCodedInt);
TOLVA_COMPONENT(TextColorFromColorCodedFloat);
TOLVA_COMPONENT(TextFromNamedFloat);
TOLVA_COMPONENT(LocaFromNamedFloat);
TOLVA_COMPONENT(ImageColorFromTeamPreparation);
TOLVA_COMPONENT(ImageFillFromTeamPreparation);
TOLVA_COMPONENT(LocaFromTeamPreparation);
TOLVA_COMPONENT(TextColorFromTeamPreparation);

}  // namespace tolva
