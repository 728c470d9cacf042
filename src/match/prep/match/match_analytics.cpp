// The events of a match's road: preparation, joining and leaving the match scene, the play chosen between
// phases, and the match report.
#include "engine/core/log.h"
#include "engine/services/json.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

namespace {
std::string MatchCategory(const model::MatchMetadata& m) { return m.type.value_or("unknown"); }
int32_t ViewerPhase(const model::MatchMetadata& m) { return static_cast<int32_t>(m.currentPhase); }
std::string LaneName(proto::matchcalc::Lane lane) { return proto::TextName(lane); }
std::string RoleName(proto::Role role) { return proto::TextName(role); }
}  // namespace

std::string AnalyticsSystem::DetailIdJson(const DetailIdData& data) {
  return ToJson(data, JsonWriteOptions{.omitDefaults = true, .compact = true});
}

void AnalyticsSystem::SetMatchPrepMatchParams(AnalyticsEvent& e, const model::TeamDescriptor* opponent,
                                              const model::MatchMetadata* match) {
  if (match) e.AddLong("match_uid", match->matchId).Add("match_category", match->type.value_or(""));
  e.Add("opponent_team_descriptor", opponent ? opponent->UniqueId() : std::string("none"));
}

void AnalyticsSystem::OnJoinMatch() {
  auto match = _currentMatch.Value();
  if (!match) return log::Warn("Analytics saw MatchJoin event, but _currentMatch is null");
  Report("match_join", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", MatchUID(match->matchId)).Add("match_phase", ViewerPhase(*match));
    e.Add("match_category", MatchCategory(*match));
  });
}

void AnalyticsSystem::OnExitMatch() {
  auto match = _currentVisMatch.Value();
  if (!match) return;
  Report("match_exit", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", MatchUID(match->matchId)).Add("match_phase", ViewerPhase(*match));
  });
}

// The id argument is not used: the event names the viewer's match.
void AnalyticsSystem::OnMatchTacticChange(std::optional<int64_t>, int32_t matchPhase, const std::string& tacticOld,
                                          const std::string& tacticNew) {
  auto match = _currentVisMatch.Value();
  std::optional<int64_t> id = match ? std::optional<int64_t>(match->matchId) : std::nullopt;
  Report("match_action", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", MatchUID(id)).Add("match_phase", matchPhase).Add("tactic_old", tacticOld);
    e.Add("tactic_new", tacticNew);
  });
}

void AnalyticsSystem::OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId, int32_t variant) {
  Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("variant", variant).Add("match_phase", matchPhase).Add("match_uid", MatchUID(matchId));
  });
}
void AnalyticsSystem::OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId, proto::Role role) {
  Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("player_position", RoleName(role)).Add("match_phase", matchPhase).Add("match_uid", MatchUID(matchId));
  });
}
void AnalyticsSystem::OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId,
                                               proto::matchcalc::Lane lane) {
  std::string name = lane == proto::matchcalc::LANE_UNSPECIFIED ? std::string("none") : LaneName(lane);
  Report("match_play_select_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("priority_lane", name).Add("match_phase", matchPhase).Add("match_uid", MatchUID(matchId));
  });
}

void AnalyticsSystem::OnMatchPlaySelectResult(int32_t matchPhase, std::optional<int64_t> matchId,
                                              PlaySelectionResult result, int32_t variant, proto::Role role,
                                              proto::matchcalc::Lane lane) {
  Report("match_play_select_result", true, [&](AnalyticsEvent& e) {
    e.Add("player_position", RoleName(role)).Add("priority_lane", LaneName(lane)).Add("variant", variant);
    e.Add("play_select_result", result).Add("match_phase", matchPhase).Add("match_uid", MatchUID(matchId));
  });
}
void AnalyticsSystem::OnMatchPlaySelectResult(int32_t matchPhase, std::optional<int64_t> matchId,
                                              PlaySelectionResult result) {
  Report("match_play_select_result", true, [&](AnalyticsEvent& e) {
    e.Add("play_select_result", result).Add("match_phase", matchPhase).Add("match_uid", MatchUID(matchId));
  });
}

void AnalyticsSystem::OnMatchEndSummaryOpened(std::optional<int64_t> matchId, MatchEndSummarySource source) {
  Report("match_report_open", true,
         [&](AnalyticsEvent& e) { e.Add("scouting_source", source).Add("match_uid", MatchUID(matchId)); });
}

void AnalyticsSystem::OnMatchEndPhaseSummaryOpened(std::optional<int64_t> matchId, int32_t phase) {
  Report("match_report_phase_open", true,
         [&](AnalyticsEvent& e) { e.Add("match_phase", phase).Add("match_uid", MatchUID(matchId)); });
}

void AnalyticsSystem::OnMatchReportClosed(std::optional<int64_t> matchId) {
  Report("match_report_close", true, [&](AnalyticsEvent& e) { e.Add("match_uid", MatchUID(matchId)); });
}

void AnalyticsSystem::OnDetailsOpen(DetailCategory modalOpened, SourceScreen sourceScreen,
                                    const DetailIdData& detailIdData, const model::TeamDescriptor* opponent,
                                    const model::MatchMetadata* match) {
  Report("detail_open", true, [&](AnalyticsEvent& e) {
    e.Add("detail_category", modalOpened).Add("detail_id", DetailIdJson(detailIdData));
    e.Add("source_screen", sourceScreen);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepModalOpen(DetailCategory modalOpened, SourceScreen sourceScreen,
                                           const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  Report("matchprep_detail_open", true, [&](AnalyticsEvent& e) {
    e.Add("detail_category", modalOpened).Add("source_screen", sourceScreen);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepChangeTactic(DetailCategory category, const model::MatchPhase* matchPhase,
                                              int32_t tacticIdOld, int32_t tacticIdNew,
                                              const model::TeamDescriptor* opponent,
                                              const model::MatchMetadata* match) {
  int32_t phase = matchPhase ? matchPhase->OrderIndex() : model::MatchPhase::EARLY1.OrderIndex();
  Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("match_phase", phase);
    e.Add("tactic_old", std::to_string(tacticIdOld)).Add("tactic_new", std::to_string(tacticIdNew));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepChangeLineup(DetailCategory category, proto::Role playerPosition, int64_t oldPlayerId,
                                              int64_t newPlayerId, const model::TeamDescriptor* opponent,
                                              const model::MatchMetadata* match) {
  Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("player_position", RoleName(playerPosition));
    e.AddLong("swap_player_uid_old", oldPlayerId).AddLong("swap_player_uid_new", newPlayerId);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepChangeBans(DetailCategory category, int32_t oldChampionId, int32_t newChampionId,
                                            const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("champion_ban_old", std::to_string(oldChampionId));
    e.Add("champion_ban_new", std::to_string(newChampionId));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepChangePicks(DetailCategory category, int32_t pickStrategyId,
                                             const model::TeamDescriptor* opponent, const model::MatchMetadata* match) {
  Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("pick_strategy_selected", std::to_string(pickStrategyId));
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

void AnalyticsSystem::OnMatchPrepChangePriorityLane(DetailCategory category, const std::string& priorityLaneOld,
                                                    const std::string& priorityLaneNew,
                                                    const model::TeamDescriptor* opponent,
                                                    const model::MatchMetadata* match) {
  Report("matchprep_change_click", true, [&](AnalyticsEvent& e) {
    e.Add("matchprep_change_category", category).Add("priority_lane_old", priorityLaneOld);
    e.Add("priority_lane_new", priorityLaneNew);
    SetMatchPrepMatchParams(e, opponent, match);
  });
}

}  // namespace tolva
