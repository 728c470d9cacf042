#pragma once
// The club's identity's request: buy emblem parts.
#include "backend/endpoints.h"
#include "model/branding.h"

namespace tolva::backend {

using EmblemBuyRequest =
    BodyRequest<Single<RefArray<model::EmblemBuy>, "items">, "EmblemBuyRequest", "/emblem/buy", true, true>;

}  // namespace tolva::backend
