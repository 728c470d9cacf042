#pragma once
// The scouting's request of another team's showcase.
#include "backend/endpoints.h"
#include "model/items.h"
#include "model/team.h"

namespace tolva::backend {

/// Another team's showcase. Counts any answer below 500 as done; on every failure the answer is an empty
/// showcase and the failure is logged and passed on.
class ShowcaseScoutRequest : public BodyRequest<TeamRefBody, "ShowcaseScoutRequest", "/showcase/scout", false, false> {
 public:
  explicit ShowcaseScoutRequest(const model::TeamDescriptor& team) : BodyRequest(TeamRefBody::Of(team)) {}
  bool IgnoreUnknownErrors() const override { return true; }
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::Showcase> response;
};

}  // namespace tolva::backend
