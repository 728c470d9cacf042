// The analytics handlers of a match's road, each registered for the event it builds.
#include "match/prep/match/match_analytics.h"
#include "engine/core/log.h"
#include "engine/services/json.h"

namespace tolva::analytics {

namespace {
// A match without a type is reported as "unknown" here, whereas SetMatchPrepMatchParams sends an
// empty text for it.
std::string MatchCategory(const model::MatchMetadata& m) { return m.type.value_or("unknown"); }
// The phase goes out as the number behind currentPhase, not as its name.
int32_t ViewerPhase(const model::MatchMetadata& m) { return static_cast<int32_t>(m.currentPhase); }
std::string LaneName(proto::matchcalc::Lane lane) { return proto::TextName(lane); }
std::string RoleName(proto::Role role) { return proto::TextName(role); }
}  // namespace

std::string DetailIdJson(const AnalyticsSystem::DetailIdData& data) {
  // Fields at their default value are left out, so the text holds only the ids that were filled in
  // for this detail: with just one id set, the JSON has one member.
  return ToJson(data, JsonWriteOptions{.omitDefaults = true, .compact = true});
}

// Appends the match context shared by the detail and match preparation events. Without a match,
// both match fields are absent; the opponent field is always written, with "none" standing for no
// opponent. The id is added as a raw long here, while the other handlers pass theirs through
// MatchUID.
void SetMatchPrepMatchParams(AnalyticsEvent& e, const model::TeamDescriptor* opponent,
                             const model::MatchMetadata* match) {
  if (match) e.AddLong("match_uid", match->matchId).Add("match_category", match->type.value_or(""));
  e.Add("opponent_team_descriptor", opponent ? opponent->UniqueId() : std::string("none"));
}

namespace {

// Joining reads _currentMatch, while leaving and changing tactics read _currentVisMatch, so the
// two references must not be swapped.
void JoinMatch(AnalyticsSystem& s) {
  auto match = s._currentMatch.Value();
  if (!match) return log::Warn("Analytics saw MatchJoin event, but _currentMatch is null");
  // The builder captures the local match by reference, so it is valid only while this handler is
  // running; it must not be stored for later. The same holds for the builders below, which capture
  // their handlers' parameters.
  s.Report("match_join", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", AnalyticsSystem::MatchUID(match->matchId)).Add("match_phase", ViewerPhase(*match));
    e.Add("match_category", MatchCategory(*match));
  });
}

void ExitMatch(AnalyticsSystem& s) {
  auto match = s._currentVisMatch.Value();
  // Without a match on view there is nothing to leave, so no event is sent and, unlike in
  // JoinMatch, nothing is logged.
  if (!match) return;
  s.Report("match_exit", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", AnalyticsSystem::MatchUID(match->matchId)).Add("match_phase", ViewerPhase(*match));
  });
}

// The id argument is not used: the event names the viewer's match.
void MatchTacticChange(AnalyticsSystem& s, std::optional<int64_t>, int32_t matchPhase, const std::string& tacticOld,
                       const std::string& tacticNew) {
  auto match = s._currentVisMatch.Value();
  // A missing match does not stop this report, in contrast to ExitMatch: the tactic change is
  // still sent, and MatchUID gets an empty id.
  std::optional<int64_t> id = match ? std::optional<int64_t>(match->matchId) : std::nullopt;
  s.Report("match_action", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", AnalyticsSystem::MatchUID(id)).Add("match_phase", matchPhase).Add("tactic_old", tacticOld);
    e.Add("tactic_new", tacticNew);
  });
}

// Three overloads report the same event name and differ in the one field that says what was tried:
// a variant, a role or a lane. Which field is present tells the attempts apart.
void MatchPlaySelectAttempt(AnalyticsSystem& s, int32_t matchPhase, std::optional<int64_t> matchId, int32_t variant) {
  s.Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("variant", variant).Add("match_phase", matchPhase).Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}
void MatchPlaySelectAttempt(AnalyticsSystem& s, int32_t matchPhase, std::optional<int64_t> matchId, proto::Role role) {
  s.Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("player_position", RoleName(role))
        .Add("match_phase", matchPhase)
        .Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}
void MatchPlaySelectAttempt(AnalyticsSystem& s, int32_t matchPhase, std::optional<int64_t> matchId,
                            proto::matchcalc::Lane lane) {
  // An attempt with no lane chosen is sent as "none" instead of the enum's own text.
  // MatchPlaySelectResult does not do this and sends LaneName for an unspecified lane as well.
  std::string name = lane == proto::matchcalc::LANE_UNSPECIFIED ? std::string("none") : LaneName(lane);
  s.Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("priority_lane", name).Add("match_phase", matchPhase).Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}

// Reports the outcome together with the full selection: role, lane and variant.
void MatchPlaySelectResult(AnalyticsSystem& s, int32_t matchPhase, std::optional<int64_t> matchId,
                           PlaySelectionResult result, int32_t variant, proto::Role role, proto::matchcalc::Lane lane) {
  s.Report("match_play_select_result", true, [&](AnalyticsEvent& e) {
    e.Add("player_position", RoleName(role)).Add("priority_lane", LaneName(lane)).Add("variant", variant);
    e.Add("play_select_result", result)
        .Add("match_phase", matchPhase)
        .Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}
// For results that come without a selection. The role, lane and variant fields are left out
// altogether, not sent with default values, so a consumer of the event has to accept both shapes.
void MatchPlaySelectResult(AnalyticsSystem& s, int32_t matchPhase, std::optional<int64_t> matchId,
                           PlaySelectionResult result) {
  s.Report("match_play_select_result", true, [&](AnalyticsEvent& e) {
    e.Add("play_select_result", result)
        .Add("match_phase", matchPhase)
        .Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}

void MatchEndSummaryOpened(AnalyticsSystem& s, std::optional<int64_t> matchId, MatchEndSummarySource source) {
  s.Report("match_report_open", true, [&](AnalyticsEvent& e) {
    // The source of the report screen travels under the key "scouting_source".
    e.Add("scouting_source", source).Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}

// The phase is passed on as the caller gives it; nothing here checks its range.
void MatchEndPhaseSummaryOpened(AnalyticsSystem& s, std::optional<int64_t> matchId, int32_t phase) {
  s.Report("match_report_phase_open", true, [&](AnalyticsEvent& e) {
    e.Add("match_phase", phase).Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}

void MatchReportClosed(AnalyticsSystem& s, std::optional<int64_t> matchId) {
  s.Report("match_report_close", true,
           [&](AnalyticsEvent& e) { e.Add("match_uid", AnalyticsSystem::MatchUID(matchId)); });
}

void DetailsOpen(AnalyticsSystem& s, DetailCategory modalOpened, SourceScreen sourceScreen,
                 const AnalyticsSystem::DetailIdData& detailIdData, const model::TeamDescriptor* opponent,
                 const model::MatchMetadata* match) {
  s.Report("detail_open", true, [&](AnalyticsEvent& e) {
    // The ids are packed as JSON text into a single field, so details of different categories can
    // share one event shape.
    e.Add("detail_category", modalOpened).Add("detail_id", DetailIdJson(detailIdData));
    e.Add("source_screen", sourceScreen);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

// Differs from DetailsOpen in its event name and in carrying no detail id: only the category says
// what was opened.
void MatchPrepModalOpen(AnalyticsSystem& s, DetailCategory modalOpened, SourceScreen sourceScreen,
                        const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  s.Report("matchprep_detail_open", true, [&](AnalyticsEvent& e) {
    e.Add("detail_category", modalOpened).Add("source_screen", sourceScreen);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void MatchPrepChangeTactic(AnalyticsSystem& s, DetailCategory category, const model::MatchPhase* matchPhase,
                           int32_t tacticIdOld, int32_t tacticIdNew, const model::TeamDescriptor* opponent,
                           const model::MatchMetadata* match) {
  // A change without a phase is counted for the first early phase, EARLY1, so match_phase is
  // always present, and a reader of the event cannot tell this case from a real EARLY1 change.
  int32_t phase = matchPhase ? matchPhase->OrderIndex() : model::MatchPhase::EARLY1.OrderIndex();
  s.Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("match_phase", phase);
    // The ids are written as text, so tactic_old and tactic_new have the same type here as in
    // MatchTacticChange, which receives them as strings.
    e.Add("tactic_old", std::to_string(tacticIdOld)).Add("tactic_new", std::to_string(tacticIdNew));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

// Tactic, lineup, ban, pick and lane changes all report "matchprep_change_click". The category
// comes from the caller and is not derived from the handler, so the registered event has to be
// raised with the category that fits its fields.
void MatchPrepChangeLineup(AnalyticsSystem& s, DetailCategory category, proto::Role playerPosition, int64_t oldPlayerId,
                           int64_t newPlayerId, const model::TeamDescriptor* opponent,
                           const model::MatchMetadata* match) {
  s.Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("player_position", RoleName(playerPosition));
    // Player ids are 64-bit and go out as longs, unlike the tactic, champion and strategy ids of
    // the sibling handlers, which are turned into text.
    e.AddLong("swap_player_uid_old", oldPlayerId).AddLong("swap_player_uid_new", newPlayerId);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void MatchPrepChangeBans(AnalyticsSystem& s, DetailCategory category, int32_t oldChampionId, int32_t newChampionId,
                         const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  s.Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    // Both sides of the swap are sent as they come, with no special text for an empty ban slot.
    e.Add("matchprep_change_category", category).Add("champion_ban_old", std::to_string(oldChampionId));
    e.Add("champion_ban_new", std::to_string(newChampionId));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void MatchPrepChangePicks(AnalyticsSystem& s, DetailCategory category, int32_t pickStrategyId,
                          const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  s.Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    // Only the newly selected strategy is reported; there is no old value as in the sibling
    // handlers.
    e.Add("matchprep_change_category", category).Add("pick_strategy_selected", std::to_string(pickStrategyId));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void MatchPrepChangePriorityLane(AnalyticsSystem& s, DetailCategory category, const std::string& priorityLaneOld,
                                 const std::string& priorityLaneNew, const model::TeamDescriptor* opponent,
                                 const model::MatchMetadata* match) {
  s.Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    // The lane names arrive as finished text and are not mapped here, so the "none" of
    // MatchPlaySelectAttempt appears only if the caller passes it.
    e.Add("matchprep_change_category", category).Add("priority_lane_old", priorityLaneOld);
    e.Add("priority_lane_new", priorityLaneNew);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

// These objects are built during static initialisation, and they are the only users of the handler
// functions, which have internal linkage. Removing one therefore leaves its event without a
// report.
const AnalyticsHandler<OnJoinMatch> kJoinMatch{&JoinMatch};
const AnalyticsHandler<OnExitMatch> kExitMatch{&ExitMatch};
const AnalyticsHandler<OnMatchTacticChange> kMatchTacticChange{&MatchTacticChange};
// The function name stands for three overloads, and the event type in the angle brackets decides
// which one is meant. Changing an event's parameter types means changing the matching overload
// too, or the line no longer compiles.
const AnalyticsHandler<OnMatchPlaySelectVariantAttempt> kMatchPlaySelectVariantAttempt{&MatchPlaySelectAttempt};
const AnalyticsHandler<OnMatchPlaySelectRoleAttempt> kMatchPlaySelectRoleAttempt{&MatchPlaySelectAttempt};
const AnalyticsHandler<OnMatchPlaySelectLaneAttempt> kMatchPlaySelectLaneAttempt{&MatchPlaySelectAttempt};
// The same choice by event type applies here: this event carries the selection along with the
// result, the next one the result alone.
const AnalyticsHandler<OnMatchPlaySelectResult> kMatchPlaySelectResult{&MatchPlaySelectResult};
const AnalyticsHandler<OnMatchPlaySelectResultOnly> kMatchPlaySelectResultOnly{&MatchPlaySelectResult};
const AnalyticsHandler<OnMatchEndSummaryOpened> kMatchEndSummaryOpened{&MatchEndSummaryOpened};
const AnalyticsHandler<OnMatchEndPhaseSummaryOpened> kMatchEndPhaseSummaryOpened{&MatchEndPhaseSummaryOpened};
const AnalyticsHandler<OnMatchReportClosed> kMatchReportClosed{&MatchReportClosed};
const AnalyticsHandler<OnDetailsOpen> kDetailsOpen{&DetailsOpen};
const AnalyticsHandler<OnMatchPrepModalOpen> kMatchPrepModalOpen{&MatchPrepModalOpen};
const AnalyticsHandler<OnMatchPrepChangeTactic> kMatchPrepChangeTactic{&MatchPrepChangeTactic};
const AnalyticsHandler<OnMatchPrepChangeLineup> kMatchPrepChangeLineup{&MatchPrepChangeLineup};
const AnalyticsHandler<OnMatchPrepChangeBans> kMatchPrepChangeBans{&MatchPrepChangeBans};
const AnalyticsHandler<OnMatchPrepChangePicks> kMatchPrepChangePicks{&MatchPrepChangePicks};
const AnalyticsHandler<OnMatchPrepChangePriorityLane> kMatchPrepChangePriorityLane{&MatchPrepChangePriorityLane};

}  // namespace

}  // namespace tolva::analytics
