// A row of the league screen's schedule, built from the game's own template: a tap opens the report of its match,
// and a decided match is reported to analytics as an opened report, as a fixture row's is.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/ui/button.h"
#include "features/fixtures/fixture_widgets.h"
#include "features/league/league_values.h"
#include "framework/loca.h"
#include "framework/time_payloads.h"
#include "model/vars/league.h"
#include "tests/game_assets.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;

class LeagueMatchRowTest : public test::AnalyticsFixture {};

TEST_F(LeagueMatchRowTest, ATapOpensTheReportAndADecidedMatchIsReportedOpened) {
  tolva::testing::GameAssets game;
  Scene& s = runtime.AddScene("S");
  s.Activate();
  Object& row = game.Library().Instantiate("LeagueMatchRow", s.Root());
  auto* report = row.Get<ReportFromLeagueMatch>();
  ASSERT_TRUE(report) << "the row opens the report without telling analytics";
  report->analyticsSystem = Handle<AnalyticsSystem>(&system);
  std::vector<std::optional<int64_t>> opened;
  InternalGameEventListenerOf<std::optional<int64_t>> listener(
      [&](const std::optional<int64_t>& id) { opened.push_back(id); });
  auto& open = game.Get<LongEvent>("OpenMatchSummaryModal");
  open.Subscribe(&listener);
  runtime.Frame(1 / 60.f);

  auto match = std::make_shared<model::MatchPreview>();
  match->matchId = 42;
  match->teamIdWinner = 7;
  row.Get<MatchPreviewSceneVariable>()->Set(match);
  row.Get<Button>()->Click();
  // Not played yet: the report's system answers with its alert; nothing was opened to report.
  auto later = std::make_shared<model::MatchPreview>();
  later->matchId = 43;
  row.Get<MatchPreviewSceneVariable>()->Set(later);
  row.Get<Button>()->Click();
  open.Unsubscribe(&listener);

  EXPECT_EQ(opened, (std::vector<std::optional<int64_t>>{42, 43}));
  auto events = Events("match_report_open");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["scouting_source"].as_string(), "Unknown");
  EXPECT_EQ(events[0]["match_uid"].as_int64(), AnalyticsSystem::MatchUID(42));
}

// A match's start reads one way on every screen: the league's schedule says it as the fixtures do (day, month and
// time), whether the match is today, tomorrow or later, not "today at" here and a date there.
TEST_F(LeagueMatchRowTest, TheScheduleSaysAMatchsStartAsTheFixturesSayIt) {
  tolva::testing::GameAssets game;
  Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/framework.csv").string());
  Scene& s = runtime.AddScene("S");
  s.Activate();
  Object& row = game.Library().Instantiate("LeagueMatchRow", s.Root());
  Object& fixture = game.Library().Instantiate("FixtureRow", s.Root());
  const Ticks now = runtime.clock().UtcNow();
  game.Get<DateTimeGlobalVariable>("ServerTime").Set(DateTime{now, DateKind::Utc});
  runtime.Frame(1 / 60.f);
  for (int64_t minutes : {20, 26 * 60, 5 * 24 * 60}) {
    auto match = std::make_shared<model::MatchPreview>();
    match->matchId = 7;
    match->type = std::string("SEASON_GROUP");
    match->startTime = (now - kUnixEpochTicks) / kTicksPerMillisecond + minutes * 60'000;
    row.Get<MatchPreviewSceneVariable>()->Set(match);
    fixture.Get<FixtureWI>()->Set(match, MatchEndSummarySource::FixturesScreen);
    runtime.Frame(1 / 60.f);
    const std::string fixtures =
        fixture.Find("When/Date")->Get<Label>()->text + " " + fixture.Find("When/Time")->Get<Label>()->text;
    EXPECT_EQ(row.Find("When/Time")->Get<Label>()->text, fixtures) << minutes << " minutes ahead";
  }
}
