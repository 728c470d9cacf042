#pragma once
// The sign-in service that holds the players' e-mail accounts, behind a small interface, and its stand-in that
// talks to the game's own backend (or to the service address set in content).
#include <memory>
#include <stdexcept>
#include <string>

#include "backend/api.h"
#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"

namespace tolva::backend {

/// The service's error codes, shown by number on the account screens.
enum class AuthErrorCode : int32_t {
  InvalidEmail = 1,
  WeakPassword = 2,
  EmailAlreadyInUse = 3,
  WrongCredentials = 4,
  InvalidCode = 5,
  SignInAgain = 6,
  ServiceUnavailable = 7,
  NotStarted = 8,
  CodeTooSoon = 9,
  NoCodesLeft = 10,
  TooManyTries = 11,
  /// Not the service's: the login system's "waiting for the confirmation mail".
  WaitingForConfirmation = 69,
};

/// A failure the service reports; `what()` is its message, never a credential.
class AuthServiceError : public std::runtime_error {
 public:
  AuthServiceError(AuthErrorCode code, const std::string& message) : std::runtime_error(message), code(code) {}
  AuthErrorCode code;
  int ErrorCode() const { return static_cast<int>(code); }
};

/// A signed-in user of the service. `userToken` is a credential: it never reaches a log.
struct AuthUser {
  std::string uid;
  std::string email;
  bool isEmailVerified = false;
  std::string userToken;
};
using AuthUserPtr = std::shared_ptr<AuthUser>;

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableOther };
/// The member's name; a value that is no member reads as UnavailableOther.
std::string DependencyStatusName(DependencyStatus status);

/// What the client needs of the sign-in service. Every operation fails with AuthServiceError.
class SignInService : public Asset {
 public:
  virtual Task<DependencyStatus> CheckAndFixDependencies() = 0;
  /// Starts the service (its default app instance); operations before this fail with NotStarted.
  virtual void Start() { started_ = true; }
  bool Started() const { return started_; }

  virtual Task<AuthUserPtr> CreateUser(std::string email, std::string password) = 0;
  virtual Task<AuthUserPtr> SignIn(std::string email, std::string password) = 0;
  /// Mails a new confirmation code to the user's address, in place of any earlier one.
  virtual Task<void> SendEmailVerification(AuthUserPtr user) = 0;
  /// Confirms the user's address with the mailed code as typed; the user is verified afterwards.
  virtual Task<void> VerifyEmail(AuthUserPtr user, std::string code) = 0;
  /// Withdraws the sign-up of a user whose address is not confirmed: the account goes, the address is free.
  virtual Task<void> CancelSignUp(AuthUserPtr user) = 0;
  /// Reads the user again (its verified flag).
  virtual Task<void> Reload(AuthUserPtr user) = 0;
  /// A short-lived identity token the backend accepts as proof of the e-mail account.
  virtual Task<std::string> GetIdToken(AuthUserPtr user, bool forceRefresh) = 0;
  virtual Task<void> SendPasswordResetEmail(std::string email) = 0;

 protected:
  void RequireStarted() const;

 private:
  bool started_ = false;
};

/// The stand-in service: e-mail accounts on the game's backend ("/auth/..."), or on `_serviceUrl` when set.
class BackendSignInService : public SignInService {
 public:
  void Describe(Fields& f) override { f.Required("_api", api)("_serviceUrl", serviceUrl)("_apiKey", apiKey); }
  Task<DependencyStatus> CheckAndFixDependencies() override;
  Task<AuthUserPtr> CreateUser(std::string email, std::string password) override;
  Task<AuthUserPtr> SignIn(std::string email, std::string password) override;
  Task<void> SendEmailVerification(AuthUserPtr user) override;
  Task<void> VerifyEmail(AuthUserPtr user, std::string code) override;
  Task<void> CancelSignUp(AuthUserPtr user) override;
  Task<void> Reload(AuthUserPtr user) override;
  Task<std::string> GetIdToken(AuthUserPtr user, bool forceRefresh) override;
  Task<void> SendPasswordResetEmail(std::string email) override;

  Handle<TolvaAPI> api;
  /// The service's address ("https://accounts.example/v1"); empty: the game's own backend.
  std::string serviceUrl;
  /// Sent as "Auth-Service-Key" when set.
  std::string apiKey;

 private:
  /// Posts `body` (JSON) to `path` and returns the answer's text; AuthServiceError otherwise.
  Task<std::string> Call(std::string path, std::string body);
};

}  // namespace tolva::backend

TOLVA_ENUM_MEMBERS(tolva::backend::DependencyStatus, Available, UnavailableDisabled, UnavailableOther);
