#pragma once
// The analytics event of a showcase item tapped in a showcase on show: the own team's or a scouted team's.
#include "model/items.h"
#include "model/team.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// The opponent is none for the own showcase.
struct OnShowcaseScouted
    : AnalyticsEventOf<const model::ShowcaseItem&, model::ShowcaseSlotId, SourceScreen, const model::TeamDescriptor*> {
};

}  // namespace tolva::analytics
