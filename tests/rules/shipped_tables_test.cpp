// The tables under content/rules are game design; these checks hold them to what the game's screens and the
// match calculation rely on.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/build_paths.h"
#include "engine/services/loca.h"
#include "recording_logger.h"
#include "rules/catalogue.h"
#include "rules/constants.h"

using namespace tolva;
using namespace tolva::rules;

namespace {

// The cast gives access to the lists of whole tables that the checks below walk through. The
// logger is passed by the caller because it receives the cell problems of this load.
std::shared_ptr<const AlgorithmSettings> Shipped(test::RecordingLogger& logger) {
  auto loader = StringSettingsLoader::FromFolder(tolva::build_paths::SourceDir() / "content/rules", &logger);
  return std::dynamic_pointer_cast<const AlgorithmSettings>(loader.Load());
}

}  // namespace

TEST(ShippedRules, LoadWithoutAWarning) {
  test::RecordingLogger logger;
  auto catalogue = Shipped(logger);
  // A catalogue with problems is not shared between loads, so a flaw is reported here even if
  // another test has loaded the tables before.
  EXPECT_EQ(logger.lines, std::vector<std::string>{});
  EXPECT_EQ(catalogue->AllChampions().size(), 30u);
  EXPECT_EQ(catalogue->AllTacticConfigs().size(), 15u);
  EXPECT_EQ(catalogue->XpFromKills(), std::vector<int>{0});
}

TEST(ShippedRules, ChampionsAreGaplessAndReachTheirPlays) {
  test::RecordingLogger logger;
  auto catalogue = Shipped(logger);
  // Ids must run from 1 upwards in table order, without a gap or a repeat.
  int expected = 1;
  for (const Champion& c : catalogue->AllChampions()) {
    EXPECT_EQ(c.id, expected++);
    EXPECT_NE(c.preferredRoles[0], c.preferredRoles[1]) << c.id;
    for (auto [role, roleName] : Constants::RoleName) {
      std::set<std::string> plays;
      for (MetaPhase phase : Constants::MetaPhases) {
        // The lookup throws if the name leads to no play, so each phase also proves that the
        // normal version exists for Blue.
        const PlayData& play = catalogue->GetStandardPlayData(c.standardPlays.At(role).At(phase), proto::SIDE_BLUE,
                                                              role, phase, proto::PLAY_MUTATION_UNSPECIFIED, false);
        EXPECT_EQ(play.playmakerRole, role) << play.id;
        // The result is not needed: a missing weak version for Red throws and fails the test.
        catalogue->GetStandardPlayData(c.standardPlays.At(role).At(phase), proto::SIDE_RED, role, phase,
                                       proto::PLAY_MUTATION_UNSPECIFIED, true);
        plays.insert(play.id);
      }
      // Three phases but two different plays, so exactly two of the phases share one.
      EXPECT_EQ(plays.size(), 2u) << c.id << " " << roleName;
    }
    for (auto [role, roleName] : Constants::RoleName) {
      const PowerPlay* power = catalogue->GetPowerPlay(c.powerPlay, role);
      ASSERT_NE(power, nullptr) << c.powerPlay << " " << roleName;
      for (auto [lane, laneName] : Constants::LaneName) {
        // The lane gives an index and the index a variant. A lane without a variant has index -1,
        // for which Variant answers null, so each lane must have one.
        const std::string* variant = power->Variant(power->laneVariantMapping.At(lane));
        ASSERT_NE(variant, nullptr) << c.powerPlay << " " << roleName << " " << laneName;
        // The variant has to exist in the phase of the champion's power spike, and its playmaker
        // must hold the role the power play was looked up for.
        EXPECT_EQ(catalogue->GetPlayData(*variant, proto::SIDE_BLUE, c.powerSpike, {}).playmakerRole, role);
      }
    }
  }
}

TEST(ShippedRules, EachPhaseHasFiveTacticsBoostingEveryAspect) {
  test::RecordingLogger logger;
  auto catalogue = Shipped(logger);
  // The order of names repeats in each phase, and other code finds a tactic's number by it: Mid
  // Combat is 1 * 5 + 3 + 1 = 9.
  const TacticId order[] = {proto::TACTIC_ID_SCALING, proto::TACTIC_ID_DEFENSE, proto::TACTIC_ID_MAP_PLAY,
                            proto::TACTIC_ID_COMBAT, proto::TACTIC_ID_OBJECTIVES};
  const auto& tactics = catalogue->AllTacticConfigs();
  for (size_t phase = 0; phase < 3; ++phase) {
    std::set<Aspect> aspects;
    for (size_t i = 0; i < 5; ++i) {
      // Indexing needs at least 15 entries; the load test above holds the table to exactly that.
      const TacticConfig& t = tactics[phase * 5 + i];
      EXPECT_EQ(t.id, static_cast<int>(phase * 5 + i + 1));
      EXPECT_EQ(t.name, order[i]);
      EXPECT_EQ(t.metaPhase, Constants::MetaPhases[phase]);
      aspects.insert(t.boostAspect);
    }
    // A set drops repeats, so five entries mean that no aspect is boosted twice in a phase.
    EXPECT_EQ(aspects.size(), 5u);
  }
}

TEST(ShippedRules, PowerPlaysCoverTheThreeUsableModes) {
  test::RecordingLogger logger;
  auto catalogue = Shipped(logger);
  std::set<SelectionMode> modes;
  // Comparing whole sets rejects a missing mode as well as a power play with any other one.
  for (const PowerPlay& p : catalogue->AllPowerPlays()) modes.insert(p.selectionMode);
  EXPECT_EQ(modes, (std::set<SelectionMode>{proto::matchcalc::SELECTION_MODE_MONSTER,
                                            proto::matchcalc::SELECTION_MODE_ENEMY_CHAMPION,
                                            proto::matchcalc::SELECTION_MODE_OWN_CHAMPION}));
}

TEST(ShippedRules, EveryNameAndDescriptionIsATerm) {
  test::RecordingLogger logger;
  auto catalogue = Shipped(logger);
  Localization loca;
  loca.ImportFile(tolva::build_paths::SourceDir() / "content/loca/rules.csv");
  std::vector<std::string> terms;
  for (const Champion& c : catalogue->AllChampions()) {
    for (const char* part : {"/Name", "/Subtitle", "/Flavor"})
      terms.push_back("Object/Champion/" + std::to_string(c.id) + part);
    // Classes and plays are looked up by name and champions and tactics by number, so renaming one
    // of those enumerators also calls for a new term.
    terms.push_back("Object/ChampionClass/" + proto::TextName(c.championClass) + "/Name");
  }
  for (const TacticConfig& t : catalogue->AllTacticConfigs())
    for (const char* part : {"/Name", "/Desc"}) terms.push_back("Object/Tactic/" + std::to_string(t.id) + part);
  // A play has a record for each side, phase and mutation, so the same term can be collected
  // several times, which costs only a repeated check.
  for (const PlayData& p : catalogue->Plays().Values())
    for (const char* part : {"/Name", "/Desc"}) terms.push_back("Match/Play/" + proto::TextName(p.name) + part);
  // Expecting instead of asserting lists all missing terms in a single run.
  for (const std::string& term : terms) EXPECT_TRUE(loca.Exists(term)) << term;
}
