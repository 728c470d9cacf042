#include "server/db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <thread>

#include "engine/core/log.h"

namespace tolva::server {

namespace {

/// The first words of a statement, enough to say which one failed without printing values.
std::string Head(const char* sql) {
  std::string_view s(sql ? sql : "");
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  return std::string(s.substr(0, std::min<size_t>(s.find('\n'), 48)));
}

/// Creates a missing file owner-only before SQLite sees it; its log and shared-memory files take the same mode.
/// An existing file is never opened here: closing any descriptor of a file drops every lock that this process
/// holds on it, those of its open connections too, and another program that opened the database would then
/// find it unused, move the log into it and delete the log that the server goes on writing.
void CreatePrivate(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

/// SQLite counts the memory it allocates under one lock of the whole process unless it is told otherwise before its
/// first use: every connection took that lock for every allocation, and the reading connections and the writer
/// queued at it for each row they read. Told as the program starts, before any connection opens.
[[maybe_unused]] const bool kUncountedMemory = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();

}  // namespace

bool DbError::Passing() const {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

// ---- Statement ----------------------------------------------------------------------------------------------------

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Check(int rc, const char* what) const {
  if (rc != SQLITE_OK) db_.Fail(rc, std::string(what) + " in " + Head(sqlite3_sql(stmt_)));
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::BindOne(int i, int64_t v) { Check(sqlite3_bind_int64(stmt_, i, v), "bind"); }
void Statement::BindOne(int i, double v) { Check(sqlite3_bind_double(stmt_, i, v), "bind"); }
void Statement::BindOne(int i, std::string_view v) {
  Check(sqlite3_bind_text64(stmt_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
}
void Statement::BindOne(int i, Blob v) {
  Check(sqlite3_bind_blob64(stmt_, i, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT), "bind");
}
void Statement::BindOne(int i, std::nullptr_t) { Check(sqlite3_bind_null(stmt_, i), "bind"); }

bool Statement::Step() {
  if (!stepped_) {
    stepped_ = true;
    db_.stepped_.push_back(this);
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt_);
    return false;
  }
  DbError error(std::string("step of ") + Head(sqlite3_sql(stmt_)) + ": " + sqlite3_errstr(rc) + " (" +
                    sqlite3_errmsg(db_.db_) + ")",
                rc);
  sqlite3_reset(stmt_);
  throw error;
}

void Statement::Run() {
  if (Step()) throw DbError("statement returned a row: " + Head(sqlite3_sql(stmt_)));
}

bool Statement::IsNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
int64_t Statement::Int(int c) const { return sqlite3_column_int64(stmt_, c); }
double Statement::Real(int c) const { return sqlite3_column_double(stmt_, c); }
std::string Statement::Text(int c) const {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
}
std::string Statement::Bytes(int c) const {
  auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
}

// ---- Db -----------------------------------------------------------------------------------------------------------

Db::Db(const std::filesystem::path& file, Access access)
    : file_(file), access_(access), pause_([] { std::this_thread::sleep_for(std::chrono::microseconds(200)); }) {
  CreatePrivate(file);
  int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    throw DbError("cannot open " + file.string() + ": " + why, rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
  // WAL keeps readers and the writer apart; FULL syncs the log on every commit, so an answered change is on disk.
  Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA trusted_schema=OFF;");
  // A commit that takes the log past 1,000 pages (4 MB) moves its frames into the database, and a log that a
  // large transaction made longer is cut back to that size when it starts over.
  Script("PRAGMA wal_autocheckpoint=1000; PRAGMA journal_size_limit=4194304;");
  // The writer reads pages through a mapping of the file instead of a read call for each page that is not in its
  // cache: stored team documents span several pages each. A reading connection reads them with a call each: a
  // connection that begins a transaction after another's commit drops its mapping whole (SQLite unmaps the file
  // when the database changed) and maps and faults its pages in anew, which under load took a tenth of the
  // server's processor time, the unmapping stopping every thread of the process for its memory's sake.
  if (access != Access::ReadOnly) Script("PRAGMA mmap_size=268435456;");
}

Db::~Db() {
  statements_.clear();
  sqlite3_close(db_);
}

void Db::Fail(int rc, std::string_view what) const {
  throw DbError(std::string(what) + ": " + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_) + ")", rc);
}

Statement& Db::Prepare(Sql sql) {
  auto& slot = statements_[sql.text];
  if (!slot) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.text, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      statements_.erase(sql.text);
      Fail(rc, "prepare of " + Head(sql.text));
    }
    slot.reset(new Statement(*this, stmt));
  }
  if (ReadOnly() && !sqlite3_stmt_readonly(slot->stmt_)) throw WriteWanted{};
  slot->Reset();
  return *slot;
}

void Db::Script(Sql sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.text, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string why = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DbError("script " + Head(sql.text) + ": " + why, rc);
  }
}

int64_t Db::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Db::Changes() const { return sqlite3_changes(db_); }
bool Db::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

int64_t Db::StepsRun() const {
  int64_t steps = 0;
  for (auto& [text, statement] : statements_)
    steps += sqlite3_stmt_status(statement->stmt_, SQLITE_STMTSTATUS_VM_STEP, 0);
  return steps;
}

sqlite3_file* Db::Log() {
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK) return nullptr;
  return log && log->pMethods ? log : nullptr;
}

void Db::SyncLog(sqlite3_file* log) {
  if (!log) throw DbError("sync of the log: no log is open", SQLITE_IOERR);
  if (int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK)
    throw DbError(std::string("sync of the log: ") + sqlite3_errstr(rc), rc);
}

void Db::OnCommit(std::function<void(int)> hook) {
  onCommit_ = std::move(hook);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Db*>(self)->onCommit_(pages);
        return SQLITE_OK;
      },
      this);
}

bool Db::Checkpoint() {
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_BUSY) return false;
  if (rc != SQLITE_OK) Fail(rc, "checkpoint");
  return true;
}

bool Db::CheckpointWhole(const std::function<void()>& waiting) {
  // The wait polls a few times a millisecond: the readers it waits for take a few milliseconds, and the writer is
  // held for all of it. The busy timeout's own sleeps grow to 100 ms each, past the end of those readers.
  struct Wait {
    Db* db;
    const std::function<void()>* waiting;
    std::chrono::steady_clock::time_point until;
  } wait{this, &waiting, std::chrono::steady_clock::now() + kBusyTimeout};
  sqlite3_busy_handler(
      db_,
      [](void* arg, int) {
        auto& w = *static_cast<Wait*>(arg);
        if (std::chrono::steady_clock::now() >= w.until) return 0;
        if (*w.waiting) (*w.waiting)();
        w.db->pause_();
        return 1;
      },
      &wait);
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
  if (rc == SQLITE_BUSY) return false;
  if (rc != SQLITE_OK) Fail(rc, "checkpoint");
  return true;
}

void Db::ResetStepped() {
  for (Statement* s : stepped_) {
    sqlite3_reset(s->stmt_);
    s->stepped_ = false;
  }
  stepped_.clear();
}

// ---- Transaction --------------------------------------------------------------------------------------------------

// A reader's transaction is a snapshot taken at its first read; a writer's takes the write lock at once.
Transaction::Transaction(Db& db) : db_(db) {
  (db.ReadOnly() ? db_.Prepare("BEGIN") : db_.Prepare("BEGIN IMMEDIATE")).Run();
}

Transaction::~Transaction() {
  db_.ResetStepped();
  // A failed statement may already have ended the transaction.
  if (!open_ || !db_.InTransaction()) return;
  Guarded("rollback", [&] { db_.Prepare("ROLLBACK").Run(); });
}

void Transaction::Commit() {
  db_.ResetStepped();
  db_.Prepare("COMMIT").Run();
  open_ = false;
}

}  // namespace tolva::server
