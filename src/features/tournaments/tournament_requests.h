#pragma once
// The tournaments' requests: the list, the live-operations tournaments and the sign-up.
#include <cstdint>
#include <vector>

#include "backend/read_requests.h"
#include "model/competition.h"

namespace tolva::backend {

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

/// Signs up for a tournament; 410 means its sign-up has ended, which the API client shows and then treats as done.
/// `ended` tells the caller which of the two it was.
class TournamentSignupRequest
    : public BodyRequest<Single<model::Str, "id">, "TournamentSignupRequest", "/tournaments/signup", true, false> {
 public:
  using BodyRequest::BodyRequest;
  void ProcessResponse(const ApiResponse& r) override;
  bool ended = false;
};

}  // namespace tolva::backend
