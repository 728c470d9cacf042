#include "backend/login/login_requests.h"

#include <fmt/format.h>

namespace tolva::backend {

std::shared_ptr<LoginAddRequest> LoginAddRequest::AsGuest(std::string username, std::string authId,
                                                          LoginRequest::AuthType authType, int32_t gmtOffsetHours) {
  auto login = LoginRequest::AsGuest(std::move(username), std::move(authId), gmtOffsetHours);
  auto r = std::make_shared<LoginAddRequest>();
  r->body = login->body;
  r->body.authType = authType;
  return r;
}

void LoginAddRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 409) throw AccountLinkImpossibleException();
  if (r.IsSuccessful()) response = Read<model::LoginAddResult>(r);
}

void LoginGoogleRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 401) throw AccountVerificationFailedException();
  if (r.responseCode == 404) throw AccountNotFoundException();
  HandleCommonErrorsAndResponses(r);
  // A refusal with a JSON body (400, 403, 429) is no answer to take an auth id from.
  if (!r.IsSuccessful()) throw ApiException(fmt::format("platform sign-in answered {}", r.responseCode));
  response = Read<Response>(r);
  if (!response || !response->authId || response->authId->empty())
    throw ApiException("platform sign-in gave no auth id");
}

void LoginLinkGoogleRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 401) throw AccountVerificationFailedException();
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 409) throw AccountAlreadyLinkedException();
}

}  // namespace tolva::backend
