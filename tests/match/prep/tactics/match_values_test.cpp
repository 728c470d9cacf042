// The match and tactic converters: the edge cases where none, false and a value differ.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/tactics/match_values.h"
#include "model/model_vars.h"

using namespace tolva;
using model::Ptr;

namespace {

// The defaults are a state short of "RANKED" and winner 0, so a test that passes only a phase gets
// a match without a counted winner.
Ptr<model::MatchMetadata> Match(model::MatchPhaseId phase, const char* state = "CALCULATED", int winner = 0) {
  auto m = std::make_shared<model::MatchMetadata>();
  m->currentPhase = phase;
  m->state = state;
  m->teamIdWinner = winner;
  return m;
}

// No value for `strong` leaves `strongAgainst` null, while an empty vector gives a list that names
// nobody; the advantage icon tells the two apart. A bare `{}` as the third argument means no
// value, so it leaves the list null.
Ptr<model::TacticConfig> Tactic(int id, std::vector<std::string> phases, std::optional<std::vector<int32_t>> strong) {
  auto t = std::make_shared<model::TacticConfig>();
  t->tacticId = id;
  t->phases = std::make_shared<std::vector<std::string>>(std::move(phases));
  if (strong) t->strongAgainst = std::make_shared<std::vector<int32_t>>(*strong);
  return t;
}

}  // namespace

class MatchValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  // The component lives in the scene of `rt`, so the returned reference holds only as long as the
  // fixture's runtime.
  template <class V>
  V& Make() {
    return rt->AddScene("S").Root().AddChild("O").Add<V>();
  }
  /// Match references read variables only: each call points the reference at a new one holding `m`.
  void Use(MatchMetadataReference& ref, Ptr<model::MatchMetadata> m) {
    // Counting up before use names the variables Match1, Match2 and so on, so a second call in the
    // same test does not reuse a name.
    auto& v = rt->assets().Create<MatchMetadataGlobalVariable>("Match" + std::to_string(++matches));
    v.Set(std::move(m));
    ref.UseGlobal(&v);
  }
  std::unique_ptr<Runtime> rt;
  int matches = 0;
};

TEST_F(MatchValuesTest, MatchStatesWithoutAMatch) {
  auto& upcoming = Make<IsMatchUpcoming>();
  auto& started = Make<IsMatchStarted>();
  EXPECT_EQ(upcoming.Compute(), false);  // false, not none
  EXPECT_EQ(started.Compute(), std::nullopt);
  Use(upcoming.matchData, Match(model::MatchPhaseId::Announced));
  Use(started.source, Match(model::MatchPhaseId::Early1));
  EXPECT_EQ(upcoming.Compute(), true);
  EXPECT_EQ(started.Compute(), true);

  auto& ended = Make<IsMatchEnded>();
  // The phase alone does not end a match here: `Match` leaves the winner at 0, and the result is
  // false.
  Use(ended.source, Match(model::MatchPhaseId::Ended));
  EXPECT_EQ(ended.Compute(), false);  // ended without a winner
}

TEST_F(MatchValuesTest, AWinnerCountsOnlyOnceTheMatchIsRanked) {
  auto& v = Make<IsWinnerFromMatch>();
  v.ownTeamId.UseConstant(7);
  // The winner already equals the own team id 7, but the state is still "CALCULATED", so the
  // answer is none rather than true.
  Use(v.match, Match(model::MatchPhaseId::Ended, "CALCULATED", 7));
  EXPECT_EQ(v.Compute(), std::nullopt);
  Use(v.match, Match(model::MatchPhaseId::Ended, "RANKED", 7));
  EXPECT_EQ(v.Compute(), true);
  // Once ranked, another team's win gives false, which a caller can tell from the undecided none
  // above.
  Use(v.match, Match(model::MatchPhaseId::Ended, "RANKED", 8));
  EXPECT_EQ(v.Compute(), false);

  auto& opponent = rt->assets().Create<OpponentTeamFromMatchGlobal>("Opponent");
  Use(opponent.match, Match(model::MatchPhaseId::Early1));
  EXPECT_EQ(opponent.Compute(), nullptr);  // no own team id
}

TEST_F(MatchValuesTest, PhaseNamesAndPowerSpikeIcons) {
  EXPECT_EQ(match_values::PhaseName(3), "Early1");
  EXPECT_EQ(match_values::PhaseName(9), "Ended");
  // 9 is the last number with a name; 10 and -1 lie just outside the range and give none instead
  // of reading past the names.
  EXPECT_EQ(match_values::PhaseName(10), std::nullopt);
  EXPECT_EQ(match_values::PhaseName(-1), std::nullopt);
  // Of LATE3 and EARLY1 the icon follows LATE3, which is listed first, and its digit is dropped:
  // the sprite name ends in LATE.
  EXPECT_EQ(match_values::PowerSpikeIcon(*Tactic(1, {"LATE3", "EARLY1"}, {})),
            "ChampionSpikes/Img_Gen_Powerspike_LATE");
  EXPECT_EQ(match_values::PowerSpikeIcon(*Tactic(1, {}, {})), std::nullopt);
}

TEST_F(MatchValuesTest, TacticAdvantageAndSetUpPositions) {
  auto& icon = Make<IconFromTacticAdvantage>();
  icon.strongIcon = {"S"};
  icon.weakIcon = {"W"};
  icon.equalIcon = {"E"};
  icon.ownTactic.UseConstant(Tactic(1, {"EARLY1"}, std::vector<int32_t>{2}));
  icon.opponentTactic.UseConstant(Tactic(2, {"EARLY1"}, std::vector<int32_t>{1}));
  EXPECT_EQ(icon.Compute(), SpriteAddress{"S"});  // both strong against each other: the own side wins
  // With an empty own list the opponent's list decides: tactic 2 still names tactic 1, so the weak
  // icon shows.
  icon.ownTactic.UseConstant(Tactic(1, {"EARLY1"}, std::vector<int32_t>{}));
  EXPECT_EQ(icon.Compute(), SpriteAddress{"W"});
  icon.ownTactic.UseConstant(Tactic(1, {"EARLY1"}, std::nullopt));
  EXPECT_EQ(icon.Compute(), std::nullopt);  // a tactic without its list

  auto config = std::make_shared<model::GameConfigData>();
  // The config supplies the tactics that `TacticFromTeam` returns; the team's set-up holds only
  // their ids.
  config->tactics = std::make_shared<std::vector<Ptr<model::TacticConfig>>>(
      std::vector{Tactic(4, {}, {}), Tactic(5, {}, {}), Tactic(6, {}, {})});
  auto team = std::make_shared<model::Team>();
  team->activeMatchSetup = std::make_shared<model::TeamMatchSetup>();
  team->activeMatchSetup->tacticSetup = std::make_shared<model::TacticSetup>();
  team->activeMatchSetup->tacticSetup->tacticPhaseSetups =
      std::make_shared<std::vector<Ptr<model::TacticPhaseSetup>>>();
  for (auto [id, phase] : {std::pair{4, "EARLY1"}, {5, "MID1"}, {6, "LATE1"}}) {
    auto e = std::make_shared<model::TacticPhaseSetup>();
    e->tacticId = id;
    e->phase = phase;
    team->activeMatchSetup->tacticSetup->tacticPhaseSetups->push_back(e);
  }
  auto& fromTeam = Make<TacticFromTeam>();
  fromTeam.team.UseConstant(team);
  fromTeam.gameConfigData.UseConstant(config);
  // Positions count the three set-up slots: 0 finds tactic 4 and 2 finds tactic 6. Positions 3 and
  // -1 have no slot; the expected 0 stands for a null result, as no tactic here has that id.
  for (auto [position, id] : {std::pair{0, 4}, {2, 6}, {3, 0}, {-1, 0}}) {
    fromTeam.phase.UseConstant(position);
    auto t = fromTeam.Compute();
    EXPECT_EQ(t ? t->tacticId : 0, id) << position;
  }
  // This index counts single phases, not slots: 0 is EARLY1, 1 is EARLY2 and 2 is MID1. So 2 gives
  // tactic 5 here, while position 2 above gave the late tactic 6.
  auto& byIndex = Make<TacticIdFromActiveMatchSetup>();
  byIndex.team.UseConstant(team);
  byIndex.phaseOrderIndex.UseConstant(2);  // MID1
  EXPECT_EQ(byIndex.Compute(), 5);
  byIndex.phaseOrderIndex.UseConstant(1);  // EARLY2: no entry
  EXPECT_EQ(byIndex.Compute(), std::nullopt);
}

TEST_F(MatchValuesTest, TheDisableReasonToggleAndTheTeamColours) {
  auto& toggle = Make<ToggleIfDisableMatchReasonHasTime>();
  auto& target = toggle.object().AddChild("Target");
  toggle.TargetObjects.push_back(Handle<Object>(&target));
  // Inverted, the target is on when the reason has no end time to show. A missing reason is not
  // inverted, so it must be tested with this flag set.
  toggle.invert = true;
  toggle.OnValueChanged();
  EXPECT_TRUE(target.ActiveSelf());  // no reason: on either way
  auto reason = std::make_shared<DisableMatchReason>();
  reason->ShowLeagueEndTime = false;
  toggle.reason.UseConstant(reason);
  toggle.OnValueChanged();
  EXPECT_TRUE(target.ActiveSelf());
  // The same reason object is changed in place, so the toggle only follows once `OnValueChanged`
  // is called again.
  reason->ShowLeagueEndTime = true;
  toggle.OnValueChanged();
  EXPECT_FALSE(target.ActiveSelf());

  MatchvisColorConfig colors;
  EXPECT_EQ(match_values::TeamColor(&colors, true), colors.userTeam);
  EXPECT_EQ(match_values::TeamColor(&colors, false), colors.opponentTeam);
  // An unknown side has its own colour; it must not fall back to the opponent's as false does.
  EXPECT_EQ(match_values::TeamColor(&colors, std::nullopt), colors.noTeam);
}
