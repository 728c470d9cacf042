/*
 * Shows whose point of view the champion details take. Initialize picks the starting mode from the
 * context player and writes it through ContextSwitchSystem. After that a tab press only writes a
 * new mode, and UpdateButtons, which follows the mode, refills the buttons from the own team, the
 * opposing team or the remembered offer. Pressing a filled button hands its pair to SwitchContext,
 * and the buttons follow the context to move the selection mark.
 */
#include "match/prep/champions/context_switch.h"

#include "engine/core/log.h"

namespace tolva {

using Mode = ContextSwitchSystem::ContextSwitchMode;

void ContextSwitchButtonWI::Describe(Fields& f) {
  f.Required("_playerWI", _playerWI).Required("_contextSwitchSystem", _contextSwitchSystem);
  Follow(f, "_playerTeamContext", _playerTeamContext, &ContextSwitchButtonWI::UpdateSelected);
  f.Required("_selected", _selected);
  f.Op("OnClickRole", &ContextSwitchButtonWI::OnClickRole);
}

void ContextSwitchButtonWI::Set(model::Ptr<model::PlayerWithTeam> playerWithTeam) {
  _playerWithTeam = std::move(playerWithTeam);
  // A pair without a player still counts as shown, so an unfilled slot stays visible with an empty
  // card; only a null pair hides the button.
  object().SetActive(_playerWithTeam != nullptr);
  if (_playerWithTeam)
    _playerWI->Set(_playerWithTeam->player, _playerWithTeam->team, false);
  else
    _playerWI->Set(nullptr, nullptr, false);
  UpdateSelected();
}

void ContextSwitchButtonWI::UpdateSelected() {
  auto context = _playerTeamContext.Value();
  bool selected = context && context->player && _playerWithTeam && _playerWithTeam->player &&
                  context->player->playerId == _playerWithTeam->player->playerId;
  _selected->SetActive(selected);
}

void ContextSwitchButtonWI::OnClickRole() {
  if (_playerWithTeam && _playerWithTeam->player) _contextSwitchSystem->SwitchContext(_playerWithTeam);
}

void ContextSwitchWI::Describe(Fields& f) {
  f("_playerTeamContext", _playerTeamContext)("_opponentTeamContext", _opponentTeamContext)("_ownTeam", _ownTeam);
  Follow(f, "_championDetailsContextMode", _championDetailsContextMode, &ContextSwitchWI::UpdateButtons);
  f.Required("_contextSwitchSystem", _contextSwitchSystem);
  f.Required("_content", _content).Required("_ownTeamTab", _ownTeamTab).Required("_opponentTeamTab", _opponentTeamTab);
  f.Required("_offerTab", _offerTab).Required("_ownTeamTabLoca", _ownTeamTabLoca);
  f.Required("_opponentTeamTabLoca", _opponentTeamTabLoca).Required("_offerTabText", _offerTabText);
  f.Required("_tabSelectionGroup", _tabSelectionGroup)("_lineupButtons", _lineupButtons)("_reservesButtons",
                                                                                         _reservesButtons);
  f.Op("Show", &ContextSwitchWI::Show).Op("Hide", &ContextSwitchWI::Hide);
  f.Op("OnClickOwnTeamTab", &ContextSwitchWI::OnClickOwnTeamTab);
  f.Op("OnClickOpponentTeamTab", &ContextSwitchWI::OnClickOpponentTeamTab);
  f.Op("OnClickOfferTab", &ContextSwitchWI::OnClickOfferTab);
}

void ContextSwitchWI::Initialize() {
  auto context = _playerTeamContext.Value();
  auto own = _ownTeam.Value();
  bool offer = context && context->isOffer;
  // Kept apart from the context, because pressing a player changes the context while the offer tab
  // must still show this pair.
  _offer = offer ? context : nullptr;
  _offerTab->object().SetActive(offer);
  _opponentTeamTab->object().SetActive(_opponentTeamContext.Value() != nullptr);
  _offerTabText->SetText(offer && context->player ? "\"" + context->player->name.value_or("") + "\"" : "");
  Mode mode = Mode::OppositionTeam;
  // An offer wins over the team. Otherwise a context without a team counts as the own side, as
  // does a matching team id: with own team 7, a context of team 7 opens OwnTeam and one of team 9
  // opens OppositionTeam.
  if (offer)
    mode = Mode::Offer;
  else if (!context || !context->team || (own && context->team->teamId == own->teamId))
    mode = Mode::OwnTeam;
  // Set before the mode is written, so that an UpdateButtons triggered by the write gets past its
  // guard.
  initialized_ = true;
  _contextSwitchSystem->SetChampionDetailsContextMode(static_cast<int32_t>(mode));
  // Needed besides the write above: two openings in a row can have the same mode but different
  // teams or offers.
  UpdateButtons();
}

void ContextSwitchWI::Select(const Handle<ArboButton>& tab) {
  if (ArboButton* b = tab.get()) _tabSelectionGroup->Select(b);
}

void ContextSwitchWI::FillFromTeam(const model::Ptr<model::Team>& team) {
  for (size_t i = 0; i < _lineupButtons.size(); ++i) {
    // Button 0 asks for role value 1 and button 4 for role value 5, so the order of _lineupButtons
    // must match the role enum.
    auto player = team && team->players ? team->GetPlayerByRole(static_cast<proto::Role>(i + 1)) : nullptr;
    _lineupButtons[i]->Set(std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{player, team, false}));
  }
  std::vector<model::Ptr<model::Player>> reserves;
  if (team && team->players) reserves = team->GetReservePlayers();
  // Spare slots get a pair without a player: with two reserves and four buttons, the last two stay
  // visible and empty. Reserves beyond the last button are not shown.
  for (size_t i = 0; i < _reservesButtons.size(); ++i)
    _reservesButtons[i]->Set(std::make_shared<model::PlayerWithTeam>(
        model::PlayerWithTeam{i < reserves.size() ? reserves[i] : nullptr, team, false}));
}

void ContextSwitchWI::UpdateButtons() {
  if (!initialized_) return;  // the details have not opened yet
  auto mode = _championDetailsContextMode.Value();
  // A missing mode ends in the default branch, which only warns and leaves buttons and tab as they
  // were.
  switch (mode ? static_cast<Mode>(*mode) : Mode::Unspecified) {
    case Mode::OwnTeam:
      FillFromTeam(_ownTeam.Value());
      Select(_ownTeamTab);
      break;
    case Mode::OppositionTeam:
      FillFromTeam(_opponentTeamContext.Value());
      Select(_opponentTeamTab);
      break;
    case Mode::Offer:
      // An offer has a single player; the other buttons get null, which hides them.
      for (size_t i = 0; i < _lineupButtons.size(); ++i) _lineupButtons[i]->Set(i == 0 ? _offer : nullptr);
      for (auto& b : _reservesButtons) b->Set(nullptr);
      Select(_offerTab);
      break;
    default: log::Warn("Champion Details Context Mode not found!?");
  }
  _ownTeamTabLoca->SetTerm("Popup/ChampionDetails/Context/OwnTeam");
  _opponentTeamTabLoca->SetTerm("Popup/ChampionDetails/Context/OpponentTeam");
}

void ContextSwitchWI::Show() {
  _content->SetActive(true);
  UpdateButtons();
}

void ContextSwitchWI::Hide() { _content->SetActive(false); }

void ContextSwitchWI::OnClickOwnTeamTab() {
  _contextSwitchSystem->SetChampionDetailsContextMode(static_cast<int32_t>(Mode::OwnTeam));
}
void ContextSwitchWI::OnClickOpponentTeamTab() {
  _contextSwitchSystem->SetChampionDetailsContextMode(static_cast<int32_t>(Mode::OppositionTeam));
}
void ContextSwitchWI::OnClickOfferTab() {
  _contextSwitchSystem->SetChampionDetailsContextMode(static_cast<int32_t>(Mode::Offer));
}

TOLVA_COMPONENT(ContextSwitchButtonWI);
TOLVA_COMPONENT(ContextSwitchWI);

}  // namespace tolva
