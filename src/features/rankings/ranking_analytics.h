#pragma once
// The analytics events of the rankings and their events.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnRankingEventListViewed : AnalyticsEventOf<> {};
struct OnRankingEventDetailsViewed : AnalyticsEventOf<int64_t> {};
struct OnRankingEventRankingViewed : AnalyticsEventOf<int64_t> {};
struct OnGlobalRankingViewed : AnalyticsEventOf<int32_t> {};
struct OnGlobalRankingScouted : AnalyticsEventOf<int32_t> {};

}  // namespace tolva::analytics
