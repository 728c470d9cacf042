#pragma once
// The analytics events of the gaming house's room upgrades and their timers.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnUpgradeGamingHouseAttemptFromGaminghouse
    : AnalyticsEventOf<const std::string&, int32_t, const model::Price*, AnalyticsError> {};
/// The slot's room type as room, its number as level, its upgrade price in soft and hard currency.
struct OnUpgradeGamingHouseAttemptFromStaff : AnalyticsEventOf<const model::StaffSlot&, AnalyticsError> {};
struct OnUpgradeGamingHouseAttempt
    : AnalyticsEventOf<const std::string&, int32_t, const model::Price*, int32_t, AnalyticsError> {};
struct OnGamingHouseUpgradeTimerSkipAttempt
    : AnalyticsEventOf<const std::string&, int32_t, const model::Price*, int32_t, int32_t, AnalyticsError> {};

}  // namespace tolva::analytics
