#pragma once
// The point of view of the champion details: tabs for the own team, the opponent and a transfer offer, and one
// player button per lineup role and reserve slot; pressing a player makes that player the context the details
// judge the champion for.
#include <vector>

#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/kit_buttons.h"
#include "framework/loca.h"
#include "match/prep/players/player_cards.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

/// One player of the context switch: the player's card, and the press that makes the player the context.
class ContextSwitchButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Shown exactly with a pair; the card is empty without a pair or without a player.
  void Set(model::Ptr<model::PlayerWithTeam> playerWithTeam);
  void OnClickRole();
  /// Compared by player id: the context may hold another copy of the same player.
  void UpdateSelected();
  const model::Ptr<model::PlayerWithTeam>& Shown() const { return _playerWithTeam; }

  Handle<PlayerCardWI> _playerWI;
  Handle<ContextSwitchSystem> _contextSwitchSystem;
  PlayerWithTeamReference _playerTeamContext;
  Handle<Object> _selected;  // marks the button of the context player

 private:
  model::Ptr<model::PlayerWithTeam> _playerWithTeam;
};

class ContextSwitchWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// The details opened for the context player: the tabs that apply, the mode of the player's side, the buttons.
  void Initialize();
  void Show();
  void Hide();
  void OnClickOwnTeamTab();
  void OnClickOpponentTeamTab();
  void OnClickOfferTab();
  void UpdateButtons();

  PlayerWithTeamReference _playerTeamContext;
  TeamReference _opponentTeamContext, _ownTeam;
  IntReference _championDetailsContextMode;
  Handle<ContextSwitchSystem> _contextSwitchSystem;
  Handle<Object> _content;
  Handle<ArboButton> _ownTeamTab, _opponentTeamTab, _offerTab;
  Handle<Label> _ownTeamTabLoca, _opponentTeamTabLoca;
  Handle<Label> _offerTabText;
  Handle<ArboButtonSingleSelectionGroup> _tabSelectionGroup;
  std::vector<Handle<ContextSwitchButtonWI>> _lineupButtons, _reservesButtons;

 private:
  void FillFromTeam(const model::Ptr<model::Team>& team);
  void Select(const Handle<ArboButton>& tab);
  model::Ptr<model::PlayerWithTeam> _offer;  // the offer the details opened for, if any
  bool initialized_ = false;                 // the mode is this opening's from the first Initialize on
};

}  // namespace tolva
