#pragma once
// The player's identity towards the backend: the device's auth id and its login, the platform identity and
// the e-mail accounts added to the backend account, with the two-team conflict they can lead to.
#include <memory>
#include <optional>
#include <string>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/login/sign_in_service.h"
#include "framework/basic_payloads.h"
#include "framework/initializable.h"
#include "model/model_vars.h"
#include "variables/alert_modal.h"

namespace tolva::backend {

/// The login events the analytics system records; the analytics system implements it, and without one
/// nothing is reported.
class LoginAnalytics : public Asset {
 public:
  virtual void OnLoginStart() = 0;
  virtual void OnLoginSuccess() = 0;
  virtual void OnNewAuthIDGenerated() = 0;
  virtual void OnPlatformLoginFailed(const std::string& service, const std::string& message) = 0;
  virtual void OnLoginAccountChanged(const std::string& reason) = 0;
  virtual void OnLoginAccountChangedConfirmed(const std::string& oldUserId, const std::string& newUserId) = 0;
  /// LoginUnknown 21, LoginMaintenance 22, LoginClientVersion 23.
  virtual void OnLoginRejected(int error) = 0;
};

/// The platform's game service: its sign-in and the server auth code it yields.
class PlatformGameService : public Asset {
 public:
  struct SignInResult {
    bool success = false;
    std::string message;
  };
  virtual Task<SignInResult> SignIn() = 0;
  /// Empty until a sign-in succeeded. A credential: never logged.
  virtual std::string ServerAuthCode() const = 0;
};

/// This platform has no game service: every sign-in answers so.
class UnavailablePlatformGameService : public PlatformGameService {
 public:
  Task<SignInResult> SignIn() override;
  std::string ServerAuthCode() const override { return ""; }
};

class LoginSystem : public InitializableSystem {
 public:
  static constexpr const char* kEmailKey = "veskar_email";
  /// The sign-up that waits for its code, kept across restarts: the user's id, address and user token.
  static constexpr const char* kPendingKey = "email_pending";
  static constexpr const char* GOOGLE = "GooglePlay";
  static constexpr const char* GAMECENTER = "GameCenter";
  using LoginPtr = std::shared_ptr<LoginRequest>;

  void Describe(Fields& f) override;

  /// Reads the stored ids, starts the platform sign-in and completes with the boot login (fails with it).
  Task<void> Initialize() override;
  /// The boot login's request, once it has finished.
  Task<LoginPtr> LoginWaitTask() const { return platformLoginWaitTask_.task(); }
  static const char* GetAuthIdKeyFromPrefs() { return "prod_authId"; }

  bool IsLoggedInWithPlatform() const;
  bool IsLoggedIn() const;

  /// The device login with the auth id in use, past the request queue and without relogin.
  Task<LoginPtr> Login();
  /// A fresh auth id first when there is none; the API client's relogin calls this.
  Task<LoginPtr> LoginByAuthId();
  Task<LoginPtr> LoginWithNewAuthId();
  void GenerateNewAuthId();
  /// A random GUID from the operating system's secure source, never from the game's seeded generator.
  static std::string CreateRandomString();
  /// Stores the auth id in use; an empty id is refused (std::invalid_argument) and nothing changes.
  void SaveNewAuthId(const std::string& id);
  Task<LoginPtr> FinishPlatformLogin();

  // Bound to the account screens' buttons.
  void EmailSignUp(std::shared_ptr<model::LoginCredentials> credentials);
  void EmailSignIn(std::shared_ptr<model::LoginCredentials> credentials);
  void SendResetPasswordEmail(std::string email);
  void SendResolveConflictWithKeep(std::shared_ptr<model::LoginAddResult> result);
  void SendResolveConflictWithSwitch(std::shared_ptr<model::LoginAddResult> result);

  /// The same operations as tasks, for callers that wait for the outcome.
  Task<void> EmailSignUpAsync(std::shared_ptr<model::LoginCredentials> credentials);
  Task<void> EmailSignInAsync(std::shared_ptr<model::LoginCredentials> credentials);
  Task<void> SendResetPasswordEmailAsync(std::string email);
  Task<void> ResolveConflict(std::shared_ptr<model::LoginAddResult> result, bool keep);
  /// Mails a confirmation code and waits for the player to type it: the sign-up is pending (and kept across
  /// restarts) until `ConfirmEmail` or `CancelEmailConfirmation`. False when no code could be sent.
  Task<bool> SendConfirmationMail(AuthUserPtr user);
  /// Confirms the pending sign-up with the typed code, then adds the e-mail login to the team.
  void ConfirmEmail(std::string code);
  Task<void> ConfirmEmailAsync(std::string code);
  /// A new code for the pending sign-up.
  void ResendConfirmationMail();
  Task<void> ResendConfirmationMailAsync();
  /// Withdraws the pending sign-up; its account goes from the sign-in service.
  void CancelEmailConfirmation();
  Task<void> CancelEmailConfirmationAsync();
  Task<void> AddLoginAuthToTolvaServers(std::string authId, LoginRequest::AuthType authType);
  void ShowError(const AuthServiceError& error);
  void OnSuccessfulLogin();

  bool IsWaitingForEmailConfirmation() const { return pendingUser_ != nullptr; }

  Handle<StringGlobalVariable> _userEmail;
  Handle<UserGlobalVariable> _user;
  Handle<StringGlobalVariable> _authId;
  Handle<TolvaAPI> _tolvaAPI;
  Handle<LoginAnalytics> _analyticsSystem;
  Handle<SignInService> _signInService;
  Handle<PlatformGameService> _platformGameService;
  Handle<LoginAddResultEvent> _openAccountConflictEvent;
  Handle<GlobalGameEvent> _closeAccountConflictEvent;
  Handle<GlobalGameEvent> _openAccountManagementModalEvent;
  Handle<GlobalGameEvent> _closeAccountSignInModalEvent;
  Handle<GlobalGameEvent> _closeAccountCreationModalEvent;
  Handle<IntEvent> _showAccountManagementErrorEvent;
  Handle<GlobalGameEvent> _resetPasswordEmailSentEvent;
  /// True while a sign-up waits for its code.
  Handle<BoolGlobalVariable> _emailConfirmationPending;
  /// A new confirmation code was mailed on the player's request.
  Handle<GlobalGameEvent> _confirmationMailSentEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  /// The fixed user name every login body carries.
  std::string _guestUserName = "Guest";

 private:
  Task<void> LoginWithPlatform();
  Task<void> Relogin();
  Task<void> LoginPlatformBackendRequest(std::string authCode);
  Task<void> LoginLinkPlatformRequest(std::string authCode);
  Task<LoginPtr> LinkAfterAccountNotFound(std::string authCode);
  Task<void> ShowAccountChangedAlert();
  std::string AuthId() const;
  std::string UserId() const;
  void RaiseError(std::optional<int> code);
  void Raise(const Handle<GlobalGameEvent>& e);
  /// Shows an error of the sign-in service, or passes any other failure on.
  void ShowOrRethrow(std::exception_ptr failure);
  template <class F>
  void Report(F&& f) {
    if (auto* a = _analyticsSystem.get()) f(*a);
  }

  /// Signs the confirmed user in at the backend: the identity token, the address, the e-mail login.
  Task<void> LinkConfirmedUser(AuthUserPtr user, std::string email);
  void SetPending(AuthUserPtr user);
  void RestorePending();

  AuthUserPtr pendingUser_;
  Completion<LoginPtr> platformLoginWaitTask_;
};

/// Checks and starts the sign-in service at the very beginning of the boot; it opens the crash reporter's log.
class AuthServiceInitializer : public InitializableSystem {
 public:
  void Describe(Fields& f) override { f("_signInService", _signInService); }
  Task<void> Initialize() override;
  Handle<SignInService> _signInService;
};

}  // namespace tolva::backend
