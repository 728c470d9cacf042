/*
 * Computes the values the account screens bind to and runs the e-mail sign-in tool. The view
 * classes derive their result from references or the login system in Compute and store nothing
 * themselves. The error code is different: it is a variable, written by its event while enabled
 * and cleared by Dismiss. The sign-in tool reads its input fields, awaits the service and logs
 * failures, so its exceptions do not reach the button operations.
 */
#include "shell/account/account_values.h"

#include "framework/log_utils.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(TeamAccountDetails);
TOLVA_PAYLOAD_REGISTER_EVENTS(TeamAccountDetails);
TOLVA_PAYLOAD_REGISTER_BINDING(TeamAccountDetailsVariableBinding);

// Builds a new object on each call and copies the fields as they are; whether the two passwords
// match is not checked here.
std::shared_ptr<model::LoginCredentials> LoginCredentialsFromInput::Compute() {
  auto c = std::make_shared<model::LoginCredentials>();
  c->email = _email.Value();
  c->password = _password.Value();
  c->passwordConfirmation = _passwordConfirmation.Value();
  return c;
}

// The answer comes from the login system alone; the e-mail and auth id variables serve only as the
// event sources of this view.
std::optional<bool> IsUserLoggedInFromUserEmail::Compute() { return _loginSystem->IsLoggedIn(); }

std::optional<std::string> ErrorMessageKeyFromAuthErrorCode::Compute() {
  auto code = _errorCode.Value();
  if (!code) return std::nullopt;
  return std::to_string(*code);
}

void AccountErrorCode::Describe(Fields& f) {
  IntSceneVariable::Describe(f);
  f("_event", _event);
  f.Op("Dismiss", &AccountErrorCode::Dismiss);
}

void AccountErrorCode::OnEnable() {
  // The event is optional. Without one the code changes only through direct calls such as Dismiss.
  if (auto* e = _event.get()) e->Subscribe(this);
}

void AccountErrorCode::OnDisable() {
  if (auto* e = _event.get()) e->Unsubscribe(this);
}

void AccountErrorCode::Dismiss() {
  // Testing for a value first protects the dereference and avoids a needless Set when nothing is
  // shown.
  if (Value() && *Value() != kWaitingForConfirmation) Set(std::nullopt);
}

void EmailSignInHelper::Describe(Fields& f) {
  f("_signInEmail", _signInEmail)("_signInPassword", _signInPassword)("_registerEmail", _registerEmail)(
      "_registerPassword", _registerPassword)("_registerPasswordConfirm", _registerPasswordConfirm)
      .Required("_openAlertModalEvent", _openAlertModalEvent)("_closeAlertModalEvent", _closeAlertModalEvent)(
          "_signInService", _signInService);
  f.Op("EmailSignIn", &EmailSignInHelper::EmailSignIn);
  f.Op("EmailSignUp", &EmailSignInHelper::EmailSignUp);
}

Task<void> EmailSignInHelper::EmailSignInAsync() {
  Handle<backend::SignInService> service = _signInService;
  try {
    // Thrown inside the try so that a missing service is logged the same way as a failed sign-in.
    if (!service) throw backend::AuthServiceError(backend::AuthErrorCode::NotStarted, "no sign-in service");
    auto user = co_await service->SignIn(_signInEmail.Value().value_or(""), _signInPassword.Value().value_or(""));
    LogUtils::LogInfo("Logged in to the e-mail account");  // neither address nor id: no personal data in the log
    co_await service->GetIdToken(user, false);             // the token itself is never logged
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

Task<void> EmailSignInHelper::EmailSignUpAsync() {
  // Both texts are copied before the await, so editing the fields during the call does not alter
  // what is registered.
  std::string email = _registerEmail.Value().value_or(""), password = _registerPassword.Value().value_or("");
  // Missing fields count as empty on both sides, so two missing passwords match and go on to the
  // service. A mismatch ends here, before the service is used.
  if (password != _registerPasswordConfirm.Value().value_or("")) {
    AlertModalUtils::SendStandardAlert("Modal/Error/Login/Email/PasswordMatch/Title",
                                       "Modal/Error/Login/Email/PasswordMatch/Content", _openAlertModalEvent.get(),
                                       _closeAlertModalEvent.get());
    co_return;
  }
  Handle<backend::SignInService> service = _signInService;
  try {
    if (!service) throw backend::AuthServiceError(backend::AuthErrorCode::NotStarted, "no sign-in service");
    auto user = co_await service->CreateUser(email, password);
    LogUtils::LogInfo("E-mail account created");
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

// The macro takes one name, and the aliases supply it: written out, a template with two arguments
// would be split at its comma.
TOLVA_COMPONENT(CurrentTeamFromLoginAddResult);
TOLVA_COMPONENT(OtherTeamFromLoginAddResult);
TOLVA_COMPONENT(NameFromTeamAccountDetails);
TOLVA_COMPONENT(VCFromTeamAccountDetails);
TOLVA_COMPONENT(HCFromTeamAccountDetails);
TOLVA_COMPONENT(FameFromTeamAccountDetails);
TOLVA_COMPONENT(LeagueLevelFromTeamAccountDetails);
TOLVA_COMPONENT(LoginCredentialsFromInput);
TOLVA_COMPONENT(IsUserLoggedInFromUserEmail);
TOLVA_COMPONENT(ErrorMessageKeyFromAuthErrorCode);
TOLVA_COMPONENT(EmailSignInHelper);
TOLVA_COMPONENT(AccountErrorCode);

}  // namespace tolva
