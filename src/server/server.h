#pragma once
// The game's backend: one routing table over one database, whatever carries the requests.
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/call.h"
#include "server/clock.h"
#include "server/config.h"
#include "server/content_host.h"
#include "server/identities.h"
#include "server/league_matches.h"
#include "server/routes.h"
#include "server/wire.h"

struct sqlite3_file;

namespace tolva::server {

class Db;
class FolderLock;
class Call;
class PasswordHasher;
struct SettleFirst;

/// Counts events per address over the last minute (new accounts, sign-in attempts). Safe from any thread.
class AddressQuota {
 public:
  /// Takes one from the address's quota of `perMinute`; false when it is used up.
  bool Take(const std::string& address, int perMinute, int64_t nowMs);
  /// Whether the address has one left; Add then takes it.
  bool HasRoom(const std::string& address, int perMinute, int64_t nowMs);
  void Add(const std::string& address, int64_t nowMs);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<int64_t>> recent_;
};

/// Room for slow work that runs a few at a time (password hashes): as many may wait for a turn as run, and
/// any more are turned away at once. Safe from any thread.
class WorkSlots {
 public:
  explicit WorkSlots(int slots) : slots_(slots) {}
  /// Waits for a turn; false at once when every slot is taken and as many wait already.
  bool Enter();
  void Leave();

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  int slots_, running_ = 0, waiting_ = 0;
};

struct ServerOptions {
  /// Holds the database; created owner-only when missing.
  std::filesystem::path dataDir = {};
  /// The game's content folder; the server reads "server/config.json" below it. Empty: DefaultContentDir().
  std::filesystem::path contentDir = {};
  /// Adds the developer paths (debug ping, configuration reload).
  bool developer = false;
  /// New teams start in the onboarding tutorial (state "TUTORIAL", no checkpoint passed but the start); off, they
  /// start with it complete. tolva-server turns it on unless started with `--tutorial-done`.
  bool newTeamsInTutorial = false;
  /// The base of content URLs in the "cdn" part: what the client puts before "/content/...".
  std::string contentBaseUrl = "http://localhost";
  /// Larger bodies get 413.
  size_t maxBodyBytes = 64u << 10;
  /// Null: the system clock.
  std::shared_ptr<const ServerClock> clock = {};
  /// Null: NoIdentities, or TrustedIdentities with `developer`.
  std::shared_ptr<const IdentityVerifier> identities = {};
  /// Logs one line per request (route, status, time; never headers or bodies).
  bool logRequests = false;
  /// Plays the player's league and scrim matches; null: the process's installed runner, else a rule from team
  /// strength. `CalculatedMatches(contentDir)` gives the match calculator.
  std::shared_ptr<MatchRunner> matchRunner = {};
  /// Further routes of the embedder, added after the features'.
  std::function<void(Routes&)> extraRoutes = {};
  /// Null: the standard slow hash.
  std::shared_ptr<const PasswordHasher> passwords = {};
  /// Password hashes and checks that run at once; as many more wait for their turn, and any beyond are answered
  /// 503 at once, so that a flood of sign-ins holds a few workers, not all of them. 0: a quarter of the
  /// processors, at least one.
  int passwordHashesAtOnce = 0;
  /// Called outside the lock between two turns of one request (tests watch the turns with it).
  std::function<void()> betweenTurns = {};
  /// Called under the writer's lock once a whole checkpoint holds new reading runs back, before it lets those in
  /// progress end (tests).
  std::function<void()> whileReadsHeld = {};
  /// The writer's turns that queued up share one commit; a batch is committed once it holds the turns that
  /// were waiting when it opened (those that queued up during the sync before it), when nobody waits for a turn,
  /// and at the latest when it is this old or holds this many turns. The writers waiting are at most one a
  /// writing worker, so the age is only a bound for turns far slower than a busy writer's few milliseconds: a
  /// batch cut shorter than its queued writers makes the rest wait for one more sync each.
  std::chrono::milliseconds batchAge{1000};
  int turnsPerBatch = 64;
};

/// The content folder of the source tree this program was built from.
std::filesystem::path DefaultContentDir();

/// An answer kept for resends as the replays table holds it: deflated behind a NUL byte (no answer starts with
/// one), or its text as kept before answers were deflated.
std::string KeptAnswer(const std::string& stored);
/// How hard KeepAnswer deflates: at the fastest level in a turn of the writer, harder where the time is not the
/// writer's.
enum class Deflate { Fastest, Harder };
/// The form KeptAnswer reads: answers of a few hundred bytes and more are deflated.
std::string KeepAnswer(const std::string& text, Deflate effort = Deflate::Fastest);
/// How many answers KeepAnswer deflated on the calling thread so far: which work deflates them, and where.
uint64_t AnswersDeflatedOnThisThread();
/// How many full states (every part of the state) were written for answers on the calling thread so far.
uint64_t FullStatesWrittenOnThisThread();

/// Where the writer's lock went since the server opened: its turns (by route), its commits with the whole
/// checkpoints that some of them run, and how often the running of the queued turns passed to another thread;
/// and the pages of the log that the commits wrote, shared among the turns of each batch.
struct WriterTimes {
  struct Spent {
    uint64_t count = 0;
    double ms = 0;
    /// Pages of the log written (commits), or the turns' shares of their batches' pages.
    double logPages = 0;
    /// Of `ms`, the time the thread ran on a processor: the rest it waited (for a processor, the disk or a reader).
    double cpuMs = 0;
    void Add(double spentMs, double spentCpuMs = 0) {
      count += 1;
      ms += spentMs;
      cpuMs += spentCpuMs;
    }
  };
  Spent turns, commits, wholeCheckpoints;
  /// Whole checkpoints put off to the next commit, the one beside the writer running; the time new reading runs
  /// were held back for them, and the part of it that the runs in progress took to end.
  Spent wholeCheckpointsPut, readsHeld, readsDrained;
  std::map<std::string, Spent> turnsByRoute;
  /// The lock held in all, and the runs of queued turns: each run is one thread's, from taking the lock to letting
  /// it go.
  double heldMs = 0, heldCpuMs = 0;
  uint64_t runs = 0;
  /// How often a commit wrote the log from its start.
  uint64_t logStartedOver = 0;
};

class Server {
 public:
  /// Opens and migrates the database, reads the configuration and the content files. Throws on failure, also
  /// when another server, in this process or another, serves the data folder.
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Answers one request. Safe from any thread: writing requests run one at a time, each in a turn of the
  /// writer under a savepoint of its own that is kept only when the answer is 200. The turns that queued up
  /// meanwhile share one transaction and its one sync, and none is answered before that sync is done. Slow
  /// work that needs no database (password hashes) runs outside the turns, and so does a long catch-up,
  /// settled in short turns of its own. Never throws: a failure is logged and answered 500.
  Answer Handle(const Incoming& in);
  /// Whether a request can be answered without waiting for the writer: its route reads first, or it has none
  /// (refused at once). The front keeps threads apart for these, so that reads never queue behind writes.
  bool AnsweredWithoutWriter(Method method, std::string_view path) const;
  /// Answers a request without waiting for the writer: from the last commit on a reading connection, or a
  /// refusal before any turn. None when it needs a turn of the writer after all; HandleWriting answers it then,
  /// given `ahead`: what the reading run made ahead for the turn, kept there meanwhile.
  std::optional<Answer> HandleReading(const Incoming& in, MadeAhead* ahead = nullptr);
  /// Handle for a request that HandleReading gave back: it runs in turns of the writer without reading first.
  Answer HandleWriting(const Incoming& in, MadeAhead* ahead = nullptr);
  /// Requests waiting for a turn of the writer right now (tests wait on it).
  int WritersWaiting() const { return queued_.load(); }
  /// Requests whose turn is done and committed, whose answer waits for a sync of the log not yet begun (tests
  /// wait on it).
  int AnswersWaiting();
  /// Where the writer's lock went so far (tolva-server prints it on leaving with `--writer-times`).
  WriterTimes Writer();

  const ServerOptions& Options() const { return options_; }
  /// Reads the configuration file again (developer).
  void ReloadConfig();
  /// Changes the base of content URLs (once the port of a listener is known).
  void SetContentBaseUrl(std::string url);

 private:
  friend class Call;
  void LoadConfig();
  /// The hash an unknown account is checked against, made on first use.
  const std::string& DummyPasswordHash();
  /// The transaction that the writer's turns share until one commits it, and what its requests wait for.
  struct Batch {
    std::chrono::steady_clock::time_point opened;
    int turns = 0, closeAfter = 1;
    bool done = false, committed = false, passing = false;
    /// The commit's place among the writer's commits, and the requests of the batch that wait for its sync.
    uint64_t commit = 0;
    int waiting = 0;
    /// A request waits for the batch to be answered: its commit syncs the log. A batch of nothing but settling
    /// commits without a sync; the next that syncs makes it durable too, and the request it settles for waits
    /// for that one.
    bool answers = false;
    std::vector<std::function<void()>> afterCommit;
    std::map<std::string, int> newAccounts;   // by address, made in this batch and not yet counted
    std::map<std::string, int> turnsByRoute;  // for the shares of the log's pages in the writer's times
  };
  /// Where a request may run: only beside the writer, only in its turns, or first beside it and then in turn.
  enum class Lane { Any, Reading, Writing };
  /// Handle on a lane: logs the request and answers a failure; none when the reading lane cannot answer it.
  std::optional<Answer> Respond(const Incoming& in, Lane lane, MadeAhead* ahead);
  std::optional<Answer> Dispatch(const Incoming& in, const std::string& route, Lane lane, MadeAhead& ahead);
  /// Runs `work` in one turn of the writer, inside the open batch under a savepoint of its own, kept when
  /// `work` answers true and rolled back when it answers false or throws. Returns the batch to wait for.
  /// `answers`: a request is answered once the batch is committed (false for a turn of settling).
  std::shared_ptr<Batch> Turn(Call& call, const std::function<bool()>& work, bool answers = true);
  /// A turn waiting in `waiting_` to be run by the thread that runs the queued turns, and what came of it.
  struct Queued {
    Queued(Call& call, const std::function<bool()>& work, bool answers) : call(call), work(work), answers(answers) {}
    Call& call;
    const std::function<bool()>& work;
    bool answers;
    std::shared_ptr<Batch> batch;
    std::exception_ptr failed;
    bool done = false, leads = false;
    std::condition_variable woken;
  };
  /// Runs the queued turns under the writer's lock, `first` (the caller's own) first, until the batch that holds
  /// it has ended; then the next one queued, if any, is woken to run those after it.
  void RunQueued(Queued& first);
  /// One turn, under the writer's lock: its outcome goes into `turn`.
  void RunTurn(Queued& turn);
  /// Commits the open batch when nobody else waits for a turn, or when it is long or old enough. Under the lock.
  void MaybeCommit();
  /// Commits the open batch now.
  void Commit();
  void EndBatch(bool committed, bool passing);
  /// Waits until the batch is committed and the log synced past its commit, or the batch given up or its sync
  /// failed; false then, with `passing` when the storage failed.
  bool Synced(Batch& batch, bool& passing);
  /// Syncs the log past the writer's commit `commit` unless a sync did so already: one sync, outside the writer's
  /// lock, serves every commit made before it began, while the next batch's turns go on. False when it failed.
  bool SyncLog(uint64_t commit);
  /// The request's work, in the transaction its caller opened: checks the session, runs the handler, and
  /// keeps the answer of a paying request. Changes are to be kept only when the answer is 200.
  Answer Run(const Route& route, Call& call);
  /// Runs a reading route on a reading connection; none when it wants to write.
  std::optional<Answer> TryReading(const Route& route, const Incoming& in, const std::string& name, MadeAhead& ahead);
  /// Runs a long catch-up in short transactions, each in its own turn of the lock.
  void Settle(const SettleFirst& settle);
  bool Authenticate(Call& call);
  /// The stored first answer when the call resends one of the session's recent once-only requests.
  std::optional<Answer> Replayed(Call& call, const Route& route);
  /// What tells a resend from another request: the keyed hash of the route, state version and body.
  std::string RequestHash(const Call& call, const Route& route) const;
  void Remember(Call& call, const Route& route, const Answer& answer);
  Answer Finish(Call& call, Reply reply);

  ServerOptions options_;
  // Taken before the database opens and given back after every connection has closed.
  std::unique_ptr<FolderLock> folder_;
  std::unique_ptr<Db> db_;
  std::string hashKey_;
  ServerConfig config_;
  // The game numbers of configurations loaded before: a reload during other calls leaves what they read standing.
  std::vector<std::shared_ptr<const Economy>> retiredNumbers_;
  ContentHost content_;
  Routes routes_;
  AddressQuota newAccounts_, guesses_;
  std::unique_ptr<WorkSlots> hashSlots_;
  std::once_flag dummyOnce_;
  // Reading connections not in use; readers hold `settings_` shared, so that a reload waits for them.
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Db>> readers_;
  std::shared_mutex settings_;
  std::string dummyPassword_;
  // The counters of Call::TakeIds, by name: the next id each hands out, 0 until a turn of the writer set it.
  std::mutex idsMutex_;
  std::map<std::string, int64_t, std::less<>> nextIds_;
  // The writer's turns; `batch_` is the open transaction, null between batches. A turn is queued in `waiting_`
  // (`queued_` counts them) and run by whichever thread leads: one thread runs the turns queued one after
  // another, without handing the lock over between them (`leading_` while one does).
  std::mutex mutex_;
  std::atomic<int> queued_ = 0;
  std::shared_ptr<Batch> batch_;
  std::mutex waitingMutex_;
  std::deque<Queued*> waiting_;
  bool leading_ = false;
  WriterTimes times_;  // under `mutex_`
  int logPages_ = 0;   // the log's pages after the last commit, under `mutex_`
  // Requests waiting for their batch's commit.
  std::mutex syncMutex_;
  std::condition_variable synced_;
  // The writer's commits and the syncs of its log that make them durable: `commits_` counts the commits,
  // `logSynced_` is the last one a finished sync covered; one sync runs at a time (`logSyncing_`). `awaiting_`:
  // by commit, the answers that wait for a sync not begun yet.
  std::mutex logMutex_;
  std::condition_variable logChanged_;
  uint64_t commits_ = 0, logSynced_ = 0;
  bool logSyncing_ = false;
  sqlite3_file* log_ = nullptr;
  std::map<uint64_t, int> awaiting_;
  int answersWaiting_ = 0;
  // Checkpoints run beside the writer, on a connection of their own, so that no turn waits for one.
  void Checkpoints();
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false, stopping_ = false;
  // The one beside the writer runs; a whole checkpoint is due, from the commit that finds the log past kCheckpointSelf
  // pages until it has run, and the one beside the writer starts none meanwhile.
  bool checkpointRunning_ = false, wholeDue_ = false;
  /// Moves the whole log into the database (past kCheckpointSelf pages, after a commit, under the writer's lock),
  /// holding new reading runs back while it does, unless the checkpoint beside the writer runs.
  void CheckpointWhole();
  /// How long a whole checkpoint waits for the reading runs in progress to end before it waits in SQLite's way.
  static constexpr std::chrono::milliseconds kDrainReads{100};
  // The reading runs in progress (`readingRuns_`), and whether new ones wait (`readsHeld_`), under `readingMutex_`.
  std::mutex readingMutex_;
  std::condition_variable readingChanged_;
  int readingRuns_ = 0;
  bool readsHeld_ = false;
  /// One reading run, from before its transaction begins to after it ends: it waits while reads are held back.
  class ReadingRun {
   public:
    explicit ReadingRun(Server& server);
    ~ReadingRun();
    ReadingRun(const ReadingRun&) = delete;
    ReadingRun& operator=(const ReadingRun&) = delete;

   private:
    Server& server_;
  };
  /// Holds new reading runs back from its making until Release or its end.
  class HoldReads {
   public:
    /// Adds the time reads were held to `into` on release.
    HoldReads(Server& server, WriterTimes::Spent& into);
    ~HoldReads() { Release(); }
    HoldReads(const HoldReads&) = delete;
    HoldReads& operator=(const HoldReads&) = delete;
    /// Waits, up to `atMost`, for the runs in progress to end.
    void Drain(std::chrono::milliseconds atMost);
    void Release();

   private:
    Server& server_;
    WriterTimes::Spent& into_;
    std::chrono::steady_clock::time_point started_;
  };
  std::thread checkpointer_;
};

}  // namespace tolva::server
