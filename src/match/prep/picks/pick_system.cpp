/*
 * Runs the editing of the pick strategy in the picks modal. Choices go to a temporary variable,
 * while the stored strategy is only read here, as the starting point and to tell whether a save is
 * needed. Slot selections and the highlighted preset are shared variables that the operations
 * toggle and clear against each other.
 */
#include "match/prep/picks/pick_system.h"

#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "framework/edit_save.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(PickRoleSlot);

void PicksSystem::Describe(Fields& f) {
  f.Required("_api", _api)
      .Required("_analyticsSystem", _analyticsSystem)("_gameConfigData", _gameConfigData)
      .Required("_pickStrategy", _pickStrategy)
      .Required("_tempPickStrategy", _tempPickStrategy)
      .Required("_selectedPickStrategySlot", _selectedPickStrategySlot)
      .Required("_selectedPickRoleSlot", _selectedPickRoleSlot)
      .Required("_highlightedPickStrategyIdInPicksModal", _highlightedPickStrategyIdInPicksModal)(
          "_opponentContext", _opponentContext)("_currentMatch", _currentMatch)("_ownTeam", _ownTeam)
      .Required("_showPicksModal", _showPicksModal);
  f.Op("OpenPicksModal", &PicksSystem::OpenPicksModal);
  f.Op("SelectPickStrategySlot", &PicksSystem::SelectPickStrategySlot);
  f.Op("SelectPickPlayerSlot", &PicksSystem::SelectPickPlayerSlot);
  f.Op("HighlightPickStrategy", &PicksSystem::HighlightPickStrategy);
  f.Op("SelectPickStrategy", &PicksSystem::SelectPickStrategy);
  f.Op("SavePickStrategy", &PicksSystem::SavePickStrategy);
}

void PicksSystem::OpenPicksModal() {
  // The edit starts from the stored strategy and without old selections; all of this is set before
  // the event, so the modal opens on fresh state.
  _tempPickStrategy->Set(_pickStrategy->Value());
  _selectedPickStrategySlot->Set(std::nullopt);
  _selectedPickRoleSlot->Set(std::nullopt);
  _highlightedPickStrategyIdInPicksModal->Set(std::nullopt);
  _showPicksModal->Invoke();
}

void PicksSystem::SelectPickStrategySlot(int32_t slot) {
  // Strategy slot and role slot exclude each other, so choosing one clears the other; the same
  // slot again deselects it.
  _selectedPickRoleSlot->Set(std::nullopt);
  if (_selectedPickStrategySlot->Value() == slot)
    _selectedPickStrategySlot->Set(std::nullopt);
  else
    _selectedPickStrategySlot->Set(slot);
}

void PicksSystem::SelectPickPlayerSlot(std::optional<proto::Role> role) {
  _selectedPickStrategySlot->Set(std::nullopt);
  // The highlight belongs to choosing a strategy, so it goes when a player slot is chosen.
  _highlightedPickStrategyIdInPicksModal->Set(std::nullopt);
  // An empty role clears the selection in either branch.
  if (_selectedPickRoleSlot->Value() == role)
    _selectedPickRoleSlot->Set(std::nullopt);
  else
    _selectedPickRoleSlot->Set(role);
}

void PicksSystem::HighlightPickStrategy(int32_t presetId) {
  if (_highlightedPickStrategyIdInPicksModal->Value() == presetId)
    _highlightedPickStrategyIdInPicksModal->Set(std::nullopt);
  else
    _highlightedPickStrategyIdInPicksModal->Set(presetId);
}

void PicksSystem::SelectPickStrategy(int32_t presetId) {
  // Only the temporary choice changes; the backend hears of it on saving, whereas analytics
  // reports each selection, saved or not.
  _tempPickStrategy->Set(presetId);
  _highlightedPickStrategyIdInPicksModal->Set(std::nullopt);
  _analyticsSystem->Raise<analytics::OnMatchPrepChangePicks>(
      DetailCategory::Picks, presetId, _opponentContext.Value().get(), _currentMatch.Value().get());
}

Task<void> PicksSystem::SavePickStrategyAsync() {
  auto temp = _tempPickStrategy->Value();
  // Nothing is sent without a choice or when it equals the stored one: opening with 2, trying 4
  // and returning to 2 makes no request.
  if (!temp || _pickStrategy->Value() == temp) co_return;
  co_await send(_api, std::make_shared<backend::SetupPicksRequest>(*temp));
}

void PicksSystem::SavePickStrategy() {
  // The member holds on to the running save's task after this call returns.
  saving_ = SaveEdit(SavePickStrategyAsync(), "PicksSystem", "the pick strategy");
}

// The first entry with the id wins; an unknown id gives an empty string rather than an error.
std::string PickPresetsConfig::GetPickPresetLocaById(int32_t id) const {
  for (const auto& e : _entries)
    if (e.id == id) return e.loca;
  return "";
}

std::string PickPresetsConfig::GetPickPresetDescrById(int32_t id) const {
  for (const auto& e : _entries)
    if (e.id == id) return e.descr;
  return "";
}

TOLVA_ASSET(PicksSystem);
TOLVA_ASSET(PickPresetsConfig);
TOLVA_ASSET(PickBonusConfig);
TOLVA_ASSET(PickBanOrder);

}  // namespace tolva
