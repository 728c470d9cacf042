/*
 * Applies TOLVA_COMPONENT to the concrete values that the header writes out as classes, not
 * through its view macros.
 */
#include "features/rankings/ranking_values.h"

namespace tolva {

TOLVA_COMPONENT(IsUpcomingFromRankingEvent);
TOLVA_COMPONENT(TimeValueFromRankingEvent);
TOLVA_COMPONENT(NameFromRankingEvent);
TOLVA_COMPONENT(DescriptionFromRankingEventDetails);
TOLVA_COMPONENT(RankingEventFromRankingEventDetails);
TOLVA_COMPONENT(HasRankingBanner);

}  // namespace tolva
