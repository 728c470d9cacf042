// The win chance written before a match is an estimate of the match itself: over many seeds, Blue wins about as
// often as the estimate says, for even teams and for either side a little or much stronger.
#include <gtest/gtest.h>

#include "server/match/calculator.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::server::match {
namespace {

using testing::Input;
using testing::TeamSpec;

TEST(MatchWinChance, EstimateAgreesWithHowOftenBlueWins) {
  constexpr int kSeeds = 300;
  const auto& catalogue = *testing::ShippedCatalogue();
  struct Row {
    double blue, red;
  };
  for (Row row : {Row{1.0, 1.0}, Row{1.1, 1.0}, Row{1.2, 1.0}, Row{1.0, 1.2}, Row{1.35, 1.0}}) {
    double estimate = 0, wins = 0;
    for (int i = 0; i < kSeeds; ++i) {
      uint64_t seed = 1 + static_cast<uint64_t>(i);
      auto in = Input(seed, TeamSpec{row.blue, 100, seed}, TeamSpec{row.red, 100, seed + 100000});
      auto out = CalculateMatch(catalogue, in, seed);
      estimate += out.win_chance_blue();
      wins += out.winner() == proto::SIDE_BLUE;
    }
    estimate /= kSeeds;
    wins /= kSeeds;
    EXPECT_NEAR(estimate, wins, 0.07) << "Blue " << row.blue << " against Red " << row.red;
  }
}

}  // namespace
}  // namespace tolva::server::match
