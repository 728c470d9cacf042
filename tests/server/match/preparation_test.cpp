/*
 * Checks how a team's saved preparation turns into the calculator's input, and that the input then
 * counts in the match. PickTier is tested alone on hand-made players, LeagueMatchInput on whole
 * teams built by TeamMaker, and CalculateMatch with and without stat mods. Champions and tactics
 * come from the shipped rules, so a change of that content can move the results. The seeds are
 * fixed.
 */
#include "server/match/preparation.h"

#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "server/config.h"
#include "server/game/team_maker.h"
#include "server/match/calculator.h"
#include "server/match/league_runner.h"
#include "tests/rules/shipped_rules.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::server::match {
namespace {

namespace pm = proto::matchcalc;
using tolva::testing::ShippedCatalogue;

// Returns the first fit in catalogue order, and throws if there is none, so that a change of the
// shipped rules ends the test with a message that says why.
const rules::Champion& Find(proto::MetaPhase spike, proto::ChampionClass cls) {
  for (const auto& c : ShippedCatalogue()->AllChampions())
    if (c.powerSpike == spike && c.championClass == cls) return c;
  throw std::logic_error("no such champion in the shipped rules");
}

// For presets 1 to 3 the cases follow 2 * group, plus 1 off the preset's focus, with comfort as
// group 0, class 1 and the rest 2: an early mage for a mage player under preset 3 gives 2 * 1 + 1
// = 3. Presets 4 and 5 have no focus and give the group alone; 0 and 6 give tier 0.
TEST(PickTier, ComfortThenClassThenTheRestSplitByTheFocusOfPresetsOneToThree) {
  const auto& lateMage = Find(proto::META_PHASE_LATE, proto::CHAMPION_CLASS_MAGE);
  const auto& earlyMage = Find(proto::META_PHASE_EARLY, proto::CHAMPION_CLASS_MAGE);
  const auto& earlyTank = Find(proto::META_PHASE_EARLY, proto::CHAMPION_CLASS_TANK);
  pm::MatchInput::PlayerMatchData mageFan, comfort, nobody;
  mageFan.add_class_proficiencies(proto::CHAMPION_CLASS_MAGE);
  // This player knows one tank but only the mage class, so the tank can reach the comfort tiers
  // through the champion alone.
  comfort.add_champion_proficiencies(earlyTank.id);
  comfort.add_class_proficiencies(proto::CHAMPION_CLASS_MAGE);
  struct Case {
    int preset;
    const rules::Champion& champion;
    const pm::MatchInput::PlayerMatchData& player;
    int tier;
  } cases[] = {
      {3, lateMage, mageFan, 2},  {3, earlyMage, mageFan, 3}, {3, earlyTank, mageFan, 5}, {1, earlyTank, mageFan, 4},
      {1, earlyTank, comfort, 0}, {3, earlyTank, comfort, 1}, {4, earlyTank, comfort, 0}, {5, earlyMage, comfort, 1},
      {4, lateMage, nobody, 2},   {2, lateMage, nobody, 5},   {0, lateMage, mageFan, 0},  {6, earlyTank, nobody, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickTier(c.preset, c.champion, c.player), c.tier)
        << "preset " << c.preset << " champion " << c.champion.id;
}

// Members are initialised in the order they are declared, so content must stay before config, and
// config before data and orders.
struct PreparedInputTest : ::testing::Test {
  std::filesystem::path content = tolva::build_paths::SourceDir() / "content";
  ServerConfig config = ServerConfig::Load(content / "server/config.json");
  const MakerData& data = MakerData::For(config.folder, config.clientDocument);
  const PickOrders orders = ReadPickOrders(config.clientDocument);

  model::Ptr<model::Team> Team(int32_t id, uint64_t seed, int32_t preset) {
    // Player ids start at ten times the team id, 10 and 20 here, which keeps two teams of up to
    // ten players apart.
    auto team = TeamMaker(data, seed).Make({.teamId = id, .botId = "", .firstPlayerId = id * 10});
    team->pickPresetId = preset;
    return team;
  }
  /// How many of Blue's picks spike in the phase, over a few matches of Blue with the preset.
  int Spikes(int32_t preset, proto::MetaPhase phase) {
    int n = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      // Red has the same seeds and preset 4 whatever Blue plays, so two calls differ in Blue's
      // preset alone.
      auto in = LeagueMatchInput(ShippedCatalogue(), static_cast<int64_t>(seed), seed, *Team(1, seed, preset),
                                 *Team(2, seed + 50, 4), orders);
      for (const auto& pick : in.picks())
        n += pick.side() == proto::SIDE_BLUE &&
             ShippedCatalogue()->GetChampion(static_cast<proto::ChampionId>(pick.champion_id())).powerSpike == phase;
    }
    return n;
  }
};

// Compares presets with each other instead of with fixed counts, as a player's own proficiencies
// weigh on the picks too. Presets 1, 2 and 3 stand for early, mid and late.
TEST_F(PreparedInputTest, APresetsFocusShowsInThePicks) {
  EXPECT_GT(Spikes(1, proto::META_PHASE_EARLY), Spikes(3, proto::META_PHASE_EARLY));
  EXPECT_GT(Spikes(3, proto::META_PHASE_LATE), Spikes(1, proto::META_PHASE_LATE));
  EXPECT_GT(Spikes(2, proto::META_PHASE_MID), Spikes(3, proto::META_PHASE_MID));
}

TEST_F(PreparedInputTest, SavedTacticsAndAClashOfBansReachTheInput) {
  auto blue = Team(1, 3, 4), red = Team(2, 4, 4);
  int lateTactic = 0;
  for (const auto& t : ShippedCatalogue()->AllTacticConfigs())
    if (t.metaPhase == proto::META_PHASE_LATE) lateTactic = t.id;  // the last one, not the default
  // The setup below names only the tactic's id; the level expected in the input, 3, is the one
  // given here.
  blue->knownBaseTactics->push_back(std::make_shared<model::TacticTrainingLevel>(
      model::TacticTrainingLevel{.tacticId = lateTactic, .trainingLevel = 3}));
  for (auto& s : *blue->activeMatchSetup->tacticSetup->tacticPhaseSetups)
    if (*s->phase == "LATE1") s->tacticId = lateTactic;
  *blue->activeMatchSetup->pickAndBanSetup->bans = {3, 0, 999, 3, 9};
  *red->activeMatchSetup->pickAndBanSetup->bans = {9, 14, 0, 0, 0};

  // Blue's bans name 3 twice, and both sides name 9. Blue's 3 and 9 and Red's 14 must keep their
  // slots, while Red's first slot has to end up with something other than 9.
  auto in = LeagueMatchInput(ShippedCatalogue(), 5, 5, *blue, *red, orders);
  bool found = false;
  for (const auto& t : in.tactics())
    if (t.side() == proto::SIDE_BLUE && t.metaphase() == proto::META_PHASE_LATE) {
      found = true;
      // The input's tactic_id holds the name from the tactic's config, not the config's id that
      // the team saved.
      EXPECT_EQ(t.tactic_id(), ShippedCatalogue()->GetTacticConfig(lateTactic).name);
      EXPECT_EQ(t.tactic_level(), 3);
    }
  EXPECT_TRUE(found);
  ASSERT_EQ(in.bans_size(), 2);
  // One set for both sides, so it catches a repeat within a list as well as one between the two.
  std::set<int> all;
  for (const auto& b : in.bans()) {
    ASSERT_EQ(b.bans_size(), 5);
    for (int c : b.bans()) EXPECT_TRUE(all.insert(c).second) << "champion " << c << " banned twice";
  }
  EXPECT_EQ(in.bans(0).bans(0), 3);
  EXPECT_EQ(in.bans(0).bans(4), 9) << "Blue saved 9 in a slot before Red's";
  EXPECT_EQ(in.bans(1).bans(1), 14);
  EXPECT_EQ(in.picks_size(), 10);
}

// A side's stat mods are its gear: they raise its players' attributes by role, and with them its chances.
TEST(GearInTheMatch, ASidesStatModsRaiseItsPower) {
  auto bare = testing::Input(4, {}, {});
  auto geared = bare;
  auto* mods = geared.add_statmods();
  mods->set_side(proto::SIDE_BLUE);
  // Walks the ids as numbers, which relies on the players' attribute stats being consecutive from
  // the top's first to the support's last.
  for (int id = proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_SRV; id <= proto::stats::STATID_PLAYER_SUP_ATTRIBUTE_TME;
       ++id) {
    auto* m = mods->add_statmods();
    m->set_stat_id(static_cast<proto::stats::StatId>(id));
    m->set_factor(1);
    m->set_flat(15);
  }
  const auto& cat = *ShippedCatalogue();
  // Both runs share players and seed, so the stat mods are the only difference. The margin of 0.1
  // asks for ten percentage points, more than a trace of an effect.
  EXPECT_GT(CalculateMatch(cat, geared, 4, 0).win_chance_blue(),
            CalculateMatch(cat, bare, 4, 0).win_chance_blue() + 0.1f);
}

}  // namespace
}  // namespace tolva::server::match
