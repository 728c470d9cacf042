/*
 * Turns each account operation into one POST to an "/auth/..." path and reads the JSON that comes
 * back. An operation writes a small record as JSON and hands it to Call, which refuses to go on
 * before Start, fills a SignInServiceRequest and awaits the API client. The request keeps the text
 * of a successful answer or throws AuthServiceError, and the operation then reads that text where
 * it needs it. AuthUser objects are shared: confirming or reloading changes the caller's object in
 * place.
 */
#include "backend/login/sign_in_service.h"

#include <fmt/format.h>

#include "engine/services/json.h"
#include "model/record.h"

namespace tolva::backend {

std::string DependencyStatusName(DependencyStatus status) {
  std::string_view name = EnumName(status);
  return std::string(name.empty() ? EnumName(DependencyStatus::UnavailableOther) : name);
}

// Call runs this before it builds a request, so nothing is sent by a service that has not started.
void SignInService::RequireStarted() const {
  if (!started_) throw AuthServiceError(AuthErrorCode::NotStarted, "the sign-in service has not started");
}

namespace {

// Body of a refusal. A code of 0 means none was given, and ProcessResponse takes only positive
// codes over.
struct ErrorBody {
  int32_t code = 0;
  std::string message;
  void Describe(Fields& f) { f("code", code)("message", message); }
};
// The password reset uses this record too, with an empty password.
struct Credentials {
  std::string email, password;
  void Describe(Fields& f) { f("email", email)("password", password); }
};
struct UserTokenBody {
  std::string userToken;
  void Describe(Fields& f) { f("userToken", userToken); }
};
struct ConfirmBody {
  std::string userToken, code;
  void Describe(Fields& f) { f("userToken", userToken)("code", code); }
};
struct VerifyAnswer {
  bool success = false;
  int32_t code = 0;
  std::string message;
  void Describe(Fields& f) { f("success", success)("code", code)("message", message); }
};
struct UserRecord {
  std::string uid, email;
  bool emailVerified = false;
  void Describe(Fields& f) { f("uid", uid)("email", email)("emailVerified", emailVerified); }
};
struct UserAnswer {
  UserRecord user;
  std::string userToken;
  void Describe(Fields& f) { f("user", user)("userToken", userToken); }
};
struct IdTokenAnswer {
  std::string idToken;
  void Describe(Fields& f) { f("idToken", idToken); }
};

/// One call of the service: no session header, its own address, and its failures as the service's errors.
class SignInServiceRequest : public TolvaHttpRequest {
 public:
  // Call fills the first four before the request runs; `answer` is set only by a successful
  // response.
  std::string path, json, serviceUrl, apiKey, answer;

  std::string Name() const override { return "SignInServiceRequest"; }
  bool IsBlockingInput() const override { return true; }
  bool ReturnsGameState() const override { return false; }
  // Adds to the default names instead of replacing them, so what is masked for other requests
  // stays masked here. The list is built once, on the first call.
  const std::vector<std::string>& SecretMembers() const override {
    static const std::vector<std::string> names = [] {
      auto n = DefaultSecretMembers();
      n.insert(n.end(), {"userToken", "code", "email"});
      return n;
    }();
    return names;
  }
  // Does not go through the base class's reading of status codes, so a 401 raises no
  // ReloginException here. A 400 with code 4 becomes WrongCredentials; a 400 without a positive
  // code, or a 401, becomes ServiceUnavailable.
  void ProcessResponse(const ApiResponse& r) override {
    if (r.IsSuccessful()) {
      answer = r.Text();
      return;
    }
    // Stays null when the body cannot be read; the status alone then decides the error.
    Ptr<ErrorBody> e;
    try {
      e = model::ReadRecord<ErrorBody>(r.Text());
    } catch (const JsonError&) {
    }
    // A positive number without a named member is kept as it is, and ErrorCode() returns it
    // unchanged.
    if (r.responseCode == 400 && e && e->code > 0)
      throw AuthServiceError(static_cast<AuthErrorCode>(e->code), e->message);
    throw AuthServiceError(AuthErrorCode::ServiceUnavailable,
                           fmt::format("the sign-in service answered {}", r.responseCode));
  }

 protected:
  // Built by hand because GetRawPostRequest would add the session and state-version headers and
  // fix the address to BaseUrl. It also sets Endpoint, hence the assignment here.
  HttpRequest CreateWebRequest() override {
    Endpoint = path;
    // The paths begin with a slash, so serviceUrl must not end in one.
    HttpRequest r{.method = HttpMethod::Post, .url = (serviceUrl.empty() ? BaseUrl : serviceUrl) + path};
    r.body = json;
    r.contentType = "application/json";
    // The socket belongs to the game's own backend; a separate service address must be reached
    // without it.
    if (serviceUrl.empty()) r.unixSocket = UnixSocket;
    if (!apiKey.empty()) r.headers.emplace_back("Auth-Service-Key", apiKey);
    return r;
  }
};

// Keeps JsonError from reaching the account screens' callers, who are promised AuthServiceError.
template <class T>
Ptr<T> ReadAnswer(const std::string& text) {
  try {
    return model::ReadRecord<T>(text);
  } catch (const JsonError&) {
    throw AuthServiceError(AuthErrorCode::ServiceUnavailable, "the sign-in service answered something unreadable");
  }
}

AuthUserPtr ToUser(const UserAnswer& a) {
  return std::make_shared<AuthUser>(AuthUser{
      .uid = a.user.uid, .email = a.user.email, .isEmailVerified = a.user.emailVerified, .userToken = a.userToken});
}

}  // namespace

Task<DependencyStatus> BackendSignInService::CheckAndFixDependencies() {
  // The stand-in needs nothing on the device; without a backend to reach it cannot work.
  co_return DependencyStatus::Available;
}

// Both strings are taken by value, so they live in the coroutine's frame and no caller's temporary
// has to outlast the wait.
Task<std::string> BackendSignInService::Call(std::string path, std::string body) {
  RequireStarted();
  auto r = std::make_shared<SignInServiceRequest>();
  r->path = std::move(path);
  r->json = std::move(body);
  r->serviceUrl = serviceUrl;
  r->apiKey = apiKey;
  Handle<TolvaAPI> client = api;
  co_await client->ExecuteIgnoreQueue(r, false);
  co_return r->answer;
}

Task<AuthUserPtr> BackendSignInService::CreateUser(std::string email, std::string password) {
  std::string text = co_await Call("/auth/signUp", ToJson(Credentials{email, password}, {.compact = true}));
  co_return ToUser(*ReadAnswer<UserAnswer>(text));
}

Task<AuthUserPtr> BackendSignInService::SignIn(std::string email, std::string password) {
  std::string text = co_await Call("/auth/signIn", ToJson(Credentials{email, password}, {.compact = true}));
  co_return ToUser(*ReadAnswer<UserAnswer>(text));
}

Task<void> BackendSignInService::SendEmailVerification(AuthUserPtr user) {
  co_await Call("/auth/verify/send", ToJson(UserTokenBody{user->userToken}, {.compact = true}));
}

Task<void> BackendSignInService::VerifyEmail(AuthUserPtr user, std::string code) {
  std::string text = co_await Call("/auth/verify", ToJson(ConfirmBody{user->userToken, code}, {.compact = true}));
  // A wrong code is an answer, not a refusal: the service keeps count of the tries.
  auto answer = ReadAnswer<VerifyAnswer>(text);
  // With code 11 and no message this throws TooManyTries with "the code is wrong"; with code 0 it
  // throws InvalidCode.
  if (!answer->success)
    throw AuthServiceError(answer->code > 0 ? static_cast<AuthErrorCode>(answer->code) : AuthErrorCode::InvalidCode,
                           answer->message.empty() ? "the code is wrong" : answer->message);
  user->isEmailVerified = true;
}

Task<void> BackendSignInService::CancelSignUp(AuthUserPtr user) {
  co_await Call("/auth/verify/cancel", ToJson(UserTokenBody{user->userToken}, {.compact = true}));
}

// Copies only the flag and the address; `uid` and `userToken` keep their values even if the answer
// carries others.
Task<void> BackendSignInService::Reload(AuthUserPtr user) {
  std::string text = co_await Call("/auth/user", ToJson(UserTokenBody{user->userToken}, {.compact = true}));
  auto fresh = ReadAnswer<UserAnswer>(text);
  user->isEmailVerified = fresh->user.emailVerified;
  user->email = fresh->user.email;
}

// The unnamed flag is forceRefresh: true and false send the same request.
Task<std::string> BackendSignInService::GetIdToken(AuthUserPtr user, bool) {
  // Every token is fresh: the stand-in keeps none on the device.
  std::string text = co_await Call("/auth/token", ToJson(UserTokenBody{user->userToken}, {.compact = true}));
  co_return ReadAnswer<IdTokenAnswer>(text)->idToken;
}

Task<void> BackendSignInService::SendPasswordResetEmail(std::string email) {
  co_await Call("/auth/reset/send", ToJson(Credentials{email, ""}, {.compact = true}));
}

TOLVA_ASSET(BackendSignInService);

}  // namespace tolva::backend
