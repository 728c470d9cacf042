#pragma once
// The analytics events of the scrims.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// The scrim opponent challenged; "scrim_match_rewards" is "null" without a reward list.
struct OnScrimOpponentSelected : AnalyticsEventOf<const std::string&, const model::RefArray<model::EffectResult>&,
                                                  int32_t, const model::TeamDescriptor*> {};
/// The scrim created; "match_uid" names the current match, 0 without one.
struct OnScrimStart : AnalyticsEventOf<const std::string&, const model::RefArray<model::EffectResult>&, int32_t> {};
/// A paid reroll of the scrim opponents, as a market reroll of the placement "scrim".
struct OnScrimRerollAttempt : AnalyticsEventOf<const model::Price*, int32_t, AnalyticsError> {};

}  // namespace tolva::analytics
