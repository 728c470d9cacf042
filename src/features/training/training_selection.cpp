/*
 * Connects the player selection modal to the training state. The modal passes the chosen plan to a
 * variable, and each card finds its slot's player, then reads from the state whether to highlight
 * or darken it. A tap goes to the training system, and the card's look follows from the state
 * rather than from the tap itself.
 */
#include "features/training/training_selection.h"

#include <algorithm>

namespace tolva {

namespace {
bool Has(const model::Array<int32_t>& ids, int32_t id) {
  return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}
}  // namespace

void TrainingPlayerSelectionModalWI::Describe(Fields& f) {
  Follow(f, "_trainingState", _trainingState, &TrainingPlayerSelectionModalWI::OnTrainingStateChanged);
  f.Required("_trainingConfigVariable", _trainingConfigVariable);
}

void TrainingPlayerSelectionModalWI::OnTrainingStateChanged() {
  auto state = _trainingState.Value();
  // Set to null when there is no state, so no earlier plan lingers.
  _trainingConfigVariable->Set(state ? state->selectedTraining : nullptr);
}

void TrainingPlayerSelectionWI::Describe(Fields& f) {
  Follow(f, "_trainingState", _trainingState, &TrainingPlayerSelectionWI::OnTrainingStateChanged);
  f("_ownTeam", _ownTeam).Required("_trainingSystem", _trainingSystem).Required("_playerCard", _playerCard);
  f.Required("_playerHighlight", _playerHighlight).Required("_playerDarken", _playerDarken);
  f("_role", _role)("_reserveSlot", _reserveSlot)("_playerVariable", _playerVariable);
  f.Op("OnClick", &TrainingPlayerSelectionWI::OnClick);
}

void TrainingPlayerSelectionWI::Setup() {
  // Comes before the base setup, so whatever that starts already finds the slot's player.
  SetPlayer();
  DescribedWidget::Setup();
}

void TrainingPlayerSelectionWI::SetPlayer() {
  auto team = _ownTeam.Value();
  // Cleared first, so a slot that finds nobody, such as reserve slot 3 with three reserves, does
  // not keep its earlier player.
  _player = nullptr;
  if (team && !IsReservePlayer()) {
    _player = team->GetPlayerByRole(_role);
  } else if (team && team->players && _reserveSlot >= 0) {
    auto reserves = team->GetReservePlayers();
    if (static_cast<size_t>(_reserveSlot) < reserves.size()) _player = reserves[_reserveSlot];
  }
  if (_playerVariable) _playerVariable->Set(_player);
  _playerCard->Set(_player, team, false);
}

void TrainingPlayerSelectionWI::OnTrainingStateChanged() {
  // The modal is built with the scene, before the team arrives: a new plan looks its players up again.
  SetPlayer();
  auto state = _trainingState.Value();
  const bool present = _player && state;
  const bool greyedOut = present && Has(state->unavailablePlayerIds, _player->playerId);
  // `SetPlayer` has just drawn the card without greying, so it is drawn again with the flag known.
  if (present) _playerCard->Set(_player, _ownTeam.Value(), greyedOut);
  // Both marks are set on each change, even without a player or state, so an emptied slot loses
  // them.
  _playerHighlight->SetActive(present && Has(state->selectedPlayerIds, _player->playerId));
  _playerDarken->SetActive(greyedOut);
}

void TrainingPlayerSelectionWI::OnClick() {
  if (_player) _trainingSystem->TogglePlayerSelection(_player);
}

std::optional<int32_t> NumPlayersSelectedFromTrainingState::Compute() {
  auto state = _trainingState.Value();
  if (!state || !state->selectedPlayerIds) return std::nullopt;
  // An empty selection counts as 0, unlike a missing list.
  return static_cast<int32_t>(state->selectedPlayerIds->size());
}

void IsPlayerSelectableFromTrainingConfig::Describe(Fields& f) {
  f("_trainingConfig", _trainingConfig)("_player", _player)("_currentMatch", _currentMatch)("_now", _now);
}

std::optional<bool> IsPlayerSelectableFromTrainingConfig::Compute() {
  auto plan = _trainingConfig.Value();
  auto player = _player.Value();
  auto now = _now.Value();
  if (!plan || !player || !now) return std::nullopt;
  // The match may be missing without making the answer unknown, so it is left out of the check
  // above.
  auto match = _currentMatch.Value();
  return TrainingBlockFor(*player, *plan, match.get(), now) == TrainingBlock::None;
}

TOLVA_COMPONENT(TrainingPlayerSelectionModalWI);
TOLVA_COMPONENT(TrainingPlayerSelectionWI);
TOLVA_COMPONENT(NumPlayersSelectedFromTrainingState);
TOLVA_COMPONENT(IsPlayerSelectableFromTrainingConfig);

}  // namespace tolva
