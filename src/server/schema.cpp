#include "server/schema.h"

#include <string>

namespace tolva::server {

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> steps = {
      {1, R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL,
  username TEXT NOT NULL,
  auth_type TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  gmt_offset INTEGER NOT NULL DEFAULT 0,
  state_tag TEXT NOT NULL,
  state_version INTEGER NOT NULL DEFAULT 1
);
-- Every way of signing in to an account; `hash` is the keyed hash of kind and identity, never the identity.
CREATE TABLE logins (
  hash BLOB PRIMARY KEY,
  kind TEXT NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  created_ms INTEGER NOT NULL
);
CREATE INDEX logins_by_account ON logins(account_id, kind);
CREATE TABLE sessions (
  hash BLOB PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  login_hash BLOB NOT NULL,
  created_ms INTEGER NOT NULL,
  last_used_ms INTEGER NOT NULL,
  tracking_session_id TEXT NOT NULL DEFAULT '',
  device_info TEXT NOT NULL DEFAULT '{}'
);
CREATE INDEX sessions_by_account ON sessions(account_id, created_ms);
-- The last answer to a request that must apply once, per session, for resent requests.
CREATE TABLE replays (
  session_hash BLOB PRIMARY KEY,
  route TEXT NOT NULL,
  body_hash BLOB NOT NULL,
  state_version TEXT,
  status INTEGER NOT NULL,
  answer BLOB NOT NULL
);
-- A login that an account tried to add while another account held it, until the player decides.
CREATE TABLE login_conflicts (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  other_account_id INTEGER NOT NULL REFERENCES accounts(id),
  login_hash BLOB NOT NULL
);
CREATE TABLE tutorial_checkpoints (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  checkpoint INTEGER NOT NULL,
  PRIMARY KEY (account_id, checkpoint)
);
CREATE TABLE debug_counters (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  pings INTEGER NOT NULL
);
)sql"},
      {2, R"sql(
-- The game logic: each account's progress, its stored teams (own, league bots, scrim opponents) and matches.
CREATE TABLE game_accounts (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  season INTEGER NOT NULL,
  league_level INTEGER NOT NULL,
  season_start_ms INTEGER NOT NULL,
  condition_ms INTEGER NOT NULL,
  rewarded INTEGER NOT NULL DEFAULT 0,
  priority_lane TEXT NOT NULL,
  scrims TEXT NOT NULL,
  free_rerolls_left INTEGER NOT NULL,
  reroll_day INTEGER NOT NULL,
  next_scrim_team INTEGER NOT NULL
);
CREATE TABLE game_teams (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  team_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  season INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY (account_id, team_id)
);
CREATE INDEX game_teams_by_kind ON game_teams(account_id, kind, season);
CREATE TABLE game_matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  kind TEXT NOT NULL,
  season INTEGER NOT NULL,
  match_day INTEGER NOT NULL,
  encounter_id INTEGER NOT NULL,
  tournament_type TEXT NOT NULL,
  blue INTEGER NOT NULL,
  red INTEGER NOT NULL,
  start_ms INTEGER NOT NULL,
  state TEXT NOT NULL,
  winner INTEGER NOT NULL,
  stats TEXT NOT NULL,
  seed INTEGER NOT NULL
);
CREATE INDEX game_matches_by_account ON game_matches(account_id, state, start_ms);
CREATE TABLE game_unlocks (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  feature TEXT NOT NULL,
  state INTEGER NOT NULL,
  PRIMARY KEY (account_id, feature)
);
)sql"},
      {3, R"sql(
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
)sql"},
      {4, R"sql(
-- The answers of each session's recent paying requests, for resent copies: `request_hash` is the keyed hash of
-- route, state version and body. Answers are kept without the session id. Replaces the one answer per session.
DROP TABLE replays;
CREATE TABLE replays (
  session_hash BLOB NOT NULL,
  request_hash BLOB NOT NULL,
  created_ms INTEGER NOT NULL,
  status INTEGER NOT NULL,
  answer BLOB NOT NULL,
  UNIQUE (session_hash, request_hash)
);
)sql"},
      {5, R"sql(
-- A season's matches and the next one due are found without reading every match the account ever played.
CREATE INDEX game_matches_by_season ON game_matches(account_id, season, start_ms);
CREATE INDEX game_matches_open ON game_matches(account_id, start_ms) WHERE state <> 'RANKED';
-- The next scrim opponent's id, above every account's teams, without reading every team.
CREATE INDEX game_teams_by_id ON game_teams(team_id);
)sql"},
      {6, R"sql(
-- A bot team is found by its bot id without reading every team of the account.
ALTER TABLE game_teams ADD COLUMN bot_id TEXT;
UPDATE game_teams SET bot_id = NULLIF(json_extract(body, '$.botId'), '');
CREATE INDEX game_teams_by_bot ON game_teams(account_id, bot_id) WHERE bot_id IS NOT NULL;
)sql"},
  };
  return steps;
}

namespace {

void EnsureVersionTable(Db& db) { db.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"); }

}  // namespace

int SchemaVersion(Db& db) {
  EnsureVersionTable(db);
  auto& q = db.Prepare("SELECT version FROM schema_version");
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

void Migrate(Db& db, const std::vector<Migration>& steps) {
  int have = SchemaVersion(db);
  int newest = steps.empty() ? 0 : steps.back().version;
  if (have > newest)
    throw DbError("the database has layout " + std::to_string(have) + ", newer than this program's " +
                  std::to_string(newest));
  for (auto& step : steps) {
    if (step.version <= have) continue;
    Transaction t(db);
    db.Script(step.script);
    db.Prepare("DELETE FROM schema_version").Run();
    db.Prepare("INSERT INTO schema_version (version) VALUES (?1)").Bind(step.version).Run();
    t.Commit();
    have = step.version;
  }
}

}  // namespace tolva::server
