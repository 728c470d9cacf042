/*
 * Names the identity's six wire fields once, for both the lookup and link bodies.
 */
#include "backend/endpoints_login.h"

namespace tolva::backend {

void GameCenterIdentity::Describe(Fields& f) {
  f("url", url)("salt", salt)("signature", signature)("timestamp", timestamp)("name", name)("playerId", playerId);
}

}  // namespace tolva::backend
