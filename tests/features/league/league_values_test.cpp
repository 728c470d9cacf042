// The league screen's values: the own rank with the playoffs folded in, row ranks and colours, bands, the season
// clock, the league level's texts and pictures, and the league-state toggle.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/services/loca.h"
#include "features/league/league_values.h"

using namespace tolva;
using model::Ptr;

namespace {

using Previews = std::vector<Ptr<model::TeamPreview>>;

// Fills only the id and the points. The rank tests score by these two fields, and other tests set
// a name or branding on the row themselves.
Ptr<model::TeamPreview> Team(int32_t id, int points) {
  auto t = std::make_shared<model::TeamPreview>();
  t->teamId = id;
  t->seasonPoints = points;
  return t;
}

// A decided play-off match by default. A winner of 0 stands for no winner, and tests that need
// another type or state overwrite it on the returned object.
Ptr<model::MatchPreview> Playoff(int32_t blue, int32_t red, int32_t winner) {
  auto m = std::make_shared<model::MatchPreview>();
  m->teamIdBlue = blue, m->teamIdRed = red, m->teamIdWinner = winner;
  m->tournamentType = "SEASON_WINNERS";
  m->state = "RANKED";
  return m;
}

Ptr<model::Team> Own(int32_t id) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  return t;
}

/// A table already in group order (as the league system leaves it) with its bracket.
Ptr<model::League> League(const Previews& table, std::vector<Ptr<model::MatchPreview>> playOffs = {}) {
  auto l = std::make_shared<model::League>();
  // Copies the vector but not the rows. The league and a list built from the same table share
  // their TeamPreview objects, yet a row pushed to one vector does not appear in the other.
  l->rankings = std::make_shared<Previews>(table);
  l->playOffs = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(std::move(playOffs));
  // The schedule is empty rather than null, so a test can push matches into it directly.
  l->schedule = std::make_shared<std::vector<Ptr<model::MatchPreview>>>();
  return l;
}

}  // namespace

// The hundreds of a score are the bracket wins plus a share for the group place: 2 for places one
// and two, 1 for places three and four, nothing below. Season points are added on top, so they
// only decide between teams with equal hundreds. Team 2 has no win and gets (0 + 2) × 100 + 15 =
// 215; team 5 is outside the top four and keeps its bare 6 points.
TEST(LeagueRank, PlayoffWinsOfTheWholeBracketCount) {
  // Group places 1 to 4: teams 1, 2, 3 (own) and 4. Day 1: 1 beats 2, 4 beats 3. Day 2: 4 beats 2. Final: 4 beats
  // 1. The own schedule holds none of the matches 3 did not play; the wins come from the bracket.
  Previews table = {Team(1, 18), Team(2, 15), Team(3, 12), Team(4, 9), Team(5, 6)};
  // The winner stands on either side: team 1 wins as blue, team 4 wins three times as red. Wins
  // therefore have to be counted by the winner's id and not by side.
  auto l = League(table, {Playoff(1, 2, 1), Playoff(3, 4, 4), Playoff(2, 4, 4), Playoff(1, 4, 4)});
  // The schedule gets only the match 3 against 4. Counting wins from it would leave team 4 with (1
  // + 1) × 100 + 9 = 209, behind team 1 with 218 and team 2 with 215, so the champion would come
  // third instead of first.
  l->schedule->push_back((*l->playOffs)[1]);
  auto list = std::make_shared<Previews>(table);
  // Scores: 4 (3 + 1) × 100 + 9 = 409, 1: (1 + 2) × 100 + 18 = 318, 2: 215, 3: 112, 5: 6.
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(4), l, list), 1);  // the champion, from the fourth place
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(1), l, list), 2);  // the group winner beaten in the final
  // Without a win the third group place is worth 100 + 12 = 112, which is less than the 215 of
  // team 2, although both lost their first match.
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(3), l, list), 4);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(5), l, list), 5);
}

// Tells apart two kinds of missing team. An own team that is not in the list ranks 0, while a
// listed team without a table row leaves the rank without a value. A null team, league or list
// also gives no value.
TEST(LeagueRank, TiesMissingTeamsAndMissingSources) {
  // Third place with one win has the hundreds of the group winner without one; equal scores go by team id.
  Previews table = {Team(9, 10), Team(8, 8), Team(3, 10)};
  // Team 8 loses and stays at 2 × 100 + 8 = 208, just under the two teams tied at 210. The smaller
  // id, 3, goes ahead of 9 although 9 leads the group.
  auto l = League(table, {Playoff(3, 8, 3)});
  auto list = std::make_shared<Previews>(table);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(3), l, list), 1);  // (1 + 1) × 100 + 10 = 210 ties 9's 210
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(9), l, list), 2);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(42), l, list), 0);  // not in the list
  list->push_back(Team(77, 0));                                  // in the list, not in the table
  // Team 3 itself is in both the list and the table. One listed row that cannot be scored is
  // enough to withhold the rank of the others, so the push has to come after the checks that
  // expect a number.
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(3), l, list), std::nullopt);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(nullptr, l, list), std::nullopt);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(3), nullptr, list), std::nullopt);
  EXPECT_EQ(LeagueRankFromTeam::GetValue(Own(3), l, nullptr), std::nullopt);
}

class LeagueValuesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test starts with its own
  // runtime and with the scene counter at zero.
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  template <class V>
  V& Make() {
    // Each component gets a scene of its own, named S1, S2 and so on, so two components made in
    // one test never sit on the same object. The caller gets a reference and does not own the
    // component.
    return rt->AddScene("S" + std::to_string(++made)).Root().AddChild("O").Add<V>();
  }
  std::unique_ptr<Runtime> rt;
  int made = 0;
};

// The rank is the one-based position of the row, found by pointer and not by team id: the row at
// index 1 gives 2. The colour then depends on that number, unless the row is the own team's.
TEST_F(LeagueValuesTest, RankFindsTheVeryRowAndColoursByPlace) {
  auto row = Team(4, 0);
  auto table = std::make_shared<Previews>(Previews{Team(1, 0), row});
  auto& rank = Make<RankFromLeague>();
  // Despite its name, this input takes the list of rows and not a League object.
  rank.league.UseConstant(table);
  rank.teamPreview.UseConstant(row);
  EXPECT_EQ(rank.Compute(), 2);
  rank.teamPreview.UseConstant(std::make_shared<model::TeamPreview>(*row));  // an equal copy is another row
  EXPECT_EQ(rank.Compute(), std::nullopt);

  auto& config = rt->assets().Create<LeagueColorConfig>("Colours");
  config.colorByPlace = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
  config.otherPlace = Color{0, 0, 1, 1};
  config.userPlace = Color{1, 1, 0, 1};
  auto& colour = Make<ColorFromTeamRank>();
  colour.teamPreview.UseConstant(row);
  // Differs from the row's id 4, so the place decides the colour until the id is changed at the
  // end.
  colour.ownTeamId.UseConstant(9);
  EXPECT_EQ(colour.Compute(), std::nullopt);  // no configuration
  colour.leaguePositionColours = Handle<LeagueColorConfig>(&config);
  // With two place colours, rank r reads entry r - 1. Ranks 0 and 3 lie just outside both ends and
  // must fall back to the colour for other places instead of reading past the list.
  for (auto [r, expected] : std::vector<std::pair<int, Color>>{
           {0, config.otherPlace}, {1, config.colorByPlace[0]}, {2, config.colorByPlace[1]}, {3, config.otherPlace}}) {
    colour.rankInLeague.UseConstant(r);
    EXPECT_EQ(colour.Compute(), expected) << "rank " << r;
  }
  // The rank is still 3 from the loop, which gave the colour for other places. Only the id changes
  // here, so the new colour comes from the own-team check.
  colour.ownTeamId.UseConstant(4);
  EXPECT_EQ(colour.Compute(), config.userPlace);  // the own row, whatever its place
}

TEST_F(LeagueValuesTest, PlacesTakeTheColourOfTheirLeaguesBand) {
  auto& config = rt->assets().Create<LeagueColorConfig>("Colours");
  // The place colours contradict the band colours on purpose of the cases below: place 1 is red
  // while promotion is green, and place 4 is green while relegation is red. A result taken from
  // the wrong source therefore shows up as a wrong colour.
  config.colorByPlace = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Color{0, 1, 0, 1}};
  config.otherPlace = Color{0, 0, 1, 1};
  config.userPlace = Color{1, 1, 0, 1};
  config.promotionPlace = Color{0, 1, 0, 1};
  config.relegationPlace = Color{1, 0, 0, 1};
  auto band = [](int min, int max, const char* promotion) {
    auto b = std::make_shared<model::LeagueRankRange>();
    // Both ends of a band are inclusive, so a band from 1 to 1 covers exactly one place. The kind
    // is held as the wire text and not as an enumeration value.
    b->min = min, b->max = max, b->promotion = std::string(promotion);
    return b;
  };
  auto league = [&](std::vector<Ptr<model::LeagueRankRange>> bands) {
    auto l = League({});
    l->rankRanges = std::make_shared<std::vector<Ptr<model::LeagueRankRange>>>(std::move(bands));
    return l;
  };
  // The middle league moves both ways; the lowest one relegates nobody and the highest promotes nobody.
  auto middle = league({band(1, 1, "PROMOTE"), band(2, 3, "NOMOTE"), band(4, 4, "DEMOTE")});
  auto lowest = league({band(1, 1, "PROMOTE"), band(2, 3, "NOMOTE"), band(4, 4, "NOMOTE")});
  auto highest = league({band(1, 1, "NOMOTE"), band(2, 3, "NOMOTE"), band(4, 4, "DEMOTE")});
  // The list of bands exists but is empty. This case and a null league both fall back to the
  // colours by place.
  auto noBands = league({});
  // One band covers all four places, but its kind is not known. The expected colour is the plain
  // one and not the red of place 1: once a league has bands, the colours by place no longer apply.
  auto unknownKind = league({band(1, 4, "SOMETHING")});
  auto& colour = Make<ColorFromTeamRank>();
  colour.teamPreview.UseConstant(Team(4, 0));
  colour.ownTeamId.UseConstant(9);
  colour.leaguePositionColours = Handle<LeagueColorConfig>(&config);
  const Color up = config.promotionPlace, down = config.relegationPlace, plain = config.otherPlace;
  struct Case {
    Ptr<model::League> league;
    int rank;
    Color expected;
  } cases[] = {
      {middle, 1, up},
      {middle, 2, plain},
      {middle, 4, down},
      {middle, 5, plain},  // 5: in no band
      {lowest, 1, up},
      {lowest, 4, plain},
      {highest, 1, plain},
      {highest, 4, down},
      {unknownKind, 1, plain},
      {noBands, 1, config.colorByPlace[0]},
      {noBands, 4, config.colorByPlace[3]},  // by place, without bands
      {nullptr, 4, config.colorByPlace[3]},
  };
  // The loop variable has to be a reference: subtracting the array from its address gives the
  // index of the case for the failure message, which a copy could not do.
  for (const Case& c : cases) {
    colour.league.UseConstant(c.league);
    colour.rankInLeague.UseConstant(c.rank);
    EXPECT_EQ(colour.Compute(), c.expected) << "rank " << c.rank << " in league #" << (&c - cases);
  }
  colour.league.UseConstant(middle);
  colour.rankInLeague.UseConstant(4);
  colour.ownTeamId.UseConstant(4);
  EXPECT_EQ(colour.Compute(), config.userPlace);  // the own row, even in the relegation band
}

// The component adds the own team's branding to the row with the same team id and returns the
// league's own list, not a copy. The change is therefore visible to everyone who holds that list.
// Without a team, or with an empty table, there is no list at all.
TEST_F(LeagueValuesTest, TheTableCarriesTheOwnBrandingInPlace) {
  auto l = League({Team(1, 0), Team(7, 0)});
  auto own = Own(7);
  // An empty branding is enough, because the check below compares the pointers and not their
  // contents.
  own->branding = std::make_shared<model::Branding>();
  auto& table = Make<LeagueOfTeamFromLeaguesData>();
  table.league.UseConstant(l);
  EXPECT_EQ(table.Compute(), nullptr);  // no team
  table.team.UseConstant(own);
  EXPECT_EQ(table.Compute(), l->rankings);  // the league's own rows
  EXPECT_EQ((*l->rankings)[1]->branding, own->branding);
  EXPECT_EQ((*l->rankings)[0]->branding, nullptr);
  l->rankings->clear();
  EXPECT_EQ(table.Compute(), nullptr);
}

TEST_F(LeagueValuesTest, BandsTextsAndRewards) {
  auto band = std::make_shared<model::LeagueRankRange>();
  band->min = 3, band->max = 3;
  auto& places = Make<RankRangeFromLeagueRankRange>();
  EXPECT_EQ(places.Compute(), std::nullopt);
  places.range.UseConstant(band);
  EXPECT_EQ(places.Compute(), "3");
  // The component holds the same band object, so changing it in place is enough: the next Compute
  // reads the new limits. Equal limits print as one number, different ones as a range.
  band->min = 4, band->max = 6;
  EXPECT_EQ(places.Compute(), "4-6");

  // The wire text has to match exactly. A near miss such as PROMOTED, or no text at all, gives no
  // term instead of a default one.
  for (auto [wire, term] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
           {"PROMOTE", "Object/LeagueLevel/Promotion"},
           {"DEMOTE", "Object/LeagueLevel/Demotion"},
           {"NOMOTE", "Object/LeagueLevel/Nomotion"},
           {"PROMOTED", std::nullopt},  // the enumeration's name, not its wire value
           {std::nullopt, std::nullopt}})
    EXPECT_EQ(PromotionLocaFromPromotion::Loca(wire), term);

  auto& rewards = Make<RewardsListFromLeagueRankRange>();
  rewards.range.UseConstant(band);
  EXPECT_EQ(rewards.Compute(), nullptr);  // no rewards
  auto coins = std::make_shared<model::EffectResult>();
  coins->effectType = std::string("CURRENCY"), coins->subType = std::string("VC"), coins->value = 250;
  // Builds a vector with one element, the coins effect. Its value of 250 becomes the amount of the
  // single reward in the list.
  band->rewards = std::make_shared<std::vector<Ptr<model::EffectResult>>>(1, coins);
  auto list = rewards.Compute();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]->amount, 250);
}

// Two independent conditions end the season: the rewarded flag, which counts even before the end
// date, and a server time past the end. With neither the flag nor a server time the answer stays
// open, which is not the same as false.
TEST_F(LeagueValuesTest, TheSeasonHasEndedWhenRewardedOrPastItsEnd) {
  auto l = League({});
  l->endAtDateTime = DateTime::Make(2030, 5, 1).ticks;
  auto& ended = Make<HasEndedFromLeague>();
  ended.league.UseConstant(l);
  EXPECT_EQ(ended.Compute(), std::nullopt);  // no server time yet
  ended.serverTime.UseConstant(DateTime::Make(2030, 4, 30));
  EXPECT_EQ(ended.Compute(), false);
  l->rewarded = true;
  EXPECT_EQ(ended.Compute(), true);  // before its end
  // The flag has to be cleared first, or the last check would pass because of it and say nothing
  // about the date.
  l->rewarded = false;
  ended.serverTime.UseConstant(DateTime::Make(2030, 5, 2));
  EXPECT_EQ(ended.Compute(), true);
}

TEST_F(LeagueValuesTest, LeagueStatesAreEqualWhenBothAreEmptyOrTheSame) {
  struct Probe : ToggleIfLeagueStateEquals {
    using ToggleIfLeagueStateEquals::GetValue;
  };
  auto& toggle = Make<Probe>();
  EXPECT_TRUE(toggle.GetValue());
  toggle.a.UseConstant(model::LeagueState::GroupPhase);
  EXPECT_FALSE(toggle.GetValue());  // one side empty
  toggle.b.UseConstant(model::LeagueState::GroupPhase);
  EXPECT_TRUE(toggle.GetValue());
  // None is a state like the others and does not count as an empty side; here it simply differs
  // from GroupPhase.
  toggle.b.UseConstant(model::LeagueState::None);
  EXPECT_FALSE(toggle.GetValue());
}

// Levels 1 to 5 have their own colours. Levels 0 and 6, just outside that range, share one
// fallback colour, but the number after the sprite is printed as it is and not clamped, so level 6
// still reads 6.
TEST(LeagueLevel, InlineTextNamesAndPictures) {
  EXPECT_EQ(TextFromLeagueLevel::Text(nullptr), "");
  for (auto [level, colour] : std::vector<std::pair<int, const char*>>{{0, "#ff5b5e"},
                                                                       {1, "#cd9864"},
                                                                       {2, "#c0c0c0"},
                                                                       {3, "#ffd700"},
                                                                       {4, "#f5e3ff"},
                                                                       {5, "#e5e0d7"},
                                                                       {6, "#ff5b5e"}}) {
    model::Team t;
    t.primaryLeagueLevel = level;
    EXPECT_EQ(TextFromLeagueLevel::Text(&t),
              std::string("<sprite name=\"LeagueLevel\" color=") + colour + "> " + std::to_string(level));
  }
  // The second argument chooses between a sprite inside the atlas, with its name in brackets, and
  // a separate picture under LeagueIcon. The third only inserts KVR into the name, in either form.
  EXPECT_EQ(LeagueIconFromLeagueLevel::Address(2, true, false), "Icons/Atlas[Ico_League_Emblem_2]");
  EXPECT_EQ(LeagueIconFromLeagueLevel::Address(2, true, true), "Icons/Atlas[Ico_League_KVR_Emblem_2]");
  EXPECT_EQ(LeagueIconFromLeagueLevel::Address(5, false, false), "LeagueIcon/League_Emblem_5");
  EXPECT_EQ(LeagueIconFromLeagueLevel::Address(5, false, true), "LeagueIcon/League_KVR_Emblem_5");
}

TEST_F(LeagueValuesTest, TheNextMatchIsTheFirstUnrankedOneAndLiveOnceBegun) {
  auto played = Playoff(7, 2, 7);
  played->tournamentType = "NONE";
  // Copying the match keeps the teams but makes a separate object, so the changes to next leave
  // played ranked for the result checks at the end.
  auto next = std::make_shared<model::MatchPreview>(*played);
  next->state = "SCHEDULED", next->teamIdWinner = 0;
  next->startTime = 1'900'000'000'000;
  auto& pick = Make<NextMatchFromLeagueFixtures>();
  pick.fixtures.UseConstant(
      std::make_shared<std::vector<Ptr<model::MatchPreview>>>(std::vector<Ptr<model::MatchPreview>>{played, next}));
  // The ranked match comes first in the list and is passed over because of its state.
  EXPECT_EQ(pick.Compute(), next);

  auto& live = Make<IsLeagueMatchLive>();
  live.match.UseConstant(next);
  EXPECT_EQ(live.Compute(), std::nullopt);  // no clock yet
  live.now.UseConstant(DateTime{next->StartTime() - 1, DateKind::Local});
  EXPECT_EQ(live.Compute(), false);
  // The start is inclusive: one tick earlier the match is not live, at the very start it is.
  live.now.UseConstant(DateTime{next->StartTime(), DateKind::Local});
  EXPECT_EQ(live.Compute(), true);
  // The clock still stands at the start, so only the state can end the live phase.
  next->state = "RANKED";
  EXPECT_EQ(live.Compute(), false);

  // A result only for a ranked match of the team asked about.
  EXPECT_EQ(LeagueMatchFromMatchPreview::ResultTerm(*played, 7), "League/Result/Won");
  EXPECT_EQ(LeagueMatchFromMatchPreview::ResultTerm(*played, 2), "League/Result/Lost");
  EXPECT_EQ(LeagueMatchFromMatchPreview::ResultTerm(*played, 5), std::nullopt);
  EXPECT_EQ(LeagueMatchFromMatchPreview::ResultTerm(*Playoff(7, 2, 0), 7), std::nullopt);
}

TEST(LeagueBracket, AnotherPairingsDecidedMatchNamesItsWinner) {
  Runtime game(std::make_unique<ManualClock>());
  Localization loca;
  // Imports just the one term the text needs, where TEAM is the placeholder for the winner's name.
  loca.Import("key,en\nLeague/Result/Winner,{TEAM} won\n");
  model::SetLocalization(&loca);
  auto named = [](int32_t id, const char* name) {
    auto t = Team(id, 0);
    t->name = std::string(name);
    return t;
  };
  // Playoff sets only the ids, so both sides get a named preview here. The winner's id picks the
  // side whose name goes into the text: 3 gives the blue name, 4 the red one, and 9 matches
  // neither.
  auto match = [&](int32_t winner, const char* state = "RANKED") {
    auto m = Playoff(3, 4, winner);
    m->teamBlue = named(3, "Iron Bulls"), m->teamRed = named(4, "Grim Ravens");
    m->state = state;
    return m;
  };
  struct Case {
    Ptr<model::MatchPreview> match;
    // The team from whose view the text is made. When it is one of the two sides no winner text
    // appears, and when it is empty the text still does.
    std::optional<int32_t> own;
    std::optional<std::string> text;
  } cases[] = {
      {match(3), 7, "Iron Bulls won"},
      {match(4), 7, "Grim Ravens won"},
      {match(4), std::nullopt, "Grim Ravens won"},  // before the own team is known
      {match(3), 4, std::nullopt},                  // the own team's match says won or lost instead
      {match(0), 7, std::nullopt},                  // no winner
      {match(3, "CALCULATED"), 7, std::nullopt},    // not decided yet
      {match(9), 7, std::nullopt},                  // a winner that is neither side
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeagueMatchFromMatchPreview::WinnerText(*c.match, c.own), c.text) << (&c - cases);
}
