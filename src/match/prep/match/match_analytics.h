#pragma once
// The analytics events of a match's road: preparation, joining and leaving the match scene, the play chosen
// between phases, and the match report. Match events carry "match_uid" as `AnalyticsSystem::MatchUID`; the
// preparation events carry the id whole.
#include <optional>
#include <string>

#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnJoinMatch : AnalyticsEventOf<> {};
struct OnExitMatch : AnalyticsEventOf<> {};
/// The id is not used: the event names the viewer's match.
struct OnMatchTacticChange : AnalyticsEventOf<std::optional<int64_t>, int32_t, const std::string&, const std::string&> {
};
/// (phase, match id, variant), (…, role) or (…, lane).
struct OnMatchPlaySelectVariantAttempt : AnalyticsEventOf<int32_t, std::optional<int64_t>, int32_t> {};
struct OnMatchPlaySelectRoleAttempt : AnalyticsEventOf<int32_t, std::optional<int64_t>, proto::Role> {};
struct OnMatchPlaySelectLaneAttempt : AnalyticsEventOf<int32_t, std::optional<int64_t>, proto::matchcalc::Lane> {};
/// (phase, match id, result, variant, role, lane), or the result alone.
struct OnMatchPlaySelectResult : AnalyticsEventOf<int32_t, std::optional<int64_t>, PlaySelectionResult, int32_t,
                                                  proto::Role, proto::matchcalc::Lane> {};
struct OnMatchPlaySelectResultOnly : AnalyticsEventOf<int32_t, std::optional<int64_t>, PlaySelectionResult> {};
struct OnMatchEndSummaryOpened : AnalyticsEventOf<std::optional<int64_t>, MatchEndSummarySource> {};
/// The summary passes -2 when it has no phase.
struct OnMatchEndPhaseSummaryOpened : AnalyticsEventOf<std::optional<int64_t>, int32_t> {};
struct OnMatchReportClosed : AnalyticsEventOf<std::optional<int64_t>> {};
struct OnDetailsOpen : AnalyticsEventOf<DetailCategory, SourceScreen, const AnalyticsSystem::DetailIdData&,
                                        const model::TeamDescriptor*, const model::MatchMetadata*> {};
struct OnMatchPrepModalOpen
    : AnalyticsEventOf<DetailCategory, SourceScreen, const model::TeamDescriptor*, const model::MatchMetadata*> {};
struct OnMatchPrepChangeTactic : AnalyticsEventOf<DetailCategory, const model::MatchPhase*, int32_t, int32_t,
                                                  const model::TeamDescriptor*, const model::MatchMetadata*> {};
struct OnMatchPrepChangeLineup : AnalyticsEventOf<DetailCategory, proto::Role, int64_t, int64_t,
                                                  const model::TeamDescriptor*, const model::MatchMetadata*> {};
struct OnMatchPrepChangeBans
    : AnalyticsEventOf<DetailCategory, int32_t, int32_t, const model::TeamDescriptor*, const model::MatchMetadata*> {};
struct OnMatchPrepChangePicks
    : AnalyticsEventOf<DetailCategory, int32_t, const model::TeamDescriptor*, const model::MatchMetadata*> {};
/// The lanes travel as their names, "" when none is set.
struct OnMatchPrepChangePriorityLane : AnalyticsEventOf<DetailCategory, const std::string&, const std::string&,
                                                        const model::TeamDescriptor*, const model::MatchMetadata*> {};

/// "detail_id": the members that hold a value, as one compact JSON object.
std::string DetailIdJson(const AnalyticsSystem::DetailIdData& data);
/// "match_uid" (the id whole) and "match_category" when a match is given; always "opponent_team_descriptor".
void SetMatchPrepMatchParams(AnalyticsEvent& e, const model::TeamDescriptor* opponent,
                             const model::MatchMetadata* match);

}  // namespace tolva::analytics
