// Further ways into an account: an e-mail login added to it (with the conflict when another account holds
// that login), and the platform identity that finds an account or is linked to one.
#include "server/call.h"
#include "server/db.h"
#include "server/features/accounts.h"
#include "server/identities.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

std::string Json(const auto& record) { return ToJson(record, {.compact = true}); }

/// "/user/login/add": the body's authId is an identity token of the given kind.
Reply Add(Call& call) {
  auto body = call.Body<LoginBody>();
  std::string kind = accounts::KindName(body.authType);
  if (body.authType == AuthType::Guest) throw Refusal(400, "a device login is not added");
  auto subject = body.authType == AuthType::Email ? accounts::EmailTokenSubject(call, body.authId) : std::nullopt;
  if (!subject) subject = call.Identities().Subject({.kind = kind, .token = body.authId});
  if (!subject) throw Refusal(409, "the identity could not be verified");
  std::string login = accounts::LoginHash(call, kind, *subject);
  const int64_t me = call.session.accountId;
  LoginAddResult result;
  result.current = accounts::Details(call, me);
  auto holder = accounts::FindLogin(call, login);
  if (holder && *holder != me) {
    result.conflict = true;
    result.other = accounts::Details(call, *holder);
    call.Database()
        .Prepare(
            "INSERT OR REPLACE INTO login_conflicts (account_id, other_account_id, login_hash) VALUES (?1, ?2, ?3)")
        .Bind(me, *holder, Blob{login})
        .Run();
    return Reply::Json(Json(result));
  }
  if (!holder) {
    auto& q = call.Database().Prepare("SELECT 1 FROM logins WHERE account_id = ?1 AND kind = ?2");
    if (q.Bind(me, kind).Step()) throw Refusal(409, "the account already has another login of this kind");
    accounts::AddLogin(call, login, kind, me);
  }
  return Reply::Json(Json(result));
}

struct Conflict {
  int64_t other = 0;
  std::string login;
};

/// The pending conflict of the account whose other side is `teamId`.
std::optional<Conflict> PendingConflict(Call& call, int64_t teamId) {
  auto& q = call.Database().Prepare("SELECT other_account_id, login_hash FROM login_conflicts WHERE account_id = ?1");
  if (!q.Bind(call.session.accountId).Step()) return std::nullopt;
  Conflict c{q.Int(0), q.Bytes(1)};
  if (accounts::TeamIdOf(call, c.other) != teamId) return std::nullopt;
  return c;
}

void ClearConflict(Call& call) {
  call.Database().Prepare("DELETE FROM login_conflicts WHERE account_id = ?1").Bind(call.session.accountId).Run();
}

/// "keep": the contested login moves to this account.
Reply Keep(Call& call) {
  auto conflict = PendingConflict(call, call.Body<TeamIdBody>().teamId);
  if (!conflict) return Reply::Json(Json(Success{false}));
  accounts::MoveLogin(call, conflict->login, call.session.accountId);
  ClearConflict(call);
  return Reply::Json(Json(Success{true}));
}

/// "switch": this device's auth id moves to the other account, where its next login lands.
Reply Switch(Call& call) {
  auto conflict = PendingConflict(call, call.Body<TeamIdBody>().teamId);
  if (!conflict) return Reply::Json(Json(Success{false}));
  accounts::MoveLogin(call, call.session.loginHash, conflict->other);
  ClearConflict(call);
  return Reply::Json(Json(Success{true}));
}

IdentityProof TokenProof(Call& call, const char* kind) { return {.kind = kind, .token = call.Body<TokenBody>().token}; }

IdentityProof GameKitProof(Call& call) {
  auto b = call.Body<GameKitBody>();
  return {.kind = "GAMEKIT",
          .playerId = b.playerId,
          .url = b.url,
          .salt = b.salt,
          .signature = b.signature,
          .name = b.name,
          .timestamp = b.timestamp};
}

/// Platform sign-in: the account linked to the identity, by the auth id to log in with. 401 when the proof
/// fails, 404 when no account is linked.
Reply PlatformGet(Call& call, const IdentityProof& proof) {
  auto subject = call.Identities().Subject(proof);
  if (!subject) throw Refusal(401, "the identity could not be verified");
  auto account = accounts::FindLogin(call, accounts::LoginHash(call, proof.kind, *subject));
  if (!account) throw Refusal(404, "no account for this identity");
  PlatformAccount answer{accounts::DerivedAuthId(call, proof.kind, *subject), std::to_string(*account)};
  std::string device = accounts::LoginHash(call, accounts::kDevice, answer.authId);
  auto holder = accounts::FindLogin(call, device);
  if (!holder)
    accounts::AddLogin(call, device, accounts::kDevice, *account);
  else if (*holder != *account)
    accounts::MoveLogin(call, device, *account);
  return Reply::Json(Json(answer));
}

/// Platform link: the identity joins the signed-in account. 401 when the proof fails, 409 when another account
/// holds it.
Reply PlatformLink(Call& call, const IdentityProof& proof) {
  auto subject = call.Identities().Subject(proof);
  if (!subject) throw Refusal(401, "the identity could not be verified");
  std::string login = accounts::LoginHash(call, proof.kind, *subject);
  auto holder = accounts::FindLogin(call, login);
  if (holder && *holder != call.session.accountId) throw Refusal(409, "the identity belongs to another account");
  if (!holder) accounts::AddLogin(call, login, proof.kind, call.session.accountId);
  return Reply::Json(Json(Success{true}));
}

void RegisterAccountLinks(Routes& routes) {
  // Not replayed: they leave the state version alone, so a later repeat could not be told from a resend. A
  // resent one finds its work done and answers so.
  routes.Post("user/login/add", Add);
  routes.Post("user/login/conflict/keep", Keep);
  routes.Post("user/login/conflict/switch", Switch);
  routes.Post("user/login/googleplay/get", [](Call& c) { return PlatformGet(c, TokenProof(c, "GOOGLEPLAY")); },
              {.access = Access::Open});
  routes.Post("user/login/googleplay/link", [](Call& c) { return PlatformLink(c, TokenProof(c, "GOOGLEPLAY")); });
  routes.Post("user/login/gamekit/get", [](Call& c) { return PlatformGet(c, GameKitProof(c)); },
              {.access = Access::Open});
  routes.Post("user/login/gamekit/link", [](Call& c) { return PlatformLink(c, GameKitProof(c)); });
}

const Feature kFeature{"accountLinks", {}, RegisterAccountLinks};

}  // namespace

}  // namespace tolva::server::features
