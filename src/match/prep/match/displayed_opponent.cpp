#include "match/prep/match/displayed_opponent.h"

#include "match/prep/match/match_system.h"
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

/// True while the current match is a scrim that has not ended: the header and the set-up say a scrim is coming.
class IsScrimComingUp : public GlobalBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_match", _match); }
  std::optional<bool> Compute() override {
    auto match = _match.Value();
    return match && match->GetMatchType() == &model::MatchType::SCRIM && !match->HasEnded();
  }
  MatchMetadataReference _match;
};

void JoinMatchButtonWI::Describe(Fields& f) {
  Follow(f, "_match", _match, &JoinMatchButtonWI::MatchConditionsUpdated);
  Follow(f, "_hasTutorialMatch", _hasTutorialMatch, &JoinMatchButtonWI::MatchConditionsUpdated);
  Follow(f, "_isTutorialMatchActive", _isTutorialMatchActive, &JoinMatchButtonWI::MatchConditionsUpdated);
  Follow(f, "_selectedScrimOpponent", _selectedScrimOpponent, &JoinMatchButtonWI::MatchConditionsUpdated);
  Follow(f, "earlyJoinTime", earlyJoinTime, &JoinMatchButtonWI::MatchConditionsUpdated);
  f("_currentlyDisplayedOpponent", _currentlyDisplayedOpponent);
  f("_serverTimeOffset", _serverTimeOffset);
  f.Required("_joinMatchEvent", _joinMatchEvent).Required("_startScrimEvent", _startScrimEvent);
  f.Required("_disabledJoinButtonEvent", _disabledJoinButtonEvent);
  f.Required("_joinButton", _joinButton).Required("_startButton", _startButton).Required("_playButton", _playButton);
  f.Op("OnClick", &JoinMatchButtonWI::OnClick);
}

bool JoinMatchButtonWI::IsScrimMatch() const {
  auto shown = _currentlyDisplayedOpponent.Value();
  auto selected = _selectedScrimOpponent.Value();
  return shown && selected && shown->teamId == selected->teamId;
}

bool JoinMatchButtonWI::IsMatchJoinable() const {
  auto match = _match.Value();
  auto tutorial = _hasTutorialMatch.Value();
  auto tutorialActive = _isTutorialMatchActive.Value();
  // A tutorial flag that is not there at all refuses, as an unknown clock does.
  if (!tutorial || !tutorialActive) return false;
  return IsJoinableFromMatch::Joinable(match.get(), _serverTimeOffset.Value().has_value(), *tutorial, *tutorialActive);
}

void JoinMatchButtonWI::MatchConditionsUpdated() {
  const bool joinable = IsMatchJoinable();
  const bool scrim = !joinable && IsScrimMatch();
  _joinButton->SetActive(joinable);
  _startButton->SetActive(scrim);
  _playButton->SetActive(!joinable && !scrim);
}

void JoinMatchButtonWI::OnClick() {
  // The scrim first: with a scrim set up while a match runs, the join face shows, and the press starts the scrim,
  // whose own checks then tell that a match is running.
  if (IsScrimMatch())
    _startScrimEvent->Invoke(_selectedScrimOpponent.Value());
  else if (IsMatchJoinable())
    _joinMatchEvent->Invoke();
  else
    _disabledJoinButtonEvent->Invoke();
}

TOLVA_ASSET(CurrentlyDisplayedOpponentGlobal);
TOLVA_ASSET(IsOnScrimSetupScreen);
TOLVA_ASSET(IsScrimComingUp);
TOLVA_COMPONENT(JoinMatchButtonWI);

}  // namespace tolva
