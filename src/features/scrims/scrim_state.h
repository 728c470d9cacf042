#pragma once
// The scrims' part of the game state and the request that rerolls it.
#include "backend/endpoints.h"
#include "backend/game_state.h"

namespace tolva {

/// The three offered opponents, the price of a paid reroll and the free rerolls left today.
extern const backend::StatePart<model::Ptr<model::ScrimOpponentList>> kScrimOpponentsPart;

/// A reroll's body: a free one is paid by a video, whose transaction id the server grants once.
struct ScrimRerollBody {
  ScrimRerollBody(bool free = false, std::string transactionId = {})
      : free(free), transactionId(std::move(transactionId)) {}
  bool free;
  std::string transactionId;
  void Describe(Fields& f) { f("free", free)("transactionId", transactionId); }
};

/// Rerolls the scrim opponents; the answer is taken from the returned state's part when it has one.
class MatchScrimRerollRequest
    : public backend::BodyRequest<ScrimRerollBody, "MatchScrimRerollRequest", "/match/scrim/reroll", true, true> {
 public:
  using BodyRequest::BodyRequest;
  struct Response {
    model::RefArray<model::Opponent> opponents;
    int32_t hcCost = 0, vcCost = 0, freeRerollsLeft = 0;
  };
  void ProcessResponse(const backend::ApiResponse& r) override;
  std::optional<Response> response;
};

}  // namespace tolva
