#pragma once
// The transfer market's requests: buy an offer, reroll a section.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"

namespace tolva::backend {

using TransferV2BuyRequest =
    BodyRequest<Single<int32_t, "offerId">, "TransferV2BuyRequest", "/transfer/v2/buy", true, true>;
struct TransferRerollBody {
  int32_t sectionId = 0;
  bool useFreeReroll = false;
  void Describe(Fields& f) { f("sectionId", sectionId)("useFreeReroll", useFreeReroll); }
};
using TransferV2RerollRequest =
    BodyRequest<TransferRerollBody, "TransferV2RerollRequest", "/transfer/v2/reroll", true, true>;

}  // namespace tolva::backend
