#pragma once
// The league's request: the own season.
#include "backend/endpoints.h"
#include "model/competition.h"

namespace tolva::backend {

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

}  // namespace tolva::backend
