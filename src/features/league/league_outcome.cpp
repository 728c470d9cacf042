/*
 * Finds the rank band for a place by scanning the league's bands in their given order, with both
 * ends of a band inclusive.
 */
#include "features/league/league_outcome.h"

namespace tolva {

model::Ptr<model::LeagueRankRange> LeagueRankRangeFromRank::Find(const model::Ptr<model::League>& league,
                                                                 std::optional<int32_t> rank) {
  if (!league || !league->rankRanges || !rank) return nullptr;
  // With bands 1-2 and 3-6, rank 3 gives the second; where bands overlap, the earlier wins.
  for (const auto& band : *league->rankRanges)
    if (band && band->min <= *rank && *rank <= band->max) return band;
  return nullptr;
}

TOLVA_COMPONENT(LeagueRankRangeFromRank);

}  // namespace tolva
