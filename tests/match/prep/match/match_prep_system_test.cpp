// The set-up hub's visited marks: kept per opponent, stored in the settings store, read back after a restart, and
// reported to analytics as each preparation button opens.
#include <gtest/gtest.h>

#include "../../../services/analytics/analytics_fixture.h"
#include "engine/core/log.h"
#include "framework/feature_flags.h"
#include "match/prep/match/match_prep_system.h"
#include "model/model_vars.h"
#include "tests/engine/log_lines.h"

using namespace tolva;

namespace {

std::shared_ptr<model::Team> Bot(const char* botId) {
  auto t = std::make_shared<model::Team>();
  t->botId = botId;
  t->name = std::string("Team ") + botId;
  return t;
}
std::shared_ptr<model::Team> Real(int32_t id) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  return t;
}

class MatchPrepSystemTest : public test::AnalyticsFixture {
 protected:
  TeamGlobalVariable opponent;
  MatchPrepStatusGlobalVariable status;

  /// A system as at start-up: a restart is a fresh one over the same store.
  std::unique_ptr<MatchPrepSystem> Start() {
    auto s = std::make_unique<MatchPrepSystem>();
    s->_currentOpponent.UseGlobal(&opponent);
    s->_currentMatchPrepStatus = Handle<MatchPrepStatusGlobalVariable>(&status);
    s->_currentMatchMetadata.UseGlobal(&current);
    s->_analyticsSystem = Handle<AnalyticsSystem>(&system);
    Task<void> t = s->Initialize();
    EXPECT_TRUE(t.IsDone());
    t.Result();
    return s;
  }
  std::vector<int32_t> Visited() {
    auto s = status.Value();
    return s && s->buttonsVisited ? *s->buttonsVisited : std::vector<int32_t>{};
  }
  void TearDown() override { SettingsStore().SetString(MatchPrepSystem::MATCHSETUP_VISITED, ""); }
};

TEST_F(MatchPrepSystemTest, VisitsAreKeptOncePerOpponentAndSurviveARestart) {
  auto prep = Start();
  opponent.Set(Bot("bot-7"));
  prep->OnPrepButtonVisited(2);
  prep->OnPrepButtonVisited(2);
  prep->OnPrepButtonVisited(0);
  EXPECT_EQ(Visited(), (std::vector<int32_t>{2, 0}));
  std::string stored = SettingsStore().GetString(MatchPrepSystem::MATCHSETUP_VISITED);
  EXPECT_NE(stored.find("\"buttonsVisited\":[2,0]"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"botId\":\"bot-7\""), std::string::npos) << stored;

  // A restart: the stored list comes back and stays for the same bot, even as a fresh record.
  status.Set(nullptr);
  prep = Start();
  EXPECT_EQ(Visited(), (std::vector<int32_t>{2, 0}));
  opponent.Set(Bot("bot-7"));
  EXPECT_EQ(Visited(), (std::vector<int32_t>{2, 0}));

  // Another team starts an empty list, and stores it.
  opponent.Set(Real(41));
  EXPECT_TRUE(Visited().empty());
  EXPECT_NE(SettingsStore().GetString(MatchPrepSystem::MATCHSETUP_VISITED).find("\"buttonsVisited\":[]"),
            std::string::npos);
  prep->OnPrepButtonVisited(4);
  opponent.Set(Real(41));  // the same real team, by id
  EXPECT_EQ(Visited(), (std::vector<int32_t>{4}));

  // No opponent: none in memory only; the same team afterwards starts again.
  opponent.Set(nullptr);
  EXPECT_EQ(status.Value(), nullptr);
  EXPECT_NE(SettingsStore().GetString(MatchPrepSystem::MATCHSETUP_VISITED).find("[4]"), std::string::npos);
  opponent.Set(Real(41));
  EXPECT_TRUE(Visited().empty());
}

TEST_F(MatchPrepSystemTest, EveryOpeningIsReportedAlsoWithoutAnOpponentWhichStoresNothing) {
  auto prep = Start();
  prep->OnPrepButtonVisited(3);
  prep->OnPrepButtonVisited(7);
  EXPECT_EQ(status.Value(), nullptr);
  EXPECT_EQ(SettingsStore().GetString(MatchPrepSystem::MATCHSETUP_VISITED), "");
  opponent.Set(Real(9));
  prep->OnPrepButtonVisited(1);
  auto events = Events("matchprep_detail_open");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["detail_category"], "Bans");
  EXPECT_EQ(events[0]["opponent_team_descriptor"], "none");
  EXPECT_EQ(events[1]["detail_category"], "Unknown");
  EXPECT_EQ(events[2]["detail_category"], "Lineup");
  EXPECT_EQ(events[2]["source_screen"], "MatchSetup");
  EXPECT_EQ(events[2]["opponent_team_descriptor"], "9");

  const std::pair<int32_t, DetailCategory> table[] = {{0, DetailCategory::Scouting}, {1, DetailCategory::Lineup},
                                                      {2, DetailCategory::Tactics},  {3, DetailCategory::Bans},
                                                      {4, DetailCategory::Picks},    {-1, DetailCategory::Unknown}};
  for (auto [index, category] : table) EXPECT_EQ(MatchPrepSystem::GetPrepButtonDetailCategory(index), category);
}

TEST_F(MatchPrepSystemTest, AnUnreadableStoredValueIsLoggedAndTheRunStartsWithoutAStatus) {
  for (const char* broken : {"{not json", "{\"savedStatus\":{\"buttonsVisited\":\"two\"}}"}) {
    SettingsStore().SetString(MatchPrepSystem::MATCHSETUP_VISITED, broken);
    status.Set(nullptr);
    tolva::testing::LogLines log;
    auto prep = Start();
    EXPECT_EQ(log.Count(LogLevel::Warning, "preparation"), 1) << broken;
    EXPECT_EQ(status.Value(), nullptr);
    opponent.Set(Bot("b"));  // and the system works on
    prep->OnPrepButtonVisited(2);
    EXPECT_EQ(Visited(), (std::vector<int32_t>{2}));
    opponent.Set(nullptr);
  }
}

}  // namespace
