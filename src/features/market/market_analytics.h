#pragma once
// The analytics events of the transfer market.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/house.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"
#include "variables/events.h"

namespace tolva::analytics {

struct OnMarketBuyPlayerAttempt
    : AnalyticsEventOf<int32_t, proto::Role, proto::Rarity, int32_t, int32_t, int32_t, AnalyticsError> {};
struct OnMarketBuyStaffAttempt
    : AnalyticsEventOf<int32_t, const std::string&, proto::Rarity, int32_t, int32_t, int32_t, AnalyticsError> {};
struct OnMarketRerollAttempt : AnalyticsEventOf<const model::Price*, int32_t, RerollType, AnalyticsError> {};
/// An offer looked at: the offer, its section's and its own place on the market (-1 where none holds it), the
/// source, the member's template id, its role or type, rarity and the offer's costs.
struct OnMarketPlayerOfferScouted : AnalyticsEventOf<const model::Offer&, int32_t, int32_t, OfferScoutedSource, int32_t,
                                                     proto::Role, proto::Rarity, int32_t, int32_t, int32_t> {};
struct OnMarketStaffOfferScouted : AnalyticsEventOf<const model::Offer&, int32_t, int32_t, OfferScoutedSource, int32_t,
                                                    const std::string&, proto::Rarity, int32_t, int32_t, int32_t> {};

}  // namespace tolva::analytics
