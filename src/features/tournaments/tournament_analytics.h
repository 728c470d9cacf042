#pragma once
// The analytics events of the tournaments and the live tournaments.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// The tournament's name as its language-independent text (the key or literal it was sent as).
struct OnTournamentSignupAttempt : AnalyticsEventOf<const model::Tournament&, AnalyticsError> {};
struct OnLiveOpsTournamentSignupAttempt : AnalyticsEventOf<const model::LiveOpsTournament&, AnalyticsError> {};
/// "liveops_tournament_category" is null without an event id.
struct OnLiveOpsTournamentDetailsViewed : AnalyticsEventOf<std::optional<int64_t>> {};

}  // namespace tolva::analytics
