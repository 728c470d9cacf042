// The client against the bundled server over its Unix socket, on a manual clock.
#include <gtest/gtest.h>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/keep_alive.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "model/model_vars.h"
#include "server/bundled.h"
#include "tests/backend/bundled_backend.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

// Adds a client with the receivers that server answers fill, an alert collector and a login hook
// to the bundled server's fixture. Tests count `logins`, `shown` and log lines to see what the
// client did by itself.
class ClientTest : public tolva::testing::BundledBackendTest {
 protected:
  TolvaAPI api{transport, environment};
  StringGlobalVariable sessionId;
  TeamGlobalVariable team;
  UserGlobalVariable user;
  AlertModalDataEvent alerts;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alertListener;
  std::vector<std::shared_ptr<AlertModalData>> shown;
  tolva::testing::LogLines log;

  void SetUp() override {
    StartServer("server");
    api.sessionId = &sessionId;
    api.receivers.Give("SessionId", sessionId);
    api.receivers.Give("OwnTeam", team);
    api.receivers.Give("User", user);
    api.openAlertModalEvent = &alerts;
    alertListener.handler = [this](const std::shared_ptr<AlertModalData>& a) { shown.push_back(a); };
    alerts.Subscribe(&alertListener);
    // The client calls this when the server rejects its session. Going through `Login` makes an
    // automatic login show in `logins`, just like one a test starts.
    api.loginByAuthId = [this]() -> Task<void> { co_await Login(); };
  }
  // Bypasses the queue, because an automatic login runs while the request that met the 401 is
  // still unfinished at the queue's head; a queued login would wait behind it. The `false` turns
  // relogin off, so a rejected login cannot start another.
  Task<void> Login() {
    ++logins;
    co_await api.ExecuteIgnoreQueue(LoginRequest::AsGuest("guest", "device-secret-auth", 0), false);
  }
  int logins = 0;
};

TEST_F(ClientTest, LoginThenStateFillsTheVariablesAndNoSecretReachesTheLog) {
  Task<void> login = Login();
  Await(login);
  // `Await` only shows that the task ended. `Result` rethrows what made it fail, so a failed login
  // stops the test here.
  login.Result();
  auto session = sessionId.Value();
  ASSERT_TRUE(session && !session->empty());
  ASSERT_TRUE(user.Value());
  int32_t userId = user.Value()->userId;
  EXPECT_NE(userId, 0);
  // Clears what the login filled in. A user seen after the state request must then come from that
  // answer.
  user.Set(nullptr);
  IntListEvent checkpoints;
  int heard = 0;
  // Counts only events that carry a list, so a null one leaves `heard` at 0 and fails the check
  // below.
  InternalGameEventListenerOf<model::Array<int32_t>> onCheckpoints(
      [&](const model::Array<int32_t>& a) { heard += a != nullptr; });
  checkpoints.Subscribe(&onCheckpoints);
  api.receivers.Give("RemoteTutorialCheckpointsComplete", checkpoints);
  api.FetchFullGameState();  // forgets the version: the answer holds every part
  EXPECT_FALSE(api.StateVersion());
  auto state = api.Execute(std::make_shared<StateGetRequest>());
  Await(state);
  EXPECT_TRUE(state.Result()->ReturnedStateDelta());
  ASSERT_TRUE(user.Value());
  EXPECT_EQ(user.Value()->userId, userId);
  EXPECT_EQ(heard, 1);
  // The state answer must leave the session from the login in place.
  EXPECT_EQ(sessionId.Value(), session);
  EXPECT_TRUE(api.StateVersion());
  EXPECT_GE(log.Count("SEND http://localhost/1-0/user/login"), 1);
  EXPECT_EQ(log.Count("device-secret-auth"), 0);
  // The server made up this session id, so it can reach the log only through a logged answer,
  // header or request body.
  EXPECT_EQ(log.Count(*session), 0);
  EXPECT_EQ(log.Count("VD-Auth"), 0);
}

TEST_F(ClientTest, QueuedRequestsRunInIssueOrderAndAFailureDoesNotStopTheNext) {
  std::vector<std::string> sent;
  transport.onRequestStarted = [&](const RequestPtr& r) { sent.push_back(r->Name()); };
  Task<void> login = Login();
  Await(login);
  // The login passed through the same transport and was recorded too; drop it so that `sent` holds
  // just the three queued names.
  sent.clear();
  auto first = api.Execute(std::make_shared<StateGetRequest>());
  auto second = api.Execute(std::make_shared<DebugTeamResetRequest>());  // unknown to this server: 404
  auto third = api.Execute(std::make_shared<ConfigGetRequest>());
  // An issued request is listed whether or not it has started, so the count is 3 before any frame
  // has run.
  EXPECT_EQ(api.QueuedRequests().size(), 3u);
  // Waiting for the last one is enough: the queue runs in order, so the other two have ended by
  // then.
  Await(third);
  EXPECT_EQ(sent, (std::vector<std::string>{"StateGetRequest", "DebugTeamResetRequest", "ConfigGetRequest"}));
  EXPECT_TRUE(first.IsDone() && !first.Failed());
  // The failure belongs to the caller of the second request alone; the first and third keep their
  // own results.
  EXPECT_THROW(second.Result(), RestartAppException);
  EXPECT_TRUE(third.Result()->response);
  // The second and the third request each find an unfinished one ahead of them, the first finds
  // none: two lines.
  EXPECT_EQ(log.Count(LogLevel::Info, "There is still a request in progress"), 2) << "a busy player is no fault";
  // Only the third request has a failed predecessor, hence one line.
  EXPECT_EQ(log.Count("Previous request failed with RestartAppException, executing next now"), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->title->text, "Modal/Error/CriticalError/Title");
  EXPECT_NE(shown[0]->content->text->find("/debug/team/reset returned 404"), std::string::npos);
  EXPECT_TRUE(api.QueuedRequests().empty());
}

TEST_F(ClientTest, AnExpiredSessionLogsInOnceAndRepeatsTheRequest) {
  Task<void> login = Login();
  Await(login);
  // Replaces the valid id with one the server never issued, which it answers with a 401.
  sessionId.Set("expired");
  auto state = api.Execute(std::make_shared<StateGetRequest>());
  Await(state);
  EXPECT_FALSE(state.Failed());
  // One login by the test and one through `loginByAuthId`. A third would mean that the repeated
  // request was rejected again.
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(log.Count("Session seems to be expired"), 1);

  // Past the queue and without relogin, a 401 asks for a restart at once.
  GlobalGameEvent restart;
  int restarts = 0;
  InternalGameEventListener onRestart([&] { ++restarts; });
  restart.Subscribe(&onRestart);
  api.requireAppRestartEvent = &restart;
  sessionId.Set("expired");
  auto time = api.ExecuteIgnoreQueue(std::make_shared<StateGetRequest>(), false);
  Await(time);
  EXPECT_THROW(time.Result(), RestartAppException);
  EXPECT_EQ(restarts, 1);
  // Still 2 from the first half of the test: this path must not call the login hook.
  EXPECT_EQ(logins, 2);
}

TEST_F(ClientTest, KeepAliveWaitsAnIntervalAfterEveryHeartbeatEvenAFailingOne) {
  {
    // Lives in its own scope, so that this loop is gone before the login below gives it a session
    // to send with.
    KeepAliveLoop beforeLogin(api);  // no session yet: nothing to keep alive
    beforeLogin.Enable();
    for (int i = 0; i < 300; ++i) runtime.Frame(0.5f);
    EXPECT_EQ(beforeLogin.HeartbeatsSent(), 0u);
  }
  Task<void> login = Login();
  Await(login);
  // The client reads this same object when it sends, so the assignment redirects it at once. The
  // fresh value has no socket path, which is why it is set again: the server must still be reached
  // and answer with an error, since a missing answer would start the transport's retries instead.
  environment = TolvaAPIEnvironment{};  // a path the server does not know: every heartbeat fails
  environment.hostUrl = "http://localhost/nowhere/";
  environment.unixSocket = (dir.path / "server" / "server.sock").string();
  KeepAliveLoop keepAlive(api);
  keepAlive.Enable();
  keepAlive.Enable();  // enabling again ends the first loop
  Frames(400, 0.5f);   // 200 s of the manual clock
  // A loop left over from the first `Enable` would send its own heartbeats and double the count; a
  // loop that ended at its first failure would leave it at 1.
  EXPECT_EQ(keepAlive.HeartbeatsSent(), 3u);
  EXPECT_EQ(log.Count("KeepAlive /state/get failed"), 3);
  keepAlive.Disable();
  runtime.Frame(0.5f);  // the loop sees it is disabled and ends
}

TEST_F(ClientTest, NoAnswerIsRetriedWithGrowingPausesUntilTheAppQuits) {
  struct Offline : TolvaHttpRequest {
    std::string Name() const override { return "Offline"; }
    bool IsBlockingInput() const override { return true; }
    HttpRequest CreateWebRequest() override {
      auto r = GetEmptyPostRequest("/state/get");
      r.unixSocket = socket;
      return r;
    }
    std::string socket;
  };
  auto request = std::make_shared<Offline>();
  // Nothing creates this socket, so each attempt fails to connect at once and the clock moves only
  // by the pauses.
  request->socket = (dir.path / "absent.sock").string();
  request->BaseUrl = "http://localhost/1-0";
  int lost = 0, restored = 0;
  bool quitting = false;
  transport.onConnectionLost = [&] { ++lost; };
  transport.onConnectionRestored = [&] { ++restored; };
  transport.isQuitting = [&] { return quitting; };
  auto send = transport.Send(request);
  Frames(100, 0.1f);  // 10 s of the manual clock
  // By the pauses, attempts start near 0, 0.25, 0.75, 1.75, 3.75 and 7.75 s: six within the 10 s.
  // The bounds leave room for pauses that end on a 0.1 s frame.
  int attempts = log.Count("Error connecting to");
  EXPECT_GE(attempts, 4);
  EXPECT_LE(attempts, 7);  // pauses of 0.25, 0.5, 1, 2, 4 s: no attempt every frame
  EXPECT_EQ(lost, 1);
  quitting = true;
  // Frames of a whole second carry the clock past the pause still running, after which the
  // transport gives up.
  Await(send, 1.f);
  EXPECT_THROW(send.Result(), std::runtime_error);
  EXPECT_EQ(restored, 0);
}

// "No answer" is a `NetworkException` from the attempt: the transport tries again while its bounds last, then
// hands the last attempt's exception, with its error, to the caller.
TEST(Transport, AnAttemptWithoutAnAnswerIsRetriedThenPassesOnAsNetworkException) {
  // The least a request can be: it ignores the response, so the test sees the transport's
  // behaviour alone.
  struct Plain : IHttpRequest {
    std::string Name() const override { return "Plain"; }
    bool IsBlockingInput() const override { return false; }
    HttpRequestTimings& Timings() override { return timings; }
    HttpRequest GetWebRequest() override { return {.method = HttpMethod::Post, .url = "http://localhost/x"}; }
    void WebRequestHasBeenDisposed() override {}
    void ProcessResponse(const ApiResponse&) override {}
    HttpRequestTimings timings;
  };
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  tolva::testing::LogLines log;
  int attempts = 0, answerAt = 3, lost = 0, restored = 0;
  transport.onConnectionLost = [&] { ++lost; };
  transport.onConnectionRestored = [&] { ++restored; };
  // Takes the place of the network for each attempt. It finishes without suspending, so plain
  // frames drive the whole test and no wall-clock waiting is needed.
  transport.sender = [&](HttpRequest) -> Task<HttpResponse> {
    HttpResponse r;
    // `answerAt` is the number of the attempt that gets an answer. The count starts at 1, so -1
    // never matches and no attempt is answered.
    if (++attempts == answerAt) {
      r.outcome = HttpOutcome::HttpError;
      r.status = 404;
      co_return r;
    }
    // Refused and garbled in turn.
    r.outcome = attempts % 2 ? HttpOutcome::ConnectionError : HttpOutcome::DataError;
    r.error = "attempt " + std::to_string(attempts);
    co_return r;
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(0.25f);
  };

  auto answered = transport.Send(std::make_shared<Plain>());
  frames(20);
  ASSERT_TRUE(answered.IsDone());
  EXPECT_EQ(answered.Result().responseCode, 404);  // any status is an answer
  EXPECT_EQ(attempts, 3);
  // Two attempts failed, yet the loss is reported once per request, and the answer reports the
  // return once.
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(restored, 1);

  attempts = 0;
  answerAt = -1;
  transport.giveUpSeconds = 2;
  auto unanswered = transport.Send(std::make_shared<Plain>());
  frames(40);
  ASSERT_TRUE(unanswered.IsDone());
  EXPECT_EQ(attempts, 4);  // at 0, 0.25, 0.75 and 1.75 s; the next would start after the 2 s
  try {
    unanswered.Result();
    ADD_FAILURE() << "an answer came";
  } catch (const NetworkException& e) {
    EXPECT_STREQ(e.what(), "attempt 4");
    // Attempt 4 is even, so the sender gave it `DataError`; attempt 3 was a `ConnectionError` and
    // would leave this false.
    EXPECT_TRUE(e.unreadable);  // the last attempt's: garbled
  }
  EXPECT_EQ(lost, 2);
  EXPECT_EQ(log.Count("No answer from the server for Plain after 4 attempts: attempt 4"), 1);
}

TEST(Transport, LoggedBodiesAreMaskedOrSizedOnly) {
  // A secret member is replaced whole, whatever its type: the `session` object becomes a single
  // masked string, and `n` passes through.
  EXPECT_EQ(LoggableBody(R"({"authId":"a1","session":{"id":"s"},"n":2})", "application/json", DefaultSecretMembers()),
            R"({"authId":"***","session":"***","n":2})");
  EXPECT_EQ(LoggableBody("\x08\x01", "application/x-protobuf", DefaultSecretMembers()),
            "[2 bytes of application/x-protobuf data]");
  EXPECT_EQ(LoggableBody("", "application/json", DefaultSecretMembers()), "");
  // The closing brace is missing, so this is no valid JSON. The secret must stay out of the log
  // even when the body cannot be parsed.
  EXPECT_EQ(LoggableBody(R"({"authId":"a1")", "application/json", DefaultSecretMembers()).find("a1"),
            std::string::npos);
  // What a player typed for the club, sent or answered (another team's too): its name, tag and coach.
  EXPECT_EQ(LoggableBody(R"({"name":"Night Foxes","tag":"NFX","coachName":"Ana","nationalityId":"KR",)"
                         R"("messages":[{"opponentName":"Iron Bulls","matchOutcome":"WIN"}]})",
                         "application/json", DefaultSecretMembers()),
            R"({"name":"***","tag":"***","coachName":"***","nationalityId":"KR",)"
            R"("messages":[{"opponentName":"***","matchOutcome":"WIN"}]})");
}

}  // namespace
