/*
 * Takes the league out of a successful answer; on a failed one `league` stays as it was.
 */
#include "features/league/league_requests.h"

namespace tolva::backend {

void LeagueGetRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!r.IsSuccessful()) return;
  if (auto answer = Read<LeagueAnswer>(r)) league = answer->league;
}

}  // namespace tolva::backend
