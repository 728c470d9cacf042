#pragma once
// SQLite through prepared statements only: SQL text is always a constant of the program, values are bound.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace tolva::server {

/// A database call failed; the text names the statement's first words and SQLite's reason.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& what, int code = 0) : std::runtime_error(what), code(code) {}
  /// SQLite's extended result code; 0 when the fault is the program's (a row where none was expected).
  int code;
  /// The storage, not the request, failed and may recover by itself: a full disk, an I/O error, a lock held
  /// past the busy timeout, a read-only or vanished file.
  bool Passing() const;
};

/// SQL text that the compiler has seen: only a literal or another constant expression converts to it, so a
/// statement can never be assembled from request text.
struct Sql {
  consteval Sql(const char* s) : text(s) {}  // NOLINT: implicit on purpose
  const char* text;
};

/// Bytes bound as a BLOB rather than as text.
struct Blob {
  std::string_view bytes;
};

class Db;

/// A prepared statement kept by its Db. Bind values to ?1, ?2, ... in order, then Step through the rows.
class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  /// Binds the values to the parameters from the first on; null for an empty optional.
  template <class... A>
  Statement& Bind(const A&... values) {
    int i = 0;
    (BindOne(++i, values), ...);
    return *this;
  }
  /// Runs to the next row: true while there is one. After the last row, or an error (which throws DbError), the
  /// statement is reset, so that it holds no read transaction open.
  bool Step();
  /// Steps once and expects no row (an insert, update or delete).
  void Run();

  bool IsNull(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  std::string Bytes(int column) const;

 private:
  friend class Db;
  Statement(Db& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  void Reset();
  void BindOne(int i, int64_t v);
  void BindOne(int i, int v) { BindOne(i, static_cast<int64_t>(v)); }
  void BindOne(int i, bool v) { BindOne(i, static_cast<int64_t>(v)); }
  void BindOne(int i, double v);
  void BindOne(int i, std::string_view v);
  void BindOne(int i, const std::string& v) { BindOne(i, std::string_view(v)); }
  void BindOne(int i, const char* v) { BindOne(i, std::string_view(v)); }
  void BindOne(int i, Blob v);
  void BindOne(int i, std::nullptr_t);
  template <class T>
  void BindOne(int i, const std::optional<T>& v) {
    if (v)
      BindOne(i, *v);
    else
      BindOne(i, nullptr);
  }
  void Check(int rc, const char* what) const;

  Db& db_;
  sqlite3_stmt* stmt_;
  bool stepped_ = false;  // in the Db's list of statements to reset when the transaction ends
};

/// Thrown by a reading connection asked to prepare a statement that writes: the caller runs the work again on
/// the writing connection.
struct WriteWanted {};

/// One connection to one database file, used by one thread at a time. Opens in WAL mode with full syncs, so a
/// commit that returned survives a crash of the process or the machine. Every statement stepped in a
/// transaction is reset when the transaction ends, so no read transaction outlives it and the log's frames can
/// be checkpointed back into the database (by this connection after commits, or by any other).
class Db {
 public:
  enum class Access { ReadWrite, ReadOnly };
  /// Opens or creates the file (owner-only); throws DbError. A read-only connection reads the last commit
  /// while a writer works, and throws WriteWanted for any statement that would write.
  explicit Db(const std::filesystem::path& file, Access access = Access::ReadWrite);
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db();

  /// The cached statement for this text, reset and with its bindings cleared.
  Statement& Prepare(Sql sql);
  /// Runs a script of statements without parameters (schema migrations).
  void Script(Sql sql);
  /// The rowid of the last insert.
  int64_t LastInsertId() const;
  /// Rows changed by the last statement.
  int Changes() const;
  bool InTransaction() const;
  /// Resets every statement stepped since the last call: a statement left on a row keeps a read transaction
  /// open, and with it every frame of the log that a checkpoint would move.
  void ResetStepped();
  bool ReadOnly() const { return access_ == Access::ReadOnly; }
  /// From now on, calls `hook` after each commit with the pages the log then holds, instead of checkpointing
  /// by itself past 1,000 pages.
  void OnCommit(std::function<void(int logPages)> hook);
  /// The write-ahead log as SQLite holds it open, for SyncLog; none before the log is open.
  sqlite3_file* Log();
  /// Syncs the log's file through SQLite's own handle, so that every commit written to it is on disk. Safe on
  /// another thread while the connection writes (it syncs the file and nothing else; the log's first sync, of
  /// the file as made, is a commit's own). Throws DbError.
  static void SyncLog(sqlite3_file* log);
  /// A passive checkpoint: moves into the database what no reader still needs, waiting for nobody. Throws
  /// DbError; false when another checkpoint was running.
  bool Checkpoint();
  /// A checkpoint of the whole log that waits (up to the busy timeout) for the readers of older snapshots to end,
  /// and then for every reader to read from the database alone, so that the next commit writes the log from its
  /// start. Readers that overlap one another without a pause hold a passive checkpoint back for good, and the log
  /// would grow for as long as they do. Not to be called within a transaction of this connection. False when it
  /// gave up waiting. `waiting` is called before each pause of the wait.
  bool CheckpointWhole(const std::function<void()>& waiting = {});
  /// What CheckpointWhole does between two looks at the readers it waits for (200 µs of sleep; tests count them).
  void PauseWhileWaiting(std::function<void()> pause) { pause_ = std::move(pause); }
  /// How long a statement waits for a lock that another connection holds before it fails.
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};
  const std::filesystem::path& File() const { return file_; }
  /// The virtual machine's steps that the statements of this connection have run since they were prepared: a
  /// measure of the rows they read, which grows with a scan and stays flat through an index.
  int64_t StepsRun() const;

 private:
  friend class Statement;
  [[noreturn]] void Fail(int rc, std::string_view what) const;

  std::filesystem::path file_;
  Access access_;
  sqlite3* db_ = nullptr;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
  std::vector<Statement*> stepped_;
  std::function<void(int)> onCommit_;
  std::function<void()> pause_;
};

/// BEGIN IMMEDIATE on construction; rolls back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Db& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void Commit();

 private:
  Db& db_;
  bool open_ = true;
};

}  // namespace tolva::server
