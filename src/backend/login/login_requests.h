#pragma once
// The account requests beyond the device login: adding an e-mail login, resolving a two-team conflict, and the
// platform sign-in that finds or links an account.
#include <memory>
#include <string>

#include "backend/endpoints.h"

namespace tolva::backend {

/// Adds a further login (an identity token of the given kind) to the signed-in account. 409: the login cannot
/// be added (AccountLinkImpossibleException).
class LoginAddRequest : public TolvaHttpRequest {
 public:
  static std::shared_ptr<LoginAddRequest> AsGuest(std::string username, std::string authId,
                                                  LoginRequest::AuthType authType, int32_t gmtOffsetHours);
  LoginAddRequest() { suppressRewardAnimations = true; }
  std::string Name() const override { return "LoginAddRequest"; }
  bool IsBlockingInput() const override { return false; }
  void ProcessResponse(const ApiResponse& r) override;
  LoginRequest::RequestData body;
  Ptr<model::LoginAddResult> response;

 protected:
  HttpRequest CreateWebRequest() override { return GetJsonPostRequest("/user/login/add", body); }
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
class LoginGoogleRequest
    : public BodyRequest<Single<model::Str, "token">, "LoginGoogleRequest", "/user/login/googleplay/get", false, true> {
 public:
  using BodyRequest::BodyRequest;
  struct Response {
    model::Str authId;
    model::Str userId;
    void Describe(Fields& f) { f("authId", authId)("userId", userId); }
  };
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<Response> response;
};

/// Links a platform identity to the signed-in account. 401 AccountVerificationFailedException, 409
/// AccountAlreadyLinkedException.
class LoginLinkGoogleRequest : public BodyRequest<Single<model::Str, "token">, "LoginLinkGoogleRequest",
                                                  "/user/login/googleplay/link", false, true> {
 public:
  using BodyRequest::BodyRequest;
  void ProcessResponse(const ApiResponse& r) override;
};

}  // namespace tolva::backend
