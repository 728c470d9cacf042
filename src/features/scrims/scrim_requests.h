#pragma once
// The scrims' request that starts one (the reroll sits beside the part it reads, in scrim_state.h).
#include <cstdint>

#include "backend/endpoints.h"

namespace tolva::backend {

struct ScrimCreateBody {
  int32_t teamId = 0;
  int32_t slotIndex = 0;
  void Describe(Fields& f) { f("teamId", teamId)("slotIndex", slotIndex); }
};
/// Starts a scrim; 409 means a match is already running.
class MatchScrimCreateRequest
    : public BodyRequest<ScrimCreateBody, "MatchScrimCreateRequest", "/match/scrim/create", true, true> {
 public:
  using BodyRequest::BodyRequest;
  void ProcessResponse(const ApiResponse& r) override;
};

}  // namespace tolva::backend
