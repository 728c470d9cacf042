// Faults of the rules as first written, mended: an empty lineup, a player without a role proficiency or an
// attribute, and a scouted team with an unknown pick strategy or no set-up no longer fail.
#include <gtest/gtest.h>

#include "tests/engine/log_lines.h"
#include "tests/model/fixtures.h"

using namespace tolva;
using namespace tolva::model;
using namespace tolva::model::testing;
using A = PlayerAttributeType;

namespace {
// Runs the team and player formulas on records that lack something the formulas read, and expects
// neutral results instead of exceptions. The records come from the fixture builders. The modifiers
// made here have factor 2, but only for the perception of Top and Jungle players, so a result of
// 10 or 20 tells whether a role was matched.
StatModMap DoublesEverything() {
  auto mods = std::make_shared<std::vector<Ptr<StatMod>>>();
  for (auto id : {proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_PER, proto::stats::STATID_PLAYER_JNG_ATTRIBUTE_PER})
    mods->push_back(Mod(id, 2, 0, 0));
  return StatModMap(mods);
}

// Throws from each lookup, so a formula that consults the catalogue without a set-up to look up
// fails the test.
struct NoCatalogue : AlgorithmLookups {
  proto::Aspect ChampionAspect(proto::ChampionId) const override { throw std::out_of_range("champion"); }
  proto::MetaPhase ChampionPowerSpike(proto::ChampionId) const override { throw std::out_of_range("champion"); }
  proto::Aspect TacticBoostAspect(int32_t) const override { throw std::out_of_range("tactic"); }
};
}  // namespace

TEST(MendedFaults, AnEmptyLineupHasNoBonusAndNoPreparation) {
  // The player has a bonus of 40 but no current role, so he is outside the lineup and his bonus
  // must not count.
  auto reservesOnly = TeamOf({PlayerBuilder().Bonus(40).Build()});
  Reward reward;
  EXPECT_EQ(reservesOnly->GetPlayBonus(), 0);
  EXPECT_EQ(reservesOnly->GetTpbIncrease(0.5f, reward), 0);
  // A multiplier is neutral at 1, not at 0 like the sums around it.
  EXPECT_EQ(reservesOnly->GetTeamplayBonusMultiplier(), 1.f);
  EXPECT_EQ(reservesOnly->GetMatchPreparation(), 0.f);
  EXPECT_EQ(reservesOnly->TeamPower(), 0);
}

TEST(MendedFaults, PlayersWithoutARoleOrAnAttribute) {
  StatModMap mods = DoublesEverything();
  auto noRole = PlayerBuilder().Attr(A::PERCEPTION, 10).Proficiency("CLASS", "TANK").Build();
  EXPECT_EQ(noRole->GetProficiencyRole(), proto::ROLE_UNSPECIFIED);
  EXPECT_EQ(noRole->GetAttributeValue(A::PERCEPTION, &mods), 10) << "no role: no modifier";
  // ALL names no single role, so neither modifier applies and 10 stays 10.
  auto allRoles = PlayerBuilder().Proficiency("ROLE", "ALL").Attr(A::PERCEPTION, 10).Build();
  EXPECT_EQ(allRoles->GetAttributeValue(A::PERCEPTION, &mods), 10);
  auto top = PlayerBuilder().Role("TOP").Attr(A::PERCEPTION, 10).Build();
  EXPECT_EQ(top->GetAttributeValue(A::PERCEPTION, &mods), 20) << "the modifier still reaches a Top player";
  EXPECT_EQ(top->GetAttributeValue(A::KNOWLEDGE, &mods), std::nullopt) << "a lacking attribute has no value";
  Gear gear;
  EXPECT_EQ(noRole->GetGearPower(gear), 0);
}

TEST(MendedFaults, ScoutedTeamsWithoutAKnownStrategyOrSetUp) {
  auto team = TeamOf({});
  // The preset list below is empty, so this id cannot be found in it.
  team->pickPresetId = 42;
  GameConfigData config;
  config.pickPresets = std::make_shared<std::vector<Ptr<PickPresetConfig>>>();
  NoCatalogue catalogue;
  EXPECT_EQ(team->GetCurrentPickStrategyMetaphase(config), proto::META_PHASE_UNSPECIFIED);
  EXPECT_TRUE(team->GetTacticBoostedAspects(catalogue).empty()) << "no set-up: nothing boosted";
  EXPECT_EQ(team->GetStrongestMetaPhase(catalogue, config), proto::META_PHASE_UNSPECIFIED) << "2, 2, 2 tie";
}

TEST(MendedFaults, ATacticTheTeamHasNotLearntHasNoLevelAndIsNoWarning) {
  // Declared before the lookups so that it catches whatever they log.
  tolva::testing::LogLines log;
  Team team;
  team.knownBaseTactics = std::make_shared<std::vector<Ptr<TacticTrainingLevel>>>();
  auto learnt = std::make_shared<TacticTrainingLevel>();
  learnt->tacticId = 4;
  learnt->trainingLevel = 2;
  team.knownBaseTactics->push_back(learnt);
  EXPECT_EQ(team.GetTacticLevel(4), learnt);
  EXPECT_EQ(team.GetTacticLevel(5), nullptr) << "the tactic cards ask for every tactic, learnt or not";
  EXPECT_EQ(log.lines.size(), 0u);
}
