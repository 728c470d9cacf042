// The account screen from the shipped templates: it opens on its event and moves between its pages, shows the
// login system's messages, hands what was typed to the login system, and shows both teams of a conflict; then the
// same screen against the bundled server.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "backend/login/login_system.h"
#include "engine/core/build_paths.h"
#include "engine/ui/text_field.h"
#include "framework/feature_flags.h"
#include "model/model_vars.h"
#include "server/bundled.h"
#include "shell/account/account_values.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/shell/modals/modal_scene.h"

using namespace tolva;

namespace {

// The names given here start the paths the tests look up: "Account/..." for the screen and
// "Alerts/..." for the alert that the mismatch test expects over it.
const char* kScene = R"(
- {name: Main, use: MainCanvas}
- {name: Alerts, use: AlertModalLayer}
- {name: Account, use: AccountScreen}
)";

// Ends in a slash so that a page or a deeper path can be appended as it is: kPages + "SignIn/Back"
// is "Account/Frame/Panel/Pages/SignIn/Back".
const std::string kPages = "Account/Frame/Panel/Pages/";

class AccountScreenTest : public modal_test::ModalScene {
 protected:
  // The tests compare against whole English sentences, so the account texts have to be loaded and
  // the language set before a test reads a label.
  void SetUp() override {
    Load(kScene);
    Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/account.csv").string());
    Loca::BuiltIn().SetLanguage("en");
  }
  // Invokes the event as a sender in the game would, then runs twenty frames so that a transition
  // it started has time to play before the test looks.
  void Raise(const char* event) {
    Asset<GlobalGameEvent>(event).Invoke();
    Frames(20);
  }
  // An empty code takes the message down, while 0 is a code like the others and shows one. That is
  // why the parameter is optional and has no number reserved for "no error".
  void ShowError(std::optional<int32_t> code) {
    Asset<IntEvent>("ShowAccountError").Invoke(code);
    Frames(2);
  }
  // Asks the frame's transition, not whether the object is active: the screen is part of the scene
  // from the start and counts as closed while its transition is hidden.
  bool Up() { return !Find("Account/Frame")->Get<ModalTransition>()->IsHidden(); }
  /// The one page on display, or what went wrong.
  std::string Page() {
    // Collects every shown page, not just the first, so that comparing with one name also proves
    // the other four hidden. With two pages up the result would be "Overview SignIn", which
    // matches no single name and tells the reader what went wrong.
    std::string shown;
    for (const char* p : {"Overview", "SignIn", "Create", "Reset", "Conflict"})
      if (Shown(kPages + p)) shown += shown.empty() ? p : std::string(" ") + p;
    return shown.empty() ? "<none>" : shown;
  }
  std::string Visible(const std::string& path) {
    Object* o = Find(path);
    return o && o->Get<Label>() ? o->Get<Label>()->VisibleText() : "<none>";
  }
  // Sets the text directly, with no tap or key events, so the field need not have the focus. The
  // path must lead to an object with a TextField, since neither lookup is checked.
  void Type(const std::string& field, const std::string& text) {
    Find(kPages + field)->Get<TextField>()->SetText(text);
  }
  // Reads the field's real content, unlike Visible, which would give the mask for a password.
  std::string Typed(const std::string& field) { return Find(kPages + field)->Get<TextField>()->text; }
};

// Fills what the team card displays and leaves the rest, the team id among it, at its default.
// Tests that care about ids get their teams from the bundled server instead.
std::shared_ptr<model::TeamAccountDetails> Team(std::string name, int vc, int hc, int fame, int league) {
  auto t = std::make_shared<model::TeamAccountDetails>();
  t->name = std::move(name);
  t->vc = vc;
  t->hc = hc;
  t->fameLevel = fame;
  t->leagueLevel = league;
  return t;
}

}  // namespace

TEST_F(AccountScreenTest, OpensOnItsEventAndMovesBetweenPages) {
  // Loading the scene must not open the screen; only the event does.
  EXPECT_FALSE(Up());
  Raise("OpenAccountScreen");
  ASSERT_TRUE(Up());
  EXPECT_EQ(Page(), "Overview");
  // No address has been set in this test, so the page offers the ways to link one.
  EXPECT_TRUE(Shown(kPages + "Overview/Guest") && Shown(kPages + "Overview/Actions"));
  EXPECT_FALSE(Shown(kPages + "Overview/Linked"));

  Tap(kPages + "Overview/Actions/SignIn");
  EXPECT_EQ(Page(), "SignIn");
  Tap(kPages + "SignIn/Forgot");
  EXPECT_EQ(Page(), "Reset");
  // Back returns to the page the reset was reached from, sign-in, and not straight to the
  // overview.
  Tap(kPages + "Reset/Back");
  EXPECT_EQ(Page(), "SignIn");
  Tap(kPages + "SignIn/Back");
  EXPECT_EQ(Page(), "Overview");
  Tap(kPages + "Overview/Actions/Create");
  EXPECT_EQ(Page(), "Create");

  Tap("Account/Frame/Panel/Head/Close");
  // The tap only starts the closing, so the transition gets its frames before Up reads it.
  Frames(20);
  EXPECT_FALSE(Up());
}

TEST_F(AccountScreenTest, ALinkedAddressShowsInPlaceOfTheWaysToLinkOne) {
  // Set before the screen opens, so this covers the state found on opening; the change further
  // down covers an update while the screen is already up.
  Asset<StringGlobalVariable>("UserEmail").Set("coach@example.org");
  Raise("OpenAccountScreen");
  EXPECT_TRUE(Shown(kPages + "Overview/Linked"));
  EXPECT_EQ(Visible(kPages + "Overview/Linked/Email"), "coach@example.org");
  EXPECT_FALSE(Shown(kPages + "Overview/Guest") || Shown(kPages + "Overview/Actions")) << "no dead sign-in";

  // The screen is not reopened here: the page has to follow the variable by itself, and an empty
  // address counts as none.
  Asset<StringGlobalVariable>("UserEmail").Set("");
  Frames(2);
  EXPECT_TRUE(Shown(kPages + "Overview/Actions"));
}

TEST_F(AccountScreenTest, ServiceErrorsShowTheirMessageAndTheConfirmationWaitReplacesThePages) {
  Raise("OpenAccountScreen");
  Tap(kPages + "Overview/Actions/SignIn");
  const std::string message = "Account/Frame/Panel/Message";
  EXPECT_FALSE(Shown(message));

  ShowError(4);
  EXPECT_TRUE(Shown(message));
  EXPECT_EQ(Visible(message + "/Text"), "Wrong e-mail address or password.");
  // Guards against treating zero as "no error", an easy slip when a code is tested for truth.
  ShowError(0);
  EXPECT_TRUE(Shown(message)) << "code 0 is a code";

  // A pending sign-up shows its wait in place of the pages; 69 is the wait itself, not a message.
  auto& pending = Asset<BoolGlobalVariable>("EmailConfirmationPending");
  pending.Set(true);
  ShowError(69);
  EXPECT_FALSE(Shown(message));
  EXPECT_TRUE(Shown("Account/Frame/Panel/Waiting"));
  // The container of all pages is hidden here, not one page in it, so the page chosen underneath
  // can still change while the wait is up.
  EXPECT_FALSE(Shown("Account/Frame/Panel/Pages"));
  // Both events below ask for a page while the sign-up is pending. The wait depends on the
  // variable alone, so neither may bring the pages back.
  Raise("OpenAccountCreation");
  EXPECT_TRUE(Shown("Account/Frame/Panel/Waiting")) << "moving on keeps the wait for the mail";
  Raise("OpenAccountScreen");
  EXPECT_TRUE(Shown("Account/Frame/Panel/Waiting")) << "opening the screen again keeps it too";
  ShowError(5);
  EXPECT_TRUE(Shown(message) && Shown("Account/Frame/Panel/Waiting")) << "a wrong code shows under the wait";
  EXPECT_EQ(Visible(message + "/Text"), "That code is wrong or has expired.");

  // The wait and the message have separate sources, so each is cleared on its own: the variable
  // ends the wait and the empty code removes the message. The overview then shows because
  // OpenAccountScreen was the last page event raised.
  pending.Set(false);
  ShowError(std::nullopt);
  EXPECT_FALSE(Shown("Account/Frame/Panel/Waiting") || Shown(message));
  EXPECT_EQ(Page(), "Overview");

  ShowError(3);
  Raise("OpenAccountSignIn");
  EXPECT_FALSE(Shown(message)) << "a service error goes once the player moves on";
}

TEST_F(AccountScreenTest, TheCaretStaysInItsFieldAndAMessageMovesNoField) {
  Raise("OpenAccountScreen");
  Raise("OpenAccountCreation");
  // Lays out the UI before reading, as a rectangle read straight after a change could still be the
  // one from the previous layout.
  auto rect = [&](const std::string& path) {
    UiSystem::Get().LayoutNow();
    return Find(kPages + path)->WorldRect();
  };
  // Compares heights only: y is the lower edge and Top() the upper one. A caret from 12 to 28 lies
  // inside a field from 10 to 30, while one from 8 to 28 does not. Touching edges count as inside.
  auto inside = [](Rect in, Rect out) { return in.y >= out.y && in.Top() <= out.Top(); };
  const std::vector<std::string> rows = {"Create/Email", "Create/Password", "Create/Confirm", "Create/Submit"};
  std::vector<Rect> before;
  // Taken before any tap or message, as these positions are the reference for both loops below.
  for (auto& row : rows) before.push_back(rect(row));
  // Stops one short of the end, since the last row is the submit button and has no caret. The
  // button still belongs in the list because the message must not move or cover it either.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    Tap(kPages + rows[i]);
    ASSERT_TRUE(Shown(kPages + rows[i] + "/Caret")) << rows[i];
    Rect caret = rect(rows[i] + "/Caret");
    EXPECT_TRUE(inside(caret, before[i])) << rows[i] << ": the caret spans " << caret.y << " to " << caret.Top()
                                          << ", the field " << before[i].y << " to " << before[i].Top();
    // A caret of no height would pass the check above without being visible.
    EXPECT_GT(caret.h, 0) << rows[i];
  }

  ShowError(4);
  ASSERT_TRUE(Shown("Account/Frame/Panel/Message"));
  UiSystem::Get().LayoutNow();
  Rect message = Find("Account/Frame/Panel/Message")->WorldRect();
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rect(rows[i]), before[i]) << rows[i] << " moved when the message showed";
    // Two spans overlap when each starts below the other's top. A message from 100 to 130 and a
    // row from 120 to 160 overlap, as 100 < 160 and 120 < 130; a row starting exactly at 130 only
    // touches and passes.
    EXPECT_FALSE(message.y < before[i].Top() && before[i].y < message.Top()) << "the message covers " << rows[i];
  }
  // Done with the message still up, so it also shows that the message does not take the tap from
  // the field.
  Tap(kPages + "Create/Password");
  EXPECT_TRUE(Find(kPages + "Create/Password")->Get<TextField>()->Focused()) << "a tap finds the field it aims at";
}

TEST_F(AccountScreenTest, TypedCredentialsReachTheLoginSystem) {
  // Keeps copies of the credentials, so what is checked later is what they held when the event was
  // raised. A null pointer is stored as empty credentials and then fails the comparisons instead
  // of crashing the listener.
  std::vector<model::LoginCredentials> asked;
  InternalGameEventListenerOf<std::shared_ptr<model::LoginCredentials>> onSignIn{
      [&](auto& c) { asked.push_back(c ? *c : model::LoginCredentials{}); }};
  // Listens next to the login system, which still receives the event; the message checked further
  // down is its answer.
  Asset<LoginCredentialsEvent>("EmailSignInRequested").Subscribe(&onSignIn);
  Raise("OpenAccountScreen");
  Raise("OpenAccountSignIn");
  Type("SignIn/Email", "coach@example.org");
  Type("SignIn/Password", "hunter22");
  EXPECT_EQ(Visible(kPages + "SignIn/Password/Text"), "••••••••") << "the password is masked";

  Tap(kPages + "SignIn/Submit");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].email, "coach@example.org");
  EXPECT_EQ(asked[0].password, "hunter22");
  EXPECT_FALSE(asked[0].passwordConfirmation) << "signing in has no confirmation";
  // The login system took it: its sign-in service never started here, which it reports as code 8.
  Frames(2);
  EXPECT_EQ(Visible("Account/Frame/Panel/Message/Text"), "Sign-in is not available on this device.");

  Tap(kPages + "SignIn/Back");
  // Leaving and coming back must empty the password but keep the address, so both fields are read
  // after the second visit has begun.
  Raise("OpenAccountSignIn");
  EXPECT_EQ(Typed("SignIn/Password"), "") << "a typed password does not outlive the page";
  EXPECT_EQ(Typed("SignIn/Email"), "coach@example.org");
  // The event holds a pointer to a local listener, so it has to be released before the test
  // returns.
  Asset<LoginCredentialsEvent>("EmailSignInRequested").Unsubscribe(&onSignIn);
}

TEST_F(AccountScreenTest, DifferingPasswordsShowTheMismatchAlertAndCreateNothing) {
  std::vector<model::LoginCredentials> asked;
  InternalGameEventListenerOf<std::shared_ptr<model::LoginCredentials>> onSignUp{[&](auto& c) { asked.push_back(*c); }};
  Asset<LoginCredentialsEvent>("EmailSignUpRequested").Subscribe(&onSignUp);
  Raise("OpenAccountScreen");
  Raise("OpenAccountCreation");
  Type("Create/Email", "coach@example.org");
  Type("Create/Password", "hunter22");
  Type("Create/Confirm", "hunter23");
  Tap(kPages + "Create/Submit");
  Frames(20);
  // The screen raises the request even though the passwords differ. The comparison happens behind
  // the event, which is why one request is expected here together with the alert, and no account
  // message.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].passwordConfirmation, "hunter23");
  EXPECT_FALSE(Find("Alerts/StandardAlert/Frame")->Get<ModalTransition>()->IsHidden());
  // Looks for a part of the title only, so text around these words does not matter.
  EXPECT_NE(Text("Alerts/StandardAlert/Frame/Holder/Panel/Head/Title").find("Passwords differ"), std::string::npos);
  EXPECT_FALSE(Shown("Account/Frame/Panel/Message")) << "no service was asked, so no service error";
  Asset<LoginCredentialsEvent>("EmailSignUpRequested").Unsubscribe(&onSignUp);
}

TEST_F(AccountScreenTest, ResetSendsTheTypedAddressAndShowsWhenTheMailLeft) {
  Raise("OpenAccountScreen");
  Raise("OpenPasswordReset");
  EXPECT_FALSE(Shown(kPages + "Reset/Sent"));
  Type("Reset/Email", "coach@example.org");
  Tap(kPages + "Reset/Submit");
  Frames(2);
  EXPECT_EQ(Visible("Account/Frame/Panel/Message/Text"), "Sign-in is not available on this device.")
      << "the login system was asked";

  // Raised by hand, as no service runs in this test that could report the mail as sent.
  Raise("PasswordResetEmailSent");
  EXPECT_TRUE(Shown(kPages + "Reset/Sent"));
  Raise("OpenPasswordReset");
  EXPECT_FALSE(Shown(kPages + "Reset/Sent")) << "a new visit starts without the note";
}

TEST_F(AccountScreenTest, AConflictShowsBothTeamsAndTheChoiceCarriesTheResult) {
  auto result = std::make_shared<model::LoginAddResult>();
  result->conflict = true;
  result->current = Team("Night Foxes", 12400, 85, 7, 3);
  result->other = Team("Iron Bulls", 300, 12, 2, 1);
  // The event carries the result and opens the screen by itself, with no OpenAccountScreen before
  // it.
  Asset<LoginAddResultEvent>("OpenAccountConflict").Invoke(result);
  Frames(20);
  ASSERT_TRUE(Up()) << "the conflict opens the screen";
  EXPECT_EQ(Page(), "Conflict");
  const std::string current = kPages + "Conflict/Teams/Current/AccountTeamCard/";
  const std::string other = kPages + "Conflict/Teams/Other/AccountTeamCard/";
  EXPECT_EQ(Visible(current + "Name"), "Night Foxes");
  // Large amounts are shortened, 12400 to "12k", while the other team's 300 is written out in
  // full.
  EXPECT_EQ(Visible(current + "Coins/Value"), "12k");
  EXPECT_EQ(Visible(current + "Gems/Value"), "85");
  EXPECT_EQ(Visible(current + "Fame/Value"), "7");
  EXPECT_EQ(Visible(current + "League/Value"), "3");
  EXPECT_EQ(Visible(other + "Name"), "Iron Bulls");
  EXPECT_EQ(Visible(other + "Coins/Value"), "300");
  EXPECT_EQ(Visible(other + "League/Value"), "1");

  // The login system is out of the way here: only what the buttons raise is looked at.
  Find("Account/Requests")->SetActive(false);
  std::vector<std::string> chosen;
  // Compares the pointers, not the contents: the buttons have to pass on the very result that
  // opened the conflict, and a copy with equal teams would be recorded as "keep another".
  InternalGameEventListenerOf<std::shared_ptr<model::LoginAddResult>> onKeep{
      [&](auto& r) { chosen.push_back(r == result ? "keep" : "keep another"); }};
  InternalGameEventListenerOf<std::shared_ptr<model::LoginAddResult>> onSwitch{
      [&](auto& r) { chosen.push_back(r == result ? "switch" : "switch another"); }};
  Asset<LoginAddResultEvent>("ConflictKeepRequested").Subscribe(&onKeep);
  Asset<LoginAddResultEvent>("ConflictSwitchRequested").Subscribe(&onSwitch);
  Tap(kPages + "Conflict/Keep");
  Tap(kPages + "Conflict/Switch");
  EXPECT_EQ(chosen, (std::vector<std::string>{"keep", "switch"}));
  EXPECT_EQ(Page(), "Conflict") << "the modal stays until the backend agreed";

  // Stands in for the backend's agreement. It must both bring the overview back and empty the
  // scene variable, so that a resolved conflict is not kept alive.
  Raise("CloseAccountConflict");
  EXPECT_EQ(Page(), "Overview");
  EXPECT_FALSE(Find("Account/ConflictData")->Get<LoginAddResultSceneVariable>()->Value()) << "let go once resolved";
  Asset<LoginAddResultEvent>("ConflictKeepRequested").Unsubscribe(&onKeep);
  Asset<LoginAddResultEvent>("ConflictSwitchRequested").Unsubscribe(&onSwitch);
}

// ---- against the bundled server -------------------------------------------------------------------------------------

namespace {

// Runs the same screen with a started sign-in service and a real server behind it, so the answers
// come from requests and not from events raised by the test.
class AccountServer : public AccountScreenTest {
 protected:
  // Declared before the server so that it is destroyed after it: members go in reverse order, and
  // the server's files live in this folder.
  test::TempDir data;
  server::BundledServer bundled;

  void SetUp() override {
    AccountScreenTest::SetUp();
    auto& api = Asset<backend::TolvaAPI>("TolvaAPI");
    api.Environment().hostUrl = "http://localhost/";
    // Start returns the path of the socket, so the server has to be started before the environment
    // can be filled in and before anything below sends a request.
    api.Environment().unixSocket = bundled.Start(data.path / "s", {.developer = true}).string();
    api.sessionId = &Asset<StringGlobalVariable>("SessionId");  // the parts find their receivers by name
    // This start is what the tests above leave out, and why they get "not available on this
    // device" where these get real answers.
    Asset<backend::SignInService>("SignInService").Start();
    auto boot = Asset<backend::LoginSystem>("LoginSystem").Initialize();
    // The login needs frames to make progress, so the result is asked for only once it is done.
    Until([&] { return boot.IsDone(); });
    boot.Result();
  }
  void TearDown() override {
    // The server stops first, while the scene and the data folder still exist.
    bundled.Stop();
    AccountScreenTest::TearDown();
  }
  /// Frames of half a second until the condition holds; the wall clock only stops a broken build from hanging.
  void Until(const std::function<bool()>& done) {
    // The limit is in real time, while each frame advances the game by half a second, so game
    // timers pass quickly. The short sleep gives the server time to answer between frames.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      rt->Frame(0.5f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks the condition once more, so it must be one that can be repeated and still holds. A
    // failure here returns from this helper only; the calling test carries on with its next line.
    ASSERT_TRUE(done());
  }
  /// The code of the newest mail in the server's outbox.
  std::string MailedCode() {
    // Returns an empty string when there is no outbox, no finished mail or no code line, so
    // callers can poll it until the mail arrives.
    std::vector<std::filesystem::path> mails;
    if (!std::filesystem::exists(data.path / "s/outbox")) return "";
    // Only finished mails: the server writes each through a temporary file in the same folder.
    for (auto& e : std::filesystem::directory_iterator(data.path / "s/outbox"))
      if (e.path().extension() == ".txt") mails.push_back(e.path());
    if (mails.empty()) return "";
    // Newest means the greatest path, which relies on the mails' file names sorting in the order
    // they were written.
    std::ifstream in(*std::max_element(mails.begin(), mails.end()));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("Code: ")) return line.substr(6);
    return "";
  }
};

}  // namespace

TEST_F(AccountServer, NewAccountWaitsForItsMail) {
  Raise("OpenAccountScreen");
  Tap(kPages + "Overview/Actions/Create");
  Type("Create/Email", "coach@example.org");
  Type("Create/Password", "long-secret-1");
  Type("Create/Confirm", "long-secret-1");
  Tap(kPages + "Create/Submit");
  Until([&] { return Shown("Account/Frame/Panel/Waiting"); });
  // Waited for separately, because the wait showing on screen does not prove that the mail has
  // been written.
  Until([&] { return !MailedCode().empty(); });
  Find("Account/Frame/Panel/Waiting/Code")->Get<TextField>()->SetText(MailedCode());
  Tap("Account/Frame/Panel/Waiting/Confirm");
  // The backend took the login once the address is stored.
  Until([&] { return SettingsStore().GetString("veskar_email") == "coach@example.org"; });
  Frames(2);
  // The page returns to the overview by itself once the address is confirmed; the test raises no
  // event for it.
  EXPECT_EQ(Page(), "Overview");
  EXPECT_TRUE(Shown(kPages + "Overview/Linked"));
  EXPECT_FALSE(Shown("Account/Frame/Panel/Waiting") || Shown("Account/Frame/Panel/Message"));
  EXPECT_EQ(Visible(kPages + "Overview/Linked/Email"), "coach@example.org");
}

TEST_F(AccountServer, WrongPasswordThenReset) {
  Raise("OpenAccountScreen");
  Raise("OpenAccountSignIn");
  Type("SignIn/Email", "nobody@example.org");
  Type("SignIn/Password", "not-the-password");
  Tap(kPages + "SignIn/Submit");
  // The refusal comes from the server after some frames, so the message is waited for before its
  // text is read.
  Until([&] { return Shown("Account/Frame/Panel/Message"); });
  EXPECT_EQ(Visible("Account/Frame/Panel/Message/Text"), "Wrong e-mail address or password.");
  EXPECT_FALSE(Shown(kPages + "Overview/Linked")) << "the address is not kept after a refusal";

  Tap(kPages + "SignIn/Forgot");
  EXPECT_FALSE(Shown("Account/Frame/Panel/Message"));
  Type("Reset/Email", "nobody@example.org");
  Tap(kPages + "Reset/Submit");
  Until([&] { return Shown(kPages + "Reset/Sent"); });
  // Checked after the note has shown, when the request has been answered; an empty outbox before
  // that would prove nothing.
  EXPECT_EQ(MailedCode(), "") << "an unknown address gets the same answer and no mail";
}

TEST_F(AccountServer, AnotherTeamsAddressOffersBoth) {
  auto& login = Asset<backend::LoginSystem>("LoginSystem");
  auto& team = Asset<TeamGlobalVariable>("OwnTeam");
  auto credentials = std::make_shared<model::LoginCredentials>();
  credentials->email = "coach@example.org", credentials->password = "long-secret-1";
  credentials->passwordConfirmation = "long-secret-1";
  // The first team's account is made through the login system directly, as the screen's own
  // sign-up is covered above and only its outcome matters here.
  auto signUp = login.EmailSignUpAsync(credentials);
  Until([&] { return signUp.IsDone() && !MailedCode().empty(); });
  auto confirm = login.ConfirmEmailAsync(MailedCode());
  Until([&] { return confirm.IsDone() && SettingsStore().GetString("veskar_email") != ""; });
  // Copied now, because the same variable holds the second team after the next login.
  const int32_t first = team.Value()->teamId;
  const std::string firstName = team.Value()->name.value_or("");

  // A second team on this device, whose player signs in with the first team's address.
  Asset<StringGlobalVariable>("AuthId").Set("");
  // With the id emptied the login yields a different team, which the inequality below makes sure
  // of; with one team there would be no conflict to show.
  auto fresh = login.LoginByAuthId();
  Until([&] { return fresh.IsDone(); });
  const int32_t second = team.Value()->teamId;
  const std::string secondName = team.Value()->name.value_or("");
  const int32_t secondCoins = team.Value()->vc;
  ASSERT_NE(first, second);
  Raise("OpenAccountSignIn");
  Type("SignIn/Email", "coach@example.org");
  Type("SignIn/Password", "long-secret-1");
  Tap(kPages + "SignIn/Submit");
  Until([&] { return Page() == "Conflict"; });
  Frames(2);
  auto shown = Find("Account/ConflictData")->Get<LoginAddResultSceneVariable>()->Value();
  ASSERT_TRUE(shown && shown->current && shown->other);
  // Current is the team on this device and other the one the address belongs to. Swapping them
  // would make the keep button give up the wrong team.
  EXPECT_EQ(shown->current->teamId, second);
  EXPECT_EQ(shown->other->teamId, first);
  EXPECT_EQ(Visible(kPages + "Conflict/Teams/Current/AccountTeamCard/Name"), secondName);
  // Holds only while a new team's coins are few enough to be written in full, since larger amounts
  // are shortened as in 12400 to "12k".
  EXPECT_EQ(Visible(kPages + "Conflict/Teams/Current/AccountTeamCard/Coins/Value"), std::to_string(secondCoins));
  EXPECT_EQ(Visible(kPages + "Conflict/Teams/Other/AccountTeamCard/Name"), firstName);
  EXPECT_EQ(Visible(kPages + "Conflict/Teams/Other/AccountTeamCard/League/Value"), "1") << "a first season";

  Tap(kPages + "Conflict/Keep");
  Until([&] { return Page() == "Overview"; });
  Frames(2);
  EXPECT_TRUE(Shown(kPages + "Overview/Linked"));
  // The address is now linked, yet the team is still the second one: keeping moves the address,
  // not the player.
  EXPECT_EQ(team.Value()->teamId, second) << "kept: the device's team stays";
}
