// The band that holds a place: what the league header shows beside the own final place.
#include <gtest/gtest.h>

#include "features/league/league_outcome.h"

using namespace tolva;
using model::Ptr;

namespace {

// Both bounds belong to the band: Band(3, 6) holds places 3, 4, 5 and 6.
Ptr<model::LeagueRankRange> Band(int min, int max, const char* promotion) {
  auto b = std::make_shared<model::LeagueRankRange>();
  b->min = min;
  b->max = max;
  b->promotion = std::string(promotion);
  return b;
}

}  // namespace

TEST(LeagueRankRangeFromRank, ThePlaceFallsInItsBandAndOutsideEveryBandInNone) {
  auto league = std::make_shared<model::League>();
  auto up = Band(1, 2, "PROMOTE"), stay = Band(3, 6, "NOMOTE"), down = Band(7, 8, "DEMOTE");
  league->rankRanges = std::make_shared<std::vector<Ptr<model::LeagueRankRange>>>(
      std::vector<Ptr<model::LeagueRankRange>>{stay, down, up});  // in any order
  // The expected band is compared by pointer, so a hit must be the very object held in rankRanges,
  // not an equal copy.
  struct Case {
    std::optional<int32_t> rank;
    Ptr<model::LeagueRankRange> band;
  };
  // Each band is tried at both ends, where an exclusive comparison would lose a place; 0 and 9 lie
  // just outside the bands, and a missing rank prints as -1 on failure.
  for (const Case& c : {Case{1, up}, Case{2, up}, Case{3, stay}, Case{6, stay}, Case{7, down}, Case{8, down},
                        Case{0, nullptr}, Case{9, nullptr}, Case{std::nullopt, nullptr}})
    EXPECT_EQ(LeagueRankRangeFromRank::Find(league, c.rank), c.band) << c.rank.value_or(-1);
  // Place 1 had a band above, so here only the league decides the result.
  EXPECT_EQ(LeagueRankRangeFromRank::Find(nullptr, 1), nullptr);
  EXPECT_EQ(LeagueRankRangeFromRank::Find(std::make_shared<model::League>(), 1), nullptr);  // no bands
}
