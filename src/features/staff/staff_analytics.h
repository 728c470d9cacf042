#pragma once
// The analytics events of the staff's timers.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnStaffTimerSkipAttempt
    : AnalyticsEventOf<const model::Staff&, const model::Price*, int32_t, int32_t, AnalyticsError> {};

}  // namespace tolva::analytics
