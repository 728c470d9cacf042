#pragma once
// The play the own team attempts in the next phase: the power play of one own champion (by its role) with one of
// its variants, or a lane play. The system holds the choice in three global variables that every view of the
// selection reads and only it writes, reports each attempt, and sends the choice when the selection window ends
// or the application loses focus.
#include <functional>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints_match.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "match/prep/selection/play_selection_utils.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/debug/debug_overlay.h"
#include "variables/match_enums.h"

namespace tolva {

/// Where the selection's attempt and result events go instead of the analytics system: a listener that records
/// them (tools, tests). Unset, the system's analytics facade hears them.
struct PlaySelectionAnalyticsHooks {
  /// "match_play_select_attempt" with "variant", "player_position" or "priority_lane" (the one set).
  std::function<void(int32_t phase, int64_t matchId, std::optional<int32_t> variant, std::optional<proto::Role> role,
                     std::optional<proto::matchcalc::Lane> lane)>
      attempt;
  /// "match_play_select_result"; variant, role and lane are none in the short form (NO_INPUT).
  std::function<void(int32_t phase, int64_t matchId, PlaySelectionResult result, std::optional<int32_t> variant,
                     std::optional<proto::Role> role, std::optional<proto::matchcalc::Lane> lane)>
      result;
};
PlaySelectionAnalyticsHooks& PlaySelectionAnalytics();

class PlaySelectionAspectsSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// A new selection: the own default lane, no role, no variant, no focus lost.
  void Reset();
  /// Chooses (or clears) a role: Unspecified is the lane play, a role that own champion's power play. Always
  /// drops the variant.
  void SetRole(std::optional<proto::Role> role);
  /// Chooses (or clears) the variant and its lane; no lane puts the own default lane back.
  void SetVariant(std::optional<proto::matchcalc::Lane> lane, std::optional<int32_t> variant);
  /// Sends the current choice; returns at once.
  void SendPlaySelection();
  void OnPlaySelectionCommitSignal() { SendPlaySelection(); }
  void PlaySelectionFocusLost();

  void SendLaneSelectionAttemptAnalytics(proto::matchcalc::Lane lane);
  void SendVariantSelectionAttemptAnalytics(int32_t variant);
  void SendPowerPlaySelectionAttemptAnalytics(proto::Role role);

  /// The own team's default priority lane (the first Blue entry of the output); none without output or entry.
  std::optional<proto::matchcalc::Lane> OwnDefaultLane();
  /// The phase the choice is for: the order index of the phase about to be played.
  int32_t NextPhaseNumber();
  /// The sends still running.
  size_t PendingSends() const;

  Handle<LaneGlobalVariable> _selectedPriorityLane;
  Handle<RoleGlobalVariable> _selectedRole;
  Handle<IntGlobalVariable> _selectedVariant;
  Handle<IntGlobalVariable> _playSelectionFocusLostCount;
  IntReference _currentPhaseNr;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<StringEvent> _requestFailedToast;

  static constexpr const char* kTooLateToast = "Match/PlaySelection/Request/Failed";

 private:
  /// Attempts and sends only count for a live match: a positive id and no replay.
  bool IsLiveMatch();
  /// The selected lane, Unspecified (or none) read as the own default lane.
  std::optional<proto::matchcalc::Lane> LaneToSend();
  Task<void> Send(backend::Matchv3SetupPlayRequest::Args args);
  void ReportAttempt(std::optional<int32_t> variant, std::optional<proto::Role> role,
                     std::optional<proto::matchcalc::Lane> lane);
  void ReportResult(int32_t phase, int64_t matchId, PlaySelectionResult result, std::optional<int32_t> variant,
                    std::optional<proto::Role> role, std::optional<proto::matchcalc::Lane> lane);
  std::vector<Task<void>> sends_;
};

}  // namespace tolva
