#pragma once
// The player selection modal: the plan being prepared, a card per roster slot that shows whether its player is
// selected or cannot take part and toggles the player on a tap, the count selected and whether a card's player
// may take part now.
#include "features/training/training_system.h"
#include "framework/described_widget.h"
#include "match/prep/players/player_cards.h"
#include "model/vars/training.h"

namespace tolva {

/// Hands the plan being prepared to the modal's plan variable, which its plan values read.
class TrainingPlayerSelectionModalWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnTrainingStateChanged();

  TrainingStateReference _trainingState;
  Handle<TrainingConfigSceneVariable> _trainingConfigVariable;
};

/// One roster slot: the player of its role, or the reserve at `_reserveSlot` among the reserves, looked up when the
/// card is set up and again with each change of the selection. Highlighted while selected, darkened while it cannot
/// take part; a tap toggles the player.
class TrainingPlayerSelectionWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SetPlayer();
  void OnClick();
  bool IsReservePlayer() const { return _role == proto::ROLE_UNSPECIFIED; }
  void OnTrainingStateChanged();
  const model::Ptr<model::Player>& SlotPlayer() const { return _player; }

  TrainingStateReference _trainingState;
  TeamReference _ownTeam;
  Handle<TrainingSystem> _trainingSystem;
  Handle<PlayerCardWI> _playerCard;
  Handle<Object> _playerHighlight, _playerDarken;
  proto::Role _role = proto::ROLE_UNSPECIFIED;
  int32_t _reserveSlot = 0;
  /// Where the card's own values read its player; optional.
  Handle<PlayerSceneVariable> _playerVariable;

 protected:
  void Setup() override;

 private:
  model::Ptr<model::Player> _player;
};

/// How many players are selected; none without a state or its list.
class NumPlayersSelectedFromTrainingState : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_trainingState", _trainingState); }
  Val Compute() override;
  TrainingStateReference _trainingState;
};

/// Whether the card's player may take the plan now: not at full potential for a plan of chosen players, not in a
/// running match, with the condition a condition cost asks. None without a player or a plan, and until the
/// server time is known. It shows no alert and knows nothing of whole-roster plans keeping their players.
class IsPlayerSelectableFromTrainingConfig : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override;
  Val Compute() override;
  TrainingConfigReference _trainingConfig;
  PlayerReference _player;
  MatchMetadataReference _currentMatch;
  DateTimeReference _now;
};

}  // namespace tolva
