#pragma once
// The opponent a match set-up screen shows (the challenged scrim opponent, else the current match's), whether a
// scrim is being set up, and the set-up's button with its three faces: join, start the scrim, or not yet.
#include "engine/ui/button.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "model/model_vars.h"

namespace tolva {

/// The scrim opponent while one is set, else the league (current match's) opponent.
class CurrentlyDisplayedOpponentGlobal : public GlobalTeamViewBase {
 public:
  void Describe(Fields& f) override {
    f("_currentLeagueOpponent", _currentLeagueOpponent)("_currentScrimOpponent", _currentScrimOpponent);
  }
  model::Ptr<model::Team> Compute() override {
    auto scrim = _currentScrimOpponent.Value();
    return scrim ? scrim : _currentLeagueOpponent.Value();
  }
  TeamReference _currentLeagueOpponent, _currentScrimOpponent;
};

/// True while a scrim opponent is selected.
class IsOnScrimSetupScreen : public GlobalBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_selectedScrimOpponent", _selectedScrimOpponent); }
  std::optional<bool> Compute() override { return _selectedScrimOpponent.Value() != nullptr; }
  TeamReference _selectedScrimOpponent;
};

/// The set-up screen's button: joins the running match, starts the challenged scrim, or says why not yet.
class JoinMatchButtonWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Shows exactly one of the three faces.
  void MatchConditionsUpdated();
  bool IsMatchJoinable() const;
  /// The displayed opponent is the selected scrim opponent.
  bool IsScrimMatch() const;
  /// A press of any face: joins when the match can be joined (as the faces show), else starts the scrim, else
  /// asks for the reason.
  void OnClick();

  TeamReference _currentlyDisplayedOpponent;
  TeamReference _selectedScrimOpponent;
  MatchMetadataReference _match;
  BoolReference _hasTutorialMatch;
  BoolReference _isTutorialMatchActive;
  IntReference earlyJoinTime;
  TimeSpanReference _serverTimeOffset;
  Handle<GlobalGameEvent> _joinMatchEvent;
  Handle<TeamEvent> _startScrimEvent;
  Handle<GlobalGameEvent> _disabledJoinButtonEvent;
  Handle<Object> _joinButton, _startButton, _playButton;

 protected:
  void Setup() override;
};

}  // namespace tolva
