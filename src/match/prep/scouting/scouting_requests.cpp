/*
 * Reads a showcase answer; on failure `response` also gets an empty slot list, so a caller that
 * catches the rethrown error can still loop over `slots`.
 */
#include "match/prep/scouting/scouting_requests.h"

#include "framework/log_utils.h"

namespace tolva::backend {

void ShowcaseScoutRequest::ProcessResponse(const ApiResponse& r) {
  try {
    HandleCommonErrorsAndResponses(r);
    response = Read<model::Showcase>(r);
  } catch (const std::exception& e) {
    response = std::make_shared<model::Showcase>();
    response->slots = std::make_shared<std::vector<Ptr<model::ShowcaseSlot>>>();
    LogUtils::LogException(e);
    throw;
  }
}

}  // namespace tolva::backend
