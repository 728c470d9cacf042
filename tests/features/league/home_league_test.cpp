// Home's league block, built from the game's own template: before the league has arrived it says so in place of
// a season clock and an empty table (during the tutorial, when it comes).
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/league/league_system.h"
#include "framework/time_converters.h"
#include "model/vars/league.h"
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
  ASSERT_TRUE(none.Find("Plain") && none.Find("Tutorial")) << "a line for each case";
  EXPECT_TRUE(none.Find("Plain")->ActiveSelf());
  EXPECT_FALSE(none.Find("Tutorial")->ActiveSelf());
  EXPECT_EQ(none.Find("Plain")->Get<Label>()->Shown(), "No league yet.");
  // During the tutorial the line says when the league comes.
  auto team = std::make_shared<model::Team>();
  team->state = std::string("TUTORIAL");
  game.Get<TeamGlobalVariable>("OwnTeam").Set(team);
  rt.Frame(1 / 60.f);
  EXPECT_FALSE(none.Find("Plain")->ActiveSelf());
  ASSERT_TRUE(none.Find("Tutorial")->ActiveSelf());
  EXPECT_EQ(none.Find("Tutorial")->Get<Label>()->Shown(), "Your league's table comes once the tutorial is done.");

  game.Get<LeagueGlobalVariable>("League").Set(std::make_shared<model::League>());
  rt.Frame(1 / 60.f);
  EXPECT_TRUE(season.ActiveSelf());
  EXPECT_TRUE(table.ActiveSelf());
  EXPECT_FALSE(none.ActiveSelf());
}

// The display face draws every letter as a capital, so a countdown set in it reads "3H 51" where every other one
// reads "3h 51": no template writes a duration into a label of a style in that face.
TEST(Countdowns, NoTemplateSetsADurationInTheCapitalsOnlyFace) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  Scene& s = rt.AddScene("S");
  s.Activate();
  ContentLibrary& lib = game.Library();
  int seen = 0;
  for (const std::string& name : lib.TemplateNames()) {
    Object* made = nullptr;
    try {
      made = &lib.Instantiate(name, s.Root());
    } catch (const std::exception&) {
      continue;  // a template that needs its parameters holds no countdown of its own
    }
    std::vector<TextFromTimeSpan*> countdowns;
    made->GetAllInChildren(countdowns, true);
    for (TextFromTimeSpan* c : countdowns) {
      Label* label = c->textField ? c->textField.get() : c->object().Get<Label>();
      ASSERT_TRUE(label) << name;
      ++seen;
      const Node* style = lib.ThemeEntry("text", label->style);
      const Node* face = style ? style->Get("font") : nullptr;
      EXPECT_FALSE(face && face->text == "display") << name << ": " << c->object().name << " in style " << label->style;
    }
    made->Destroy();
  }
  EXPECT_GE(seen, 4) << "the league's, the hero card's and the set-up's countdowns";
}
