/*
 * Marks a sign-up answered with 410 as ended before throwing; other codes get the common handling.
 */
#include "features/tournaments/tournament_requests.h"

namespace tolva::backend {

void TournamentSignupRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 410) {
    ended = true;
    throw TournamentNotFoundException();
  }
  HandleCommonErrorsAndResponses(r);
}

}  // namespace tolva::backend
