#pragma once
// The gift code's request, and the rejection a 400 answer carries.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/endpoints.h"
#include "model/redeem.h"

namespace tolva::backend {

/// The backend refused a code: its reason and the message to show. Of its own kind, not a backend failure, so the
/// API client passes it to the caller untouched. The body it is made from is its message.
class RedeemCodeException : public std::runtime_error {
 public:
  /// Reads the error record; a body that is no such record (not JSON, empty, "null") throws JsonError, which the
  /// API client answers with its restart alert.
  explicit RedeemCodeException(const std::string& body);
  const std::string& GetLocaKey() const { return data_.locaKey; }
  int32_t GetErrorCode() const { return data_.errorcode; }
  /// The message's parameters; none when the backend sent none.
  const std::optional<std::map<std::string, std::string>>& GetLocaParams() const { return data_.locaParams; }

 private:
  model::RedeemCodeErrorData data_;
};

/// Redeems a code exactly as typed; blocks input and answers the game state.
class RedeemCodeRequest
    : public BodyRequest<model::RedeemCodeBody, "RedeemCodeRequest", "/redeem_codes/redeem", true, true> {
 public:
  explicit RedeemCodeRequest(std::string code) : BodyRequest(model::RedeemCodeBody{std::move(code)}) {}
  /// The common handling first, then a 400 is the code's rejection.
  void ProcessResponse(const ApiResponse& r) override;
};

}  // namespace tolva::backend
