#pragma once
// Gift codes: the body of a redeem request and the error record of a rejected code.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/describe.h"

namespace tolva::model {

/// "/redeem_codes/redeem": the code exactly as the player's field holds it.
struct RedeemCodeBody {
  std::string code;
  void Describe(Fields& f) { f("code", code); }
};

/// The body of a 400 answer to a redeem: the backend's reason, and the term (with its parameters) of the
/// message the player sees.
struct RedeemCodeErrorData {
  int32_t errorcode = 0;
  std::string locaKey;
  std::optional<std::map<std::string, std::string>> locaParams;
  void Describe(Fields& f) { f("errorcode", errorcode)("locaKey", locaKey)("locaParams", locaParams); }
};

}  // namespace tolva::model
