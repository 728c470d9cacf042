#pragma once
// The signed player identity of the other phone platform: finding the account linked to it, and linking it.
#include <cstdint>

#include "backend/login/login_requests.h"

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

/// The account linked to the identity, by the auth id to log in with. Neither this nor the link restarts the app
/// on an answer it does not name.
class LoginGameCenterRequest : public PlatformAccountRequest<GameCenterIdentity, "LoginGameCenterRequest",
                                                             "/user/login/gamekit/get", true, false> {
 public:
  using PlatformAccountRequest::PlatformAccountRequest;
  bool IgnoreUnknownErrors() const override { return true; }
};

/// Links the identity to the signed-in account.
class LoginLinkGameCenterRequest : public PlatformLinkRequest<GameCenterIdentity, "LoginLinkGameCenterRequest",
                                                              "/user/login/gamekit/link", true, false> {
 public:
  using PlatformLinkRequest::PlatformLinkRequest;
  bool IgnoreUnknownErrors() const override { return true; }
};

}  // namespace tolva::backend
