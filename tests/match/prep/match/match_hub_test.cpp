// The set-up hub's header, compositions and rewards, built from the game's own templates and assets.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/match/match_hub.h"
#include "match/prep/match/preparation_panel.h"
#include "model/competition.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "tests/game_scene.h"
#include "tests/model/fixtures.h"

using namespace tolva;
using model::Ptr;
using model::testing::PlayerBuilder;
using model::testing::TeamOf;

namespace {

/// Five fielded players of equal strength with the given play bonus and condition.
Ptr<model::Team> Team(int32_t id, int32_t playBonus, int32_t condition) {
  std::vector<Ptr<model::Player>> players;
  // Ids start at ten times the team's id, so team 1 has players 10 to 14 and team 2 has 20 to 24,
  // and two teams in one test share no player. The size is read before the new player is added.
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"})
    players.push_back(PlayerBuilder()
                          .Id(id * 10 + static_cast<int32_t>(players.size()))
                          .Role(role)
                          .Basics(40)
                          .Bonus(playBonus)
                          .Condition(condition)
                          .Build());
  auto team = TeamOf(std::move(players));
  team->teamId = id;
  return team;
}

class MatchHubTest : public tolva::testing::GameSceneTest {};

TEST(MatchChanceTest, TheBetterPlayBonusWeighsByConditionAndHalvesRoundToEven) {
  // Both teams have the same basics and differ in play bonus alone. The equal TeamPower checked
  // below shows that the bonus is not part of it, so any difference in value comes from the bonus
  // step.
  auto strong = Team(1, 60, 100), weak = Team(2, 40, 100);
  double p = strong->TeamPower();
  ASSERT_GT(p, 0);
  ASSERT_EQ(weak->TeamPower(), p);
  // A lead of 20 in play bonus is worth 16 percent at full condition and half of that, 8 percent,
  // at condition 50.
  EXPECT_DOUBLE_EQ(MatchScheduledInSetupHeaderWI::CalculateTeamValue(*strong, *weak), p * 1.16);
  EXPECT_DOUBLE_EQ(MatchScheduledInSetupHeaderWI::CalculateTeamValue(*weak, *strong), p);  // no negative bonus
  // Tired players carry less of the bonus.
  EXPECT_DOUBLE_EQ(MatchScheduledInSetupHeaderWI::CalculateTeamValue(*Team(3, 60, 50), *weak), p * 1.08);

  struct Case {
    double own, opponent;
    int32_t percent;
  };
  // The first case is 1.16 / 2.16, about 53.7, giving 54. The next two fall exactly on a half:
  // 50.5 goes down to 50 and 51.5 up to 52, each to the even neighbour. Two teams without value
  // share the chance at 50 instead of dividing zero by zero.
  for (Case c : {Case{1.16, 1, 54}, Case{101, 99, 50}, Case{103, 97, 52}, Case{0, 0, 50}, Case{5, 0, 100}})
    EXPECT_EQ(MatchScheduledInSetupHeaderWI::OwnChancePercent(c.own, c.opponent), c.percent)
        << c.own << "/" << c.opponent;
}

TEST_F(MatchHubTest, TheHeaderShowsBothChancesAsTextsAndBarsOnceBothTeamsAreThere) {
  Object& header = game->Library().Instantiate("MatchSetupVersus", *root);
  rt->Frame(1 / 60.f);
  auto& wi = *header.Find("Center/Chances")->Get<MatchScheduledInSetupHeaderWI>();
  auto& own = game->Get<TeamGlobalVariable>("OwnTeam");
  auto& opponent = game->Get<TeamGlobalVariable>("CurrentOpponent");
  // The teams arrive one after the other, so the header has to cope with a missing opponent and
  // fill in once it comes.
  own.Set(Team(1, 60, 100));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(wi._blueChance->Shown(), "") << "one team alone has no chance to show";

  opponent.Set(Team(2, 40, 100));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(wi._blueChance->Shown(), "54%");
  EXPECT_EQ(wi._redChance->Shown(), "46%");
  // The bar follows the rounded percentage shown in the text, so text and bar agree and the two
  // bars together make up one full width.
  EXPECT_FLOAT_EQ(wi._blueChanceBar->transform().sizeDelta.x, 54 * wi._fullBarWidth / 100);
  EXPECT_FLOAT_EQ(wi._redChanceBar->transform().sizeDelta.x, 46 * wi._fullBarWidth / 100);

  opponent.Set(TeamOf({}));  // an opponent without players against a team without power: even
  own.Set(TeamOf({}));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(wi._blueChance->Shown(), "50%");
  EXPECT_EQ(wi._redChance->Shown(), "50%");
}

TEST_F(MatchHubTest, TheMeterShowsTheLowerOfPlayBonusAndConditionInItsBandsStyle) {
  Object& meter = game->Library().Instantiate("MatchSetupPreparation", *root);
  auto& own = game->Get<TeamGlobalVariable>("OwnTeam");
  auto& bands = game->Get<TeamStatsColorValues>("PreparationColours");
  auto& wi = *meter.Get<PreparationPanelWI>();
  auto* fill = meter.Find("Head/TeamStatDisplay/BackgroundImage/FillImage")->Get<Image>();
  struct Case {
    int32_t bonus, condition;
    float shown;
  };
  // The first case is limited by condition and the second by play bonus, so showing either value
  // alone would fail one of them.
  for (Case c : {Case{80, 35, 35}, Case{50, 90, 50}, Case{100, 100, 100}}) {
    own.Set(Team(1, c.bonus, c.condition));
    rt->Frame(1 / 60.f);
    // The expected style and text come from the asset's entry for the shown value, so the bands'
    // limits are not repeated here.
    const auto& band = bands.EntryFor(c.shown);
    // One meter runs through all the cases. A style that was not taken off would make this two
    // from the second case on.
    ASSERT_EQ(wi._valueText->Styles().size(), 1u) << "only the band's own style, the last one taken off";
    EXPECT_EQ(wi._valueText->Styles()[0].get(), band.colorFillStylesheet.get());
    EXPECT_EQ(wi._valueTextLocalize->GetTerm(), band.loca);
    // The image is filled by a fraction from 0 to 1, hence the division by 100.
    EXPECT_FLOAT_EQ(fill->fillAmount, c.shown / 100);
  }
}

TEST_F(MatchHubTest, TheRewardsListTheLeaguesWinOrLossEffects) {
  auto effect = [](const char* sub, int32_t value) {
    auto e = std::make_shared<model::EffectResult>();
    e->effectType = std::string("CURRENCY");
    e->subType = std::string(sub);
    e->value = value;
    return e;
  };
  auto league = std::make_shared<model::League>();
  league->matchWinRewards = std::make_shared<std::vector<Ptr<model::EffectResult>>>(
      std::vector<Ptr<model::EffectResult>>{effect("VC", 400), effect("HC", 20)});
  // Declared before the two lists, which are bound to its address, so it is destroyed after them.
  LeagueGlobalVariable source;
  RewardsListFromMatchOutcome win, loss;
  win._league.UseGlobal(&source);
  loss._league.UseGlobal(&source);
  // The loss list keeps the default of this flag and so reads the other set of rewards from the
  // same league.
  win._win = true;
  // No league is set yet, and that gives null, not an empty list.
  EXPECT_EQ(win.Compute(), nullptr);
  source.Set(league);
  auto rewards = win.Compute();
  ASSERT_NE(rewards, nullptr);
  ASSERT_EQ(rewards->size(), 2u);
  EXPECT_EQ((*rewards)[0]->amount, 400);
  EXPECT_EQ(loss.Compute(), nullptr) << "a league without loss rewards lists none";
}

}  // namespace
