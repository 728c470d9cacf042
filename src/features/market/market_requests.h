#pragma once
// The transfer market's requests: buy an offer, reroll a section for its price or after a video.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/endpoints.h"

namespace tolva::backend {

using TransferV2BuyRequest =
    BodyRequest<Single<int32_t, "offerId">, "TransferV2BuyRequest", "/transfer/v2/buy", true, true>;
/// A free reroll is paid by a video, whose transaction id the server grants once.
struct TransferRerollBody {
  TransferRerollBody(int32_t sectionId = 0, bool useFreeReroll = false, std::string transactionId = {})
      : sectionId(sectionId), useFreeReroll(useFreeReroll) {
    if (!transactionId.empty()) this->transactionId = std::move(transactionId);
  }
  int32_t sectionId = 0;
  bool useFreeReroll = false;
  std::optional<std::string> transactionId;  // only a reroll paid by a video has one
  void Describe(Fields& f) {
    f("sectionId", sectionId)("useFreeReroll", useFreeReroll)("transactionId", transactionId);
  }
};
using TransferV2RerollRequest =
    BodyRequest<TransferRerollBody, "TransferV2RerollRequest", "/transfer/v2/reroll", true, true>;

}  // namespace tolva::backend
