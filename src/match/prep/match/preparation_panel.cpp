/*
 * Redraws the meter from the two followed values; until both exist, the widgets keep what they
 * show.
 */
#include "match/prep/match/preparation_panel.h"

#include <algorithm>

namespace tolva {

void PreparationPanelWI::Describe(Fields& f) {
  f.Required("_teamStatDisplay", _teamStatDisplay);
  Follow(f, "_teamplayBonus", _teamplayBonus, &PreparationPanelWI::Refresh);
  Follow(f, "_condition", _condition, &PreparationPanelWI::Refresh);
  f.Required("_preparationConfig", _preparationConfig).Required("_valueText", _valueText);
  f.Required("_valueTextLocalize", _valueTextLocalize);
}

void PreparationPanelWI::Refresh() {
  auto bonus = _teamplayBonus.Value();
  auto condition = _condition.Value();
  if (!bonus || !condition) return;
  // The weaker value decides both band and bar: a bonus of 80 and a condition of 65.5 give 65.5,
  // drawn as 0.655.
  float value = std::min(static_cast<float>(*bonus), *condition);
  const auto& entry = _preparationConfig->EntryFor(value);
  // The previous band's stylesheet goes first, so that styles do not pile up; a band without one
  // leaves the pointer null.
  if (_currentStylesheet) _valueText->RemoveStyle(_currentStylesheet);
  _currentStylesheet = entry.colorFillStylesheet.get();
  if (_currentStylesheet) _valueText->AddStyle(_currentStylesheet);
  _valueText->ApplyStyles();
  _valueTextLocalize->SetTerm(entry.loca);
  _teamStatDisplay->Set(value / 100, kIcon);
}

TOLVA_COMPONENT(PreparationPanelWI);

}  // namespace tolva
