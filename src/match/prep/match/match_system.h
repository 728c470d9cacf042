#pragma once
// The current match of the own team: fetched when the game state names a new one and again when the backend
// says it changes, shown with the own team as Blue; the way into the match scene and out of it; and whether
// the match can be entered now.
#include <optional>
#include <string>

#include "backend/api.h"
#include "framework/basic_payloads.h"
#include "framework/initializable.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/transitions/scene_transition.h"
#include "shell/unlocks/unlocks.h"
#include "variables/alert_modal.h"

namespace tolva {

/// Keeps `_currentMatch` and `_CurrentOpponent`; the only writer of both.
class MatchSystem : public InitializableSystem, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  /// Follows the clock and the game state's match id. Called once at start-up.
  Task<void> Initialize() override;
  /// The clock listener: a due refresh starts a fetch.
  void OnValueChanged() override;
  /// A game state named a current match id (0: none).
  void OnMatchIdChanged(std::optional<int64_t> matchId);
  /// Empties the current match and the opponent; the last known id becomes 0.
  void ResetMatchData();
  /// Fetches the current match again under the id it knows: its start may have moved (the season the tutorial held
  /// back begins as the tutorial ends, and its first match keeps its id).
  void Refetch() { StartFetch(); }
  /// The fetch in flight, or the last one.
  const Task<void>& Fetching() const { return fetching_; }

  Handle<MatchMetadataGlobalVariable> _currentMatch;
  Handle<TeamGlobalVariable> _CurrentOpponent;
  Handle<GlobalGameEvent> _scrimMatchStartedEvent;
  Handle<backend::TolvaAPI> _api;
  Handle<LongEvent> _matchIdChanged;
  IntReference _ownTeamId;
  DateTimeReference _now;
  /// While the match is announced and no refresh is due (a failed fetch, or a next update time not ahead of
  /// the clock), it is fetched again after this many seconds.
  float _announcedRefetchSeconds = 3;

  std::optional<DateTime> _nextUpdateTime;
  std::optional<int64_t> _lastKnownMatchId;

 private:
  void StartFetch();
  Task<void> FetchCurrentMatch();
  /// The announced-match retry: a refresh shortly after now, when the clock is known.
  void ScheduleAnnouncedRetry();
  InternalGameEventListenerOf<std::optional<int64_t>> onMatchId_;
  Task<void> fetching_;
};

/// The join button's system: into the match scene and out of it, the replay from the summary, and why a match
/// cannot be joined.
class JoinButtonSystem : public Asset {
 public:
  /// One button of the leave confirmation: gives its answer, then closes the alert.
  class MatchLeaveConfirmHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    MatchLeaveConfirmHandler(bool response, Completion<bool> tcs, GlobalGameEvent* closeAlertModalEvent)
        : _response(response), _tcs(std::move(tcs)), _closeAlertModalEvent(closeAlertModalEvent) {}
    void OnButtonPressed() override;
    /// "Stay" only closes the confirmation; "Home" leaves.
    bool OnlyCloses() const override { return !_response; }
    bool _response;
    Completion<bool> _tcs;
    GlobalGameEvent* _closeAlertModalEvent;
  };

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void GoToMatchVis();
  /// The analytics event of joining the current match, raised before the match scene opens.
  void ReportJoinMatch();
  /// Asks whether to leave a match that goes on; a match that has ended is left at once.
  void LeaveMatchVis();
  void ReplayMatchFromSummary();
  void ShowJoinUnavailableReason();
  bool IsScrimLocked() const;
  bool MatchStartingSoon() const;
  bool IsWaitingForMatchJoin() const { return _isWaitingForMatchJoin; }
  const Task<void>& Joining() const { return joining_; }
  const Task<void>& Leaving() const { return leaving_; }

  MatchMetadataReference _currentMatch;
  Handle<MatchMetadataGlobalVariable> _matchVisMatch;
  /// True once the match scene shows the end of its match.
  BoolReference _matchEnded;
  Handle<UnlockableStates> _unlocks;
  std::string _scrimUnlockId;
  DateTimeReference _now;
  Handle<SceneTransitionSystem> _sceneTransitionSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  model::InfoboxConfig _cantJoinScrimsLocked, _cantJoinMatchStartingSoon, _cantJoinScrimAvailable;
  Handle<InfoboxConfigEvent> _showInfoboxEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<GlobalGameEvent> _showMatchdataLoadingIndicator, _hideMatchdataLoadingIndicator;

 private:
  Task<void> JoinMatch();
  Task<void> ConfirmLeave();
  bool _isWaitingForMatchJoin = false;
  /// The open leave confirmation's answer. An alert closed without an answer (another alert replaced it, the
  /// scene went) counts as "stay", so the wait always ends.
  std::optional<Completion<bool>> pendingLeave_;
  InternalGameEventListener onAlertClosed_;
  Task<void> joining_, leaving_;
};

/// Whether the current match can be entered now; always has a value.
class IsJoinableFromMatch : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_match", _match)("_serverTimeOffset", _serverTimeOffset)("_hasTutorialMatch", _hasTutorialMatch);
    f("_isTutorialMatchActive", _isTutorialMatchActive);
  }
  static bool Joinable(const model::MatchMetadata* match, bool offsetKnown, bool hasTutorial, bool tutorialActive);

  MatchMetadataReference _match;
  TimeSpanReference _serverTimeOffset;
  BoolReference _hasTutorialMatch, _isTutorialMatchActive;

 protected:
  std::optional<bool> Compute() override;
};

}  // namespace tolva
