// The match events' analytics handlers: the parameters each form carries, as the local service stores them.
#include "match/prep/match/match_analytics.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;

namespace {

class AnalyticsMatchTest : public test::AnalyticsFixture {
 protected:
  // Each match is in phase Mid1, which the events report as the number 5. The id is 64 bits wide
  // so that tests can go beyond what 32 bits hold.
  static std::shared_ptr<model::MatchMetadata> Match(int64_t id, const char* type) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = id;
    m->type = type;
    m->currentPhase = model::MatchPhaseId::Mid1;
    return m;
  }
};

TEST_F(AnalyticsMatchTest, JoinAndExitNameTheMatchAndItsPhaseOrSendNothing) {
  // Nothing is set yet, so these two must leave no event behind; the counts of exactly one further
  // down depend on it.
  system.Raise<analytics::OnJoinMatch>();  // no current match: only a warning
  system.Raise<analytics::OnExitMatch>();
  // Joining reads one variable and leaving the other, which is why the two matches have different
  // ids: 5 must turn up in the join and 12 in the exit.
  current.Set(Match((int64_t{1} << 32) + 5, "SCRIM"));
  vis.Set(Match(12, "SEASON_GROUP"));
  system.Raise<analytics::OnJoinMatch>();
  system.Raise<analytics::OnExitMatch>();
  auto joins = Events("match_join");
  ASSERT_EQ(joins.size(), 1u);
  // The id was 2^32 + 5, and cutting it to 32 bits leaves 5.
  EXPECT_EQ(joins[0]["match_uid"].to_number<int64_t>(), 5);  // the low 32 bits
  EXPECT_EQ(joins[0]["match_phase"].to_number<int64_t>(), 5);
  EXPECT_EQ(joins[0]["match_category"], "SCRIM");
  auto exits = Events("match_exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0]["match_uid"].to_number<int64_t>(), 12);
}

TEST_F(AnalyticsMatchTest, ThePlayChoiceFormsNameLanesAndRolesByName) {
  // An unspecified lane is sent as "none" by this attempt form but as "Unspecified" by the result
  // form below, so the two are not interchangeable for whoever reads the events.
  system.Raise<analytics::OnMatchPlaySelectLaneAttempt>(2, 9, proto::matchcalc::LANE_UNSPECIFIED);
  system.Raise<analytics::OnMatchPlaySelectRoleAttempt>(2, 9, proto::ROLE_JNG);
  system.Raise<analytics::OnMatchPlaySelectResult>(2, 9, PlaySelectionResult::TOO_LATE, 1, proto::ROLE_MID,
                                                   proto::matchcalc::LANE_UNSPECIFIED);
  // The short form shares its event name with the full one. It leaves the variant out altogether,
  // while a missing match id is still sent, as 0.
  system.Raise<analytics::OnMatchPlaySelectResultOnly>(3, std::nullopt, PlaySelectionResult::NO_INPUT);
  auto attempts = Events("match_play_select_attempt");
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0]["priority_lane"], "none");
  EXPECT_EQ(attempts[1]["player_position"], "Jng");
  auto results = Events("match_play_select_result");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]["priority_lane"], "Unspecified");
  EXPECT_EQ(results[0]["play_select_result"], "TOO_LATE");
  EXPECT_EQ(results[0]["variant"].to_number<int64_t>(), 1);
  EXPECT_FALSE(results[1].contains("variant"));
  EXPECT_EQ(results[1]["match_uid"].to_number<int64_t>(), 0);
}

TEST_F(AnalyticsMatchTest, PreparationEventsCarryTheWholeIdAndNameAMissingOpponent) {
  // Cut to 32 bits this id would be 3, so the check for the whole number below would notice the
  // shortening that the join event applies.
  auto match = Match((int64_t{1} << 40) + 3, "SEASON_GROUP");
  model::TeamDescriptor opponent;
  opponent.teamId = 77;
  AnalyticsSystem::DetailIdData champion;
  champion.championId = "Veskar";
  system.Raise<analytics::OnDetailsOpen>(DetailCategory::ChampionDetails, SourceScreen::MatchSetup, champion, &opponent,
                                         match.get());
  // Without an opponent the descriptor reads "none", but without a match the id is left out
  // instead of being sent as 0.
  system.Raise<analytics::OnMatchPrepModalOpen>(DetailCategory::Unknown, SourceScreen::MatchSetup, nullptr, nullptr);
  system.Raise<analytics::OnMatchPrepChangePriorityLane>(DetailCategory::Tactics, "", "Top", nullptr, match.get());
  system.Raise<analytics::OnMatchEndPhaseSummaryOpened>(3, -2);
  auto details = Events("detail_open");
  ASSERT_EQ(details.size(), 1u);
  // The detail id is itself a small JSON object, stored as text within the event.
  EXPECT_EQ(details[0]["detail_id"], R"({"championId":"Veskar"})");
  EXPECT_EQ(details[0]["detail_category"], "ChampionDetails");
  EXPECT_EQ(details[0]["match_uid"].as_string(),
            std::to_string((int64_t{1} << 40) + 3));  // whole, as 64-bit values travel
  EXPECT_EQ(details[0]["opponent_team_descriptor"], "77");
  auto modal = Events("matchprep_detail_open");
  ASSERT_EQ(modal.size(), 1u);
  EXPECT_EQ(modal[0]["detail_category"], "Unknown");
  EXPECT_FALSE(modal[0].contains("match_uid"));
  EXPECT_EQ(modal[0]["opponent_team_descriptor"], "none");
  auto lane = Events("matchprep_change_click");
  ASSERT_EQ(lane.size(), 1u);
  // An empty earlier lane is passed on as it is and not replaced by "none".
  EXPECT_EQ(lane[0]["priority_lane_old"], "");
  EXPECT_EQ(lane[0]["match_category"], "SEASON_GROUP");
  // The phase goes through as a signed number, so a negative value survives.
  EXPECT_EQ(Events("match_report_phase_open").at(0)["match_phase"].to_number<int64_t>(), -2);
}

}  // namespace
