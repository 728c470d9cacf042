// The strongest aspect and power-spike phase of a team from its players, champions, bans and tactics.
#include <gtest/gtest.h>

#include <map>

#include "tests/model/fixtures.h"

using namespace tolva;
using namespace tolva::model;
using namespace tolva::model::testing;
using A = PlayerAttributeType;

namespace {

/// Champions 1 to 3 are SrvAgr and Early, 4 is PerKnw and Late; tactic 7 boosts SrvAgr.
struct Catalogue : AlgorithmLookups {
  // Ids other than 4 fall to SrvAgr, so a new champion in a test needs no entry here unless its
  // aspect matters.
  proto::Aspect ChampionAspect(proto::ChampionId id) const override {
    return id == 4 ? proto::ASPECT_PER_KNW : proto::ASPECT_SRV_AGR;
  }
  proto::MetaPhase ChampionPowerSpike(proto::ChampionId id) const override {
    return id == 4 ? proto::META_PHASE_LATE : proto::META_PHASE_EARLY;
  }
  // The id is ignored, so which tactics earn points depends only on their phase.
  proto::Aspect TacticBoostAspect(int32_t) const override { return proto::ASPECT_SRV_AGR; }
};

/// A fielded player whose aspects are all equal (so TmeCre, the last, is his strongest) and his champions.
Ptr<Player> Fielded(std::vector<int> champions) {
  PlayerBuilder b;
  // Ten in each attribute makes an aspect worth 20 and the five together 100. A fifth of that is
  // 20 again, and being equal to it is not being above it, so attributes alone bring no points.
  b.Role("TOP").Basics(10).Attr(A::TIMING, 10).Attr(A::CREATIVITY, 10);
  for (int c : champions) b.Proficiency("CHAMPION", std::to_string(c));
  return b.Build();
}

// Replaces the whole match set-up, so a second call on the same team starts afresh: bans and
// tactics of the call before do not carry over.
void Prepare(Team& team, std::vector<int32_t> bans, std::vector<std::pair<const char*, int32_t>> tactics) {
  team.activeMatchSetup = std::make_shared<TeamMatchSetup>();
  team.activeMatchSetup->pickAndBanSetup = std::make_shared<BanSetup>();
  team.activeMatchSetup->pickAndBanSetup->bans = std::make_shared<std::vector<int32_t>>(bans);
  team.activeMatchSetup->tacticSetup = std::make_shared<TacticSetup>();
  team.activeMatchSetup->tacticSetup->tacticPhaseSetups = std::make_shared<std::vector<Ptr<TacticPhaseSetup>>>();
  for (auto& [phase, id] : tactics) {
    auto s = std::make_shared<TacticPhaseSetup>();
    s->phase = phase;
    s->tacticId = id;
    team.activeMatchSetup->tacticSetup->tacticPhaseSetups->push_back(s);
  }
}

// Makes points readable by aspect. Indexing the map with an aspect that earned nothing yields 0,
// so a failed check shows a number.
std::map<proto::Aspect, int32_t> AsMap(const Points<proto::Aspect>& p) { return {p.begin(), p.end()}; }

// Builds a configuration with one pick preset whose picks have the given focus phases. The team
// finds it through pickPresetId, so both ids must agree.
GameConfigData Presets(int32_t id, std::vector<proto::MetaPhase> focus) {
  GameConfigData config;
  auto preset = std::make_shared<PickPresetConfig>();
  preset->presetId = id;
  preset->picks = std::make_shared<std::vector<Ptr<PickPresetPick>>>();
  for (auto f : focus) {
    auto pick = std::make_shared<PickPresetPick>();
    pick->focus = f;
    preset->picks->push_back(pick);
  }
  config.pickPresets = std::make_shared<std::vector<Ptr<PickPresetConfig>>>(std::vector{preset});
  return config;
}

}  // namespace

TEST(Scoring, AspectPointsFromPlayersChampionsAndFirstPhaseTactics) {
  Catalogue catalogue;
  auto team = TeamOf({Fielded({1, 2, 3, 4})});
  Prepare(*team, {0, 0, 0, 0, 0}, {{"EARLY2", 7}, {"MID1", 7}});
  auto points = AsMap(team->GetAspectPoints(catalogue));
  // No aspect is above a fifth of the power level; three SrvAgr champions earn 2, not 3; only MID1's tactic counts.
  EXPECT_EQ(points[proto::ASPECT_SRV_AGR], 2 + 1);
  // Champion 4 is the only source of this point.
  EXPECT_EQ(points[proto::ASPECT_PER_KNW], 1);
  EXPECT_EQ(points[proto::ASPECT_TME_CRE], 2) << "his own strongest aspect";
  EXPECT_EQ(team->GetStrongestAspect(catalogue), proto::ASPECT_SRV_AGR);

  // With champions 1 and 2 banned, only 3 is left to earn for SrvAgr. That gives 1 against the 2
  // of TmeCre, so the strongest aspect changes.
  Prepare(*team, {1, 2, 0, 0, 0}, {});
  points = AsMap(team->GetAspectPoints(catalogue));
  EXPECT_EQ(points[proto::ASPECT_SRV_AGR], 1) << "banned champions earn nothing";
  EXPECT_EQ(team->GetStrongestAspect(catalogue), proto::ASPECT_TME_CRE);
  // The LATE1 tactic lifts SrvAgr from 1 to 2. A tie for the top gives no strongest aspect, unlike
  // a player's own aspects, where the last of the equals wins.
  Prepare(*team, {1, 2, 0, 0, 0}, {{"LATE1", 7}});
  EXPECT_EQ(team->GetStrongestAspect(catalogue), proto::ASPECT_UNSPECIFIED) << "SrvAgr and TmeCre tie at 2";
}

TEST(Scoring, PhasePointsDoubleForThePickStrategy) {
  Catalogue catalogue;
  auto empty = TeamOf({});
  empty->pickPresetId = 5;
  // Both picks focus on the late phase, which doubles its points from 2 to 4; a team without
  // players already has 2 in each phase.
  auto late = Presets(5, {proto::META_PHASE_LATE, proto::META_PHASE_LATE});
  auto phases = empty->GetMetaphasePoints(catalogue, late);
  EXPECT_EQ(phases, (Points<proto::MetaPhase>{
                        {proto::META_PHASE_EARLY, 2}, {proto::META_PHASE_MID, 2}, {proto::META_PHASE_LATE, 4}}));
  EXPECT_EQ(empty->GetStrongestMetaPhase(catalogue, late), proto::META_PHASE_LATE);
  // With one early and one late pick there is no common focus and nothing is doubled, so the
  // phases stay equal and none is strongest.
  auto mixed = Presets(5, {proto::META_PHASE_EARLY, proto::META_PHASE_LATE});
  EXPECT_EQ(empty->GetStrongestMetaPhase(catalogue, mixed), proto::META_PHASE_UNSPECIFIED);

  auto team = TeamOf({Fielded({1, 2, 4})});
  team->pickPresetId = 5;
  Prepare(*team, {}, {});
  // Champions 1 and 2 add one early point each and 4 adds a late one: 2 + 2 = 4 and 2 + 1 = 3. Had
  // the mixed preset doubled the early phase, it would stand higher than 4.
  EXPECT_EQ(team->GetMetaphasePoints(catalogue, mixed),
            (Points<proto::MetaPhase>{
                {proto::META_PHASE_EARLY, 4}, {proto::META_PHASE_MID, 2}, {proto::META_PHASE_LATE, 3}}));
}
