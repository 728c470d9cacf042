#pragma once
// The analytics events of gear and redeemed codes.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// "gear_effect" is null when the gear has no effect list.
struct OnGearEquipAttempt : AnalyticsEventOf<const model::Gear&, AnalyticsError> {};
struct OnViewedFullGearInventory : AnalyticsEventOf<model::GearSlot, int32_t, int32_t> {};
/// The backend's error number travels as it is, 0 for success; the code goes masked.
struct OnRedeemCode : AnalyticsEventOf<const std::string&, int32_t> {};

}  // namespace tolva::analytics
