#pragma once
// The analytics events of the team's branding.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// Only the changed fields travel, then the record's costs and outcome.
struct OnTeamBrandingChangeAttempt : AnalyticsEventOf<const TeamBrandingChangeData&> {};

}  // namespace tolva::analytics
