#include "backend/endpoints_login.h"

#include <fmt/format.h>

namespace tolva::backend {

void GameCenterIdentity::Describe(Fields& f) {
  f("url", url)("salt", salt)("signature", signature)("timestamp", timestamp)("name", name)("playerId", playerId);
}

void LoginGameCenterRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 401) throw AccountVerificationFailedException();
  if (r.responseCode == 404) throw AccountNotFoundException();
  HandleCommonErrorsAndResponses(r);
  // A refusal with a JSON body (400, 403, 429) is no answer to take an auth id from.
  if (!r.IsSuccessful()) throw ApiException(fmt::format("platform sign-in answered {}", r.responseCode));
  response = Read<Response>(r);
  if (!response || !response->authId || response->authId->empty())
    throw ApiException("platform sign-in gave no auth id");
}

void LoginLinkGameCenterRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 401) throw AccountVerificationFailedException();
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 409) throw AccountAlreadyLinkedException();
}

}  // namespace tolva::backend
