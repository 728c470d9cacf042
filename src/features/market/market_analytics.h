#pragma once
// The analytics events of the transfer market.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnMarketBuyPlayerAttempt
    : AnalyticsEventOf<int32_t, proto::Role, proto::Rarity, int32_t, int32_t, int32_t, AnalyticsError> {};
struct OnMarketBuyStaffAttempt
    : AnalyticsEventOf<int32_t, const std::string&, proto::Rarity, int32_t, int32_t, int32_t, AnalyticsError> {};
struct OnMarketRerollAttempt : AnalyticsEventOf<const model::Price*, int32_t, RerollType, AnalyticsError> {};

}  // namespace tolva::analytics
