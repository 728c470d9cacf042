/*
 * Chooses among three button faces and decides what a press does. Changes of the match, the
 * tutorial flags, the selected opponent or the early join time lead to MatchConditionsUpdated,
 * which asks IsMatchJoinable first and IsScrimMatch second. OnClick asks the same two again at the
 * moment of the press, so the chosen face is not stored anywhere.
 */
#include "competition/scrims/displayed_opponent.h"

#include "match/prep/match/match_system.h"

namespace tolva {

void JoinMatchButtonWI::Describe(Fields& f) {
  f("_currentlyDisplayedOpponent", _currentlyDisplayedOpponent)("_selectedScrimOpponent", _selectedScrimOpponent);
  f("_match", _match)("_hasTutorialMatch", _hasTutorialMatch)("_isTutorialMatchActive", _isTutorialMatchActive);
  f("earlyJoinTime", earlyJoinTime)("_serverTimeOffset", _serverTimeOffset)("_joinMatchEvent", _joinMatchEvent);
  f("_startScrimEvent", _startScrimEvent)("_disabledJoinButtonEvent", _disabledJoinButtonEvent);
  f("_joinButton", _joinButton)("_startButton", _startButton)("_playButton", _playButton);
  f.Op("OnClick", &JoinMatchButtonWI::OnClick);
}

void JoinMatchButtonWI::Setup() {
  SubscribeAll({&_match, &_hasTutorialMatch, &_isTutorialMatchActive, &_selectedScrimOpponent, &earlyJoinTime},
               &JoinMatchButtonWI::MatchConditionsUpdated);
}

bool JoinMatchButtonWI::IsScrimMatch() const {
  auto shown = _currentlyDisplayedOpponent.Value();
  auto selected = _selectedScrimOpponent.Value();
  // Teams are compared by id, so two separate objects of one team still match; with either side
  // absent the answer is false.
  return shown && selected && shown->teamId == selected->teamId;
}

bool JoinMatchButtonWI::IsMatchJoinable() const {
  auto match = _match.Value();
  auto tutorial = _hasTutorialMatch.Value();
  auto tutorialActive = _isTutorialMatchActive.Value();
  // A tutorial flag that is not there at all refuses, as an unknown clock does.
  if (!tutorial || !tutorialActive) return false;
  // Only whether the server time offset is known is passed on, not its value.
  return IsJoinableFromMatch::Joinable(match.get(), _serverTimeOffset.Value().has_value(), *tutorial, *tutorialActive);
}

void JoinMatchButtonWI::MatchConditionsUpdated() {
  const bool joinable = IsMatchJoinable();
  // A joinable match rules the scrim out, so the two flags are never both true and exactly one of
  // the three faces gets true.
  const bool scrim = !joinable && IsScrimMatch();
  if (Object* o = _joinButton.get()) o->SetActive(joinable);
  if (Object* o = _startButton.get()) o->SetActive(scrim);
  if (Object* o = _playButton.get()) o->SetActive(!joinable && !scrim);
}

void JoinMatchButtonWI::OnClick() {
  // The same order as the faces: with a scrim selected while a match runs, the join face shows and joins.
  if (IsMatchJoinable()) {
    if (_joinMatchEvent) _joinMatchEvent->Invoke();
  } else if (IsScrimMatch()) {
    // The selected opponent cannot be null here, because IsScrimMatch has just required it.
    if (_startScrimEvent) _startScrimEvent->Invoke(_selectedScrimOpponent.Value());
  } else if (_disabledJoinButtonEvent) {
    _disabledJoinButtonEvent->Invoke();
  }
}

TOLVA_ASSET(CurrentlyDisplayedOpponentGlobal);
TOLVA_ASSET(IsOnScrimSetupScreen);
TOLVA_COMPONENT(JoinMatchButtonWI);

}  // namespace tolva
