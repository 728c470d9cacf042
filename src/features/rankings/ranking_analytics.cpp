// The analytics handlers of the rankings and their events, each registered for the event it builds.
#include "features/rankings/ranking_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void RankingEventListViewed(AnalyticsSystem& s) { s.Report("global_ranking_event_list_view", true, nullptr); }

void RankingEventDetailsViewed(AnalyticsSystem& s, int64_t eventId) {
  s.Report("global_ranking_event_details_view", true,
           [&](AnalyticsEvent& e) { e.AddLong("global_ranking_event_uid", eventId); });
}

// Carries the same key as the details view, so only the event name tells the two apart. The lambda
// holds `eventId` by reference, valid only until this handler returns.
void RankingEventRankingViewed(AnalyticsSystem& s, int64_t eventId) {
  s.Report("global_ranking_event_ranking_view", true,
           [&](AnalyticsEvent& e) { e.AddLong("global_ranking_event_uid", eventId); });
}

// The rank is 32 bits wide and goes through `Add`, where the 64-bit event ids use `AddLong`.
void GlobalRankingViewed(AnalyticsSystem& s, int32_t rank) {
  s.Report("global_ranking_view", true, [&](AnalyticsEvent& e) { e.Add("user_rank", rank); });
}

void GlobalRankingScouted(AnalyticsSystem& s, int32_t leagueLevel) {
  s.Report("global_ranking_scouted", true, [&](AnalyticsEvent& e) { e.Add("global_ranking_level", leagueLevel); });
}

// Nothing refers to these objects by name; they exist for what their construction does at static
// initialisation. The template argument picks the event type and the pointer its handler, so a new
// event needs both a function above and an object here.
const AnalyticsHandler<OnRankingEventListViewed> kRankingEventListViewed{&RankingEventListViewed};
const AnalyticsHandler<OnRankingEventDetailsViewed> kRankingEventDetailsViewed{&RankingEventDetailsViewed};
const AnalyticsHandler<OnRankingEventRankingViewed> kRankingEventRankingViewed{&RankingEventRankingViewed};
const AnalyticsHandler<OnGlobalRankingViewed> kGlobalRankingViewed{&GlobalRankingViewed};
const AnalyticsHandler<OnGlobalRankingScouted> kGlobalRankingScouted{&GlobalRankingScouted};

}  // namespace

}  // namespace tolva::analytics
