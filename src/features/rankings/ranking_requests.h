/*
 * Ties each backend path to the body it sends and the type its answer is read into. A sender
 * awaits the request and then reads the parsed answer from its response pointer. The answer types
 * list their fields in Describe under the names used on the wire, so renaming one of those strings
 * breaks the reading of the answer.
 */
#pragma once
// The rankings' requests: the ranking events, their details and tables, the global ranking and its overview.
#include <cstdint>
#include <vector>

#include "backend/read_requests.h"
#include "model/competition.h"

namespace tolva::backend {

struct RankingEventsAnswer {
  RefArray<model::RankingEvent> events;
  void Describe(Fields& f) { f("events", events); }
};
using RankingEventGetRequest =
    Answered<EmptyRequest<"RankingEventGetRequest", "/rankingEvent/get", true, false>, RankingEventsAnswer>;
using RankingEventDetailsRequest = Answered<
    BodyRequest<Single<int64_t, "eventId">, "RankingEventDetailsRequest", "/rankingEvent/details", true, false>,
    model::RankingEventDetails>;

// Shared by the ranking of one event and the ranking of a league level. A team in top may come
// again in other; the systems filter that out before they publish the lists.
struct RankingAnswer {
  RefArray<model::GlobalRankingItem> top;
  RefArray<model::GlobalRankingItem> other;
  void Describe(Fields& f) { f("top", top)("other", other); }
};
using RankingEventRankingRequest = Answered<
    BodyRequest<Single<int64_t, "eventId">, "RankingEventRankingRequest", "/rankingEvent/ranking", true, false>,
    RankingAnswer>;
using GlobalRankingGetRequest =
    Answered<BodyRequest<Single<int32_t, "leagueLevel">, "GlobalRankingGetRequest", "/ranking/get", true, false>,
             RankingAnswer>;
// Here own is a single row beside the top list and may be null.
struct RankingOverviewAnswer {
  RefArray<model::GlobalRankingItem> top;
  Ptr<model::GlobalRankingItem> own;
  void Describe(Fields& f) { f("top", top)("own", own); }
};
using GlobalRankingOverviewRequest =
    Answered<EmptyRequest<"GlobalRankingOverviewRequest", "/ranking/overview", true, false>, RankingOverviewAnswer>;

}  // namespace tolva::backend
