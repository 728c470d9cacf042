#include "backend/login/login_requests.h"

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

}  // namespace tolva::backend
