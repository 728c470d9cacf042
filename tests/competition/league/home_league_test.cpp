// Home's league block, built from the game's own template: before the league has arrived it says so in place of
// a season clock and an empty table.
#include <gtest/gtest.h>

#include "competition/league/league_system.h"
#include "engine/scene/runtime.h"
#include "tests/game_assets.h"

using namespace tolva;

TEST(HomeLeague, SaysNoLeagueYetUntilTheLeagueArrivesThenShowsSeasonAndTable) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  Scene& s = rt.AddScene("S");
  s.Activate();
  Object& block = game.Library().Instantiate("HomeLeague", s.Root());
  rt.Frame(1 / 60.f);
  Object& season = *block.Find("Head/Season");
  Object& table = *block.Find("Table");
  Object& none = *block.Find("None");
  EXPECT_FALSE(season.ActiveSelf()) << "no season clock counts down to a league that is not there";
  EXPECT_FALSE(table.ActiveSelf());
  EXPECT_TRUE(none.ActiveSelf());
  EXPECT_EQ(none.Get<Label>()->Shown(), "No league yet.");

  game.Get<LeagueGlobalVariable>("League").Set(std::make_shared<model::League>());
  rt.Frame(1 / 60.f);
  EXPECT_TRUE(season.ActiveSelf());
  EXPECT_TRUE(table.ActiveSelf());
  EXPECT_FALSE(none.ActiveSelf());
}
