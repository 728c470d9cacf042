#pragma once
// The signed player identity of the other phone platform: finding the account linked to it, and linking it.
#include <cstdint>

#include "backend/endpoints.h"

namespace tolva::backend {

/// The platform's verification data of its player, passed through as the platform gives it.
struct GameCenterIdentity {
  model::Str url;
  model::Str salt;
  model::Str signature;
  /// Milliseconds; the platform's unsigned value always fits.
  int64_t timestamp = 0;
  model::Str name;
  model::Str playerId;
  void Describe(Fields& f);
};

/// The account linked to the identity, by the auth id to log in with. 401 AccountVerificationFailedException,
/// 404 AccountNotFoundException; any other answer than 200 with an auth id fails, so that it never replaces the
/// device's own id.
class LoginGameCenterRequest
    : public BodyRequest<GameCenterIdentity, "LoginGameCenterRequest", "/user/login/gamekit/get", true, false> {
 public:
  using BodyRequest::BodyRequest;
  struct Response {
    model::Str authId;
    model::Str userId;
    void Describe(Fields& f) { f("authId", authId)("userId", userId); }
  };
  bool IgnoreUnknownErrors() const override { return true; }
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<Response> response;
};

/// Links the identity to the signed-in account. 401 AccountVerificationFailedException (not a relogin), 409
/// AccountAlreadyLinkedException.
class LoginLinkGameCenterRequest
    : public BodyRequest<GameCenterIdentity, "LoginLinkGameCenterRequest", "/user/login/gamekit/link", true, false> {
 public:
  using BodyRequest::BodyRequest;
  bool IgnoreUnknownErrors() const override { return true; }
  void ProcessResponse(const ApiResponse& r) override;
};

}  // namespace tolva::backend
