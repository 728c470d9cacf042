/*
 * Keeps accounts, logins and sessions in the database for the login features. An outside identity
 * is hashed into a login, the login row leads to an account, and a session is then made for that
 * account. A session is built by reads alone and written in a second step, so a caller can check
 * in between that the account's state has not moved.
 */
#include "server/features/accounts.h"

#include "engine/services/ids.h"
#include "engine/services/json.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/secrets.h"
#include "server/text.h"

namespace tolva::server::accounts {

// The kind is part of the hashed text, so the same identity under two kinds gives two logins:
// "login\nDEVICE\nabc" and "login\nEMAIL\nabc".
std::string LoginHash(const Call& call, std::string_view kind, std::string_view identity) {
  return call.HashOf("login\n" + std::string(kind) + "\n" + std::string(identity));
}

std::optional<int64_t> FindLogin(Call& call, const std::string& loginHash) {
  auto& q = call.Database().Prepare("SELECT account_id FROM logins WHERE hash = ?1");
  // Bound as a BLOB, as AddLogin stores it; SQLite never finds a TEXT value equal to a BLOB, even
  // with the same bytes.
  if (!q.Bind(Blob{loginHash}).Step()) return std::nullopt;
  return q.Int(0);
}

int64_t Create(Call& call, const LoginBody& body) {
  if (!call.TakeNewAccount()) throw Refusal(429, "too many new accounts, try again in a minute");
  Db& db = call.Database();
  db.Prepare(
        "INSERT INTO accounts (uuid, username, auth_type, created_ms, gmt_offset, state_tag) "
        "VALUES (?1, ?2, 'GUEST', ?3, ?4, ?5)")
      .Bind(ids::NewGuid(), CutText(body.username, 64), call.NowMs(), body.gmtOffset, Hex(RandomBytes(4)))
      .Run();
  // Must be read before another insert on this connection replaces the rowid.
  return db.LastInsertId();
}

void AddLogin(Call& call, const std::string& loginHash, std::string_view kind, int64_t accountId) {
  call.Database()
      .Prepare("INSERT INTO logins (hash, kind, account_id, created_ms) VALUES (?1, ?2, ?3, ?4)")
      .Bind(Blob{loginHash}, kind, accountId, call.NowMs())
      .Run();
}

// An unknown hash updates no row and raises no error, so callers look the login up first. Sessions
// have their own account_id, which this statement leaves as it is.
void MoveLogin(Call& call, const std::string& loginHash, int64_t accountId) {
  call.Database().Prepare("UPDATE logins SET account_id = ?2 WHERE hash = ?1").Bind(Blob{loginHash}, accountId).Run();
}

namespace {

/// Drops the account's expired sessions and all but its newest few, with their stored answers; an older
/// device logs in again when it needs to.
void PruneSessions(Call& call, int64_t accountId) {
  const auto& limits = call.Config().limits;
  // Widened before multiplying: 25 days are already 2,160,000,000 ms, more than a 32-bit int
  // holds.
  const int64_t idleSince = call.NowMs() - int64_t{limits.sessionIdleDays} * 86'400'000;
  Db& db = call.Database();
  // Replays go first, because their sessions are found through rows that the next statement
  // deletes. Both conditions must stay alike.
  db.Prepare(
        "DELETE FROM replays WHERE session_hash IN (SELECT hash FROM sessions WHERE account_id = ?1 AND "
        "(last_used_ms < ?2 OR hash NOT IN (SELECT hash FROM sessions WHERE account_id = ?1 "
        "ORDER BY created_ms DESC, rowid DESC LIMIT ?3)))")
      .Bind(accountId, idleSince, limits.sessionsPerAccount)
      .Run();
  // Expired sessions still count among the newest: with a limit of 3 and A, B, C, D from oldest to
  // newest, C being expired, only B and D stay.
  db.Prepare(
        "DELETE FROM sessions WHERE account_id = ?1 AND (last_used_ms < ?2 OR hash NOT IN "
        "(SELECT hash FROM sessions WHERE account_id = ?1 ORDER BY created_ms DESC, rowid DESC LIMIT ?3))")
      .Bind(accountId, idleSince, limits.sessionsPerAccount)
      .Run();
}

}  // namespace

SessionInfo NewSession(Call& call, int64_t accountId, const std::string& loginHash, const LoginBody& body) {
  SessionInfo s{.accountId = accountId, .id = NewToken(), .loginHash = loginHash};
  s.hash = call.HashOf(s.id);
  s.trackingSessionId = CutText(body.trackingSessionId, 128);
  s.deviceInfo = ToJson(body.deviceInfo, {.compact = true});
  auto& q = call.Database().Prepare("SELECT state_tag, state_version FROM accounts WHERE id = ?1");
  if (!q.Bind(accountId).Step()) throw std::logic_error("session for a missing account");
  s.stateTag = q.Text(0);
  s.stateVersion = q.Int(1);
  return s;
}

bool StateIsStill(Call& call, const SessionInfo& session) {
  auto& q = call.Database().Prepare("SELECT state_tag, state_version FROM accounts WHERE id = ?1");
  // Step comes first, since the columns can be read only on a row; a missing account gives false.
  return q.Bind(session.accountId).Step() && q.Text(0) == session.stateTag && q.Int(1) == session.stateVersion;
}

void StoreSession(Call& call, const SessionInfo& session) {
  call.Database()
      .Prepare(
          "INSERT INTO sessions (hash, account_id, login_hash, created_ms, last_used_ms, tracking_session_id, "
          "device_info) VALUES (?1, ?2, ?3, ?4, ?4, ?5, ?6)")
      .Bind(Blob{session.hash}, session.accountId, Blob{session.loginHash}, call.NowMs(), session.trackingSessionId,
            session.deviceInfo)
      .Run();
  // Runs after the insert, so that the new session counts towards the limit.
  PruneSessions(call, session.accountId);
  call.session = session;
}

void OpenSession(Call& call, int64_t accountId, const std::string& loginHash, const LoginBody& body) {
  StoreSession(call, NewSession(call, accountId, loginHash, body));
}

int64_t TeamIdOf(Call&, int64_t accountId) { return accountId; }

TeamAccountDetails Details(Call& call, int64_t accountId) {
  TeamAccountDetails d;
  d.teamId = TeamIdOf(call, accountId);
  // What the player weighs in a conflict: the team's name, currencies and fame, and its league.
  if (auto team = store::LoadTeam(call.Database(), accountId, static_cast<int32_t>(d.teamId))) {
    d.name = team->name.value_or("");
    d.vc = team->vc, d.hc = team->hc;
    d.fameLevel = team->fame ? team->fame->level : 0;
  }
  if (auto account = store::LoadAccount(call.Database(), accountId)) d.leagueLevel = account->leagueLevel;
  return d;
}

// Its own prefix keeps this value apart from the login hash of the same identity.
std::string DerivedAuthId(const Call& call, std::string_view kind, std::string_view subject) {
  return Hex(call.HashOf("derived auth id\n" + std::string(kind) + "\n" + std::string(subject)));
}

// This name goes into LoginHash, so renaming an enumerator would leave stored logins of that kind
// unfound.
std::string KindName(AuthType type) { return TypeOf<AuthType>().enumInfo->Name(static_cast<int64_t>(type)); }

}  // namespace tolva::server::accounts
