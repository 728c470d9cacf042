#include "backend/login/login_system.h"

#include <algorithm>
#include <stdexcept>

#include "backend/login/login_requests.h"
#include "engine/core/scheduler.h"
#include "engine/core/task_failure.h"
#include "engine/services/ids.h"
#include "engine/services/json.h"
#include "framework/feature_flags.h"
#include "framework/log_utils.h"
#include "model/record.h"

namespace tolva::backend {

namespace {

constexpr const char* kGmtOffsetKey = "gmtOffset";

/// The failure of a call made before the sign-in service has started.
std::exception_ptr NoService() {
  return std::make_exception_ptr(AuthServiceError(AuthErrorCode::NotStarted, "no sign-in service"));
}

/// The device's time zone in whole hours from UTC, without summer time, folded into -11..12. Summer time raises
/// the offset in January or in July, depending on the hemisphere, so the lower of the two is the zone's own.
int32_t GmtOffsetHours() {
  int year = DateTime::UtcNow().Year();
  auto offsetOn = [year](int month) { return LocalOffsetSource()(DateTime::Make(year, month, 1, 12).ticks); };
  Ticks base = std::min(offsetOn(1), offsetOn(7));
  return DateUtil::SanitizeGmtOffset(static_cast<int>(base / kTicksPerHour));
}

void Store(const char* key, const std::string& value) {
  SettingsStore().SetString(key, value);
  SettingsStore().Save();
}

/// What the settings keep of a sign-up that waits for its code.
struct PendingSignUp {
  std::string uid, email, userToken;
  void Describe(Fields& f) { f("uid", uid)("email", email)("userToken", userToken); }
};

}  // namespace

Task<PlatformGameService::SignInResult> UnavailablePlatformGameService::SignIn() {
  co_return SignInResult{false, "no platform game service on this device"};
}
TOLVA_ASSET(UnavailablePlatformGameService);

void LoginSystem::Describe(Fields& f) {
  f("_userEmail", _userEmail)("_user", _user)("_authId", _authId)("_tolvaAPI", _tolvaAPI)(
      "_analyticsSystem", _analyticsSystem)("_signInService", _signInService)(
      "_platformGameService", _platformGameService)("_openAccountConflictEvent", _openAccountConflictEvent)(
      "_closeAccountConflictEvent", _closeAccountConflictEvent)(
      "_openAccountManagementModalEvent", _openAccountManagementModalEvent)("_closeAccountSignInModalEvent",
                                                                            _closeAccountSignInModalEvent)(
      "_closeAccountCreationModalEvent", _closeAccountCreationModalEvent)("_showAccountManagementErrorEvent",
                                                                          _showAccountManagementErrorEvent)(
      "_resetPasswordEmailSentEvent", _resetPasswordEmailSentEvent)("_openAlertModalEvent", _openAlertModalEvent)(
      "_closeAlertModalEvent", _closeAlertModalEvent)("_guestUserName", _guestUserName)(
      "_emailConfirmationPending", _emailConfirmationPending)("_confirmationMailSentEvent", _confirmationMailSentEvent);
  f.Op("EmailSignUp", &LoginSystem::EmailSignUp);
  f.Op("EmailSignIn", &LoginSystem::EmailSignIn);
  f.Op("SendResetPasswordEmail", &LoginSystem::SendResetPasswordEmail);
  f.Op("ConfirmEmail", &LoginSystem::ConfirmEmail);
  f.Op("ResendConfirmationMail", &LoginSystem::ResendConfirmationMail);
  f.Op("CancelEmailConfirmation", &LoginSystem::CancelEmailConfirmation);
  f.Op("SendResolveConflictWithKeep", &LoginSystem::SendResolveConflictWithKeep);
  f.Op("SendResolveConflictWithSwitch", &LoginSystem::SendResolveConflictWithSwitch);
}

// ---- the device login ---------------------------------------------------------------------------------------------

Task<void> LoginSystem::Initialize() {
  if (auto* a = _authId.get()) a->Set(SettingsStore().GetString(GetAuthIdKeyFromPrefs()));
  if (auto* e = _userEmail.get()) e->Set(SettingsStore().GetString(kEmailKey));
  RestorePending();
  if (auto* api = _tolvaAPI.get())
    api->loginByAuthId = [self = Handle<LoginSystem>(this)]() -> Task<void> { return self->Relogin(); };
  LoginWithPlatform();
  co_await platformLoginWaitTask_.task();
}

Task<void> LoginSystem::Relogin() { co_await LoginByAuthId(); }

std::string LoginSystem::AuthId() const {
  auto* a = _authId.get();
  return a ? a->Value().value_or("") : "";
}

std::string LoginSystem::UserId() const {
  auto* u = _user.get();
  auto user = u ? u->Value() : nullptr;
  return user ? std::to_string(user->userId) : "";
}

bool LoginSystem::IsLoggedInWithPlatform() const {
  auto* p = _platformGameService.get();
  return p && !p->ServerAuthCode().empty();
}

bool LoginSystem::IsLoggedIn() const {
  auto* e = _userEmail.get();
  return IsLoggedInWithPlatform() || (e && !e->Value().value_or("").empty());
}

Task<LoginSystem::LoginPtr> LoginSystem::Login() {
  Report([](LoginAnalytics& a) { a.OnLoginStart(); });
  auto request = LoginRequest::AsGuest(_guestUserName, AuthId(), GmtOffsetHours());
  request->onRejected = [analytics = _analyticsSystem](int error) {
    if (auto* a = analytics.get()) a->OnLoginRejected(error);
  };
  Handle<TolvaAPI> api = _tolvaAPI;
  if (!api) throw std::logic_error("the login system has no API client");
  co_await api->ExecuteIgnoreQueue(request, false);
  Report([](LoginAnalytics& a) { a.OnLoginSuccess(); });
  Store(kGmtOffsetKey, std::to_string(request->body.gmtOffset));
  co_return request;
}

Task<LoginSystem::LoginPtr> LoginSystem::LoginByAuthId() {
  if (AuthId().empty()) co_return co_await LoginWithNewAuthId();
  co_return co_await Login();
}

Task<LoginSystem::LoginPtr> LoginSystem::LoginWithNewAuthId() {
  SaveNewAuthId(CreateRandomString());
  co_return co_await Login();
}

void LoginSystem::GenerateNewAuthId() {
  // Never the advertising id: the auth id is the account's only credential.
  SaveNewAuthId(CreateRandomString());
  Report([](LoginAnalytics& a) { a.OnNewAuthIDGenerated(); });
}

std::string LoginSystem::CreateRandomString() { return ids::NewGuid(); }

void LoginSystem::SaveNewAuthId(const std::string& id) {
  if (id.empty()) throw std::invalid_argument("an empty auth id is never stored");
  if (auto* a = _authId.get()) a->Set(id);
  Store(GetAuthIdKeyFromPrefs(), id);
}

// ---- the boot login -------------------------------------------------------------------------------------------------

Task<void> LoginSystem::LoginWithPlatform() {
  PlatformGameService::SignInResult result{false, "no platform game service"};
  if (auto* p = _platformGameService.get()) result = co_await p->SignIn();
  if (!result.success) Report([&](LoginAnalytics& a) { a.OnPlatformLoginFailed(GOOGLE, result.message); });
  try {
    platformLoginWaitTask_.SetResult(co_await FinishPlatformLogin());
  } catch (...) {
    // A failed boot login fails the wait, so the boot ends on its modal instead of a frozen loading screen.
    platformLoginWaitTask_.SetException(std::current_exception());
  }
}

Task<LoginSystem::LoginPtr> LoginSystem::FinishPlatformLogin() {
  if (AuthId().empty()) GenerateNewAuthId();
  if (!IsLoggedInWithPlatform()) {
    LogUtils::LogCrashReportLog("Platform Login failed - fallback to default login");
    co_return co_await LoginByAuthId();
  }
  std::string code = _platformGameService->ServerAuthCode();
  enum class Outcome { Found, NotFound, Failed } outcome = Outcome::Found;
  try {
    co_await LoginPlatformBackendRequest(code);
  } catch (const AccountNotFoundException&) {
    outcome = Outcome::NotFound;
  } catch (const std::exception&) {
    outcome = Outcome::Failed;
  }
  if (outcome == Outcome::NotFound) co_return co_await LinkAfterAccountNotFound(code);
  if (outcome == Outcome::Failed) LogUtils::LogCrashReportLog("LoginGetRequest failed");
  co_return co_await LoginByAuthId();
}

Task<void> LoginSystem::LoginPlatformBackendRequest(std::string authCode) {
  auto request = std::make_shared<LoginGoogleRequest>();
  request->body.value = authCode;
  Handle<TolvaAPI> api = _tolvaAPI;
  co_await api->ExecuteIgnoreQueue(request, false);
  const std::string linked = request->response->authId.value_or("");
  if (linked == AuthId()) co_return;
  Report([](LoginAnalytics& a) { a.OnLoginAccountChanged("Local account changed"); });
  co_await ShowAccountChangedAlert();
  Report([&](LoginAnalytics& a) { a.OnLoginAccountChangedConfirmed("", request->response->userId.value_or("")); });
  SaveNewAuthId(linked);
}

Task<void> LoginSystem::LoginLinkPlatformRequest(std::string authCode) {
  auto request = std::make_shared<LoginLinkGoogleRequest>();
  request->body.value = authCode;
  Handle<TolvaAPI> api = _tolvaAPI;
  co_await api->Execute(request);
}

Task<LoginSystem::LoginPtr> LoginSystem::LinkAfterAccountNotFound(std::string authCode) {
  LoginPtr login = co_await LoginByAuthId();
  bool alreadyLinked = false;
  try {
    co_await LoginLinkPlatformRequest(authCode);
  } catch (const AccountAlreadyLinkedException&) {
    alreadyLinked = true;
  } catch (const std::exception&) {
    LogUtils::LogCrashReportLog("LoginLinkRequest failed");
  }
  if (!alreadyLinked) co_return login;
  LogUtils::LogCrashReportLog("Account already linked");
  Report([](LoginAnalytics& a) { a.OnLoginAccountChanged("Account already linked"); });
  co_await ShowAccountChangedAlert();
  std::string oldUserId = UserId();
  co_await LoginWithNewAuthId();
  Report([&](LoginAnalytics& a) { a.OnLoginAccountChangedConfirmed(oldUserId, UserId()); });
  try {
    co_await LoginLinkPlatformRequest(authCode);
  } catch (const std::exception&) {
    LogUtils::LogCrashReportLog("LoginLinkRequest with new account failed");
  }
  co_return login;
}

Task<void> LoginSystem::ShowAccountChangedAlert() {
  if (!_openAlertModalEvent) co_return;
  co_await AlertModalUtils::SendStandardAlertAndWaitForClose("Modal/Info/PlatformLogin/AccountChanged/Title",
                                                             "Modal/Info/PlatformLogin/AccountChanged/Content",
                                                             _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

// ---- e-mail accounts ------------------------------------------------------------------------------------------------

void LoginSystem::EmailSignUp(std::shared_ptr<model::LoginCredentials> c) { EmailSignUpAsync(std::move(c)); }
void LoginSystem::EmailSignIn(std::shared_ptr<model::LoginCredentials> c) { EmailSignInAsync(std::move(c)); }
void LoginSystem::SendResetPasswordEmail(std::string email) { SendResetPasswordEmailAsync(std::move(email)); }
void LoginSystem::SendResolveConflictWithKeep(std::shared_ptr<model::LoginAddResult> r) { ResolveConflict(r, true); }
void LoginSystem::SendResolveConflictWithSwitch(std::shared_ptr<model::LoginAddResult> r) { ResolveConflict(r, false); }

Task<void> LoginSystem::EmailSignUpAsync(std::shared_ptr<model::LoginCredentials> credentials) {
  if (IsWaitingForEmailConfirmation()) co_return;
  // Copied: the screen may replace its record while this waits.
  model::LoginCredentials c = credentials ? *credentials : model::LoginCredentials{};
  if (c.password.value_or("") != c.passwordConfirmation.value_or("")) {
    LogUtils::LogInfo("Passwords do not match, can't sign up like that");  // the alert tells the player
    if (_openAlertModalEvent)
      AlertModalUtils::SendStandardAlert("Modal/Error/Login/Email/PasswordMatch/Title",
                                         "Modal/Error/Login/Email/PasswordMatch/Content", _openAlertModalEvent.get(),
                                         _closeAlertModalEvent.get());
    co_return;
  }
  LogUtils::LogInfo("Signing up with an e-mail address...");  // never the address: the log holds no personal data
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure;
  try {
    if (!service) throw AuthServiceError(AuthErrorCode::NotStarted, "no sign-in service");
    auto user = co_await service->CreateUser(c.email.value_or(""), c.password.value_or(""));
    // The address as typed is the one the team shows once confirmed.
    user->email = c.email.value_or(user->email);
    co_await SendConfirmationMail(user);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) ShowOrRethrow(failure);
}

Task<bool> LoginSystem::SendConfirmationMail(AuthUserPtr user) {
  SetPending(user);
  RaiseError(static_cast<int>(AuthErrorCode::WaitingForConfirmation));
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure = co_await FailureOf(service->SendEmailVerification(user));
  if (!failure) co_return true;
  try {
    std::rethrow_exception(failure);
  } catch (const AuthServiceError& e) {
    // A code sent a moment ago (or earlier today) is still good: the wait goes on and says so.
    bool earlierCode = e.code == AuthErrorCode::CodeTooSoon || e.code == AuthErrorCode::NoCodesLeft;
    if (!earlierCode) SetPending(nullptr);
    ShowError(e);
    co_return earlierCode;
  } catch (...) {
    SetPending(nullptr);
    RaiseError(std::nullopt);
    throw;
  }
}

void LoginSystem::ConfirmEmail(std::string code) { ConfirmEmailAsync(std::move(code)); }
void LoginSystem::ResendConfirmationMail() { ResendConfirmationMailAsync(); }
void LoginSystem::CancelEmailConfirmation() { CancelEmailConfirmationAsync(); }

Task<void> LoginSystem::ConfirmEmailAsync(std::string code) {
  AuthUserPtr user = pendingUser_;
  if (!user) co_return;
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure = service ? co_await FailureOf(service->VerifyEmail(user, code)) : NoService();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const AuthServiceError& e) {
      // The account is gone or its token expired: this sign-up cannot finish, the player starts again.
      if (e.code == AuthErrorCode::SignInAgain) SetPending(nullptr);
      ShowError(e);
    }
    co_return;
  }
  if (pendingUser_ != user) co_return;  // cancelled meanwhile
  SetPending(nullptr);
  RaiseError(std::nullopt);
  co_await LinkConfirmedUser(user, user->email);
}

Task<void> LoginSystem::ResendConfirmationMailAsync() {
  AuthUserPtr user = pendingUser_;
  if (!user) co_return;
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure = service ? co_await FailureOf(service->SendEmailVerification(user)) : NoService();
  if (failure) co_return ShowOrRethrow(failure);
  RaiseError(static_cast<int>(AuthErrorCode::WaitingForConfirmation));
  Raise(_confirmationMailSentEvent);
}

Task<void> LoginSystem::CancelEmailConfirmationAsync() {
  AuthUserPtr user = pendingUser_;
  if (!user) co_return;
  // The wait ends at once; the service forgets the account when it can be reached, and an account left there
  // unconfirmed can still be confirmed by signing in with it.
  SetPending(nullptr);
  RaiseError(std::nullopt);
  Handle<SignInService> service = _signInService;
  try {
    if (service) co_await service->CancelSignUp(user);
  } catch (const AuthServiceError& e) {
    LogUtils::LogWarningFormat("Veskar error: {0}, code {1}", {e.what(), e.ErrorCode()});
  }
}

void LoginSystem::SetPending(AuthUserPtr user) {
  pendingUser_ = std::move(user);
  if (auto* v = _emailConfirmationPending.get()) v->Set(pendingUser_ != nullptr);
  Store(kPendingKey,
        pendingUser_
            ? ToJson(PendingSignUp{pendingUser_->uid, pendingUser_->email, pendingUser_->userToken}, {.compact = true})
            : "");
}

void LoginSystem::RestorePending() {
  pendingUser_.reset();
  std::string stored = SettingsStore().GetString(kPendingKey);
  if (!stored.empty()) {
    try {
      auto p = model::ReadRecord<PendingSignUp>(stored);
      if (p && !p->userToken.empty())
        pendingUser_ = std::make_shared<AuthUser>(
            AuthUser{.uid = p->uid, .email = p->email, .isEmailVerified = false, .userToken = p->userToken});
    } catch (const JsonError&) {
      LogUtils::LogWarning("The stored sign-up that waits for its code is unreadable; it is dropped");
    }
  }
  if (auto* v = _emailConfirmationPending.get()) v->Set(pendingUser_ != nullptr);
}

Task<void> LoginSystem::EmailSignInAsync(std::shared_ptr<model::LoginCredentials> credentials) {
  model::LoginCredentials c = credentials ? *credentials : model::LoginCredentials{};
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure;
  try {
    if (!service) throw AuthServiceError(AuthErrorCode::NotStarted, "no sign-in service");
    auto user = co_await service->SignIn(c.email.value_or(""), c.password.value_or(""));
    if (!user->isEmailVerified) {
      user->email = c.email.value_or(user->email);
      co_await SendConfirmationMail(user);
      co_return;
    }
    co_await LinkConfirmedUser(user, c.email.value_or(""));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) ShowOrRethrow(failure);
}

Task<void> LoginSystem::LinkConfirmedUser(AuthUserPtr user, std::string email) {
  Handle<SignInService> service = _signInService;
  std::optional<std::string> previousEmail = _userEmail ? _userEmail->Value() : std::nullopt;
  bool emailSet = false;
  std::exception_ptr failure;
  try {
    if (!service) throw AuthServiceError(AuthErrorCode::NotStarted, "no sign-in service");
    std::string token = co_await service->GetIdToken(user, false);
    if (_userEmail) _userEmail->Set(email);
    emailSet = true;
    Raise(_closeAccountSignInModalEvent);
    Raise(_closeAccountCreationModalEvent);
    co_await AddLoginAuthToTolvaServers(token, LoginRequest::AuthType::EMAIL);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // The team is not safe until the backend took the login: the earlier address comes back.
  if (emailSet && _userEmail) _userEmail->Set(previousEmail);
  try {
    std::rethrow_exception(failure);
  } catch (const AccountLinkImpossibleException&) {
    if (_openAlertModalEvent)
      AlertModalUtils::SendStandardAlert("Modal/Info/PlatformLogin/AccountLinkImpossible/Title",
                                         "Modal/Info/PlatformLogin/AccountLinkImpossible/Content",
                                         _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    co_return;
  } catch (...) {
    ShowOrRethrow(std::current_exception());
  }
}

Task<void> LoginSystem::AddLoginAuthToTolvaServers(std::string authId, LoginRequest::AuthType authType) {
  auto request = LoginAddRequest::AsGuest(_guestUserName, authId, authType, GmtOffsetHours());
  Handle<TolvaAPI> api = _tolvaAPI;
  co_await api->Execute(request);
  if (request->response && request->response->conflict) {
    if (_openAccountConflictEvent) _openAccountConflictEvent->Invoke(request->response);
    co_return;
  }
  OnSuccessfulLogin();
}

Task<void> LoginSystem::ResolveConflict(std::shared_ptr<model::LoginAddResult> result, bool keep) {
  if (!result || !result->other) {
    LogUtils::LogWarning("A conflict without the other team cannot be resolved");
    co_return;
  }
  const int32_t otherTeam = result->other->teamId;
  Handle<TolvaAPI> api = _tolvaAPI;
  bool success = false;
  if (keep) {
    auto r = co_await api->Execute(std::make_shared<LoginConflictKeepRequest>(otherTeam));
    success = r->response && r->response->success;
  } else {
    auto r = co_await api->Execute(std::make_shared<LoginConflictSwitchRequest>(otherTeam));
    success = r->response && r->response->success;
  }
  if (!success) co_return;
  Raise(_closeAccountConflictEvent);
  if (!keep) co_await LoginByAuthId();  // the session now belongs to the other team
  OnSuccessfulLogin();
}

void LoginSystem::OnSuccessfulLogin() {
  Store(kEmailKey, _userEmail ? _userEmail->Value().value_or("") : "");
  Raise(_openAccountManagementModalEvent);
}

Task<void> LoginSystem::SendResetPasswordEmailAsync(std::string email) {
  Handle<SignInService> service = _signInService;
  std::exception_ptr failure = service ? co_await FailureOf(service->SendPasswordResetEmail(email)) : NoService();
  if (failure) co_return ShowOrRethrow(failure);
  Raise(_resetPasswordEmailSentEvent);
}

void LoginSystem::ShowError(const AuthServiceError& error) {
  // A wrong password or a taken address: the account screens show the code, and the log says it only when verbose.
  LogUtils::LogInfoFormat("Veskar error: {0}, code {1}", {error.what(), error.ErrorCode()});
  RaiseError(error.ErrorCode());
}

void LoginSystem::ShowOrRethrow(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AuthServiceError& e) {
    ShowError(e);
  }
}

void LoginSystem::RaiseError(std::optional<int> code) {
  if (auto* e = _showAccountManagementErrorEvent.get()) e->Invoke(code);
}

void LoginSystem::Raise(const Handle<GlobalGameEvent>& e) {
  if (auto* event = e.get()) event->Invoke();
}

TOLVA_ASSET(LoginSystem);

// ---- the sign-in service at boot ------------------------------------------------------------------------------------

Task<void> AuthServiceInitializer::Initialize() {
  Handle<SignInService> service = _signInService;
  if (!service) {
    LogUtils::LogErrorFormat("Could not resolve all Veskar dependencies: {0}", {"NoService"});
    co_return;
  }
  DependencyStatus status = co_await service->CheckAndFixDependencies();
  if (status != DependencyStatus::Available) {
    LogUtils::LogErrorFormat("Could not resolve all Veskar dependencies: {0}", {DependencyStatusName(status)});
    co_return;
  }
  service->Start();
  LogUtils::SetCrashReportReady();
}

TOLVA_ASSET(AuthServiceInitializer);

}  // namespace tolva::backend
