#include "match/prep/match/match_system.h"

#include "backend/endpoints.h"
#include "backend/endpoints_match.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "match/prep/match/match_analytics.h"
#include "model/string_enums.h"

namespace tolva {

namespace {
/// Backend milliseconds as a UTC instant, so that it compares with the server clock whatever the time zone.
DateTime UtcFromTimestamp(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }
DateTime Utc(DateTime d) { return d.kind == DateKind::Utc ? d : d.ToUniversalTime(); }
}  // namespace

// ---- the current match -----------------------------------------------------------------------------------------

void MatchSystem::Describe(Fields& f) {
  f("_currentMatch", _currentMatch)("_CurrentOpponent", _CurrentOpponent);
  f("_scrimMatchStartedEvent", _scrimMatchStartedEvent)("_api", _api)("_matchIdChanged", _matchIdChanged);
  f("_ownTeamId", _ownTeamId)("_now", _now)("_announcedRefetchSeconds", _announcedRefetchSeconds);
  f.Op("OnMatchIdChanged", &MatchSystem::OnMatchIdChanged).Op("ResetMatchData", &MatchSystem::ResetMatchData);
}

Task<void> MatchSystem::Initialize() {
  _now.Subscribe(this);
  onMatchId_.handler = [this](const std::optional<int64_t>& id) { OnMatchIdChanged(id); };
  if (_matchIdChanged) _matchIdChanged->Subscribe(&onMatchId_);
  co_return;
}

void MatchSystem::OnValueChanged() {
  auto now = _now.Value();
  if (now && _nextUpdateTime && (*_nextUpdateTime - Utc(*now)).ticks <= 0) StartFetch();
}

void MatchSystem::OnMatchIdChanged(std::optional<int64_t> matchId) {
  if (matchId == 0) return ResetMatchData();
  // The known id is fetched again where the published match was cleared meanwhile (the tutorial's end clears it as
  // the season it waited for begins, and the season's first match keeps its id).
  const bool cleared = _currentMatch && !_currentMatch->Value();
  if (matchId != _lastKnownMatchId || cleared) StartFetch();
}

void MatchSystem::ResetMatchData() {
  if (_currentMatch) _currentMatch->Set(nullptr);
  if (_CurrentOpponent) _CurrentOpponent->Set(nullptr);
  _lastKnownMatchId = 0;
}

void MatchSystem::StartFetch() { fetching_ = FetchCurrentMatch(); }

void MatchSystem::ScheduleAnnouncedRetry() {
  auto match = _currentMatch ? _currentMatch->Value() : nullptr;
  auto now = _now.Value();
  if (!match || match->currentPhase != model::MatchPhaseId::Announced || !now || _nextUpdateTime) return;
  _nextUpdateTime = Utc(*now) + TimeSpan{static_cast<Ticks>(_announcedRefetchSeconds * kTicksPerSecond)};
}

Task<void> MatchSystem::FetchCurrentMatch() {
  _nextUpdateTime.reset();
  Handle<backend::TolvaAPI> api = _api;
  model::Ptr<model::MatchMetadata> meta;
  try {
    auto request = co_await api->Execute(std::make_shared<backend::CurrentMetadataGetRequest>());
    meta = request->matchMetadata;
  } catch (...) {
    // The published match keeps its last value; an announced one is asked for again shortly.
    ScheduleAnnouncedRetry();
    throw;
  }
  if (!meta || meta->IsEmpty()) {
    ResetMatchData();
    co_await api->Execute(std::make_shared<backend::StateGetRequest>());
    co_return;
  }
  auto ownTeamId = _ownTeamId.Value();
  if (!ownTeamId) co_return;
  if (meta->teamRed && meta->teamRed->teamId == *ownTeamId) meta->SetTeamSwapped(true);
  meta->AddStatModsToTeams();
  // A match that had begun and gives way to another is decided: its coins and condition are in the team now,
  // which no answer about the match brings.
  auto previous = _currentMatch->Value();
  const bool decided = previous && previous->matchId != meta->matchId && previous->HasStarted();
  _currentMatch->Set(meta);
  if (_CurrentOpponent) _CurrentOpponent->Set(meta->GetOpponentTeamById(*ownTeamId));
  DateTime next = UtcFromTimestamp(meta->nextUpdateTime);
  auto now = _now.Value();
  if (!now || (next - Utc(*now)).ticks > 0) _nextUpdateTime = next;
  ScheduleAnnouncedRetry();
  if (!_lastKnownMatchId || *_lastKnownMatchId != meta->matchId) {
    _lastKnownMatchId = meta->matchId;
    if (meta->IsStartingScrim() && _scrimMatchStartedEvent) _scrimMatchStartedEvent->Invoke();
  }
  if (decided) co_await api->Execute(std::make_shared<backend::StateGetRequest>());
}

// ---- joining and leaving ---------------------------------------------------------------------------------------

void JoinButtonSystem::MatchLeaveConfirmHandler::OnButtonPressed() {
  // The answer first: the close event also ends an unanswered confirmation, as "stay".
  _tcs.SetResult(_response);
  if (_closeAlertModalEvent) _closeAlertModalEvent->Invoke();
}

void JoinButtonSystem::ReportJoinMatch() {
  if (_analyticsSystem) _analyticsSystem->Raise<analytics::OnJoinMatch>();
}

void JoinButtonSystem::Describe(Fields& f) {
  f("_currentMatch", _currentMatch)("_matchVisMatch", _matchVisMatch)("_matchEnded", _matchEnded)("_unlocks", _unlocks);
  f("_scrimUnlockId", _scrimUnlockId)("_now", _now)("_sceneTransitionSystem", _sceneTransitionSystem);
  f("_analyticsSystem", _analyticsSystem)("_cantJoinScrimsLocked", _cantJoinScrimsLocked);
  f("_cantJoinMatchStartingSoon", _cantJoinMatchStartingSoon)("_cantJoinScrimAvailable", _cantJoinScrimAvailable);
  f("_showInfoboxEvent", _showInfoboxEvent)("_openAlertModalEvent", _openAlertModalEvent);
  f("_closeAlertModalEvent", _closeAlertModalEvent);
  f("_showMatchdataLoadingIndicator", _showMatchdataLoadingIndicator);
  f("_hideMatchdataLoadingIndicator", _hideMatchdataLoadingIndicator);
  f.Op("GoToMatchVis", &JoinButtonSystem::GoToMatchVis).Op("LeaveMatchVis", &JoinButtonSystem::LeaveMatchVis);
  f.Op("ReplayMatchFromSummary", &JoinButtonSystem::ReplayMatchFromSummary)
      .Op("ReportJoinMatch", &JoinButtonSystem::ReportJoinMatch);
  f.Op("ShowJoinUnavailableReason", &JoinButtonSystem::ShowJoinUnavailableReason);
}

void JoinButtonSystem::OnEnable() {
  onAlertClosed_.handler = [this] {
    if (pendingLeave_) pendingLeave_->SetResult(false);
  };
  if (_closeAlertModalEvent) _closeAlertModalEvent->Subscribe(&onAlertClosed_);
}

void JoinButtonSystem::OnDisable() {
  if (_closeAlertModalEvent) _closeAlertModalEvent->Unsubscribe(&onAlertClosed_);
}

bool JoinButtonSystem::IsScrimLocked() const { return _unlocks && _unlocks->IsLockedAndNotUnlockable(_scrimUnlockId); }

bool JoinButtonSystem::MatchStartingSoon() const {
  auto match = _currentMatch.Value();
  auto now = _now.Value();
  if (!match || !now) return false;
  TimeSpan left = UtcFromTimestamp(match->startTime) - Utc(*now);
  return left.ticks < 6 * kTicksPerMinute;
}

void JoinButtonSystem::GoToMatchVis() {
  if (_isWaitingForMatchJoin || !_currentMatch.Value()) return;
  joining_ = JoinMatch();
}

Task<void> JoinButtonSystem::JoinMatch() {
  if (_showMatchdataLoadingIndicator) _showMatchdataLoadingIndicator->Invoke();
  _isWaitingForMatchJoin = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{_isWaitingForMatchJoin};
  co_await wait::Until{[this] {
    auto m = _currentMatch.Value();
    return !m || m->currentPhase != model::MatchPhaseId::Announced || m->GetMatchType() == &model::MatchType::TUTORIAL;
  }};
  auto match = _currentMatch.Value();
  if (_hideMatchdataLoadingIndicator) _hideMatchdataLoadingIndicator->Invoke();
  // The match went while we waited: nothing to show, so the player stays where they are.
  if (!match) co_return;
  // The scene gets its own record: a replay flag set there must not reach the current match.
  if (_matchVisMatch) _matchVisMatch->Set(std::make_shared<model::MatchMetadata>(*match));
  co_await _sceneTransitionSystem->LoadSceneTask("MatchvisV3");
}

void JoinButtonSystem::LeaveMatchVis() {
  // A second request while one waits replaces it; the first one stays.
  if (pendingLeave_) pendingLeave_->SetResult(false);
  if (_matchEnded.Value().value_or(false)) {
    // Nothing goes on without the player once the end shows: no question to ask.
    if (_analyticsSystem) _analyticsSystem->Raise<analytics::OnExitMatch>();
    _sceneTransitionSystem->LoadScene("Main");
    return;
  }
  leaving_ = ConfirmLeave();
}

Task<void> JoinButtonSystem::ConfirmLeave() {
  Completion<bool> answer;
  pendingLeave_ = answer;
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey("Modal/Confirm/LeaveMatch/Title");
  a->content = model::MessageText::FromLocaKey("Modal/Confirm/LeaveMatch/Content");
  auto button = [&](AlertModalButton::ModalButtonStyle style, const char* key, bool response) {
    AlertModalButton b;
    b.buttonStyle = style;
    b.buttonText = model::MessageText::FromLocaKey(key);
    b.modalResponse = std::make_shared<MatchLeaveConfirmHandler>(response, answer, _closeAlertModalEvent.get());
    return b;
  };
  a->buttons = {button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel", false),
                button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/Home", true)};
  if (!_openAlertModalEvent) {
    pendingLeave_.reset();
    co_return;
  }
  _openAlertModalEvent->Invoke(a);
  bool leave = co_await answer.task();
  if (pendingLeave_ && pendingLeave_->IsDone()) pendingLeave_.reset();
  if (!leave) co_return;
  if (_analyticsSystem) _analyticsSystem->Raise<analytics::OnExitMatch>();
  _sceneTransitionSystem->LoadScene("Main");
}

void JoinButtonSystem::ReplayMatchFromSummary() {
  auto match = _matchVisMatch ? _matchVisMatch->Value() : nullptr;
  if (!match) return;
  // A new record: whoever still holds the old one (the current match, a summary) keeps seeing it live.
  auto replay = std::make_shared<model::MatchMetadata>(*match);
  replay->isReplay = true;
  _matchVisMatch->Set(replay);
  _sceneTransitionSystem->LoadScene("MatchvisV3");
}

void JoinButtonSystem::ShowJoinUnavailableReason() {
  if (!_showInfoboxEvent) return;
  const model::InfoboxConfig& config = IsScrimLocked()       ? _cantJoinScrimsLocked
                                       : MatchStartingSoon() ? _cantJoinMatchStartingSoon
                                                             : _cantJoinScrimAvailable;
  _showInfoboxEvent->Invoke(std::make_shared<model::InfoboxConfig>(config));
}

// ---- joinability -------------------------------------------------------------------------------------------------

bool IsJoinableFromMatch::Joinable(const model::MatchMetadata* match, bool offsetKnown, bool hasTutorial,
                                   bool tutorialActive) {
  return match && offsetKnown && ((hasTutorial && tutorialActive) || match->IsInProgress());
}

std::optional<bool> IsJoinableFromMatch::Compute() {
  auto match = _match.Value();
  return Joinable(match.get(), _serverTimeOffset.Value().has_value(), _hasTutorialMatch.Value().value_or(false),
                  _isTutorialMatchActive.Value().value_or(false));
}

TOLVA_ASSET(MatchSystem);
TOLVA_ASSET(JoinButtonSystem);
TOLVA_COMPONENT(IsJoinableFromMatch);

}  // namespace tolva
