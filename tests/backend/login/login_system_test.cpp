// The login system against the bundled server over its Unix socket, on a manual clock.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/options.h"
#include "backend/endpoints.h"
#include "backend/login/login_system.h"
#include "engine/core/log.h"
#include "engine/services/ids.h"
#include "framework/feature_flags.h"
#include "model/model_vars.h"
#include "server/bundled.h"
#include "shell/account/account_values.h"
#include "tests/backend/bundled_backend.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
using namespace tolva::backend;
using namespace std::chrono_literals;

namespace {

// Runs the login system end to end against a real server process or a small fake one, and checks
// what ends up in the settings, the variables, the events and the log. Each simulated run is a
// `Game`, which wires its own API, sign-in service and login system to variables and events it
// owns, while its listeners record what a player would see. `LoginTest` starts the server, builds
// games and drives their tasks to completion. Games made in one test share the settings store, so
// making another one stands for a restart, or for a second device once the stored id is replaced.
// The closing test needs no server and checks the account value adapters alone.
struct Analytics : LoginAnalytics {
  std::vector<std::string> events;
  void OnLoginStart() override { events.push_back("login_start"); }
  void OnLoginSuccess() override { events.push_back("login_success"); }
  void OnNewAuthIDGenerated() override { events.push_back("login_authid_create"); }
  void OnPlatformLoginFailed(const std::string&, const std::string&) override { events.push_back("platform_login"); }
  void OnLoginAccountChanged(const std::string& r) override { events.push_back("login_switch_prompt " + r); }
  void OnLoginAccountChangedConfirmed(const std::string&, const std::string&) override {
    events.push_back("login_switch");
  }
  void OnLoginRejected(int e) override { events.push_back("login_rejected " + std::to_string(e)); }
  // Compares whole strings, so an event recorded with a suffix has to be counted with it: counting
  // "login_switch" does not pick up "login_switch_prompt ...".
  int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

struct Platform : PlatformGameService {
  std::string code;
  // An empty code makes the sign-in fail with the text "no", so a game plays as a guest unless its
  // test fills in `code` before starting the login.
  Task<SignInResult> SignIn() override { co_return SignInResult{!code.empty(), code.empty() ? "no" : ""}; }
  std::string ServerAuthCode() const override { return code; }
};

/// A POST the sign-in screens never send: what the mailed link does.
struct RawPost : TolvaHttpRequest {
  std::string path, json;
  // Stays 0 until a response is processed, so a caller can tell "no answer" from any real HTTP
  // status.
  int64_t status = 0;
  std::string Name() const override { return "RawPost"; }
  bool IsBlockingInput() const override { return false; }
  bool ReturnsGameState() const override { return false; }
  bool IgnoreUnknownErrors() const override { return true; }
  void ProcessResponse(const ApiResponse& r) override { status = r.responseCode; }
  HttpRequest CreateWebRequest() override { return GetRawPostRequest(path, json, "application/json"); }
};

/// Everything one run of the game holds: variables, events and the systems, over one backend.
struct Game {
  // These three are borrowed from the fixture or the test and must outlive the game. `api` is
  // built from two of them, so it has to stay declared below them: members are initialised in
  // declaration order.
  Runtime& runtime;
  HttpRequestSystem& transport;
  TolvaAPIEnvironment& environment;
  TolvaAPI api{transport, environment};
  StringGlobalVariable sessionId, authId, userEmail;
  UserGlobalVariable user;
  TeamGlobalVariable team;
  AlertModalDataEvent openAlert;
  GlobalGameEvent closeAlert, closeSignIn, closeCreation, openManagement, closeConflict, resetSent;
  IntEvent errors;
  LoginAddResultEvent conflicts;
  Analytics analytics;
  Platform platform;
  BackendSignInService service;
  LoginSystem login;
  // Optional, because the login system also raises this event without a number to clear an error;
  // the list then ends in an empty entry.
  std::vector<std::optional<int>> shownErrors;
  std::vector<std::shared_ptr<AlertModalData>> alerts;
  std::vector<std::shared_ptr<model::LoginAddResult>> conflictsShown;
  // A count rather than a flag, so a test also notices the modal being opened twice.
  int managementOpened = 0;
  InternalGameEventListenerOf<std::optional<int32_t>> onError{[this](auto& c) { shownErrors.push_back(c); }};
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onAlert{[this](auto& a) { alerts.push_back(a); }};
  InternalGameEventListenerOf<std::shared_ptr<model::LoginAddResult>> onConflict{
      [this](auto& r) { conflictsShown.push_back(r); }};
  InternalGameEventListener onManagement{[this] { ++managementOpened; }};

  // Hands out pointers to the game's own members, so a game must stay where it was built; the
  // tests keep it in a unique_ptr or as a local. The receivers come first, since they let a
  // response fill the session, user and team variables by name. The service gets its API before
  // `Start`, and the listeners are subscribed before a test can begin a login, so no early event
  // is missed.
  Game(Runtime& r, HttpRequestSystem& t, TolvaAPIEnvironment& e) : runtime(r), transport(t), environment(e) {
    api.sessionId = &sessionId;
    api.receivers.Give("SessionId", sessionId);
    api.receivers.Give("User", user);
    api.receivers.Give("OwnTeam", team);
    service.api = Handle<TolvaAPI>(&api);
    service.Start();
    login._tolvaAPI = Handle<TolvaAPI>(&api);
    login._authId = Handle<StringGlobalVariable>(&authId);
    login._userEmail = Handle<StringGlobalVariable>(&userEmail);
    login._user = Handle<UserGlobalVariable>(&user);
    login._analyticsSystem = Handle<LoginAnalytics>(&analytics);
    login._platformGameService = Handle<PlatformGameService>(&platform);
    login._signInService = Handle<SignInService>(&service);
    login._openAlertModalEvent = Handle<AlertModalDataEvent>(&openAlert);
    login._closeAlertModalEvent = Handle<GlobalGameEvent>(&closeAlert);
    login._showAccountManagementErrorEvent = Handle<IntEvent>(&errors);
    login._openAccountConflictEvent = Handle<LoginAddResultEvent>(&conflicts);
    login._openAccountManagementModalEvent = Handle<GlobalGameEvent>(&openManagement);
    errors.Subscribe(&onError);
    openAlert.Subscribe(&onAlert);
    conflicts.Subscribe(&onConflict);
    openManagement.Subscribe(&onManagement);
  }
  /// Presses the OK of the newest alert.
  void PressOk() { alerts.back()->buttons.at(0).modalResponse->OnButtonPressed(); }
  // Gives 0 while no team has arrived, which is why the tests treat any other number as proof that
  // a login delivered one.
  int32_t TeamId() { return team.Value() ? team.Value()->teamId : 0; }
};

// Adds games, mail reading and raw posts to the shared server fixture. Its waiting helpers hide
// the base versions of the same name and fix their last argument, so the tests need not repeat it.
class LoginTest : public tolva::testing::BundledBackendTest {
 protected:
  // The name "s" is also the folder in which `MailedCode` looks for the outbox, so the two must
  // change together.
  void SetUp() override { StartServer("s", {.developer = true}); }
  // Gives every game the same runtime, transport and environment. Nothing is reset between games,
  // so a later one finds the auth id and pending sign-up that an earlier one stored.
  std::unique_ptr<Game> NewGame() { return std::make_unique<Game>(runtime, transport, environment); }

  // Returns once the task has ended, even if it ended in an exception. The failure comes out of
  // `Result()`, so a test that cares about it must call that afterwards.
  template <class T>
  void Await(const Task<T>& task) {
    BundledBackendTest::Await(task, 0.1f);
  }
  void Until(const std::function<bool()>& done) { BundledBackendTest::Until(done, 0.5f); }
  void Frames(int n) { BundledBackendTest::Frames(n, 0.5f); }
  /// The code of the newest mail of that purpose in the server's outbox.
  std::string MailedCode(const std::string& purpose) {
    // An outbox that does not exist yet counts as holding no mail.
    std::vector<std::filesystem::path> mails;
    if (!std::filesystem::exists(dir.path / "s" / "outbox")) return "";
    for (auto& e : std::filesystem::directory_iterator(dir.path / "s" / "outbox")) mails.push_back(e.path());
    // Directory iteration has no defined order. Sorting by path and walking backwards finds the
    // newest mail first, which relies on the file names sorting by age.
    std::sort(mails.begin(), mails.end());
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
      std::ifstream in(*it);
      std::string line, code;
      bool match = false;
      // Reads each mail to its end and decides afterwards, so the purpose and code lines may come
      // in either order.
      while (std::getline(in, line)) {
        if (line == "Purpose: " + purpose) match = true;
        // The prefix "Code: " is six characters long, so "Code: 123456" leaves "123456".
        if (line.starts_with("Code: ")) code = line.substr(6);
      }
      if (match) return code;
    }
    // No mail of that purpose gives an empty string, not a failure; the sign-up test therefore
    // asserts the code's length before using it.
    return "";
  }
  // Sends through the game's own API and keeps a reference to the request, so its status can still
  // be read after the task ends. The task's result is not examined: the status is what a test has
  // to go by.
  int64_t Post(Game& g, std::string path, std::string json) {
    auto r = std::make_shared<RawPost>();
    r->path = std::move(path);
    r->json = std::move(json);
    auto t = g.api.ExecuteIgnoreQueue(r, false);
    Await(t);
    return r->status;
  }
  // The confirmation is set even when given as "", as the sign-in calls do; that is not the same
  // as leaving the optional field empty.
  std::shared_ptr<model::LoginCredentials> Credentials(std::string email, std::string pw, std::string confirm) {
    auto c = std::make_shared<model::LoginCredentials>();
    c->email = std::move(email), c->password = std::move(pw), c->passwordConfirmation = std::move(confirm);
    return c;
  }
  /// Signs a fresh game in with its device login.
  std::unique_ptr<Game> SignedInGame() {
    auto g = NewGame();
    auto boot = g->login.Initialize();
    Await(boot);
    boot.Result();
    return g;
  }
};

TEST_F(LoginTest, FirstStartMakesARandomIdAndTheSecondReturns) {
  // Has to exist before the first game starts, so that the check below covers the lines written
  // while the id was being created.
  tolva::testing::LogLines log;
  auto first = NewGame();
  auto boot = first->login.Initialize();
  Await(boot);
  boot.Result();
  std::string stored = SettingsStore().GetString("prod_authId");
  EXPECT_TRUE(ids::IsGuid(stored));
  EXPECT_EQ(first->authId.Value(), stored);
  // No platform code was set, so this is the guest path: one id created, one login started and one
  // failed platform sign-in.
  EXPECT_EQ(first->analytics.Count("login_authid_create"), 1);
  EXPECT_EQ(first->analytics.Count("login_start"), 1);
  EXPECT_EQ(first->analytics.Count("platform_login"), 1);
  int32_t team = first->TeamId();
  EXPECT_NE(team, 0);
  EXPECT_EQ(first->login.LoginWaitTask().Result()->body.authId, stored);
  // The auth id is what signs this device in, so it must not appear in the log.
  EXPECT_EQ(log.Count(stored), 0);

  // Finds the id the first game stored: none is created, the setting is unchanged and the same
  // team comes back.
  auto second = NewGame();
  auto again = second->login.Initialize();
  Await(again);
  again.Result();
  EXPECT_EQ(second->analytics.Count("login_authid_create"), 0);
  EXPECT_EQ(SettingsStore().GetString("prod_authId"), stored);
  EXPECT_EQ(second->TeamId(), team);
}

TEST_F(LoginTest, TheGuestLoginSendsTheZonesOffsetWithoutSummerTime) {
  // The test's clock stands in January: summer in the south, winter in the north.
  struct Zone {
    const char* name;
    int januaryHours, julyHours, expected;
  };
  // The expected offset is the smaller of the two: 11 and 10 give 10, 1 and 2 give 1, -3 and -2
  // give -3. With the clock in January the southern zone currently stands at 11, so sending the
  // current offset would fail that row.
  const Zone zones[] = {{"south, in summer", 11, 10, 10}, {"north, in winter", 1, 2, 1}, {"west", -3, -2, -3}};
  for (const Zone& z : zones) {
    // Captures the zone by value because the function stays installed after this pass of the loop
    // has ended.
    LocalOffsetSource() = [z](Ticks utc) {
      int month = DateTime{utc}.Month();
      // October to March takes the January offset and April to September the July one, so a caller
      // sees both only by asking about different times of the year.
      return (month <= 3 || month >= 10 ? z.januaryHours : z.julyHours) * kTicksPerHour;
    };
    auto g = NewGame();
    auto login = g->login.LoginByAuthId();
    Await(login);
    EXPECT_EQ(login.Result()->body.gmtOffset, z.expected) << z.name;
    // The offset is also kept in the settings, as text.
    EXPECT_EQ(SettingsStore().GetString("gmtOffset"), std::to_string(z.expected)) << z.name;
  }
}

TEST_F(LoginTest, EmptyAuthIdsAreNeverStored) {
  auto g = NewGame();
  g->login.SaveNewAuthId("kept-id");
  // The refusal must come before anything is written: the setting and the variable both still hold
  // "kept-id" afterwards.
  EXPECT_THROW(g->login.SaveNewAuthId(""), std::invalid_argument);
  EXPECT_EQ(SettingsStore().GetString("prod_authId"), "kept-id");
  EXPECT_EQ(g->authId.Value(), "kept-id");
  // Empties the variable alone and leaves "kept-id" in the settings. The login must then send a
  // new GUID, neither the empty id nor the stored one, which is no GUID.
  g->authId.Set("");
  auto login = g->login.LoginByAuthId();
  Await(login);
  EXPECT_TRUE(ids::IsGuid(login.Result()->body.authId.value_or("")));
}

TEST_F(LoginTest, PlatformIdentityFindsOrLinksAnAccount) {
  // A first device links the identity to its account.
  auto first = NewGame();
  // A non-empty code makes the fake platform sign-in succeed. It must be the same on both devices
  // for them to reach one account.
  first->platform.code = "player-7";
  auto boot = first->login.Initialize();
  Await(boot);
  boot.Result();
  int32_t team = first->TeamId();
  std::string firstId = *first->authId.Value();
  EXPECT_TRUE(first->alerts.empty());

  // A second device with its own id finds that account after the account-changed alert.
  SettingsStore().SetString("prod_authId", ids::NewGuid());
  auto second = NewGame();
  second->platform.code = "player-7";
  auto again = second->login.Initialize();
  // Awaiting the task here would not end, because the login is held open until the player presses
  // OK. The test waits for the alert, checks that the task is still pending, and then presses the
  // button.
  Until([&] { return !second->alerts.empty(); });
  ASSERT_EQ(second->alerts.size(), 1u);
  EXPECT_FALSE(again.IsDone());
  second->PressOk();
  Await(again);
  again.Result();
  EXPECT_EQ(second->TeamId(), team);
  EXPECT_NE(*second->authId.Value(), firstId);  // the server's derived id, not the first device's credential
  // Counts the confirmed switch; the prompt before it is recorded under another name.
  EXPECT_EQ(second->analytics.Count("login_switch"), 1);
}

TEST_F(LoginTest, RefusedPlatformAnswerKeepsTheId) {
  // Whatever the refusal, the outcome must be the same: the login carries on with the device's own
  // id and does not replace it.
  for (int status : {400, 403, 429}) {
    httplib::Server fake;
    // Filled on the server's thread and read only after that thread has been joined, so it needs
    // no lock.
    std::vector<std::string> loginIds;
    fake.Post("/1-0/user/login/googleplay/get", [&](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(R"({"error":"refused"})", "application/json");
    });
    fake.Post("/1-0/user/login", [&](const httplib::Request& req, httplib::Response& res) {
      loginIds.push_back(req.body);
      res.set_content(R"({"stateVersion":"v1","session":{"id":"s1"},"user":{"userId":3}})", "application/json");
    });
    // Closes each connection after one request, so an idle kept-alive connection cannot delay
    // `stop` and the join.
    fake.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known here, and lets the system pick a free
    // one.
    int port = fake.bind_to_any_port("127.0.0.1");
    std::thread serve([&] { fake.listen_after_bind(); });
    while (!fake.is_running()) std::this_thread::sleep_for(1ms);

    // Must be declared before the game, which keeps a reference to it.
    TolvaAPIEnvironment remote;
    remote.hostUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    SettingsStore().SetString("prod_authId", "device-own-id");
    Game g(runtime, transport, remote);
    g.platform.code = "player-9";
    auto boot = g.login.Initialize();
    Await(boot);
    // Stop and join come before the checks: a failing ASSERT returns from the test, and destroying
    // a thread that is still joinable would terminate the program.
    fake.stop();
    serve.join();
    EXPECT_NO_THROW(boot.Result()) << status;
    EXPECT_EQ(SettingsStore().GetString("prod_authId"), "device-own-id") << status;
    // Exactly one login must have been sent, and its body must carry the device's own id.
    ASSERT_EQ(loginIds.size(), 1u) << status;
    EXPECT_NE(loginIds[0].find("device-own-id"), std::string::npos) << status;
  }
}

TEST_F(LoginTest, EmailSignUpWaitsForTheMailedCodeAcrossARestart) {
  auto g = SignedInGame();
  // Different confirmation: the alert, and no account.
  auto refused = g->login.EmailSignUpAsync(Credentials("ana@example.org", "long-secret-1", "long-secret-2"));
  Await(refused);
  ASSERT_EQ(g->alerts.size(), 1u);
  EXPECT_EQ(*g->alerts[0]->title->text, "Modal/Error/Login/Email/PasswordMatch/Title");

  // Typed with capitals on purpose. The address is later shown and stored as typed, while the
  // lower-case spelling used from another team must still reach the same account.
  auto signUp = g->login.EmailSignUpAsync(Credentials("Ana@Example.org", "long-secret-1", "long-secret-1"));
  Await(signUp);
  signUp.Result();
  EXPECT_TRUE(g->login.IsWaitingForEmailConfirmation());
  ASSERT_FALSE(g->shownErrors.empty());
  EXPECT_EQ(g->shownErrors.back(), 69);
  const std::string code = MailedCode("verify");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << "a code a person can type";
  // The pending sign-up lives in the settings, which is what lets it survive the restart below.
  const std::string pending = SettingsStore().GetString(LoginSystem::kPendingKey);
  EXPECT_NE(pending, "");
  EXPECT_EQ(pending.find("long-secret-1"), std::string::npos) << "the password is never kept";

  // Picks a code sure to be wrong: "000000", or "111111" should the mailed code happen to be
  // "000000".
  auto wrong = g->login.ConfirmEmailAsync(code == "000000" ? "111111" : "000000");
  Await(wrong);
  EXPECT_EQ(g->shownErrors.back(), static_cast<int>(AuthErrorCode::InvalidCode));
  // A wrong code must not end the wait, so the player can try again.
  EXPECT_TRUE(g->login.IsWaitingForEmailConfirmation());

  // A restart: the next run waits for the same mail.
  g.reset();
  auto again = SignedInGame();
  EXPECT_TRUE(again->login.IsWaitingForEmailConfirmation());
  // Uses another address while the first sign-up is pending. The newest verification mail must
  // still hold the old code, which shows that no new one was sent.
  auto repeated = again->login.EmailSignUpAsync(Credentials("zoe@example.org", "long-secret-1", "long-secret-1"));
  Await(repeated);
  EXPECT_EQ(MailedCode("verify"), code) << "no second sign-up while one waits";
  auto confirm = again->login.ConfirmEmailAsync(code);
  Await(confirm);
  // Waits for the modal rather than relying on the confirm task alone, so the checks below see the
  // finished sign-up.
  Until([&] { return again->managementOpened == 1; });
  EXPECT_FALSE(again->login.IsWaitingForEmailConfirmation());
  EXPECT_EQ(SettingsStore().GetString(LoginSystem::kPendingKey), "");
  // The last error event carries no number: success clears the message shown earlier.
  EXPECT_EQ(again->shownErrors.back(), std::nullopt);
  EXPECT_EQ(again->userEmail.Value(), "Ana@Example.org");
  EXPECT_EQ(SettingsStore().GetString("veskar_email"), "Ana@Example.org");
  EXPECT_TRUE(again->login.IsLoggedIn());

  // The same address from another team is a conflict showing both teams.
  SettingsStore().SetString("prod_authId", "");
  // The stored id was emptied just above, so this game gets a new id and a team of its own, while
  // `again` stays alive for its team to be compared.
  auto other = SignedInGame();
  auto signIn = other->login.EmailSignInAsync(Credentials("ana@example.org", "long-secret-1", ""));
  Await(signIn);
  ASSERT_EQ(other->conflictsShown.size(), 1u);
  EXPECT_EQ(other->conflictsShown[0]->other->teamId, again->TeamId());
  auto keep = other->login.ResolveConflict(other->conflictsShown[0], true);
  Await(keep);
  EXPECT_EQ(other->managementOpened, 1);
}

TEST_F(LoginTest, TheLogOfASignUpHoldsNoAddressAndByDefaultNoRequests) {
  tolva::testing::LogLines all;  // every level: what a verbose run prints
  // Captures stderr at the console level of default options for as long as it lives. The
  // destructor takes the text if the test has not, so an early exit leaves neither the capture
  // running nor the level changed.
  struct DefaultConsole {
    DefaultConsole() {
      log::SetConsoleLevel(Options{}.ConsoleLevel());
      ::testing::internal::CaptureStderr();
    }
    std::string Take() {
      log::SetConsoleLevel(LogLevel::Info);
      // `taken` lets the capture be ended just once. The destructor's call after an explicit
      // `Take` gets "" instead of asking gtest for a capture that is no longer running.
      return taken ? "" : (taken = true, ::testing::internal::GetCapturedStderr());
    }
    ~DefaultConsole() { Take(); }
    bool taken = false;
  } console;
  auto g = SignedInGame();
  auto signUp = g->login.EmailSignUpAsync(Credentials("ada@example.org", "long-secret-1", "long-secret-1"));
  Await(signUp);
  signUp.Result();
  auto confirm = g->login.ConfirmEmailAsync(MailedCode("verify"));
  Await(confirm);
  Until([&] { return !g->login.IsWaitingForEmailConfirmation(); });
  // Adds an ordinary game-state request, so the log check covers more than the login calls.
  auto state = g->api.Execute(std::make_shared<StateGetRequest>());
  Await(state);
  EXPECT_EQ(console.Take(), "") << "nothing went wrong: the default log is silent";
  // Also guards the two checks that follow: finding no address or password means something only if
  // the requests were really recorded.
  EXPECT_GE(all.Count("SEND "), 5) << "the verbose log has every request";
  EXPECT_EQ(all.Count("ada@example.org"), 0) << "no personal data, at any level";
  EXPECT_EQ(all.Count("long-secret-1"), 0);
}

TEST_F(LoginTest, WrongPasswordThenMailedReset) {
  auto g = SignedInGame();
  // Creates and verifies the user through the service directly, so the login system itself has not
  // signed in by email when the wrong password is tried.
  auto made = g->service.CreateUser("bo@example.org", "first-password");
  Await(made);
  auto user = made.Result();
  auto send = g->service.SendEmailVerification(user);
  Await(send);
  auto verify = g->service.VerifyEmail(user, MailedCode("verify"));
  Await(verify);
  verify.Result();

  auto wrong = g->login.EmailSignInAsync(Credentials("bo@example.org", "not-the-password", ""));
  Await(wrong);
  EXPECT_EQ(g->shownErrors.back(), static_cast<int>(AuthErrorCode::WrongCredentials));
  // An unset address and an empty one both count as no address.
  EXPECT_EQ(g->userEmail.Value().value_or(""), "");
  EXPECT_FALSE(g->login.IsLoggedIn());

  int sent = 0;
  InternalGameEventListener onSent([&] { ++sent; });
  g->resetSent.Subscribe(&onSent);
  // The `Game` constructor leaves this event unconnected, so the test connects it, and does so
  // before asking for the reset.
  g->login._resetPasswordEmailSentEvent = Handle<GlobalGameEvent>(&g->resetSent);
  auto reset = g->login.SendResetPasswordEmailAsync("bo@example.org");
  Await(reset);
  EXPECT_EQ(sent, 1);
  // Splices the mailed code into the JSON and posts it as the link in the mail would, outside the
  // login system.
  EXPECT_EQ(Post(*g, "/auth/reset", R"({"code":")" + MailedCode("reset") + R"(","password":"second-password"})"), 200);
  auto oldPassword = g->service.SignIn("bo@example.org", "first-password");
  Await(oldPassword);
  // The reset must also end the old password; the refusal surfaces when the result is read.
  EXPECT_THROW(oldPassword.Result(), AuthServiceError);
  auto signIn = g->login.EmailSignInAsync(Credentials("bo@example.org", "second-password", ""));
  Await(signIn);
  signIn.Result();
  EXPECT_EQ(g->userEmail.Value(), "bo@example.org");
  EXPECT_EQ(g->managementOpened, 1);
}

TEST(AccountValues, ErrorKeysAndCredentialsFollowTheirReferences) {
  ErrorMessageKeyFromAuthErrorCode key;
  IntGlobalVariable code;
  key._errorCode.UseGlobal(&code);
  // An unset code gives no key at all, while 0 gives "0": zero is a code like any other here.
  EXPECT_EQ(key.Value(), std::nullopt);
  code.Set(0);
  EXPECT_EQ(key.Value(), "0");
  code.Set(69);
  EXPECT_EQ(key.Value(), "69");

  LoginCredentialsFromInput input;
  input._email.UseConstant("a@b.c");
  input._password.UseConstant("pw");
  auto c = input.Value();
  EXPECT_EQ(c->email, "a@b.c");
  EXPECT_EQ(c->password, "pw");
  // Nothing was bound to the confirmation input, so the field stays unset instead of becoming an
  // empty string.
  EXPECT_EQ(c->passwordConfirmation, std::nullopt);

  OtherTeamFromLoginAddResult other;
  NameFromTeamAccountDetails name;
  auto result = std::make_shared<model::LoginAddResult>();
  result->other = std::make_shared<model::TeamAccountDetails>();
  result->other->name = "Night Owls";
  LoginAddResultGlobalVariable shown;
  shown.Set(result);
  // Links three values in a chain: the name reads from `other`, which reads from `shown`. Nothing
  // is copied when binding, so setting `shown` again changes what `name` gives.
  other._loginAddResult.UseGlobal(&shown);
  name._teamAccountDetails.UseScene(&other);
  EXPECT_EQ(name.Value(), "Night Owls");
  shown.Set(std::make_shared<model::LoginAddResult>());  // no other team: no name
  EXPECT_EQ(name.Value(), std::nullopt);
}

}  // namespace
