// The play choice between phases: the three variables, the attempts reported, and the choice sent through a fake
// backend that answers when told.
#include "match/prep/selection/play_selection_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/clock.h"
#include "model/model_vars.h"
#include "selection_fixture.h"

using namespace tolva;
using namespace tolva::selection_test;
using namespace std::chrono_literals;
using Result = PlaySelectionResult;

namespace {

// Mirrors the arguments of the attempt hook. The defaulted equality lets a test compare the whole
// vector at once, so a surplus report or a changed order fails just like a wrong value.
struct Attempt {
  int32_t phase;
  int64_t matchId;
  std::optional<int32_t> variant;
  std::optional<proto::Role> role;
  std::optional<mc::Lane> lane;
  bool operator==(const Attempt&) const = default;
};
// What the result hook received, without the match id, which the hook in SetUp drops. Order and
// number of reports are compared as for Attempt.
struct Outcome {
  int32_t phase;
  Result result;
  std::optional<int32_t> variant;
  std::optional<proto::Role> role;
  std::optional<mc::Lane> lane;
  bool operator==(const Outcome&) const = default;
};

// The members depend on their order: http takes the runtime, transport takes http and api takes
// transport by reference. Each must be declared after what it uses, so that it is built later and
// destroyed earlier.
class PlaySelectionSystemTest : public ::testing::Test {
 protected:
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  backend::HttpRequestSystem transport{http};
  backend::TolvaAPIEnvironment environment;
  backend::TolvaAPI api{transport, environment};
  StringGlobalVariable sessionId;
  LaneGlobalVariable lane;
  RoleGlobalVariable role;
  IntGlobalVariable variant, focusLost, phaseNr;
  MatchOutputGlobalVariable output;
  MatchMetadataGlobalVariable metadata;
  StringEvent toast;
  PlaySelectionAspectsSystem system;

  std::vector<HttpRequest> sent;
  std::vector<Completion<int>> answers;  // one per request, completed with its status
  // When true, a request is answered with 200 as soon as it arrives. Tests that must act while a
  // request is open set it to false and complete answers themselves.
  bool answerAtOnce = true;
  std::vector<Attempt> attempts;
  std::vector<Outcome> outcomes;
  std::vector<std::string> toasts;
  InternalGameEventListenerOf<std::optional<std::string>> toastListener{
      [this](const std::optional<std::string>& key) { toasts.push_back(key.value_or("")); }};

  // Wires the system to the fixture's own variables and puts the fake backend behind the real API
  // and transport. The phase number starts at -1, before the first phase, so choices are reported
  // for phase -1 + 1 = 0.
  void SetUp() override {
    environment.hostUrl = "http://localhost/";
    api.sessionId = &sessionId;
    api.receivers.Give("SessionId", sessionId);
    transport.sender = [this](HttpRequest r) { return Answer(std::move(r)); };
    system._selectedPriorityLane = Handle<LaneGlobalVariable>(&lane);
    system._selectedRole = Handle<RoleGlobalVariable>(&role);
    system._selectedVariant = Handle<IntGlobalVariable>(&variant);
    system._playSelectionFocusLostCount = Handle<IntGlobalVariable>(&focusLost);
    system._currentPhaseNr.UseGlobal(&phaseNr);
    system._matchOutput.UseGlobal(&output);
    system._matchMetadata.UseGlobal(&metadata);
    system._api = Handle<backend::TolvaAPI>(&api);
    system._requestFailedToast = Handle<StringEvent>(&toast);
    toast.Subscribe(&toastListener);
    // The hooks live outside the fixture but capture this, so they have to be cleared again in
    // TearDown.
    PlaySelectionAnalytics() = {
        .attempt = [this](int32_t p, int64_t m, auto v, auto r, auto l) { attempts.push_back({p, m, v, r, l}); },
        .result = [this](int32_t p, int64_t, Result res, auto v, auto r,
                         auto l) { outcomes.push_back({p, res, v, r, l}); }};
    phaseNr.Set(-1);
    output.Set(MakeOutput());  // Blue's default lane: Bot
    SetMatch(42, false);
  }
  // Without this the hooks would keep pointing at a destroyed fixture, and the next report from
  // another test would write into freed memory.
  void TearDown() override { PlaySelectionAnalytics() = {}; }

  void SetMatch(int64_t id, bool replay) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = id;
    m->isReplay = replay;
    metadata.Set(m);
  }
  // Stands in for the server. Each request adds one entry to sent and one to answers, so the same
  // index in both belongs to the same request. The coroutine then waits until that completion has
  // a status.
  Task<HttpResponse> Answer(HttpRequest r) {
    sent.push_back(std::move(r));
    answers.emplace_back();
    if (answerAtOnce) answers.back().SetResult(200);
    int status = co_await answers.back().task();
    co_return HttpResponse{.outcome = HttpOutcome::Success, .status = status, .body = "{}", .headers = {}, .error = {}};
  }
  // Runs frames until no send is pending, at least one. The limit is measured in real time because
  // the runtime has a manual clock; a request nobody answers ends the wait after 5 seconds instead
  // of hanging the test.
  void Settle() {
    auto giveUp = std::chrono::steady_clock::now() + 5s;
    do {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    } while (system.PendingSends() > 0 && std::chrono::steady_clock::now() < giveUp);
  }
  // A fixed number of frames, for tests that keep a request open. Settle would spend its full 5
  // seconds there, since the send stays pending.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
  }
};

}  // namespace

// All three variables and the counter are filled first, so that the expected values can come only
// from Reset. The lane is taken from the output; the role and the variant become empty, which
// differs from the unspecified role of the lane play.
TEST_F(PlaySelectionSystemTest, ResetStartsFromTheOwnDefaultLaneAndNothingChosen) {
  role.Set(proto::ROLE_MID);
  variant.Set(3);
  focusLost.Set(4);
  system.Reset();
  EXPECT_EQ(lane.Value(), mc::LANE_BOT);
  EXPECT_EQ(role.Value(), std::nullopt);
  EXPECT_EQ(variant.Value(), std::nullopt);
  EXPECT_EQ(focusLost.Value(), 0);
  // An output without an own default lane leaves the lane empty rather than failing.
  auto bare = MakeOutput();
  bare->clear_default_priority_lane();
  output.Set(bare);
  system.Reset();
  EXPECT_EQ(lane.Value(), std::nullopt);
}

// Six attempts come from six calls, but not one each. Role Top gives one, lane Top with variant 1
// gives two (lane, then variant), role Mid gives one, the lane play reports lane Bot instead of a
// role, and variant 2 without a lane gives one. Clearing the role at the end reports nothing.
TEST_F(PlaySelectionSystemTest, ChoosingReportsAttemptsAndANewRoleDropsTheVariant) {
  system.Reset();
  system.SetRole(proto::ROLE_TOP);
  system.SetVariant(mc::LANE_TOP, 1);
  system.SetRole(proto::ROLE_MID);
  EXPECT_EQ(role.Value(), proto::ROLE_MID);
  EXPECT_EQ(variant.Value(), std::nullopt) << "a new role always drops the variant";
  EXPECT_EQ(lane.Value(), mc::LANE_TOP);

  // The lane play while the selected lane is Unspecified reports the own default lane.
  lane.Set(mc::LANE_UNSPECIFIED);
  system.SetRole(proto::ROLE_UNSPECIFIED);
  EXPECT_EQ(role.Value(), proto::ROLE_UNSPECIFIED) << "the lane play is not 'nothing chosen'";
  // No lane and variant 2: the lane falls back, only the variant is reported.
  system.SetVariant(std::nullopt, 2);
  EXPECT_EQ(lane.Value(), mc::LANE_BOT);
  system.SetRole(std::nullopt);
  EXPECT_EQ(attempts, (std::vector<Attempt>{{0, 42, std::nullopt, proto::ROLE_TOP, std::nullopt},
                                            {0, 42, std::nullopt, std::nullopt, mc::LANE_TOP},
                                            {0, 42, 1, std::nullopt, std::nullopt},
                                            {0, 42, std::nullopt, proto::ROLE_MID, std::nullopt},
                                            {0, 42, std::nullopt, std::nullopt, mc::LANE_BOT},
                                            {0, 42, 2, std::nullopt, std::nullopt}}));
}

// The current phase is 2, so the choice goes out for phase 3. The body is compared as an exact
// string, which also pins the field order, the match id as a plain number and the enum values by
// their short names.
TEST_F(PlaySelectionSystemTest, CommitSendsTheChoiceByNameForTheNextPhase) {
  phaseNr.Set(2);
  system.Reset();
  system.SetRole(proto::ROLE_JNG);
  system.SetVariant(mc::LANE_MID, 3);
  system.OnPlaySelectionCommitSignal();
  Settle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].url.find("/matchv3/setup/play"), std::string::npos);
  EXPECT_EQ(sent[0].body, R"({"matchId":42,"setup":{"role":"JNG","phase":3,"variant":3,"priorityLane":"MID"}})");
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{3, Result::SUCCESS, 3, proto::ROLE_JNG, mc::LANE_MID}}));
  EXPECT_TRUE(toasts.empty());
}

TEST_F(PlaySelectionSystemTest, TheLanePlaySendsTheDefaultLaneForAnUnspecifiedOne) {
  system.Reset();
  system.SetRole(proto::ROLE_UNSPECIFIED);
  system.SetVariant(std::nullopt, 0);
  // SetVariant without a lane has just filled in the default lane. Setting the variable directly
  // undoes that, so the BOT in the body must come from the fallback made while sending.
  lane.Set(mc::LANE_UNSPECIFIED);
  system.SendPlaySelection();
  Settle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"matchId":42,"setup":{"role":"UNSPECIFIED","priorityLane":"BOT"}})")
      << "phase 0 and variant 0 are defaults the wire leaves out";
}

// Both sends report NO_INPUT with empty values. The second does so although role Top is set, so an
// incomplete choice is not reported in part.
TEST_F(PlaySelectionSystemTest, NothingChosenSendsNoRequestButReportsNoInput) {
  system.Reset();
  system.SendPlaySelection();
  system.SetRole(proto::ROLE_TOP);  // a role alone is no complete choice
  system.SendPlaySelection();
  Settle();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{0, Result::NO_INPUT, std::nullopt, std::nullopt, std::nullopt},
                                            {0, Result::NO_INPUT, std::nullopt, std::nullopt, std::nullopt}}));
}

TEST_F(PlaySelectionSystemTest, ReplaysTutorialAndUnknownMatchesSendAndReportNothing) {
  // A replay with an ordinary id, then the ids 0 and -1 without the replay flag: either condition
  // alone has to silence the system. Sending and losing focus are both tried because each can
  // start a request.
  for (auto [id, replay] : std::vector<std::pair<int64_t, bool>>{{42, true}, {0, false}, {-1, false}}) {
    SetMatch(id, replay);
    system.Reset();
    system.SetRole(proto::ROLE_TOP);
    system.SetVariant(mc::LANE_TOP, 0);
    system.SendPlaySelection();
    system.PlaySelectionFocusLost();
    EXPECT_EQ(role.Value(), proto::ROLE_TOP) << "the choice still drives the widgets";
  }
  Settle();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(attempts.empty());
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(PlaySelectionSystemTest, LosingFocusCountsAndSendsEachTime) {
  system.Reset();
  system.SetRole(proto::ROLE_BOT);
  system.SetVariant(mc::LANE_BOT, 1);
  // An empty counter counts as 0, so two losses make 2. The commit afterwards adds a third
  // request; repeating an unchanged choice is not filtered out.
  focusLost.Set(std::nullopt);
  system.PlaySelectionFocusLost();
  system.PlaySelectionFocusLost();
  EXPECT_EQ(focusLost.Value(), 2);
  system.OnPlaySelectionCommitSignal();
  Settle();
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(PlaySelectionSystemTest, ALateChoiceToastsAndKeepsTheVariables) {
  answerAtOnce = false;
  system.Reset();
  system.SetRole(proto::ROLE_SUP);
  system.SetVariant(mc::LANE_TOP, 4);
  system.SendPlaySelection();
  // The request needs some frames to reach the fake backend. Only then does answers[0] exist,
  // which the assertion checks before it is used.
  RunFrames(3);
  ASSERT_EQ(answers.size(), 1u);
  // Status 408 is the one read as too late: it raises the toast and reports TOO_LATE with the
  // values sent, while the player's choice stays in the variables.
  answers[0].SetResult(408);
  Settle();
  EXPECT_EQ(toasts, std::vector<std::string>{"Match/PlaySelection/Request/Failed"});
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{0, Result::TOO_LATE, 4, proto::ROLE_SUP, mc::LANE_TOP}}));
  EXPECT_EQ(role.Value(), proto::ROLE_SUP);
  EXPECT_EQ(variant.Value(), 4);
}

TEST_F(PlaySelectionSystemTest, TheResultReportsWhatWasSentNotWhatIsChosenLater) {
  answerAtOnce = false;
  system.Reset();
  system.SetRole(proto::ROLE_MID);
  system.SetVariant(mc::LANE_MID, 2);
  system.SendPlaySelection();
  RunFrames(3);
  // The player changes the choice, and then clears it, while the request is on its way.
  system.SetRole(proto::ROLE_TOP);
  system.SetRole(std::nullopt);
  // If the phase were read again when the answer arrives, the report would say 3 + 1 = 4. The
  // expected 0 shows that phase, role, variant and lane are all held from the moment of sending.
  phaseNr.Set(3);
  ASSERT_EQ(answers.size(), 1u);
  answers[0].SetResult(200);
  Settle();
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{0, Result::SUCCESS, 2, proto::ROLE_MID, mc::LANE_MID}}));
}

// Unlike 408, a status of 500 gives neither an outcome nor a toast. The choice itself is kept, so
// the variant is still 2 afterwards.
TEST_F(PlaySelectionSystemTest, AFailedRequestReportsNoResult) {
  answerAtOnce = false;
  system.Reset();
  system.SetRole(proto::ROLE_MID);
  system.SetVariant(mc::LANE_MID, 2);
  LogCapture logs;
  system.SendPlaySelection();
  RunFrames(3);
  answers[0].SetResult(500);
  Settle();
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(variant.Value(), 2);
}
