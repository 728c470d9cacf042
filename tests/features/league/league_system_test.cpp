// The league system: how it prepares the backend's league, which disabled-match reason it picks, and what a
// refresh publishes, keeps and replaces.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/league/league_system.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr int32_t kOwn = 7;

Ptr<model::TeamPreview> Team(int32_t id, int points = 0, int64_t matchTeamId = 0) {
  auto t = std::make_shared<model::TeamPreview>();
  t->teamId = id;
  t->seasonPoints = points;
  t->matchTeamId = matchTeamId;
  return t;
}

/// A match of `blue` against `red`; a side of id 0 is a placeholder, and `absent` leaves the red preview out.
Ptr<model::MatchPreview> Match(int32_t blue, int32_t red, int64_t start, const char* type = "NONE",
                               const char* state = "SCHEDULED", bool absent = false) {
  auto m = std::make_shared<model::MatchPreview>();
  m->teamIdBlue = blue;
  m->teamIdRed = red;
  m->teamBlue = Team(blue);
  if (!absent) m->teamRed = Team(red);
  m->startTime = start;
  m->tournamentType = type;
  m->state = state;
  return m;
}

Ptr<model::League> League(std::vector<Ptr<model::MatchPreview>> schedule) {
  auto l = std::make_shared<model::League>();
  l->schedule = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(std::move(schedule));
  l->endAt = 1'800'000'000'000;
  l->nextLeagueAt = 1'800'007'200'000;
  return l;
}

std::shared_ptr<DisableMatchReason> Reason(const char* key, bool playoffsWillStart, bool rewarded) {
  auto r = std::make_shared<DisableMatchReason>();
  r->LocaKey = key;
  r->PlayoffsWillStart = playoffsWillStart;
  r->LeagueHasBeenRewarded = rewarded;
  return r;
}

std::vector<int32_t> Ids(const model::RefArray<model::TeamPreview>& rows) {
  std::vector<int32_t> out;
  for (auto& r : *rows) out.push_back(r->teamId);
  return out;
}

std::vector<int64_t> Starts(const model::RefArray<model::MatchPreview>& ms) {
  std::vector<int64_t> out;
  for (auto& m : *ms) out.push_back(m->startTime);
  return out;
}

}  // namespace

TEST(LeaguePrepare, TableOrdersByPointsThenMatchTeamIdAndKeepsFullTies) {
  auto l = League({});
  l->rankings = std::make_shared<std::vector<Ptr<model::TeamPreview>>>(
      std::vector<Ptr<model::TeamPreview>>{Team(1, 3, 5), Team(2, 9, 4), Team(3, 3, 2), Team(4, 3, 5), Team(5, 9, 1)});
  league::Prepare(*l, kOwn);
  EXPECT_EQ(Ids(l->rankings), (std::vector<int32_t>{5, 2, 3, 1, 4}));  // 1 and 4 tie fully: received order
  EXPECT_EQ(l->endAtDateTime, model::TimestampToLocal(l->endAt));
  EXPECT_EQ(l->nextLeagueAtDateTime, model::TimestampToLocal(l->nextLeagueAt));
}

TEST(LeaguePrepare, ScheduleKeepsOwnMatchesAgainstKnownTeamsAndTheBracketComesFromTheSchedule) {
  auto semi2 = Match(3, 4, 900, "SEASON_WINNERS");
  semi2->matchDay = 1, semi2->encounterId = 2;
  auto semi1 = Match(kOwn, 2, 900, "SEASON_WINNERS");
  semi1->matchDay = 1, semi1->encounterId = 1;
  auto last = Match(0, 0, 1100, "SEASON_WINNERS");  // both places still to be decided
  last->matchDay = 3, last->encounterId = 1;
  auto l = League({Match(kOwn, 3, 300), last, semi2, Match(5, kOwn, 100), Match(kOwn, 0, 500),
                   Match(kOwn, 4, 700, "NONE", "SCHEDULED", true), Match(5, 6, 200), semi1});
  l->playOffs = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(1, Match(8, 9, 1));
  league::Prepare(*l, kOwn);
  // Not the placeholder opponent, not the one without a preview, not other teams' matches.
  EXPECT_EQ(Starts(l->schedule), (std::vector<int64_t>{100, 300, 900}));
  ASSERT_EQ(l->playOffs->size(), 3u);  // the backend's own bracket is gone
  EXPECT_EQ((*l->playOffs)[0], semi1);
  EXPECT_EQ((*l->playOffs)[1], semi2);
  EXPECT_EQ((*l->playOffs)[2], last);

  auto none = League({Match(5, 6, 200)});
  league::Prepare(*none, std::nullopt);  // without an own team nothing is the own team's
  EXPECT_TRUE(none->schedule->empty());
}

TEST(LeagueDisableMatchReason, FirstMatchingReasonElseTheLast) {
  std::vector<std::shared_ptr<DisableMatchReason>> reasons = {Reason("WillStart", true, false),
                                                              Reason("Ends", false, false), Reason("Paid", false, true),
                                                              Reason("Fallback", false, false)};
  auto playoff = [](int32_t blue, int32_t red, int day, int32_t winner = 0) {
    auto m = Match(blue, red, 10 + day, "SEASON_WINNERS", winner ? "RANKED" : "SCHEDULED");
    m->matchDay = day;
    m->teamIdWinner = winner;
    return m;
  };
  const auto won = playoff(kOwn, 2, 1, kOwn), lost = playoff(kOwn, 2, 1, 2), final = playoff(0, 0, 3);
  const auto drawn = playoff(3, 4, 1), undrawn = playoff(0, 0, 1);
  struct Case {
    std::vector<Ptr<model::MatchPreview>> schedule;
    bool rewarded;
    const char* expected;
    std::vector<Ptr<model::MatchPreview>> bracket = {};
  };
  const std::vector<Case> cases = {
      {{Match(kOwn, 2, 1)}, false, "WillStart"},                                  // group matches only
      {{Match(kOwn, 2, 1)}, false, "WillStart", {undrawn, final}},                // the bracket not drawn yet
      {{Match(kOwn, 2, 1)}, false, "Ends", {drawn, final}},                       // drawn without the team
      {{Match(kOwn, 2, 1), Match(kOwn, 3, 2, "SEASON_WINNERS")}, false, "Ends"},  // a playoff match is there
      {{Match(kOwn, 2, 1), won}, false, "WillStart", {won, drawn, final}},        // won: the final is to come
      {{Match(kOwn, 2, 1), lost}, false, "Ends", {lost, drawn, final}},           // lost and out
      {{Match(kOwn, 2, 1), won}, false, "Ends", {won, drawn}},                    // nothing left to draw
      {{}, false, "Ends"},                                                        // an empty schedule: false
      {{}, true, "Paid"},
      {{Match(kOwn, 2, 1)}, true, "Fallback"},  // no reason for this pair
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    auto l = League(cases[i].schedule);
    l->rewarded = cases[i].rewarded;
    l->playOffs = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(cases[i].bracket);
    EXPECT_EQ(league::ChooseDisableMatchReason(reasons, *l, kOwn)->LocaKey, cases[i].expected) << "case " << i;
  }
  EXPECT_EQ(league::ChooseDisableMatchReason({}, *League({})), nullptr);
}

TEST(LeagueLastMatch, TheLatestRankedOwnMatch) {
  auto a = Match(kOwn, 2, 100, "NONE", "RANKED");
  auto b = Match(3, kOwn, 300, "NONE", "RANKED");
  auto l = League({a, Match(kOwn, 4, 500, "NONE", "CALCULATED"), b});
  EXPECT_EQ(league::LastRankedMatch(*l, kOwn), b);
  EXPECT_EQ(league::LastRankedMatch(*League({Match(kOwn, 4, 500)}), kOwn), nullptr);
  EXPECT_EQ(league::LastRankedMatch(*l, std::nullopt), nullptr);
}

class LeagueSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<LeagueSystem>("LeagueSystem");
    // Two reasons of the test's own: which one is picked is the subject here, not content's list.
    sys->_availableDisableMatchReasons = {Reason("WillStart", true, false), Reason("Fallback", false, false)};
    auto own = std::make_shared<model::Team>();
    own->teamId = kOwn;
    game->Get<TeamGlobalVariable>("OwnTeam").Set(own);
    sys->fetch = [this]() { return answers.at(asked++).task(); };
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  LeagueSystem* sys = nullptr;
  std::vector<Completion<Ptr<model::League>>> answers{5};
  size_t asked = 0;
};

TEST_F(LeagueSystemTest, ARefreshPublishesTheLeagueReasonEndTimeAndLastMatch) {
  auto ranked = Match(kOwn, 2, 100, "NONE", "RANKED");
  auto l = League({ranked, Match(3, kOwn, 300)});
  sys->RefreshLeagueInBackground();
  answers[0].SetResult(l);
  EXPECT_EQ(sys->_league->Value(), l);
  EXPECT_EQ(sys->_disableMatchReason->Value()->LocaKey, "WillStart");
  // The end time, although this reason shows none.
  EXPECT_EQ(sys->_disableMatchTime->Value(), (DateTime{l->endAtDateTime, DateKind::Local}));
  EXPECT_EQ(sys->_lastLeagueMatch->Value(), ranked);
}

TEST_F(LeagueSystemTest, AFailedRefreshKeepsTheLeagueAndTheLaterAnswerWins) {
  auto first = League({});
  sys->RefreshLeagueInBackground();
  answers[0].SetResult(first);

  sys->RefreshLeagueInBackground();
  answers[1].SetException(std::make_exception_ptr(std::runtime_error("backend down")));
  sys->RefreshLeagueInBackground();
  answers[2].SetResult(nullptr);  // an answer without a league
  EXPECT_EQ(sys->_league->Value(), first);

  // Two refreshes in flight: each answer replaces the league when it arrives, so the later one stays.
  auto earlier = League({}), later = League({});
  sys->RefreshLeagueInBackground();
  sys->RefreshLeagueInBackground();
  answers[3].SetResult(earlier);
  EXPECT_EQ(sys->_league->Value(), earlier);
  answers[4].SetResult(later);
  EXPECT_EQ(sys->_league->Value(), later);
}

// The league follows the match of the game state: a state naming the same match (or the first one) fetches
// nothing, one naming another, or none after the last, fetches the league once.
TEST_F(LeagueSystemTest, ADecidedMatchRefreshesTheLeague) {
  sys->OnMatchIdChanged(5);
  sys->OnMatchIdChanged(5);
  EXPECT_EQ(asked, 0u);
  auto after = League({Match(kOwn, 2, 100, "NONE", "RANKED")});
  sys->OnMatchIdChanged(6);
  ASSERT_EQ(asked, 1u);
  answers[0].SetResult(after);
  EXPECT_EQ(sys->_league->Value(), after);
  sys->OnMatchIdChanged(0);
  EXPECT_EQ(asked, 2u);
}

// The system hears the game state's match ids itself: no scene has to hand them on.
TEST_F(LeagueSystemTest, HearsTheGameStatesMatchIdsByItself) {
  auto& changed = game->Get<LongEvent>("MatchIdChanged");
  changed.Invoke(std::optional<int64_t>{5});
  changed.Invoke(std::optional<int64_t>{6});
  EXPECT_EQ(asked, 1u);
}

// The other matches of a matchday are settled by the backend only at their slot's end: the league follows the
// server clock and fetches itself again then, once, without a screen asking.
TEST_F(LeagueSystemTest, TheLeagueIsFetchedAgainWhenAPendingMatchSlotEnds) {
  constexpr int64_t kStart = 1'800'000'000'000, kSlot = 900'000;
  auto& clock = game->Get<DateTimeGlobalVariable>("ServerTime");
  auto at = [&](int64_t ms) { clock.Set(DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}); };
  at(kStart + 60'000);
  // The own match is decided early; another pairing of the same matchday, an undrawn pairing and an already
  // settled match of an earlier slot are in the answer too.
  auto first = League({Match(kOwn, 2, kStart, "NONE", "RANKED"), Match(3, 4, kStart), Match(0, 0, kStart - kSlot),
                       Match(5, 6, kStart - 4 * kSlot, "NONE", "RANKED"), Match(kOwn, 3, kStart + 16 * kSlot)});
  sys->RefreshLeagueInBackground();
  answers[0].SetResult(first);
  ASSERT_EQ(asked, 1u);
  at(kStart + kSlot - 1'000);
  EXPECT_EQ(asked, 1u);
  at(kStart + kSlot + 2'000);
  ASSERT_EQ(asked, 2u);
  // The refetch arrives with the matchday settled: the next slot to watch is the next match's.
  auto settled = League({Match(kOwn, 2, kStart, "NONE", "RANKED"), Match(3, 4, kStart, "NONE", "RANKED"),
                         Match(kOwn, 3, kStart + 16 * kSlot)});
  answers[1].SetResult(settled);
  EXPECT_EQ(sys->_league->Value(), settled);
  at(kStart + kSlot + 60'000);
  at(kStart + 10 * kSlot);
  EXPECT_EQ(asked, 2u);
  at(kStart + 17 * kSlot + 1'000);
  EXPECT_EQ(asked, 3u);
}
