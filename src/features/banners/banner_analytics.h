#pragma once
// The analytics events of the banners.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnLiveOpsBannerClick : AnalyticsEventOf<const std::string&, const std::string&> {};

}  // namespace tolva::analytics
