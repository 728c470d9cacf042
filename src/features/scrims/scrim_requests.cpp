/*
 * Turns a 409 answer to a scrim's start into MatchInProgressException, after the common handling.
 */
#include "features/scrims/scrim_requests.h"

namespace tolva::backend {

void MatchScrimCreateRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 409) throw MatchInProgressException();
}

}  // namespace tolva::backend
