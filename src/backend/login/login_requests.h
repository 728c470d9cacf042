#pragma once
// The account requests beyond the device login: adding an e-mail login, resolving a two-team conflict, and the
// platform sign-in that finds or links an account.
#include <memory>
#include <string>

#include "backend/endpoints.h"

namespace tolva::backend {

/// Adds a further login (an identity token of the given kind) to the signed-in account. 409: the login cannot
/// be added (AccountLinkImpossibleException).
class LoginAddRequest
    : public BodyRequest<LoginRequest::RequestData, "LoginAddRequest", "/user/login/add", false, true> {
 public:
  static std::shared_ptr<LoginAddRequest> AsGuest(std::string username, std::string authId,
                                                  LoginRequest::AuthType authType, int32_t gmtOffsetHours);
  LoginAddRequest() { suppressRewardAnimations = true; }
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::LoginAddResult> response;
};

/// Keeps or switches to one side of a conflict, naming the other team.
template <FieldName kName, FieldName kPath>
class LoginConflictRequest : public BodyRequest<Single<int32_t, "teamId">, kName, kPath, false, true> {
 public:
  explicit LoginConflictRequest(int32_t otherTeamId) { this->body.value = otherTeamId; }
  void ProcessResponse(const ApiResponse& r) override {
    this->HandleCommonErrorsAndResponses(r);
    if (r.IsSuccessful()) response = TolvaHttpRequest::Read<model::GenericSuccess>(r);
  }
  Ptr<model::GenericSuccess> response;
};
using LoginConflictKeepRequest = LoginConflictRequest<"LoginConflictKeepRequest", "/user/login/conflict/keep">;
using LoginConflictSwitchRequest = LoginConflictRequest<"LoginConflictSwitchRequest", "/user/login/conflict/switch">;

/// The backend account linked to a platform identity. 401 AccountVerificationFailedException, 404
/// AccountNotFoundException; any other answer than 200 with an auth id fails, so that it never replaces the
/// device's own id.
template <class Body, FieldName kName, FieldName kPath, bool Blocks, bool State>
class PlatformAccountRequest : public BodyRequest<Body, kName, kPath, Blocks, State> {
 public:
  using BodyRequest<Body, kName, kPath, Blocks, State>::BodyRequest;
  struct Response {
    model::Str authId;
    model::Str userId;
    void Describe(Fields& f) { f("authId", authId)("userId", userId); }
  };
  void ProcessResponse(const ApiResponse& r) override {
    if (r.responseCode == 401) throw AccountVerificationFailedException();
    if (r.responseCode == 404) throw AccountNotFoundException();
    this->HandleCommonErrorsAndResponses(r);
    // A refusal with a JSON body (400, 403, 429) is no answer to take an auth id from.
    if (!r.IsSuccessful()) throw ApiException("platform sign-in answered " + std::to_string(r.responseCode));
    response = TolvaHttpRequest::Read<Response>(r);
    if (!response || !response->authId || response->authId->empty())
      throw ApiException("platform sign-in gave no auth id");
  }
  Ptr<Response> response;
};

/// Links a platform identity to the signed-in account. 401 AccountVerificationFailedException (not a relogin),
/// 409 AccountAlreadyLinkedException.
template <class Body, FieldName kName, FieldName kPath, bool Blocks, bool State>
class PlatformLinkRequest : public BodyRequest<Body, kName, kPath, Blocks, State> {
 public:
  using BodyRequest<Body, kName, kPath, Blocks, State>::BodyRequest;
  void ProcessResponse(const ApiResponse& r) override {
    if (r.responseCode == 401) throw AccountVerificationFailedException();
    this->HandleCommonErrorsAndResponses(r);
    if (r.responseCode == 409) throw AccountAlreadyLinkedException();
  }
};

using LoginGoogleRequest = PlatformAccountRequest<Single<model::Str, "token">, "LoginGoogleRequest",
                                                  "/user/login/googleplay/get", false, true>;
using LoginLinkGoogleRequest = PlatformLinkRequest<Single<model::Str, "token">, "LoginLinkGoogleRequest",
                                                   "/user/login/googleplay/link", false, true>;

}  // namespace tolva::backend
