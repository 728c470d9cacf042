#pragma once
// Requests of the competitions: league, tournaments, live-operations tournaments, ranking events, the global
// ranking, fixtures, and the tutorial's checkpoints. None of the reads carries state.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"
#include "model/competition.h"
#include "model/match.h"

namespace tolva::backend {

/// A request whose typed answer is the body read as `Answer`, kept in `response` (or in the member the
/// derived class names); none unless the answer was 200.
template <class Base, class Answer>
class Answered : public Base {
 public:
  using Base::Base;
  void ProcessResponse(const ApiResponse& r) override {
    this->HandleCommonErrorsAndResponses(r);
    if (r.IsSuccessful()) response = TolvaHttpRequest::Read<Answer>(r);
  }
  Ptr<Answer> response;
};

/// A body-less read whose caller says whether it blocks input.
template <FieldName kName, FieldName kPath>
class EmptyReadRequest : public TolvaHttpRequest {
 public:
  explicit EmptyReadRequest(bool isBlocking) : isBlocking_(isBlocking) { (void)kListed; }
  std::string Name() const override { return kName.text; }
  bool IsBlockingInput() const override { return isBlocking_; }
  bool ReturnsGameState() const override { return false; }

 protected:
  HttpRequest CreateWebRequest() override { return GetEmptyPostRequest(kPath.text); }

 private:
  static inline const bool kListed = ListRequestPath(kPath.text);
  bool isBlocking_;
};

struct LeagueAnswer {
  Ptr<model::League> league;
  void Describe(Fields& f) { f("league", league); }
};
/// The own league season, in `league`.
class LeagueGetRequest : public EmptyRequest<"LeagueGetRequest", "/league/get", false, false> {
 public:
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::League> league;
};

struct TournamentsAnswer {
  RefArray<model::Tournament> upcoming;
  RefArray<model::Tournament> past;
  void Describe(Fields& f) { f("upcoming", upcoming)("past", past); }
};
using TournamentGetRequest = Answered<EmptyReadRequest<"TournamentGetRequest", "/tournaments/get">, TournamentsAnswer>;

struct LiveOpsTournamentsAnswer {
  RefArray<model::LiveOpsTournament> tournaments;
  void Describe(Fields& f) { f("tournaments", tournaments); }
};
using LiveOpsTournamentGetRequest =
    Answered<EmptyRequest<"LiveOpsTournamentGetRequest", "/liveOpsTournaments/get", false, false>,
             LiveOpsTournamentsAnswer>;
/// Signs up for a live-operations tournament by its event id.
using LiveOpsTournamentSignupRequest =
    BodyRequest<Single<int64_t, "liveOpsTournamentId">, "LiveOpsTournamentSignupRequest", "/liveOpsTournaments/signup",
                true, true>;

struct RankingEventsAnswer {
  RefArray<model::RankingEvent> events;
  void Describe(Fields& f) { f("events", events); }
};
using RankingEventGetRequest =
    Answered<EmptyRequest<"RankingEventGetRequest", "/rankingEvent/get", true, false>, RankingEventsAnswer>;
using RankingEventDetailsRequest = Answered<
    BodyRequest<Single<int64_t, "eventId">, "RankingEventDetailsRequest", "/rankingEvent/details", true, false>,
    model::RankingEventDetails>;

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
struct RankingOverviewAnswer {
  RefArray<model::GlobalRankingItem> top;
  Ptr<model::GlobalRankingItem> own;
  void Describe(Fields& f) { f("top", top)("own", own); }
};
using GlobalRankingOverviewRequest =
    Answered<EmptyRequest<"GlobalRankingOverviewRequest", "/ranking/overview", true, false>, RankingOverviewAnswer>;

struct FixturesAnswer {
  RefArray<model::MatchPreview> fixtures;
  void Describe(Fields& f) { f("fixtures", fixtures); }
};
using FixturesGetRequest = Answered<EmptyReadRequest<"FixturesGetRequest", "/fixtures/get">, FixturesAnswer>;

/// The two latest decided fixtures.
class FixturesGetLatestRequest
    : public Answered<EmptyReadRequest<"FixturesGetLatestRequest", "/fixtures/getLatest">, FixturesAnswer> {
 public:
  using Answered::Answered;

 protected:
  HttpRequest CreateWebRequest() override {
    return GetJsonPostRequest("/fixtures/getLatest", Single<int32_t, "count">(2));
  }
};

/// Reports tutorial checkpoints as complete; the caller says whether it blocks input.
class TutorialCheckpointsCompleteRequest
    : public BodyRequest<Single<std::vector<int32_t>, "checkpoints">, "TutorialCheckpointsCompleteRequest",
                         "/tutorial/checkpoints/complete", true, true> {
 public:
  TutorialCheckpointsCompleteRequest(std::vector<int32_t> checkpoints, bool isBlocking)
      : BodyRequest(std::move(checkpoints)), isBlocking_(isBlocking) {}
  bool IsBlockingInput() const override { return isBlocking_; }

 private:
  bool isBlocking_;
};

}  // namespace tolva::backend
