#pragma once
// The analytics events of a training session.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

struct OnTrainingStart : AnalyticsEventOf<const model::TrainingConfig&, const TrainingPlayersList&,
                                          const TrainingTacticsList&, const TrainingResults&, bool, AnalyticsError> {};

}  // namespace tolva::analytics
