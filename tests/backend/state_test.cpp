// The common status reading and the application of hand-written game-state documents.
#include <gtest/gtest.h>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/team/team_state.h"
#include "model/model_vars.h"
#include "model/vars/daily.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

// Stands in for a real request: the tests hand it answers through ProcessResponse and nothing is
// sent. The `state` flag is what ReturnsGameState reports, so a table row can turn off the reading
// of a body as game state.
struct Probe : TolvaHttpRequest {
  bool state = true;
  std::string Name() const override { return "Probe"; }
  bool IsBlockingInput() const override { return false; }
  bool ReturnsGameState() const override { return state; }
  HttpRequest CreateWebRequest() override { return GetEmptyPostRequest("/probe"); }
};

ApiResponse Answer(int code, std::string body) {
  ApiResponse r;
  r.url = "u";
  r.responseCode = code;
  r.data = std::move(body);
  return r;
}

// Folds every expected result into one string that a table row can compare. Handlers are tried in
// order, so the two that add a suffix stand before the general ApiException one, which reports
// types such as ReloginException by class name alone. An exception of another kind escapes and
// fails the test.
std::string Outcome(int code, const std::string& body, Probe& p) {
  try {
    p.ProcessResponse(Answer(code, body));
  } catch (const BackendDownException& e) {
    return std::string(e.ClassName()) + (e.explanation ? "+explanation" : "");
  } catch (const RestartAppException& e) {
    // The suffix appears only if the exception carries the very answer that failed, so the 5xx
    // rows also check that the response travels with it.
    return std::string(e.ClassName()) + (e.response && e.response->responseCode == code ? "+response" : "");
  } catch (const ApiException& e) {
    return e.ClassName();
  } catch (const JsonError&) {
    return "JsonError";
  }
  // No exception was thrown, so the outcome depends on whether a state delta was kept. A 400 can
  // end here too, with or without a state.
  return p.ReturnedStateDelta() ? "state" : "no state";
}

TEST(StatusMapping, EachCodeBecomesItsOutcome) {
  const std::string state = R"({"stateVersion":"v7","user":{"userId":3}})";
  struct Row {
    int code;
    std::string body;
    bool returnsState;
    std::string expected;
  } rows[] = {
      {401, state, false, "ReloginException"},
      {418, "", true, "ClientOutdatedException"},
      {502, "<html>", true, "BackendDownException"},
      {504, "", true, "BackendDownException"},
      {503, R"({"title":{"text":"Down"},"content":{"text":"Soon"}})", true, "BackendDownException+explanation"},
      {503, "<html>", true, "BackendDownException"},
      {500, state, true, "RestartAppException+response"},
      {501, "", true, "RestartAppException+response"},
      {599, "", true, "RestartAppException+response"},
      {200, state, true, "state"},
      {200, state, false, "no state"},
      {200, R"({"user":{"userId":3}})", true, "no state"},
      // A success that cannot be read fails: the API client shows the restart alert. A refusal's body only adds
      // to its status.
      {200, "not json", true, "JsonError"},
      {400, "not json", true, "no state"},
      {400, state, true, "state"},
  };
  // Each row gets its own Probe, so a delta kept from one answer cannot pass for the result of the
  // next.
  for (auto& row : rows) {
    Probe p;
    p.state = row.returnsState;
    EXPECT_EQ(Outcome(row.code, row.body, p), row.expected) << row.code << " " << row.body;
  }
}

// Covers two filters on the delta: the first body has a version and keeps it but loses its rewards
// part, while the second has a part but no version and counts as no change at all.
TEST(StatusMapping, StateChangesDropRewardsWhenSuppressedAndAreEmptyWithoutVersion) {
  Probe p;
  p.suppressRewardAnimations = true;
  p.ProcessResponse(Answer(200, R"({"stateVersion":"a","lastRewards":[{"value":3}]})"));
  ASSERT_TRUE(p.StateChanges()->stateVersion);
  EXPECT_EQ((*p.StateChanges())[kLastRewardsPart], nullptr);
  Probe q;
  q.ProcessResponse(Answer(200, R"({"lastRewards":[]})"));
  EXPECT_EQ(q.StateChanges(), FullGameState::Empty());
}

// The first two dot-separated parts are joined with a hyphen and the rest is dropped, so "2.14.3"
// gives "2-14". A version with a single part stays as it is, without a hyphen.
TEST(Environment, BaseUrlTakesTwoVersionComponents) {
  EXPECT_EQ(TolvaAPIEnvironment::VersionPrefix("2.14.3"), "2-14");
  EXPECT_EQ(TolvaAPIEnvironment::VersionPrefix("1.0"), "1-0");
  EXPECT_EQ(TolvaAPIEnvironment::VersionPrefix("7"), "7");
}

struct Counter : IValueChangedListener {
  int calls = 0;
  void OnValueChanged() override { ++calls; }
};

// Holds the variables that a document is applied to. ApplyGameState reaches them only through the
// names registered in `t`, so a variable that is not given there would stay untouched.
class ApplyTest : public ::testing::Test {
 protected:
  TeamGlobalVariable team;
  UserGlobalVariable user;
  StringGlobalVariable sessionId;
  DailyIncomeGlobalVariable income;
  StatModMapGlobalVariable statMods;
  DateTimeGlobalVariable now;
  StateReceivers t;
  // Passed to ApplyGameState by reference: a successful call stores the document's version here,
  // and a failed one clears it.
  std::optional<std::string> version;
  Counter teamHeard, userHeard;

  void SetUp() override {
    t.Give("OwnTeam", team);
    t.Give("User", user);
    t.Give("SessionId", sessionId);
    t.Give("DailyIncome", income);
    t.Give("OwnTeamStatMods", statMods);
    t.Give("ServerTime", now);
    // A fixed server time, from which the daily income rows count back.
    now.Set(DateTime{1'000'000'000});
    team.Subscribe(&teamHeard);
    user.Subscribe(&userHeard);
  }
  // Dereferences the parsed record without a check, so the JSON given here must be readable.
  FullGameState Doc(std::string_view json) { return *model::ReadRecord<FullGameState>(json); }
};

// Sends five parts of a team without a "team" object. They must all land in the team that is
// already stored, and listeners must hear of it once rather than once per part.
TEST_F(ApplyTest, TeamSubPartsMergeIntoTheStoredTeamWithOneNotification) {
  auto stored = std::make_shared<model::Team>();
  stored->teamId = 9;
  // The ban setup is stored inside the active match setup, so the team needs one before the
  // document is applied.
  stored->activeMatchSetup = std::make_shared<model::TeamMatchSetup>();
  team.Set(stored);
  // Storing the team above already notified the listener; the reset leaves only the calls made by
  // ApplyGameState.
  teamHeard.calls = 0;
  int pushes = 0;
  t.Hook(kTeamTagsHook, std::function<void(const model::Team&)>([&](const model::Team&) { ++pushes; }));
  FullGameState gs = Doc(R"({"stateVersion":"v2","teamStats":[{"value":1}],"banSetup":{},
      "tacticSetup":{},"players":[{"playerId":5}],"tactics":[{"tacticId":4}]})");
  ApplyGameState(gs, t, version);
  EXPECT_EQ(version, "v2");
  EXPECT_EQ(teamHeard.calls, 1);
  EXPECT_EQ(pushes, 1);
  EXPECT_EQ(team.Value(), stored);  // the stored object, re-applied
  ASSERT_TRUE(stored->players);
  EXPECT_EQ(stored->players->at(0)->playerId, 5);
  // The document's "tactics" list is kept under a different name in the team.
  EXPECT_EQ(stored->knownBaseTactics->at(0)->tacticId, 4);
  EXPECT_TRUE(stored->activeMatchSetup->pickAndBanSetup);
  EXPECT_EQ(stored->StatMods(), statMods.Value());
  EXPECT_EQ(userHeard.calls, 0);  // absent parts leave their variables alone
}

// Here a whole team arrives and replaces the stored object, but its JSON has no players. The list
// is compared by pointer, so the new team must hold the same list object as the old one.
TEST_F(ApplyTest, ATeamWithoutPlayersKeepsTheStoredOnesAndSessionSetsTheId) {
  auto stored = std::make_shared<model::Team>();
  stored->players = std::make_shared<std::vector<model::Ptr<model::Player>>>(1, std::make_shared<model::Player>());
  team.Set(stored);
  FullGameState gs = Doc(R"({"stateVersion":"v3","team":{"teamId":2},"session":{"id":"s-1"},"user":{"userId":4}})");
  ApplyGameState(gs, t, version);
  EXPECT_EQ(team.Value()->teamId, 2);
  EXPECT_EQ(team.Value()->players, stored->players);
  EXPECT_EQ(sessionId.Value(), "s-1");
  EXPECT_EQ(user.Value()->userId, 4);
  EXPECT_EQ(userHeard.calls, 1);
}

// The last collection lies progress / hourlyRate hours before now: 5 at a rate of 5 is one hour
// back, and a progress of 0 is now. A rate that is zero or absent cannot be divided by and also
// gives now.
TEST_F(ApplyTest, DailyIncomeIsAnHourBackPerRateAndNowWithoutARate) {
  struct Row {
    const char* json;
    Ticks expected;
  } rows[] = {
      {R"({"dailyIncome":{"progress":0,"hourlyRate":5}})", 1'000'000'000},
      {R"({"dailyIncome":{"progress":5,"hourlyRate":5}})", 1'000'000'000 - kTicksPerHour},
      {R"({"dailyIncome":{"progress":5,"hourlyRate":0}})", 1'000'000'000},
      {R"({"dailyIncome":{"progress":5}})", 1'000'000'000},
  };
  // The rows share one variable, so the third passes only if it overwrites the hour-old time left
  // by the second. None of the documents has a stateVersion, and they are applied all the same.
  for (auto& row : rows) {
    FullGameState gs = Doc(row.json);
    ApplyGameState(gs, t, version);
    EXPECT_EQ(income.Value()->lastCollected, row.expected) << row.json;
  }
}

TEST_F(ApplyTest, AFailingListenerForgetsTheVersionAndPassesTheFailureOn) {
  struct Thrower : IValueChangedListener {
    void OnValueChanged() override { throw std::runtime_error("listener failed"); }
  } thrower;
  user.Subscribe(&thrower);
  version = "old";
  FullGameState gs = Doc(R"({"stateVersion":"new","user":{"userId":1}})");
  EXPECT_THROW(ApplyGameState(gs, t, version), std::runtime_error);
  // Neither "old" nor "new" may remain: the document was applied only in part, so no version
  // describes what the variables now hold.
  EXPECT_FALSE(version);
  // The thrower is local to this test while `user` belongs to the fixture, so it has to be
  // unsubscribed before it goes out of scope.
  user.Unsubscribe(&thrower);
  FullGameState empty;
  ApplyGameState(empty, t, version);  // the empty document changes nothing
  EXPECT_FALSE(version);
}

}  // namespace
