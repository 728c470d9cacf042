#pragma once
// What the account screens show: the two teams of a login conflict, the credentials typed in, whether the
// player is signed in, and the message key of a sign-in error.
#include "backend/login/login_system.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"

TOLVA_PAYLOAD_ALIASES(TeamAccountDetails, ::tolva::RecordPayload<::tolva::model::TeamAccountDetails>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)

namespace tolva {

/// One side of a login-add result.
template <bool kCurrent>
class TeamFromLoginAddResult : public SceneTeamAccountDetailsViewBase {
 public:
  void Describe(Fields& f) override { f("_loginAddResult", _loginAddResult); }
  LoginAddResultReference _loginAddResult;

 protected:
  std::shared_ptr<model::TeamAccountDetails> Compute() override {
    auto r = _loginAddResult.Value();
    if (!r) return nullptr;
    return kCurrent ? r->current : r->other;
  }
};
using CurrentTeamFromLoginAddResult = TeamFromLoginAddResult<true>;
using OtherTeamFromLoginAddResult = TeamFromLoginAddResult<false>;

/// A member of the team account details.
template <class Base, auto kMember>
class FromTeamAccountDetails : public Base {
 public:
  void Describe(Fields& f) override { f("_teamAccountDetails", _teamAccountDetails); }
  TeamAccountDetailsReference _teamAccountDetails;

 protected:
  typename Base::Val Compute() override {
    auto d = _teamAccountDetails.Value();
    if (!d) return {};
    return (*d).*kMember;
  }
};
using NameFromTeamAccountDetails = FromTeamAccountDetails<SceneStringViewBase, &model::TeamAccountDetails::name>;
using VCFromTeamAccountDetails = FromTeamAccountDetails<SceneIntViewBase, &model::TeamAccountDetails::vc>;
using HCFromTeamAccountDetails = FromTeamAccountDetails<SceneIntViewBase, &model::TeamAccountDetails::hc>;
using FameFromTeamAccountDetails = FromTeamAccountDetails<SceneIntViewBase, &model::TeamAccountDetails::fameLevel>;
using LeagueLevelFromTeamAccountDetails =
    FromTeamAccountDetails<SceneIntViewBase, &model::TeamAccountDetails::leagueLevel>;

/// The credentials typed into the three fields, each none when its reference is missing.
class LoginCredentialsFromInput : public SceneLoginCredentialsViewBase {
 public:
  void Describe(Fields& f) override {
    f("_email", _email)("_password", _password)("_passwordConfirmation", _passwordConfirmation);
  }
  StringReference _email, _password, _passwordConfirmation;

 protected:
  std::shared_ptr<model::LoginCredentials> Compute() override;
};

/// Whether the player is signed in with the platform or an e-mail account.
class IsUserLoggedInFromUserEmail : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f.Required("_userEmail", _userEmail).Required("_authId", _authId).Required("_loginSystem", _loginSystem);
  }
  Handle<StringGlobalVariable> _userEmail, _authId;
  Handle<backend::LoginSystem> _loginSystem;

 protected:
  Sources EventSources() override { return {_userEmail.get(), _authId.get()}; }
  std::optional<bool> Compute() override;
};

/// The message key part of a sign-in error code: its decimal digits; none without a code.
class ErrorMessageKeyFromAuthErrorCode : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_errorCode", _errorCode); }
  IntReference _errorCode;

 protected:
  std::optional<std::string> Compute() override;
};

/// The code of the account screens' message, kept from the login system's error event while enabled: a code of the
/// sign-in service, 69 while a confirmation mail is awaited, none once the message is cleared.
class AccountErrorCode : public IntSceneVariable, public IGameEventListenerOf<std::optional<int32_t>> {
 public:
  static constexpr int32_t kWaitingForConfirmation =
      static_cast<int32_t>(backend::AuthErrorCode::WaitingForConfirmation);

  AccountErrorCode() { hasInitialValue_ = false; }
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Invoke(const std::optional<int32_t>& code) override { Set(code); }
  /// Clears a service error when the player moves on; the wait for a confirmation mail stays until it ends.
  void Dismiss();

  Handle<IntEvent> _event;
};

/// A tool for checking the sign-in service from input fields; it never touches the backend and only logs.
class EmailSignInHelper : public Component {
 public:
  void Describe(Fields& f) override;
  void EmailSignIn() { EmailSignInAsync(); }
  void EmailSignUp() { EmailSignUpAsync(); }
  Task<void> EmailSignInAsync();
  Task<void> EmailSignUpAsync();

  StringReference _signInEmail, _signInPassword, _registerEmail, _registerPassword, _registerPasswordConfirm;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<backend::SignInService> _signInService;
};

}  // namespace tolva
