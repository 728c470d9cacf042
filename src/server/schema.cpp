/*
 * Brings a database to the layout that this program needs. The server's own steps are joined with
 * those that features register through `Routes`, sorted, and checked to run from 1 without a gap.
 * `Migrate` compares the number kept in `schema_version` with that list and runs the later steps
 * in order, each in a transaction that also records its number. A run that stops midway therefore
 * leaves the database at a whole step, from which the next run goes on.
 */
#include "server/schema.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "server/routes.h"

namespace tolva::server {

namespace {

/// The server's own steps: the first layout (accounts, their logins and sessions, with the tables of the features
/// that came with them) and the answers kept for resent requests. The features declare theirs beside their routes.
std::vector<Migration> ServerSteps() {
  // Features must supply steps 2 and 3, or `OrderMigrations` throws. Step 4 drops `replays` and
  // makes it anew without copying rows, so answers kept under the old layout are gone after it.
  return {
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
  };
}

}  // namespace

std::vector<Migration> OrderMigrations(std::vector<Migration> steps) {
  std::sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return a.version < b.version; });
  for (size_t i = 0; i < steps.size(); ++i) {
    const int want = static_cast<int>(i) + 1;
    // Sorted steps must match their position: 1, 2, 2 fails at the third entry, where 2 < 3 means
    // a repeat, and 1, 2, 4 fails there because 4 > 3 means that 3 is missing.
    if (steps[i].version < want)
      throw std::logic_error("layout step " + std::to_string(steps[i].version) + " declared twice");
    if (steps[i].version > want) throw std::logic_error("layout step " + std::to_string(want) + " is missing");
  }
  return steps;
}

const std::vector<Migration>& Migrations() {
  // Built at the first call and kept until the process ends, so the returned reference stays
  // valid. If ordering throws, nothing is kept and the next call tries again.
  static const std::vector<Migration> steps = [] {
    // This table serves only to collect the steps. The server registers the features again into
    // its own, so a feature's `add` must bear being run more than once.
    Routes routes;
    RegisterFeatures(routes);
    std::vector<Migration> all = ServerSteps();
    all.insert(all.end(), routes.Migrations().begin(), routes.Migrations().end());
    return OrderMigrations(std::move(all));
  }();
  return steps;
}

namespace {

// Stands outside the numbered steps, since the version must be readable before step 1 has run.
void EnsureVersionTable(Db& db) { db.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"); }

}  // namespace

int SchemaVersion(Db& db) {
  EnsureVersionTable(db);
  auto& q = db.Prepare("SELECT version FROM schema_version");
  // No row means that no step has been recorded yet, which counts as version 0.
  const int version = q.Step() ? static_cast<int>(q.Int(0)) : 0;
  // Left on its row, the statement would lock the layout against the first step that drops a table.
  db.ResetStepped();
  return version;
}

void Migrate(Db& db, const std::vector<Migration>& steps) {
  int have = SchemaVersion(db);
  // Takes the last step as the newest, so `steps` must already be in ascending order.
  int newest = steps.empty() ? 0 : steps.back().version;
  if (have > newest)
    throw DbError("the database has layout " + std::to_string(have) + ", newer than this program's " +
                  std::to_string(newest));
  for (auto& step : steps) {
    // With version 2 recorded and steps 1 to 4, this skips 1 and 2 and runs 3 and 4.
    if (step.version <= have) continue;
    Transaction t(db);
    db.Script(step.script);
    // Deleting before inserting keeps the table at one row, which `SchemaVersion` relies on as it
    // reads just the first.
    db.Prepare("DELETE FROM schema_version").Run();
    db.Prepare("INSERT INTO schema_version (version) VALUES (?1)").Bind(step.version).Run();
    t.Commit();
    have = step.version;
  }
}

}  // namespace tolva::server
