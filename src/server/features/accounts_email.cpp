// E-mail accounts of the sign-in service: sign-up, sign-in, verification and password reset. Passwords are
// kept only as their slow hash; user tokens, identity tokens and mailed codes only as keyed hashes. Mail is
// "sent" by writing it, owner-only, to the outbox folder in the server's data folder.
//
// The address is confirmed by a short code that the player types into the game: six digits, for one account,
// used once, valid for a quarter of an hour and for five tries; at most one new code every half minute and ten a
// day. Neither the code nor the address is ever logged.
//
// A refusal answers 400 with {"code": n, "message": "..."}, but for a wrong confirmation code, which answers 200
// with {"success": false, "code": n, "message": "..."}: only a success keeps its changes, and the wrong try must be
// kept to be counted. The codes are the service's own:
// 1 invalid address, 2 weak password, 3 address in use, 4 wrong address or password, 5 wrong or expired
// code, 6 the user must sign in again, 9 a code was sent a moment ago, 10 no more codes today, 11 too many wrong
// codes (the code is void).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "engine/services/files.h"
#include "engine/services/json.h"
#include "server/call.h"
#include "server/db.h"
#include "server/features/accounts.h"
#include "server/routes.h"
#include "server/secrets.h"

namespace tolva::server {

namespace {

enum class EmailError {
  InvalidEmail = 1,
  WeakPassword = 2,
  EmailInUse = 3,
  WrongCredentials = 4,
  BadCode = 5,
  SignInAgain = 6,
  CodeTooSoon = 9,
  NoCodesLeft = 10,
  TooManyTries = 11
};

constexpr int64_t kHour = 3'600'000;
constexpr size_t kMinPassword = 8, kMaxPassword = 128, kMaxEmail = 254;
constexpr int kCodeDigits = 6;
constexpr int64_t kCodeLifetimeMs = 15 * 60'000, kResendGapMs = 30'000, kDay = 24 * kHour;
constexpr int kCodeTries = 5, kCodesPerDay = 10;

struct ServiceError {
  EmailError code;
  const char* message;
};

struct ErrorBody {
  int code = 0;
  std::string message;
  void Describe(Fields& f) { f("code", code)("message", message); }
};

Reply Refuse(const ServiceError& e) {
  ErrorBody body{static_cast<int>(e.code), e.message};
  return Reply::Raw(Answer{.status = 400, .body = ToJson(body, {.compact = true})});
}

struct WrongCodeBody {
  bool success = false;
  int code = 0;
  std::string message;
  void Describe(Fields& f) { f("success", success)("code", code)("message", message); }
};
/// A wrong try at a confirmation code: answered as a success, so that the try is kept.
Reply WrongCode(const ServiceError& e) {
  return Reply::Json(ToJson(WrongCodeBody{false, static_cast<int>(e.code), e.message}, {.compact = true}));
}

struct Credentials {
  std::string email, password;
  void Describe(Fields& f) { f("email", email)("password", password); }
};
struct UserTokenBody {
  std::string userToken;
  void Describe(Fields& f) { f("userToken", userToken); }
};
struct CodeBody {
  std::string code, password;
  void Describe(Fields& f) { f("code", code)("password", password); }
};
struct ConfirmBody {
  std::string userToken, code;
  void Describe(Fields& f) { f("userToken", userToken)("code", code); }
};

struct UserRecord {
  std::string uid, email;
  bool emailVerified = false;
  void Describe(Fields& f) { f("uid", uid)("email", email)("emailVerified", emailVerified); }
};
/// The answers: the user (with a user token after signing in) or an identity token.
struct UserAnswer {
  UserRecord user;
  std::string userToken;
  void Describe(Fields& f) { f("user", user)("userToken", userToken); }
};
struct IdTokenAnswer {
  std::string idToken;
  void Describe(Fields& f) { f("idToken", idToken); }
};

/// The address as the service keys it: trimmed and lower-case; none when it is not a plausible address.
std::optional<std::string> NormalEmail(std::string_view raw) {
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  if (raw.empty() || raw.size() > kMaxEmail) return std::nullopt;
  std::string s(raw);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  size_t at = s.find('@');
  if (at == 0 || at == s.npos || s.find('@', at + 1) != s.npos) return std::nullopt;
  size_t dot = s.find('.', at + 2);
  if (dot == s.npos || dot + 1 >= s.size()) return std::nullopt;
  return s;
}

std::string TokenHash(const Call& call, std::string_view token) {
  return call.HashOf("email token\n" + std::string(token));
}

/// A new random token for the account, valid for `lifetimeMs`.
std::string Issue(Call& call, const std::string& uid, const char* purpose, int64_t lifetimeMs) {
  std::string token = NewToken();
  call.Database()
      .Prepare("INSERT INTO email_tokens (hash, uid, purpose, expires_ms) VALUES (?1, ?2, ?3, ?4)")
      .Bind(Blob{TokenHash(call, token)}, uid, purpose, call.NowMs() + lifetimeMs)
      .Run();
  return token;
}

/// The account a valid token of that purpose belongs to.
std::optional<std::string> Redeem(Call& call, std::string_view token, const char* purpose) {
  if (token.empty() || token.size() > 256) return std::nullopt;
  auto& q =
      call.Database().Prepare("SELECT uid FROM email_tokens WHERE hash = ?1 AND purpose = ?2 AND expires_ms > ?3");
  if (!q.Bind(Blob{TokenHash(call, token)}, purpose, call.NowMs()).Step()) return std::nullopt;
  return q.Text(0);
}

void DropTokens(Call& call, const std::string& uid, const char* purpose) {
  call.Database().Prepare("DELETE FROM email_tokens WHERE uid = ?1 AND purpose = ?2").Bind(uid, purpose).Run();
}

std::optional<UserRecord> UserBy(Call& call, const char* column, const std::string& value) {
  auto& q = column == std::string_view("uid")
                ? call.Database().Prepare("SELECT uid, email, verified FROM email_accounts WHERE uid = ?1")
                : call.Database().Prepare("SELECT uid, email, verified FROM email_accounts WHERE email = ?1");
  if (!q.Bind(value).Step()) return std::nullopt;
  return UserRecord{q.Text(0), q.Text(1), q.Int(2) != 0};
}

/// The user with a fresh user token: the answer of sign-up and sign-in.
Reply SignedIn(Call& call, const UserRecord& user) {
  UserAnswer answer{user, Issue(call, user.uid, "user", 30 * 24 * kHour)};
  return Reply::Json(ToJson(answer, {.compact = true}));
}

// ---- confirmation codes --------------------------------------------------------------------------------------------
//
// Kept in email_tokens: the code as purpose "verify" (its hash binds it to the account, so two accounts may hold
// the same digits), and one mark a row for every wrong try ("verify-miss", gone with the code) and every code
// sent ("verify-sent", kept a day): the marks' hashes are random, only their count and time matter.

/// Six random digits, every value equally likely.
std::string NewCode() {
  constexpr uint32_t kRange = 1'000'000, kLimit = UINT32_MAX - UINT32_MAX % kRange;
  for (;;) {
    std::string b = RandomBytes(4);
    uint32_t v = 0;
    for (char c : b) v = (v << 8) | static_cast<unsigned char>(c);
    if (v >= kLimit) continue;
    std::string code = std::to_string(v % kRange);
    return std::string(kCodeDigits - code.size(), '0') + code;
  }
}

std::string CodeHash(const Call& call, const std::string& uid, std::string_view code) {
  return call.HashOf("email code\n" + uid + "\n" + std::string(code));
}

/// Equal bytes, in a time that depends only on the length.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

/// The digits of a typed code: spaces and dashes between groups are allowed, anything else is not a code.
std::optional<std::string> CodeDigits(std::string_view typed) {
  std::string digits;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (c < '0' || c > '9' || digits.size() == kCodeDigits) return std::nullopt;
    digits += c;
  }
  if (digits.size() != kCodeDigits) return std::nullopt;
  return digits;
}

void Mark(Call& call, const std::string& uid, const char* purpose, int64_t expiresMs) {
  call.Database()
      .Prepare("INSERT INTO email_tokens (hash, uid, purpose, expires_ms) VALUES (?1, ?2, ?3, ?4)")
      .Bind(Blob{RandomBytes(32)}, uid, purpose, expiresMs)
      .Run();
}

/// Live marks of that purpose: how many, and the latest expiry.
std::pair<int64_t, int64_t> Marks(Call& call, const std::string& uid, const char* purpose) {
  auto& q = call.Database().Prepare(
      "SELECT COUNT(*), COALESCE(MAX(expires_ms), 0) FROM email_tokens WHERE uid = ?1 AND purpose = ?2 AND "
      "expires_ms > ?3");
  q.Bind(uid, purpose, call.NowMs()).Step();
  return {q.Int(0), q.Int(1)};
}

/// Writes one mail to the outbox: the service's stand-in for sending it.
void Mail(Call& call, const std::string& to, const std::string& subject, const std::string& purpose,
          const std::string& code) {
  auto outbox = call.DataDir() / "outbox";
  files::CreateDirs(outbox);
  std::filesystem::permissions(outbox, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  std::string text = "To: " + to + "\nSubject: " + subject + "\nPurpose: " + purpose + "\nCode: " + code + "\n\n" +
                     (purpose == "verify" ? "Type this code into the game within a quarter of an hour.\n"
                                          : "Use this code within the hour.\n");
  std::string name = std::to_string(call.NowMs()) + "-" + Hex(RandomBytes(4)) + ".txt";
  files::WriteAtomic(outbox / name, text, true);
}

Reply SignUp(Call& call) {
  auto body = call.Body<Credentials>();
  auto email = NormalEmail(body.email);
  if (!email) return Refuse({EmailError::InvalidEmail, "the e-mail address is not valid"});
  if (body.password.size() < kMinPassword || body.password.size() > kMaxPassword)
    return Refuse({EmailError::WeakPassword, "the password needs 8 to 128 characters"});
  // New e-mail accounts count against the address's quota of new accounts, as guests do, before their hash.
  if (!call.TakeNewAccount()) throw Refusal(429, "too many new accounts, try again in a minute");
  if (UserBy(call, "email", *email)) return Refuse({EmailError::EmailInUse, "the e-mail address is already in use"});
  std::string hash = call.HashPassword(body.password);
  UserRecord user{NewToken().substr(0, 28), *email, false};
  call.Database()
      .Prepare("INSERT INTO email_accounts (uid, email, password_hash, created_ms) VALUES (?1, ?2, ?3, ?4)")
      .Bind(user.uid, user.email, hash, call.NowMs())
      .Run();
  return SignedIn(call, user);
}

Reply SignIn(Call& call) {
  auto body = call.Body<Credentials>();
  auto email = NormalEmail(body.email);
  const ServiceError wrong{EmailError::WrongCredentials, "wrong e-mail address or password"};
  if (!email || body.password.size() > kMaxPassword) return Refuse(wrong);
  auto& q = call.Database().Prepare("SELECT password_hash FROM email_accounts WHERE email = ?1");
  // An unknown address answers as a wrong password does, and takes as long, so that nobody learns which
  // addresses exist.
  std::optional<std::string> stored;
  if (q.Bind(*email).Step()) stored = q.Text(0);
  if (!call.PasswordMatches(stored, body.password)) return Refuse(wrong);
  return SignedIn(call, *UserBy(call, "email", *email));
}

/// The user a user token stands for.
std::optional<UserRecord> Holder(Call& call) {
  auto uid = Redeem(call, call.Body<UserTokenBody>().userToken, "user");
  return uid ? UserBy(call, "uid", *uid) : std::nullopt;
}
const ServiceError kSignInAgain{EmailError::SignInAgain, "sign in again"};

Reply User(Call& call) {
  auto user = Holder(call);
  if (!user) return Refuse(kSignInAgain);
  return Reply::Json(ToJson(UserAnswer{*user, ""}, {.compact = true}));
}

Reply IdToken(Call& call) {
  auto user = Holder(call);
  if (!user) return Refuse(kSignInAgain);
  return Reply::Json(ToJson(IdTokenAnswer{Issue(call, user->uid, "id", kHour)}, {.compact = true}));
}

/// A new confirmation code for the holder's address, in place of any earlier one.
Reply SendVerification(Call& call) {
  auto user = Holder(call);
  if (!user) return Refuse(kSignInAgain);
  if (user->emailVerified) return Reply::Json("{}");
  auto [sent, lastExpiry] = Marks(call, user->uid, "verify-sent");
  if (sent >= kCodesPerDay) return Refuse({EmailError::NoCodesLeft, "no more codes today"});
  if (sent > 0 && call.NowMs() < lastExpiry - kDay + kResendGapMs)
    return Refuse({EmailError::CodeTooSoon, "a code was sent a moment ago"});
  DropTokens(call, user->uid, "verify");
  DropTokens(call, user->uid, "verify-miss");
  std::string code = NewCode();
  call.Database()
      .Prepare("INSERT INTO email_tokens (hash, uid, purpose, expires_ms) VALUES (?1, ?2, 'verify', ?3)")
      .Bind(Blob{CodeHash(call, user->uid, code)}, user->uid, call.NowMs() + kCodeLifetimeMs)
      .Run();
  Mark(call, user->uid, "verify-sent", call.NowMs() + kDay);
  Mail(call, user->email, "Confirm your e-mail address", "verify", code);
  return Reply::Json("{}");
}

/// Confirms the holder's address with the code of its newest mail.
Reply Verify(Call& call) {
  auto body = call.Body<ConfirmBody>();
  auto user = Holder(call);
  if (!user) return Refuse(kSignInAgain);
  if (user->emailVerified) return Reply::Json(R"({"success":true})");
  const ServiceError bad{EmailError::BadCode, "the code is wrong or has expired"};
  auto& q = call.Database().Prepare(
      "SELECT hash FROM email_tokens WHERE uid = ?1 AND purpose = 'verify' AND expires_ms > ?2");
  if (!q.Bind(user->uid, call.NowMs()).Step()) return Refuse(bad);
  std::string stored = q.Bytes(0);
  auto digits = CodeDigits(body.code);
  // The hash of a typed text that is no code at all is still computed and compared, so that the answer's time
  // says nothing.
  bool right = SameBytes(CodeHash(call, user->uid, digits.value_or(body.code.substr(0, 64))), stored) && digits;
  if (right) {
    call.Database().Prepare("UPDATE email_accounts SET verified = 1 WHERE uid = ?1").Bind(user->uid).Run();
    for (const char* purpose : {"verify", "verify-miss", "verify-sent"}) DropTokens(call, user->uid, purpose);
    return Reply::Json(R"({"success":true})");
  }
  Mark(call, user->uid, "verify-miss", call.NowMs() + kCodeLifetimeMs);
  if (Marks(call, user->uid, "verify-miss").first < kCodeTries) return WrongCode(bad);
  DropTokens(call, user->uid, "verify");
  DropTokens(call, user->uid, "verify-miss");
  return WrongCode({EmailError::TooManyTries, "too many wrong codes: ask for a new one"});
}

/// Withdraws a sign-up whose address is not confirmed yet: the account goes, and the address is free again.
Reply CancelSignUp(Call& call) {
  auto user = Holder(call);
  if (!user) return Refuse(kSignInAgain);
  if (user->emailVerified) return Reply::Json(R"({"success":false})");
  call.Database().Prepare("DELETE FROM email_tokens WHERE uid = ?1").Bind(user->uid).Run();
  call.Database().Prepare("DELETE FROM email_accounts WHERE uid = ?1").Bind(user->uid).Run();
  return Reply::Json(R"({"success":true})");
}

Reply SendReset(Call& call) {
  auto email = NormalEmail(call.Body<Credentials>().email);
  if (!email) return Refuse({EmailError::InvalidEmail, "the e-mail address is not valid"});
  // An unknown address gets the same answer and no mail.
  if (auto user = UserBy(call, "email", *email)) {
    DropTokens(call, user->uid, "reset");
    Mail(call, user->email, "Reset your password", "reset", Issue(call, user->uid, "reset", kHour));
  }
  return Reply::Json("{}");
}

/// A new password by a mailed code; every earlier sign-in of the account ends.
Reply Reset(Call& call) {
  auto body = call.Body<CodeBody>();
  auto uid = Redeem(call, body.code, "reset");
  if (!uid) return Refuse({EmailError::BadCode, "the code is unknown or has expired"});
  if (body.password.size() < kMinPassword || body.password.size() > kMaxPassword)
    return Refuse({EmailError::WeakPassword, "the password needs 8 to 128 characters"});
  std::string hash = call.HashPassword(body.password);
  call.Database().Prepare("UPDATE email_accounts SET password_hash = ?2 WHERE uid = ?1").Bind(*uid, hash).Run();
  call.Database().Prepare("DELETE FROM email_tokens WHERE uid = ?1").Bind(*uid).Run();
  return Reply::Json(R"({"success":true})");
}

constexpr Sql kEmailTables = R"sql(
-- E-mail accounts of the sign-in service: the password only as its slow hash, tokens and codes only as keyed
-- hashes.
CREATE TABLE email_accounts (
  uid TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL
);
CREATE TABLE email_tokens (
  hash BLOB PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES email_accounts(uid),
  purpose TEXT NOT NULL,
  expires_ms INTEGER NOT NULL
);
CREATE INDEX email_tokens_by_uid ON email_tokens(uid, purpose);
)sql";

}  // namespace

std::optional<std::string> accounts::EmailTokenSubject(Call& call, std::string_view idToken) {
  auto uid = Redeem(call, idToken, "id");
  if (!uid) return std::nullopt;
  auto user = UserBy(call, "uid", *uid);
  // Only a confirmed address may become a way into a team.
  if (!user || !user->emailVerified) return std::nullopt;
  return "email:" + user->uid;
}

namespace features {

namespace {

void RegisterEmailAccounts(Routes& routes) {
  const RouteOptions open{.access = Access::Open};
  routes.Post("auth/signUp", SignUp, open);
  routes.Post("auth/signIn", SignIn, {.access = Access::Open, .guess = true});
  routes.Post("auth/user", User, open);
  routes.Post("auth/token", IdToken, open);
  routes.Post("auth/verify/send", SendVerification, open);
  routes.Post("auth/verify", Verify, {.access = Access::Open, .guess = true});
  routes.Post("auth/verify/cancel", CancelSignUp, open);
  routes.Post("auth/reset/send", SendReset, open);
  routes.Post("auth/reset", Reset, open);
  routes.Migration(3, kEmailTables);
}

const Feature kFeature{"emailAccounts", {}, RegisterEmailAccounts};

}  // namespace

}  // namespace features

}  // namespace tolva::server
