#pragma once
// The club's identity's requests: save the name data and branding, buy emblem parts. The backend refuses what the
// player chose (a name too long, a character it cannot take, an item not owned) with a 4xx naming the reason;
// such a refusal is the player's to read, not a broken game, so it passes the API client as `IdentityRefused`.
#include <stdexcept>
#include <string>

#include "backend/endpoints.h"
#include "backend/endpoints_match.h"
#include "model/branding.h"

namespace tolva::backend {

/// A refusal of the identity the player chose; `reason` is the backend's ("name.length"), empty when it named
/// none.
class IdentityRefused : public std::runtime_error {
 public:
  explicit IdentityRefused(std::string reason) : std::runtime_error("identity refused"), reason(std::move(reason)) {}
  std::string reason;
};

/// Raises `IdentityRefused` for a 400 or 409; everything else is read as the request reads it.
void ExplainIdentityRefusal(const ApiResponse& response);

using EmblemBuyRequestBase =
    BodyRequest<Single<RefArray<model::EmblemBuy>, "items">, "EmblemBuyRequest", "/emblem/buy", true, true>;

class EmblemBuyRequest : public EmblemBuyRequestBase {
 public:
  using EmblemBuyRequestBase::EmblemBuyRequestBase;
  void ProcessResponse(const ApiResponse& r) override {
    EmblemBuyRequestBase::ProcessResponse(r);
    ExplainIdentityRefusal(r);
  }
};

class SetupTeamIdentityRequest : public SetupTeamRequest {
 public:
  using SetupTeamRequest::SetupTeamRequest;
  void ProcessResponse(const ApiResponse& r) override {
    SetupTeamRequest::ProcessResponse(r);
    ExplainIdentityRefusal(r);
  }
};

}  // namespace tolva::backend
