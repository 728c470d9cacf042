// A player's trait: drawn from the table by the name alone, so a name reads the same trait from any table that
// holds the same entries; nothing while the table is empty or the card has no player.
#include <gtest/gtest.h>

#include <set>

#include "match/prep/players/player_traits.h"
#include "tests/engine/ui/scene_fixture.h"
#include "tests/game_assets.h"

using namespace tolva;

namespace {
void Fill(TraitConfig& t, int n) {
  for (int i = 0; i < n; ++i) t._entries.push_back({"Trait" + std::to_string(i)});
}
}  // namespace

TEST(TraitConfigTest, ANameDrawsTheSameTraitFromEveryTableAlike) {
  TraitConfig a, b, none, one;
  Fill(a, 8);
  Fill(b, 8);
  Fill(one, 1);
  std::set<std::string> drawn;
  for (const char* name : {"Umber", "Hollow", "Kestrel", "Vale", "Orrin", "Sable", "Mira", "Tamsin"}) {
    auto trait = a.GetTraitNameByPlayerId(name);
    ASSERT_TRUE(trait) << name;
    EXPECT_EQ(trait, b.GetTraitNameByPlayerId(name)) << name;
    drawn.insert(*trait);
  }
  EXPECT_GT(drawn.size(), 2u) << "eight names drew one or two traits";
  EXPECT_EQ(none.GetTraitNameByPlayerId("Umber"), std::nullopt);
  EXPECT_EQ(one.GetTraitNameByPlayerId(""), "Trait0");
}

TEST(TraitConfigTest, TheGamesTableHasTraitsAndACardShowsItsPlayers) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  auto& table = game.Get<TraitConfig>("TraitConfig");
  ASSERT_FALSE(table._entries.empty());
  Object& root = rt.AddScene("S").Root();
  auto& player = root.Add<PlayerSceneVariable>();
  auto& trait = root.AddChild("T").Add<TraitFromPlayer>();
  trait._config = Handle<TraitConfig>(&table);
  trait._player.UseScene(&player);
  EXPECT_FALSE(trait.Value());
  auto p = std::make_shared<model::Player>();
  p->name = "Umber";
  player.Set(p);
  EXPECT_EQ(trait.Value(), table.GetTraitNameByPlayerId("Umber"));
}
