#pragma once
// The analytics events of the tutorial.
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnTutorialStart : AnalyticsEventOf<> {};
/// (sequence, step).
struct OnTutorialResume : AnalyticsEventOf<int32_t, int32_t> {};
struct OnTutorialStepComplete : AnalyticsEventOf<int32_t, int32_t> {};
/// Goes to the attribution channel only, after consent.
struct OnTutorialComplete : AnalyticsEventOf<> {};

}  // namespace tolva::analytics
