#pragma once
// The set-up screen's button with its three faces: join the running match, start the challenged scrim, or not
// yet. The opponent it shows (`CurrentlyDisplayedOpponentGlobal`) and whether a scrim is being set up
// (`IsOnScrimSetupScreen`) are values of displayed_opponent.cpp.
#include "engine/ui/button.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/game_event.h"
#include "model/model_vars.h"

namespace tolva {

/// The set-up screen's button: starts the challenged scrim, joins the running match, or says why not yet.
class JoinMatchButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Shows exactly one of the three faces.
  void MatchConditionsUpdated();
  bool IsMatchJoinable() const;
  /// The displayed opponent is the selected scrim opponent.
  bool IsScrimMatch() const;
  /// A press of any face: starts the scrim when one is set up, else joins when the match can be joined, else asks
  /// for the reason.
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
};

}  // namespace tolva
