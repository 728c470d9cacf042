/*
 * Turns the player's choices into global variable writes, attempt events and setup requests.
 * SetRole and SetVariant store the choice and pass attempts to ReportAttempt, which drops them
 * unless the match is live. SendPlaySelection reads the variables back, copies them into request
 * arguments and starts Send, a coroutine that waits for the answer and then calls ReportResult.
 * Running sends are kept in a list, so several can be under way while the choice goes on changing.
 */
#include "match/prep/selection/play_selection_system.h"

#include "engine/scene/registry.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

namespace mc = proto::matchcalc;

// One instance is shared by all systems and returned by reference, so a listener can set or clear
// a hook at run time. The two hooks work independently: setting one leaves the other kind of event
// with the analytics system.
PlaySelectionAnalyticsHooks& PlaySelectionAnalytics() {
  static PlaySelectionAnalyticsHooks hooks;
  return hooks;
}

void PlaySelectionAspectsSystem::Describe(Fields& f) {
  f("_selectedPriorityLane", _selectedPriorityLane)("_selectedRole", _selectedRole);
  f("_selectedVariant", _selectedVariant)("_playSelectionFocusLostCount", _playSelectionFocusLostCount);
  f("_currentPhaseNr", _currentPhaseNr)("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata);
  f("_api", _api)("_analyticsSystem", _analyticsSystem)("_requestFailedToast", _requestFailedToast);
  f.Op("Reset", &PlaySelectionAspectsSystem::Reset);
  f.Op("SendPlaySelection", &PlaySelectionAspectsSystem::SendPlaySelection);
  f.Op("OnPlaySelectionCommitSignal", &PlaySelectionAspectsSystem::OnPlaySelectionCommitSignal);
  f.Op("PlaySelectionFocusLost", &PlaySelectionAspectsSystem::PlaySelectionFocusLost);
}

std::optional<mc::Lane> PlaySelectionAspectsSystem::OwnDefaultLane() {
  auto output = _matchOutput.Value();
  if (!output) return std::nullopt;
  return PlaySelectionAspectsUtils::GetDefaultPriorityLane(*output, proto::SIDE_BLUE);
}

// Without a current phase the result is 0, the first phase; during phase 0 it is 1.
int32_t PlaySelectionAspectsSystem::NextPhaseNumber() { return _currentPhaseNr.Value().value_or(-1) + 1; }

// Callers rely on a true result to dereference the match metadata without a further null check.
bool PlaySelectionAspectsSystem::IsLiveMatch() {
  auto match = _matchMetadata.Value();
  return match && match->matchId > 0 && !match->isReplay;
}

std::optional<mc::Lane> PlaySelectionAspectsSystem::LaneToSend() {
  std::optional<mc::Lane> lane = _selectedPriorityLane ? _selectedPriorityLane->Value() : std::nullopt;
  if (!lane || *lane == mc::LANE_UNSPECIFIED) return OwnDefaultLane();
  return lane;
}

// Writes the variables directly instead of going through SetRole and SetVariant, so a reset
// reports no attempts. Without a match output the lane becomes none.
void PlaySelectionAspectsSystem::Reset() {
  if (_selectedPriorityLane) _selectedPriorityLane->Set(OwnDefaultLane());
  if (_selectedRole) _selectedRole->Set(std::nullopt);
  if (_selectedVariant) _selectedVariant->Set(std::nullopt);
  if (_playSelectionFocusLostCount) _playSelectionFocusLostCount->Set(0);
}

void PlaySelectionAspectsSystem::SetRole(std::optional<proto::Role> role) {
  if (_selectedRole) _selectedRole->Set(role);
  if (_selectedVariant) _selectedVariant->Set(std::nullopt);
  if (!role) return;
  // An empty role and an unspecified one differ: empty has already returned as a cleared choice,
  // while unspecified means the lane play and is reported by its lane, not as a role.
  if (*role == proto::ROLE_UNSPECIFIED) {
    if (std::optional<mc::Lane> lane = LaneToSend()) SendLaneSelectionAttemptAnalytics(*lane);
  } else {
    SendPowerPlaySelectionAttemptAnalytics(*role);
  }
}

void PlaySelectionAspectsSystem::SetVariant(std::optional<mc::Lane> lane, std::optional<int32_t> variant) {
  if (_selectedVariant) _selectedVariant->Set(variant);
  if (_selectedPriorityLane) _selectedPriorityLane->Set(lane ? lane : OwnDefaultLane());
  // Tests the argument, not the stored lane, so falling back to the default lane is not reported
  // as an attempt. Passing both a lane and a variant reports two attempts; passing neither clears
  // the choice silently.
  if (lane) SendLaneSelectionAttemptAnalytics(*lane);
  if (variant) SendVariantSelectionAttemptAnalytics(*variant);
}

void PlaySelectionAspectsSystem::ReportAttempt(std::optional<int32_t> variant, std::optional<proto::Role> role,
                                               std::optional<mc::Lane> lane) {
  if (!IsLiveMatch()) return;
  int32_t phase = NextPhaseNumber();
  int64_t matchId = _matchMetadata.Value()->matchId;
  // A set hook replaces the analytics events altogether and gets the three values in one call,
  // with none for those not attempted.
  if (auto& attempt = PlaySelectionAnalytics().attempt) return attempt(phase, matchId, variant, role, lane);
  AnalyticsSystem* analytics = _analyticsSystem.get();
  if (!analytics) return;
  if (variant) analytics->Raise<analytics::OnMatchPlaySelectVariantAttempt>(phase, matchId, *variant);
  if (role) analytics->Raise<analytics::OnMatchPlaySelectRoleAttempt>(phase, matchId, *role);
  if (lane) analytics->Raise<analytics::OnMatchPlaySelectLaneAttempt>(phase, matchId, *lane);
}

void PlaySelectionAspectsSystem::ReportResult(int32_t phase, int64_t matchId, PlaySelectionResult result,
                                              std::optional<int32_t> variant, std::optional<proto::Role> role,
                                              std::optional<mc::Lane> lane) {
  if (auto& report = PlaySelectionAnalytics().result) return report(phase, matchId, result, variant, role, lane);
  AnalyticsSystem* analytics = _analyticsSystem.get();
  if (!analytics) return;
  // The long event needs all three values. Presence is what counts, so variant 0 or an unspecified
  // lane still qualifies.
  if (variant && role && lane)
    analytics->Raise<analytics::OnMatchPlaySelectResult>(phase, matchId, result, *variant, *role, *lane);
  else
    analytics->Raise<analytics::OnMatchPlaySelectResultOnly>(phase, matchId, result);
}

void PlaySelectionAspectsSystem::SendLaneSelectionAttemptAnalytics(mc::Lane lane) {
  ReportAttempt(std::nullopt, std::nullopt, lane);
}

void PlaySelectionAspectsSystem::SendVariantSelectionAttemptAnalytics(int32_t variant) {
  ReportAttempt(variant, std::nullopt, std::nullopt);
}

void PlaySelectionAspectsSystem::SendPowerPlaySelectionAttemptAnalytics(proto::Role role) {
  ReportAttempt(std::nullopt, role, std::nullopt);
}

void PlaySelectionAspectsSystem::SendPlaySelection() {
  if (!IsLiveMatch()) return;
  int64_t matchId = _matchMetadata.Value()->matchId;
  std::optional<proto::Role> role = _selectedRole ? _selectedRole->Value() : std::nullopt;
  std::optional<int32_t> variant = _selectedVariant ? _selectedVariant->Value() : std::nullopt;
  // The lane play has a role too, the unspecified one, so it passes this test but needs a variant
  // like a power play does. With either value missing, NO_INPUT is reported and no request is
  // made.
  if (!role || !variant) {
    return ReportResult(NextPhaseNumber(), matchId, PlaySelectionResult::NO_INPUT, std::nullopt, std::nullopt,
                        std::nullopt);
  }
  // Finished sends are dropped here, before the next is added, so the list does not grow with each
  // selection. Unfinished ones stay, and a new send does not cancel them.
  std::erase_if(sends_, [](const Task<void>& t) { return t.IsDone(); });
  // Phase and lane are worked out now, not when the answer arrives, because the phase may have
  // moved on by then.
  sends_.push_back(Send({.matchId = matchId,
                         .role = *role,
                         .phase = NextPhaseNumber(),
                         .variant = *variant,
                         .lane = LaneToSend().value_or(mc::LANE_UNSPECIFIED)}));
}

Task<void> PlaySelectionAspectsSystem::Send(backend::Matchv3SetupPlayRequest::Args args) {
  // The arguments are this send's own copy: what is reported is what was sent, whatever the choice is by the
  // time the answer comes.
  if (!_api) throw std::logic_error("the play selection has no API client");
  // Execution may pause here while the selection is reset or changed. Code after this point must
  // take the choice from args, not from the global variables.
  auto request = co_await _api->Execute(std::make_shared<backend::Matchv3SetupPlayRequest>(args));
  // A late answer shows the toast if one is wired, and is still reported below as TOO_LATE.
  if (request->WasTooLate && _requestFailedToast) _requestFailedToast->Invoke(std::string(kTooLateToast));
  ReportResult(args.phase, args.matchId,
               request->WasTooLate ? PlaySelectionResult::TOO_LATE : PlaySelectionResult::SUCCESS, args.variant,
               args.role, args.lane);
}

// The count goes up even when no live match lets the send through. An empty count is read as 0, so
// the first loss gives 1.
void PlaySelectionAspectsSystem::PlaySelectionFocusLost() {
  if (_playSelectionFocusLostCount)
    _playSelectionFocusLostCount->Set(_playSelectionFocusLostCount->Value().value_or(0) + 1);
  SendPlaySelection();
}

// Finished tasks stay in the list until the next send clears them, so its size alone would count
// too many.
size_t PlaySelectionAspectsSystem::PendingSends() const {
  size_t n = 0;
  for (const auto& t : sends_) n += t.IsDone() ? 0 : 1;
  return n;
}

TOLVA_ASSET(PlaySelectionAspectsSystem);

}  // namespace tolva
