// The endpoint catalogue: bodies sent, typed answers read and own status codes. Paths the bundled server serves are
// tried against it; the others against a fake sender that records each request and answers as told.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "../engine/services/temp_dir.h"
#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/endpoints_json.h"
#include "backend/endpoints_login.h"
#include "backend/endpoints_match.h"
#include "engine/core/clock.h"
#include "features/daily/daily_requests.h"
#include "features/fixtures/fixtures_requests.h"
#include "features/house/house_requests.h"
#include "features/identity/identity_requests.h"
#include "features/items/items_requests.h"
#include "features/league/league_requests.h"
#include "features/market/market_requests.h"
#include "features/rankings/ranking_requests.h"
#include "features/scrims/scrim_requests.h"
#include "features/scrims/scrim_state.h"
#include "features/staff/staff_requests.h"
#include "features/tournaments/tournament_requests.h"
#include "features/training/training_requests.h"
#include "features/tutorial/tutorial_requests.h"
#include "match/prep/scouting/scouting_requests.h"
#include "model/model_vars.h"
#include "server/bundled.h"

using namespace tolva;
using namespace tolva::backend;
using namespace std::chrono_literals;
namespace pm = tolva::proto::matchcalc;

namespace {

using RequestFn = std::function<std::shared_ptr<TolvaHttpRequest>()>;

/// The API client on a manual clock; `Await` runs frames until a task ends.
class ApiFixture : public ::testing::Test {
 protected:
  // Members are built in this order and each takes an earlier one: http the runtime, transport
  // http, api the transport and environment. Moving one above what it takes would hand it an
  // object that does not exist yet.
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  TolvaAPIEnvironment environment;
  TolvaAPI api{transport, environment};
  StringGlobalVariable sessionId;
  TeamGlobalVariable team;

  // Derived fixtures call this first and then choose who answers: FakeBackend replaces the
  // transport's sender, BundledBackend names a socket and logs in.
  void SetUp() override {
    environment.hostUrl = "http://localhost/";
    api.sessionId = &sessionId;
    // The state an answer carries reaches these variables through the receivers named here. The
    // bundled tests depend on it: after the guest login they read their own team from `team`.
    api.receivers.Give("SessionId", sessionId);
    api.receivers.Give("OwnTeam", team);
  }
  // The hooks are process-wide: tests that replace them get the installed ones back.
  void TearDown() override { MatchHooks() = installedHooks; }
  // Copied while the fixture is constructed, so before SetUp or a test body can replace a hook.
  // The tests' hooks capture locals by reference; left installed, they would refer to dead
  // variables in the next test.
  MatchRequestHooks installedHooks = MatchHooks();
  template <class T>
  void Await(const Task<T>& task) {
    // The deadline is on the real clock because the runtime has a manual one, which would not move
    // if frames stopped making progress.
    auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
    while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
      // Each pass runs one 16 ms frame and then sleeps for at least 1 ms of real time, which
      // leaves other threads room to work between frames.
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    // ASSERT_TRUE returns from the function it stands in and so needs one that returns void. That
    // is why waiting is apart from Run, which has to return the request.
    ASSERT_TRUE(task.IsDone());
  }
  /// Sends and waits; the request comes back whether or not it failed.
  template <class T>
  std::shared_ptr<T> Run(std::shared_ptr<T> request, std::exception_ptr* failure = nullptr) {
    auto task = api.Execute(request);
    Await(task);
    // The pointer picks the mode: with it, an exception is handed to the caller and the test goes
    // on; without it, a failed request is a test failure. It is cleared first, so a pointer used
    // twice cannot keep an older exception.
    if (failure) {
      *failure = nullptr;
      // Result() throws what the task failed with, which is the way to get hold of the exception
      // here.
      try {
        task.Result();
      } catch (...) {
        *failure = std::current_exception();
      }
    } else {
      EXPECT_FALSE(task.Failed()) << request->Name();
    }
    // Answers are stored in the request object itself, so callers read response, matchMetadata and
    // the like from what comes back.
    return request;
  }
  // E comes first so that a caller names just the exception and T is deduced from the request. An
  // exception derived from E passes too, as EXPECT_THROW catches by the base type.
  template <class E, class T>
  void ExpectFailure(std::shared_ptr<T> request) {
    std::exception_ptr failure;
    Run(request, &failure);
    // This has to stop the function: rethrowing an empty exception_ptr is undefined behaviour.
    ASSERT_TRUE(failure) << request->Name();
    EXPECT_THROW(std::rethrow_exception(failure), E) << request->Name();
  }
};

// ---- paths the bundled server does not serve: a fake sender ---------------------------------------------------------

class FakeBackend : public ApiFixture {
 protected:
  std::vector<HttpRequest> sent;
  // Status and answer are read when a request arrives, not when a test starts. Set them before
  // Run; they stay in force for later requests until changed.
  int status = 200;
  std::string answer = "{}";

  void SetUp() override {
    ApiFixture::SetUp();
    // From here on requests end in Answer and none reaches the real transport.
    transport.sender = [this](HttpRequest r) { return Answer(std::move(r)); };
  }
  // The outcome is Success whatever the status, since the exchange itself worked. A test that sets
  // 404 or 500 therefore checks how the client judges the status, not how it handles a broken
  // connection.
  Task<HttpResponse> Answer(HttpRequest r) {
    sent.push_back(std::move(r));
    co_return HttpResponse{
        .outcome = HttpOutcome::Success, .status = status, .body = answer, .headers = {}, .error = {}};
  }
};

// RequestFn returns the base type, so the checks need the concrete request back to reach its typed
// fields. A request of another type is reported as a failure and comes back as null.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<TolvaHttpRequest>& r) {
  auto t = std::dynamic_pointer_cast<T>(r);
  EXPECT_TRUE(t);
  return t;
}

// One row of the request table. The request is made by a function, so it is built when its row
// runs and not while the table is filled.
struct BodyCase {
  RequestFn make;
  // Without the host and the "1-0" prefix; it is compared with the request's Endpoint as well as
  // with the URL.
  std::string path;
  std::string body;  // empty: no body at all
  // Expected IsBlockingInput(); for TournamentGetRequest it follows the constructor's argument, so
  // that path has two rows.
  bool blocks;
  // Expected ReturnsGameState().
  bool state;
};

// Runs a table of requests against the fake sender and compares the bodies as exact text, so
// member order, omitted members and number formatting all count. Changing a body's field order
// breaks a row here even if the JSON means the same.
TEST_F(FakeBackend, EachRequestSendsItsPathAndBodyTheWiresWay) {
  model::Staff staff;
  staff.staffId = 3;
  staff.position = "TRAINING";
  auto task = std::make_shared<model::DailyTask>();
  task->taskType = "WIN_MATCHES";
  auto emblems = std::make_shared<std::vector<Ptr<model::EmblemBuy>>>();
  emblems->push_back(std::make_shared<model::EmblemBuy>(model::EmblemBuy{"Emblem_07", "EMBLEM"}));
  model::TeamDescriptor bot;
  bot.teamId = 41;
  bot.botId = "bot-41";
  auto tactic = std::make_shared<model::TacticPhaseSetup>(model::TacticPhaseSetup{3, 1, "MID1"});
  // This is 2^53 + 1; passed through a double it would become 9007199254740992, and the gearId and
  // gearIds texts below would show the changed last digit.
  const int64_t big = 9007199254740993;  // not exact as a double
  // The makers capture the locals above by reference, which holds because the table is used up
  // within this test. Values at their default are left out of bodies: the reroll's false flag does
  // not appear, and its body is just the sectionId.
  const std::vector<BodyCase> cases = {
      {[&] { return std::make_shared<CurrentMetadataGetRequest>(); }, "/matchv3/currentMetadata/get", "", false, false},
      {[&] { return std::make_shared<GaminghouseUpgradeRequest>(&model::RoomType::OFFICE); }, "/gaminghouse/upgrade",
       R"({"type":"OFFICE"})", true, true},
      {[&] { return std::make_shared<GaminghouseUpgradeCollectRequest>(&model::RoomType::TRAINING); },
       "/gaminghouse/upgrade/collect", R"({"type":"TRAINING"})", true, true},
      {[&] { return std::make_shared<GaminghouseUpgradeSkipRequest>(&model::RoomType::OFFICE); },
       "/gaminghouse/upgrade/skip", R"({"type":"OFFICE"})", true, true},
      {[&] { return std::make_shared<StaffCollectRequest>(staff); }, "/staff/collect",
       R"({"staffId":3,"position":"TRAINING"})", true, true},
      {[&] { return std::make_shared<StaffSellRequest>(staff); }, "/staff/sell",
       R"({"staffId":3,"position":"TRAINING"})", true, true},
      {[&] { return std::make_shared<StaffTimerSkipRequest>(staff); }, "/staff/skip",
       R"({"staffId":3,"position":"TRAINING"})", true, true},
      {[&] { return std::make_shared<TransferV2BuyRequest>(7); }, "/transfer/v2/buy", R"({"offerId":7})", true, true},
      {[&] { return std::make_shared<TransferV2RerollRequest>(TransferRerollBody{2, false}); }, "/transfer/v2/reroll",
       R"({"sectionId":2})", true, true},
      {[&] {
         // The video type is an optional pointer. Given, it is written by name; in the next row it
         // is not passed and the member is missing from the body, not written as null.
         return std::make_shared<TrainingStartRequest>(11, std::vector<int32_t>{1, 2},
                                                       &model::VideoType::TRAINING_BOOST);
       },
       "/training/start", R"({"configTrainingId":11,"playerIds":[1,2],"videoType":"TRAINING_BOOST"})", true, true},
      {[&] { return std::make_shared<TrainingStartRequest>(11, std::vector<int32_t>{1}); }, "/training/start",
       R"({"configTrainingId":11,"playerIds":[1]})", true, true},
      {[&] { return std::make_shared<GearEquipRequest>(GearEquipBody{model::GearSlot::PC, big}); }, "/gear/equip",
       R"({"slot":"PC","gearId":9007199254740993})", true, true},
      {[&] { return std::make_shared<GearScrapRequest>(GearScrapBody{9, model::GearSlot::DESK_TOY}); }, "/gear/scrap",
       R"({"gearId":9,"slot":"DESK_TOY"})", true, true},
      {[&] { return std::make_shared<GearCombineRequest>(std::vector<int64_t>{1, big}); }, "/gear/combine",
       R"({"gearIds":[1,9007199254740993]})", false, true},
      {[&] { return std::make_shared<VanityEquipRequest>(VanityEquipBody{12, 4}); }, "/vanity/equip",
       R"({"vanityId":12,"playerId":4})", true, true},
      // The first member of an enumeration is never sent.
      {[&] { return std::make_shared<VanityUnequipRequest>(VanityUnequipBody{model::VanitySlot::HEAD, 4}); },
       "/vanity/unequip", R"({"playerId":4})", true, true},
      {[&] { return std::make_shared<VanityUnequipRequest>(VanityUnequipBody{model::VanitySlot::BEARD, 4}); },
       "/vanity/unequip", R"({"slot":"BEARD","playerId":4})", true, true},
      {[&] { return std::make_shared<VanitySeenRequest>(12); }, "/vanity/seen", R"({"vanityId":12})", false, true},
      {[&] { return std::make_shared<VanityCombineRequest>(std::vector<int64_t>{12, 13}); }, "/vanity/combine",
       R"({"vanityIds":[12,13]})", false, true},
      {[&] { return std::make_shared<ShowcaseEquipRequest>(ShowcaseEquipBody{5, model::ShowcaseSlotId::BACKGROUND}); },
       "/showcase/equip", R"({"id":5})", true, true},
      {[&] { return std::make_shared<ShowcaseUnequipRequest>(model::ShowcaseSlotId::TROPHY_2); }, "/showcase/unequip",
       R"({"slot":"TROPHY_2"})", true, true},
      {[&] { return std::make_shared<ShowcaseSeenRequest>(5); }, "/showcase/seen", R"({"id":5})", false, true},
      {[&] { return std::make_shared<ShowcaseCombineRequest>(std::vector<int64_t>{5, 6}); }, "/showcase/combine",
       R"({"showcaseIds":[5,6]})", false, true},
      {[&] { return std::make_shared<ShowcaseScoutRequest>(bot); }, "/showcase/scout",
       R"({"teamId":41,"botId":"bot-41"})", false, false},
      {[&] { return std::make_shared<EmblemBuyRequest>(emblems); }, "/emblem/buy",
       R"({"items":[{"id":"Emblem_07","type":"EMBLEM"}]})", true, true},
      {[&] { return std::make_shared<TaskCollectRequest>(task); }, "/dailyTask/collect",
       R"({"taskType":"WIN_MATCHES"})", true, true},
      {[&] { return std::make_shared<TournamentGetRequest>(true); }, "/tournaments/get", "", true, false},
      {[&] { return std::make_shared<TournamentGetRequest>(false); }, "/tournaments/get", "", false, false},
      {[&] { return std::make_shared<LiveOpsTournamentGetRequest>(); }, "/liveOpsTournaments/get", "", false, false},
      {[&] { return std::make_shared<LiveOpsTournamentSignupRequest>(int64_t{12}); }, "/liveOpsTournaments/signup",
       R"({"liveOpsTournamentId":12})", true, true},
      {[&] { return std::make_shared<RankingEventGetRequest>(); }, "/rankingEvent/get", "", true, false},
      {[&] { return std::make_shared<RankingEventDetailsRequest>(int64_t{4}); }, "/rankingEvent/details",
       R"({"eventId":4})", true, false},
      {[&] { return std::make_shared<RankingEventRankingRequest>(int64_t{4}); }, "/rankingEvent/ranking",
       R"({"eventId":4})", true, false},
      {[&] { return std::make_shared<GlobalRankingGetRequest>(3); }, "/ranking/get", R"({"leagueLevel":3})", true,
       false},
      {[&] { return std::make_shared<GlobalRankingOverviewRequest>(); }, "/ranking/overview", "", true, false},
      {[&] { return std::make_shared<TutorialCheckpointsCompleteRequest>(std::vector<int32_t>{99, 100}, false); },
       "/tutorial/checkpoints/complete", R"({"checkpoints":[99,100]})", false, true},
      {[&] { return std::make_shared<MatchSetupTacticRequest>(5, tactic); }, "/match/setup/tactic",
       R"({"matchId":5,"setup":{"tacticId":3,"advantage":1,"phase":"MID1"}})", true, true},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so the size check below proves that one Execute sent exactly one
    // request, and sent[0] belongs to this row.
    sent.clear();
    // The answer is "{}" with status 200 for the whole table, so Run also shows that an empty
    // object does not fail any of these requests.
    auto request = Run(c.make());
    ASSERT_EQ(sent.size(), 1u) << c.path;
    EXPECT_EQ(sent[0].url, "http://localhost/1-0" + c.path);
    // Reads are POSTs as well, even those that send no body.
    EXPECT_EQ(sent[0].method, HttpMethod::Post);
    EXPECT_EQ(sent[0].body, c.body) << c.path;
    // A request without a body must not announce a content type either.
    EXPECT_EQ(sent[0].contentType, c.body.empty() ? "" : "application/json") << c.path;
    EXPECT_EQ(request->Endpoint, c.path);
    EXPECT_EQ(request->IsBlockingInput(), c.blocks) << c.path;
    EXPECT_EQ(request->ReturnsGameState(), c.state) << c.path;
  }
}

// One row of the answer table: the request to make, the body the fake sender returns for it and
// the check of what was read.
struct AnswerCase {
  RequestFn make;
  std::string answer;
  std::function<void(const std::shared_ptr<TolvaHttpRequest>&)> check;
};

// The same round trip seen from the other side: the sent request is ignored, and each check looks
// at the record the request built from a fixed answer.
TEST_F(FakeBackend, TypedAnswersAreReadIntoTheirRecords) {
  const std::vector<AnswerCase> cases = {
      {[] { return std::make_shared<CurrentMetadataGetRequest>(); }, R"({"matchMetadata":{"matchId":77}})",
       [](auto& r) {
         auto m = As<CurrentMetadataGetRequest>(r)->matchMetadata;
         ASSERT_TRUE(m);
         EXPECT_EQ(m->matchId, 77);
       }},
      {[] { return std::make_shared<TournamentGetRequest>(false); },
       R"({"upcoming":[{"id":"cup-1"},{"id":"cup-2"}],"past":[]})",
       [](auto& r) {
         auto a = As<TournamentGetRequest>(r)->response;
         // The lists are pointers, so they are checked before use. The empty "past" must arrive as
         // a list without elements, not as null.
         ASSERT_TRUE(a && a->upcoming && a->past);
         ASSERT_EQ(a->upcoming->size(), 2u);
         EXPECT_EQ((*a->upcoming)[1]->id, "cup-2");
         EXPECT_TRUE(a->past->empty());
       }},
      {[] { return std::make_shared<LiveOpsTournamentGetRequest>(); }, R"({"tournaments":[{"eventId":9}]})",
       [](auto& r) {
         auto a = As<LiveOpsTournamentGetRequest>(r)->response;
         ASSERT_TRUE(a && a->tournaments && a->tournaments->size() == 1);
         EXPECT_EQ((*a->tournaments)[0]->eventId, 9);
       }},
      {[] { return std::make_shared<RankingEventGetRequest>(); }, R"({"events":[{"eventId":4,"rank":2}]})",
       [](auto& r) {
         auto a = As<RankingEventGetRequest>(r)->response;
         ASSERT_TRUE(a && a->events && a->events->size() == 1);
         EXPECT_EQ((*a->events)[0]->rank, 2);
       }},
      {[] { return std::make_shared<RankingEventDetailsRequest>(int64_t{4}); },
       R"({"eventId":4,"criteria":"WINS","rankingValue":31})",
       [](auto& r) {
         auto a = As<RankingEventDetailsRequest>(r)->response;
         ASSERT_TRUE(a);
         EXPECT_EQ(a->criteria, "WINS");
         EXPECT_EQ(a->rankingValue, 31);
       }},
      {[] { return std::make_shared<RankingEventRankingRequest>(int64_t{4}); },
       R"({"top":[{"rank":1},{"rank":2}],"other":[{"rank":40}]})",
       [](auto& r) {
         auto a = As<RankingEventRankingRequest>(r)->response;
         ASSERT_TRUE(a && a->top && a->other);
         EXPECT_EQ(a->top->size(), 2u);
         EXPECT_EQ((*a->other)[0]->rank, 40);
       }},
      {[] { return std::make_shared<GlobalRankingOverviewRequest>(); },
       R"({"top":[{"rank":1}],"own":{"rank":12,"league":3}})",
       [](auto& r) {
         auto a = As<GlobalRankingOverviewRequest>(r)->response;
         ASSERT_TRUE(a && a->own && a->top);
         EXPECT_EQ(a->own->rank, 12);
         EXPECT_EQ(a->own->league, 3);
       }},
      {[] { return std::make_shared<ShowcaseScoutRequest>(model::TeamDescriptor{}); },
       R"({"slots":[{"slotId":"TROPHY_1","slotType":"TROPHY"}]})",
       [](auto& r) {
         auto a = As<ShowcaseScoutRequest>(r)->response;
         ASSERT_TRUE(a && a->slots && a->slots->size() == 1);
         // The slot arrives as text and must have been turned into the enumeration's value.
         EXPECT_EQ((*a->slots)[0]->slotId, model::ShowcaseSlotId::TROPHY_1);
       }},
      // A training's rewards become its own result and leave the state, so no general reward animation plays.
      {[] { return std::make_shared<TrainingStartRequest>(11, std::vector<int32_t>{1}); },
       R"({"stateVersion":"v2","lastRewards":[{"effectType":"ATTRIBUTE","subType":"SRV","value":2}]})",
       [](auto& r) {
         // The reward comes from the answer's lastRewards, but the answer names no training: the
         // 11 checked below is the id the request was built with.
         auto t = As<TrainingStartRequest>(r);
         ASSERT_TRUE(t->response && t->response->trainingHistory);
         ASSERT_EQ(t->response->trainingHistory->size(), 1u);
         auto& result = *(*t->response->trainingHistory)[0];
         EXPECT_EQ(result.configTrainingId, 11);
         ASSERT_TRUE(result.results && result.results->size() == 1);
         EXPECT_EQ((*result.results)[0]->value, 2);
         // Only the rewards are taken out. The rest of the state has to survive, which the version
         // "v2" below shows. In the row after this one the answer has no rewards, and then there
         // is no response at all.
         EXPECT_FALSE((*t->StateChanges())[kLastRewardsPart]);
         EXPECT_EQ(t->StateChanges()->stateVersion, "v2");
       }},
      {[] { return std::make_shared<TrainingStartRequest>(11, std::vector<int32_t>{1}); }, R"({"stateVersion":"v3"})",
       [](auto& r) { EXPECT_FALSE(As<TrainingStartRequest>(r)->response); }},
      // A body of null is no record, and no failure.
      {[] { return std::make_shared<ConfigGetRequest>(); }, "null",
       [](auto& r) { EXPECT_FALSE(As<ConfigGetRequest>(r)->response); }},
      {[] { return std::make_shared<CurrentMetadataGetRequest>(); }, "",
       [](auto& r) { EXPECT_FALSE(As<CurrentMetadataGetRequest>(r)->matchMetadata); }},
  };
  for (const auto& c : cases) {
    // Set before Run, because the fake sender reads it when the request arrives. An ASSERT that
    // fails inside a check leaves just that check, so the remaining rows still run. In the last
    // row an empty body with status 200 gives no record and no failure, as null does.
    answer = c.answer;
    c.check(Run(c.make()));
  }
}

// Walks through statuses in sequence on one fixture; `status` and `answer` carry over from step to
// step, so moving a block changes what the following ones test.
TEST_F(FakeBackend, OwnStatusCodesAndRefusalsNeverPassForAnswers) {
  int tacticEvents = 0;
  // Adds 1 for an event of that name and 0 for another.
  MatchHooks().analyticsEvent = [&](std::string_view e) { tacticEvents += e == "ChangeTactic"; };
  auto tactic = std::make_shared<model::TacticPhaseSetup>(model::TacticPhaseSetup{3, 0, "MID1"});

  auto accepted = Run(std::make_shared<MatchSetupTacticRequest>(5, tactic));
  ASSERT_TRUE(accepted->response);
  // Compares pointers, not contents. The answer "{}" holds no set-up, so the response must have
  // been given the very object that was sent.
  EXPECT_EQ(accepted->response->setup, tactic);
  status = 400;
  ExpectFailure<TacticsChangeFailedException>(std::make_shared<MatchSetupTacticRequest>(5, tactic));
  // One event for the accepted change and one for the refused: the event marks the attempt, not
  // its success.
  EXPECT_EQ(tacticEvents, 2);

  // Platform sign-in: only a 200 with an auth id is an answer; a refusal with a JSON body is not.
  for (int code : {400, 403, 429}) {
    status = code;
    // The body alone would pass for a good sign-in, so a client that skipped the status check
    // would accept this id and the test would fail.
    answer = R"({"authId":"someone-else"})";
    ExpectFailure<ApiException>(std::make_shared<LoginGameCenterRequest>());
  }
  // With the status back at 200, the empty auth id is the one thing left that can cause the
  // failure.
  status = 200;
  answer = R"({"authId":""})";
  ExpectFailure<ApiException>(std::make_shared<LoginGameCenterRequest>());

  // A refused scout still leaves an empty showcase for its screen.
  status = 500;
  answer = "{}";
  // Kept in a variable, since the response is looked at after the request has failed.
  auto scout = std::make_shared<ShowcaseScoutRequest>(model::TeamDescriptor{});
  ExpectFailure<RestartAppException>(scout);
  ASSERT_TRUE(scout->response && scout->response->slots);
  EXPECT_TRUE(scout->response->slots->empty());

  // Typed reads refused below 500: no record, and the client asks for a restart.
  status = 404;
  // Not JSON on purpose: the failure asked for is the restart, so the status must decide and not
  // an error from parsing this text.
  answer = "<html>not here</html>";
  auto tournaments = std::make_shared<TournamentGetRequest>(false);
  ExpectFailure<RestartAppException>(tournaments);
  EXPECT_FALSE(tournaments->response);
}

// Both zero and a negative id count as no match. The requests end as cancelled, and the empty
// `sent` shows that this happens before anything reaches the sender.
TEST_F(FakeBackend, MatchRequestsWithoutAMatchIdSendNothing) {
  ExpectFailure<RequestCancelledException>(std::make_shared<Matchv3GetDetailsRequest>(0, nullptr, false, false));
  ExpectFailure<RequestCancelledException>(
      std::make_shared<Matchv3SetupPlayRequest>(Matchv3SetupPlayRequest::Args{.matchId = -4}));
  EXPECT_TRUE(sent.empty());
}

// ---- paths the bundled server serves ---------------------------------------------------------------------------

class BundledBackend : public ApiFixture {
 protected:
  // Declared before the server and so destroyed after it: the server is gone before the directory
  // it was started in.
  test::TempDir dir;
  server::BundledServer bundled;

  // Starts a server of its own for each test and logs in as a guest, so the tests begin with a
  // session and an own team and do not see each other's changes.
  void SetUp() override {
    ApiFixture::SetUp();
    // The host URL stays as it is; requests travel over the Unix socket whose path Start returns.
    // This must be set before the login, the first request sent.
    environment.unixSocket = bundled.Start(dir.path / "server", {.developer = true}).string();
    Run(LoginRequest::AsGuest("guest", "endpoint-test-device", 0));
    // The tests dereference the team without asking. A fatal failure in SetUp makes GoogleTest
    // skip the test body, so they never run without one.
    ASSERT_TRUE(team.Value());
  }
  // Match start times are judged by the server, while the client runs on a manual clock, so tests
  // take "now" from here. It is in milliseconds.
  int64_t ServerNowMs() {
    auto time = Run(std::make_shared<TimeRequest>());
    EXPECT_TRUE(time->response);
    return time->response.value_or(0);
  }
  /// A developer's match of two balanced teams, starting at `startAt`.
  int64_t CreateMatch(int64_t startAt) {
    // Describe names the one member wanted from the answer. Zero stands for no match, the same id
    // for which match requests refuse to send.
    struct Answer {
      int64_t currentMatchId = 0;
      void Describe(Fields& f) { f("currentMatchId", currentMatchId); }
    };
    using Create =
        Answered<BodyRequest<Single<int64_t, "startAt">, "DebugMatchV3Create", "/debug/matchv3/create", true, false>,
                 Answer>;
    auto created = Run(std::make_shared<Create>(startAt));
    EXPECT_TRUE(created->response);
    return created->response ? created->response->currentMatchId : 0;
  }
};

// Run fails the test on a refusal, so the calls without a check of their own still state that the
// server accepts them.
TEST_F(BundledBackend, SetUpRequestsChangeTheOwnTeam) {
  auto own = team.Value();
  ASSERT_TRUE(own->branding && own->activeMatchSetup && own->activeMatchSetup->tacticSetup);
  Run(std::make_shared<SetupTeamRequest>(SetupTeamBody{"Night Owls", "NOWL", std::nullopt, "Coach K", own->branding}));
  // Read through the variable again, not through `own`, which was fetched before the change.
  ASSERT_TRUE(team.Value());
  EXPECT_EQ(team.Value()->name, "Night Owls");
  EXPECT_EQ(team.Value()->tag, "NOWL");

  // Five entries are accepted; the list of one at the end of this test is refused.
  Run(std::make_shared<SetupBansRequest>(std::vector<int32_t>{0, 0, 0, 0, 0}));
  Run(std::make_shared<SetupPriorityLaneRequest>(pm::LANE_MID));
  auto setups = team.Value()->activeMatchSetup->tacticSetup->tacticPhaseSetups;
  ASSERT_TRUE(setups && !setups->empty());
  // Sends back a tactic the team already has, so the test needs no tactic ids of its own.
  Run(std::make_shared<SetupTacticRequest>(*(*setups)[0]));

  // The upper-case text goes out even for no lane, and the server takes it; a body it refuses makes the client
  // ask for a restart.
  Run(std::make_shared<SetupPriorityLaneRequest>(pm::LANE_UNSPECIFIED));
  ExpectFailure<RestartAppException>(std::make_shared<SetupBansRequest>(std::vector<int32_t>{1}));
}

TEST_F(BundledBackend, LeagueAndFixturesAreRead) {
  auto league = Run(std::make_shared<LeagueGetRequest>());
  ASSERT_TRUE(league->league);
  EXPECT_TRUE(league->league->schedule && !league->league->schedule->empty());
  auto fixtures = Run(std::make_shared<FixturesGetRequest>(false));
  ASSERT_TRUE(fixtures->response && fixtures->response->fixtures);
  EXPECT_FALSE(fixtures->response->fixtures->empty());
  // At most two fixtures come back, fewer being allowed. The argument true shows up as blocking
  // input, checked last.
  auto latest = Run(std::make_shared<FixturesGetLatestRequest>(true));
  ASSERT_TRUE(latest->response && latest->response->fixtures);
  EXPECT_LE(latest->response->fixtures->size(), 2u);
  EXPECT_TRUE(latest->IsBlockingInput());
}

TEST_F(BundledBackend, TeamGetFillsTheTeamAndARefusalIsNoNullFailure) {
  auto own = team.Value();
  auto got = Run(std::make_shared<TeamGetRequest>(*own));
  ASSERT_TRUE(got->team());
  EXPECT_EQ(got->team()->teamId, own->teamId);
  EXPECT_EQ(got->team()->name, own->name);
  EXPECT_TRUE(got->gearSlots());
  EXPECT_TRUE(got->team()->StatMods());

  // An id that no team on this fresh server has, to provoke a refusal.
  model::TeamDescriptor nobody;
  nobody.teamId = 987654321;
  auto refused = std::make_shared<TeamGetRequest>(nobody);
  ExpectFailure<RestartAppException>(refused);
  // After a refusal there is no response to look into; the accessor has to give null and not reach
  // through it.
  EXPECT_FALSE(refused->team());
}

TEST_F(BundledBackend, MatchV3PlayDetailsAndMetadata) {
  // Counts calls of the replaced swap hook, to tell apart details asked for with and without
  // swapped sides.
  int swaps = 0;
  std::string noted;
  MatchHooks().swapSidesIn = [&](pm::MatchOutput&) { ++swaps; };
  MatchHooks().crashMetadata = [&](std::string_view key, std::string_view value) {
    noted = std::string(key) + "=" + std::string(value);
  };
  int64_t now = ServerNowMs();
  // Starts at the server's present time, so the first phase is still open when the choice below
  // arrives.
  int64_t live = CreateMatch(now);
  ASSERT_GT(live, 0);

  using Args = Matchv3SetupPlayRequest::Args;
  auto play = Run(std::make_shared<Matchv3SetupPlayRequest>(
      Args{.matchId = live, .role = proto::ROLE_JNG, .phase = 0, .variant = 2, .lane = pm::LANE_BOT}));
  // The phase is 0 and is left out, while variant 2 is written. Role and lane go out without their
  // prefixes: ROLE_JNG as "JNG", LANE_BOT as "BOT".
  EXPECT_EQ(model::WriteRecord(play->body),
            R"({"matchId":)" + std::to_string(live) + R"(,"setup":{"role":"JNG","variant":2,"priorityLane":"BOT"}})");
  EXPECT_FALSE(play->WasTooLate);
  EXPECT_EQ(play->ResponseCodeForAnalytics, 200);

  // A choice after the phase closed is too late, and still counts as done.
  int64_t past = CreateMatch(now - 3'600'000);
  // This match started 3,600,000 ms, one hour, before now. Run without a failure pointer also
  // proves that lateness raises no exception; it is seen only in the flag and the 408 kept for
  // analytics.
  auto late = Run(std::make_shared<Matchv3SetupPlayRequest>(Args{.matchId = past, .role = proto::ROLE_TOP}));
  EXPECT_TRUE(late->WasTooLate);
  EXPECT_EQ(late->ResponseCodeForAnalytics, 408);

  auto details = Run(std::make_shared<Matchv3GetDetailsRequest>(past, nullptr, true, false));
  ASSERT_TRUE(details->matchOutcome);
  EXPECT_GT(details->matchOutcome->ByteSizeLong(), 0u);
  // The third argument asked for swapped sides, so the hook ran once. The second call passes false
  // and the count must stay at 1.
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(noted, "match_id=" + std::to_string(past));
  Run(std::make_shared<Matchv3GetDetailsRequest>(past, nullptr, false, false));
  EXPECT_EQ(swaps, 1);

  auto meta = Run(std::make_shared<MetadataGetRequest>(live));
  ASSERT_TRUE(meta->matchMetadata);
  EXPECT_EQ(meta->matchMetadata->matchId, live);
  ExpectFailure<NoMatchException>(std::make_shared<MetadataGetRequest>(live + 1000));
}

TEST_F(BundledBackend, ScrimRerollAnswersFromTheStateAndARefusalIsNoNullFailure) {
  auto first = Run(std::make_shared<MatchScrimRerollRequest>(true));
  ASSERT_TRUE(first->response);
  ASSERT_TRUE(first->response->opponents);
  EXPECT_FALSE(first->response->opponents->empty());
  int left = first->response->freeRerollsLeft;
  // Uses up the free rerolls, each of which must succeed. With 3 left, three more go through and
  // the next one is refused; with 0 left the loop is skipped.
  for (int i = 0; i < left; ++i) Run(std::make_shared<MatchScrimRerollRequest>(true));
  auto refused = std::make_shared<MatchScrimRerollRequest>(true);
  ExpectFailure<RestartAppException>(refused);
  EXPECT_FALSE(refused->response);
}

// The opponent card reads its power from the stat modifiers the offer lists, the set-up hub from the started
// match: a bot team's gear counts in both, so one team shows one power.
TEST_F(BundledBackend, AScrimOffersPowerIsThePowerTheStartedScrimShows) {
  auto offers = Run(std::make_shared<MatchScrimRerollRequest>(true));
  ASSERT_TRUE(offers->response && offers->response->opponents);
  ASSERT_FALSE(offers->response->opponents->empty());
  auto offer = offers->response->opponents->back();
  ASSERT_TRUE(offer && offer->scrimTeam);
  const int32_t opponentId = offer->scrimTeam->teamId;
  // Taken before the scrim is created, so it is the power the offer itself shows.
  const int32_t card = offer->scrimTeam->TeamPower();
  ASSERT_GT(card, 0);

  Run(std::make_shared<MatchScrimCreateRequest>(ScrimCreateBody{.teamId = opponentId, .slotIndex = -1}));
  auto current = Run(std::make_shared<CurrentMetadataGetRequest>());
  ASSERT_TRUE(current->matchMetadata);
  // Has to come before TeamPower() below: it gives the match's teams the stat modifiers that their
  // power is read from.
  current->matchMetadata->AddStatModsToTeams();
  // Takes the own team's id and returns the other team; the next checks confirm that it is the one
  // from the offer.
  auto hub = current->matchMetadata->GetOpponentTeamById(team.Value()->teamId);
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->teamId, opponentId);
  EXPECT_EQ(card, hub->TeamPower());
}

TEST_F(BundledBackend, GameCenterIdentityLinksAndFindsTheAccount) {
  GameCenterIdentity identity{.url = "https://id.example/key",
                              .salt = "c2FsdA==",
                              .signature = "c2ln",
                              .timestamp = 1'700'000'000'000,
                              .name = "Kai",
                              .playerId = "G:1234"};
  // Must come before the link: the same identity is unknown now and found afterwards, so the link
  // is what makes the difference.
  ExpectFailure<AccountNotFoundException>(std::make_shared<LoginGameCenterRequest>(identity));
  Run(std::make_shared<LoginLinkGameCenterRequest>(identity));
  auto found = Run(std::make_shared<LoginGameCenterRequest>(identity));
  ASSERT_TRUE(found->response);
  // Both ids are optional; value_or makes a missing one fail in the same way as an empty one.
  EXPECT_FALSE(found->response->authId.value_or("").empty());
  EXPECT_FALSE(found->response->userId.value_or("").empty());

  // The same identity without its player id. Although the account is linked by now, both requests
  // must report a failed verification and not an unknown account.
  GameCenterIdentity unverifiable = identity;
  unverifiable.playerId = std::nullopt;
  ExpectFailure<AccountVerificationFailedException>(std::make_shared<LoginGameCenterRequest>(unverifiable));
  ExpectFailure<AccountVerificationFailedException>(std::make_shared<LoginLinkGameCenterRequest>(unverifiable));
}

// ---- the wire's JSON conventions --------------------------------------------------------------------------------

TEST(WireJson, ConvertersGiveTheWireRulesOneValueAtATime) {
  using A = model::PlayerAttributeType;
  // Reading takes the short wire name and the full name alike, while writing gives the full one. A
  // mere beginning such as "SUR" matches nothing and yields no value, without an exception.
  EXPECT_EQ(TolvaStringEnumConverter::Read<A>("SRV"), A::SURVIVAL);
  EXPECT_EQ(TolvaStringEnumConverter::Read<A>("SURVIVAL"), A::SURVIVAL);
  EXPECT_EQ(TolvaStringEnumConverter::Read<A>("LDS"), A::LEADERSHIP);
  EXPECT_EQ(TolvaStringEnumConverter::Read<A>("SUR"), std::nullopt);
  EXPECT_EQ(TolvaStringEnumConverter::Write(A::SURVIVAL), "SURVIVAL");
  EXPECT_EQ(TolvaStringEnumConverter::Write(model::GearSlot::DESK_TOY), "DESK_TOY");

  auto span = TolvaTimeSpanConverter::Read("P1DT2H3M4S");
  ASSERT_TRUE(span);
  // Worked through: 1 day and 2 hours are 26 hours, with 3 minutes 1563 minutes, with 4 seconds
  // 93,784 seconds, then scaled to ticks.
  EXPECT_EQ(span->ticks, ((((24 + 2) * 60 + 3) * 60) + 4) * kTicksPerSecond);
  EXPECT_EQ(TolvaTimeSpanConverter::Write(*span), "P1DT2H3M4S");
  EXPECT_EQ(TolvaTimeSpanConverter::Read("soon"), std::nullopt);

  using Phase = JsonEnumConverter<model::MatchPhase>;
  // Phases are single shared objects handled by pointer, so reading must return the address of the
  // known one. Null is a legal value both ways, but an unknown name throws, unlike the string
  // converter above.
  EXPECT_EQ(Phase::WriteJson(&model::MatchPhase::MID1), R"("MID1")");
  EXPECT_EQ(Phase::WriteJson(nullptr), "null");
  EXPECT_EQ(Phase::ReadJson(R"("LATE1")"), &model::MatchPhase::LATE1);
  EXPECT_EQ(Phase::ReadJson("null"), nullptr);
  EXPECT_THROW(Phase::ReadJson(R"("LATE9")"), JsonError);
}

TEST(WireJson, JsonHelperWrapsTopLevelArrays) {
  auto items = std::make_shared<std::vector<Ptr<model::EmblemBuy>>>();
  items->push_back(std::make_shared<model::EmblemBuy>(model::EmblemBuy{"E1", "EMBLEM"}));
  // Here a missing type is written as null, whereas the request bodies in the table above leave
  // missing members out.
  items->push_back(std::make_shared<model::EmblemBuy>(model::EmblemBuy{"C2", std::nullopt}));
  std::string json = JsonHelper::ToJson(items);
  EXPECT_EQ(json, R"({"Items":[{"id":"E1","type":"EMBLEM"},{"id":"C2","type":null}]})");
  EXPECT_NE(JsonHelper::ToJson(items, true).find('\n'), std::string::npos);
  // The two directions differ: ToJson puts the list under "Items", FromJson takes a bare array.
  // Members an element lacks are tolerated, but a single object at the top level throws.
  auto back = JsonHelper::FromJson<model::EmblemBuy>(R"([{"id":"E1"},{"type":"COLOR"}])");
  ASSERT_TRUE(back && back->size() == 2);
  EXPECT_EQ((*back)[0]->id, "E1");
  EXPECT_EQ((*back)[1]->type, "COLOR");
  EXPECT_THROW(JsonHelper::FromJson<model::EmblemBuy>(R"({"id":"E1"})"), JsonError);
}

}  // namespace
