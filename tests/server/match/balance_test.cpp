// The balance bands on a test-sized run; the full report is the bench's "match/balance_report".
#include "server/match/balance.h"

#include <gtest/gtest.h>

#include "tests/server/match/match_fixture.h"

namespace tolva::server::match {
namespace {

TEST(MatchBalance, BandsHoldOnFourHundredSeeds) {
  auto f = MeasureBalance(*testing::ShippedCatalogue(), 400);
  SCOPED_TRACE(FormatBalance(f));
  EXPECT_GE(f.equalBlueWins, 0.45);
  EXPECT_LE(f.equalBlueWins, 0.55);
  for (double stronger : {f.strongerAsBlue, f.strongerAsRed}) {
    EXPECT_GE(stronger, 0.65);
    EXPECT_LE(stronger, 0.90);
  }
  EXPECT_GT(f.wellChosenAsBlue, 0.55);
  EXPECT_GT(f.wellChosenAsRed, 0.55);
}

}  // namespace
}  // namespace tolva::server::match
