// The server's storage: its log is checkpointed while it runs, writes that queue up share one sync and are
// answered only after it, and a disk that fails for a while is answered as maintenance (503), not as a fault
// that makes the client restart.
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/http_front.h"
#include "server/routes.h"
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;
using tolva::server::test::Signed;

namespace {

namespace fs = std::filesystem;

/// What "PRAGMA wal_checkpoint(TRUNCATE)" from another connection reports: whether a reader held it back, the
/// frames in the log and the frames moved into the database. It does not wait for readers.
struct Checkpoint {
  int busy = -1, log = -1, moved = -1;
};

Checkpoint CheckpointFromOutside(const fs::path& file) {
  sqlite3* other = nullptr;
  sqlite3_stmt* q = nullptr;
  Checkpoint c;
  if (sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(other, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    c = {sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), sqlite3_column_int(q, 2)};
  sqlite3_finalize(q);
  sqlite3_close(other);
  return c;
}

fs::path LogOf(const fs::path& file) { return fs::path(file).concat("-wal"); }

/// A checkpoint from outside, tried again while the server's own checkpoint (which runs beside its writer) holds
/// the log for a moment; a read transaction left open for good keeps it busy to the end (10 s, against a broken
/// build only).
Checkpoint CheckpointFromOutsideOnceIdle(const fs::path& file) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Checkpoint c = CheckpointFromOutside(file);
  while (c.busy != 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    c = CheckpointFromOutside(file);
  }
  return c;
}

}  // namespace

TEST(DbLog, StaysBoundedAndACheckpointFromOutsideIsNotHeldBack) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  db.Script("CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB);");
  db.Prepare("INSERT INTO t (id, b) VALUES (1, NULL), (2, NULL)").Run();
  const std::string blob(64 << 10, 'x');
  // A lookup before the first transaction, as at start-up, read up to its first row only and left there.
  ASSERT_TRUE(db.Prepare("SELECT id FROM t WHERE id > 0").Step());
  // 200 commits of 17 pages each: 13 MB of log unless it is checkpointed on the way.
  for (int i = 0; i < 200; ++i) {
    Transaction t(db);
    // A lookup read up to its first row only, as most are, and left there.
    ASSERT_TRUE(db.Prepare("SELECT id FROM t ORDER BY id").Step());
    db.Prepare("UPDATE t SET b = ?1 WHERE id = 1").Bind(Blob{blob}).Run();
    t.Commit();
  }
  EXPECT_LT(fs::file_size(LogOf(db.File())), 8u << 20);
  // The lookup left on its row holds no read transaction open past the commit.
  Checkpoint c = CheckpointFromOutside(db.File());
  EXPECT_EQ(c.busy, 0);
  EXPECT_EQ(c.moved, c.log);
  EXPECT_EQ(fs::file_size(LogOf(db.File())), 0u);
}

TEST_F(ServerTest, TheLogStaysBoundedAndACheckpointFromOutsideMovesItBetweenRequests) {
  Signed me = Login("device-a");
  // Paying requests without a state version: each keeps a full state as its answer, 30 pages or more.
  for (int n = 1; n <= 80; ++n)
    ASSERT_EQ(Post("/debug/ping", "{\"n\":" + std::to_string(n) + "}", me.session).status, 200);
  ASSERT_EQ(Post("/state/get", "", me).status, 200);
  const fs::path file = dir.path / "data" / "server.db";
  EXPECT_LT(fs::file_size(LogOf(file)), 8u << 20);
  Checkpoint c = CheckpointFromOutsideOnceIdle(file);
  EXPECT_EQ(c.busy, 0) << "a read transaction of the server outlived its request";
  EXPECT_EQ(c.moved, c.log);
  EXPECT_EQ(fs::file_size(LogOf(file)), 0u);
  Ping(me, 2);
  EXPECT_GT(fs::file_size(LogOf(file)), 0u) << "the server writes on after the checkpoint";
}

// Readers that follow one another without a pause, as under load, each on a snapshot a commit or two old, hold every
// checkpoint that waits for nobody back from moving the log whole: it would never start over and grow with every
// write. The writer moves it whole itself once it is long.
TEST_F(ServerTest, TheLogStaysBoundedWhileReadersOverlapWithoutAPause) {
  Signed me = Login("device-a");
  const fs::path file = dir.path / "data" / "server.db";
  // Each reader ends its snapshot only once the other has taken a new one, so that one is always open.
  std::mutex m;
  std::condition_variable began;
  bool stop = false;
  int snapshots = 0;
  auto read = [&] {
    Db db(file, Db::Access::ReadOnly);
    for (;;) {
      Transaction t(db);
      db.Prepare("SELECT count(*) FROM sessions").Step();
      std::unique_lock lock(m);
      const int mine = ++snapshots;
      began.notify_all();
      began.wait(lock, [&] { return stop || snapshots > mine; });
      if (stop) return;
      lock.unlock();
      t.Commit();
    }
  };
  std::thread first(read), second(read);
  // Paying requests without a state version, each keeping a full state as its answer: 30 pages or more each, some
  // 40 MB of log unless it starts over.
  for (int n = 1; n <= 300; ++n)
    ASSERT_EQ(Post("/debug/ping", "{\"n\":" + std::to_string(n) + "}", me.session).status, 200);
  {
    std::lock_guard lock(m);
    stop = true;
    EXPECT_GT(snapshots, 2);
  }
  began.notify_all();
  first.join();
  second.join();
  EXPECT_LT(fs::file_size(LogOf(file)), 8u << 20);
}

// Reading runs in progress hold every mark of a snapshot in the log, each at an older commit than the last. A new run
// finding none free shares the newest of them and holds it on past the end of the runs that took it: with runs that
// overlap without a pause the whole checkpoint found no moment when the mark was free, and the log never started
// over. The checkpoint now holds new runs back and lets those in progress end.
TEST_F(ServerTest, AWholeCheckpointHoldsNewReadingRunsBackAndLetsThoseInProgressEnd) {
  server.reset();
  std::mutex m;
  std::condition_variable changed;
  int reading = 0, released = 0;  // runs that took their snapshot, and those let end, in the order they took it
  std::vector<std::thread> runs;
  auto options = Options();
  options.extraRoutes = [&](Routes& r) {
    r.Post("test/hold",
           [&](Call& call) -> Reply {
             call.Database().Prepare("SELECT count(*) FROM accounts").Step();
             std::unique_lock lock(m);
             const int mine = ++reading;
             changed.notify_all();
             changed.wait(lock, [&] { return released >= mine; });
             return Reply::Json("{}");
           },
           {.access = Access::Open, .reads = true});
    r.Post("test/grow",
           [&](Call& call) -> Reply {
             call.Database().Prepare("CREATE TABLE IF NOT EXISTS grown (b BLOB)").Run();
             const int64_t bytes = boost::json::parse(call.in.body).at("bytes").as_int64();
             call.Database().Prepare("INSERT INTO grown VALUES (randomblob(?1))").Bind(bytes).Run();
             return Reply::Json("{}");
           },
           {.access = Access::Open});
  };
  auto hold = [&] {
    const int before = reading;
    runs.emplace_back([&] { EXPECT_EQ(Post("/test/hold", "{}").status, 200); });
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return reading > before; });
  };
  auto release = [&](int upTo) {
    std::lock_guard lock(m);
    released = upTo;
    changed.notify_all();
  };
  // Once new runs are held back, a fifth one comes, and the four before it end.
  bool fifth = false;
  options.whileReadsHeld = [&] {
    if (std::exchange(fifth, true)) return;
    runs.emplace_back([&] { EXPECT_EQ(Post("/test/hold", "{}").status, 200); });
    release(4);
  };
  server = std::make_unique<Server>(options);
  // Four runs, each on a snapshot of its own.
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(Post("/test/grow", R"({"bytes":1000})").status, 200);
    hold();
  }
  // Some 1,700 pages of the log in one commit: the writer moves the log whole after it.
  ASSERT_EQ(Post("/test/grow", R"({"bytes":7000000})").status, 200);
  ASSERT_EQ(Post("/test/grow", R"({"bytes":1000})").status, 200);
  EXPECT_EQ(server->Writer().logStartedOver, 1u) << "the checkpoint gave up waiting";
  EXPECT_TRUE(fifth);
  release(5);
  for (auto& t : runs) t.join();
}

TEST_F(ServerTest, ASecondServerOnTheFolderRefusesToStartAndTheFirstServesOn) {
  Signed me = Login("device-a");
  ASSERT_EQ(Ping(me, 1), 1);
  try {
    Server second(Options());
    ADD_FAILURE() << "a second server started on the folder";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("already serves"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Ping(me, 2), 2);
  // The folder is free again once its server has stopped, as when the game restarts its own.
  server.reset();
  server = std::make_unique<Server>(Options());
  EXPECT_EQ(Ping(me, 3), 3);
}

namespace {

/// The system's files for SQLite, with a switch that makes every write fail as on a full disk, and a gate on
/// a server's commits: while `holdSyncs`, each sync of the log that ends a commit waits until the test lets it
/// through (the sync of a new log's header, before its first commit, passes). Installed as
/// the default while it lives, so that a server opened meanwhile writes through it.
class FullDisk {
 public:
  FullDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "test-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  std::atomic<bool> full{false};
  std::atomic<bool> holdSyncs{false};
  /// Gates the log that is opened next (a new server's writer's); syncs of other connections, such as the
  /// checkpoints that run beside the writer, pass.
  void GateNextLog() { gateNext_ = true; }

  /// Waits (at most 10 s) until `n` commits have begun their sync since the gate was shut.
  bool WaitSyncsBegun(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return begun_ >= n; });
  }
  /// Lets `n` more held syncs through.
  void Allow(int n) {
    std::lock_guard lock(mutex_);
    allowed_ += n;
    changed_.notify_all();
  }
  int SyncsBegun() {
    std::lock_guard lock(mutex_);
    return begun_;
  }

 private:
  struct File {
    sqlite3_file base;
    FullDisk* disk;
    bool gated;
    // The last write was the log's header: a log that starts over syncs it before the commit's frames.
    bool headerLast;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* disk = static_cast<FullDisk*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    file->disk = disk;
    // The first log opened after GateNextLog is the writer's: a server's own connection opens it first.
    file->gated = (flags & SQLITE_OPEN_WAL) != 0 && disk->gateNext_.exchange(false);
    int rc = disk->base_->xOpen(disk->base_, name, file->real(), flags, outFlags);
    if (file->real()->pMethods) f->pMethods = &kMethods;
    return rc;
  }
  static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    auto* file = reinterpret_cast<File*>(f);
    if (file->disk->full) return SQLITE_FULL;
    file->headerLast = at == 0;
    return Real(f)->pMethods->xWrite(Real(f), data, n, at);
  }
  static int Sync(sqlite3_file* f, int flags) {
    auto* file = reinterpret_cast<File*>(f);
    const bool header = std::exchange(file->headerLast, false);
    if (file->gated && !header && file->disk->holdSyncs) {
      FullDisk& d = *file->disk;
      std::unique_lock lock(d.mutex_);
      int mine = d.begun_++;
      d.changed_.notify_all();
      d.changed_.wait(lock, [&] { return mine < d.allowed_; });
    }
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (reinterpret_cast<File*>(f)->disk->full) return SQLITE_FULL;
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }

  static inline const sqlite3_io_methods kMethods = {
      .iVersion = 3,
      .xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
      .xRead = [](sqlite3_file* f, void* d, int n,
                  sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), d, n, at); },
      .xWrite = Write,
      .xTruncate = Truncate,
      .xSync = Sync,
      .xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
      .xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
      .xUnlock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
      .xCheckReservedLock = [](sqlite3_file* f,
                               int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
      .xFileControl = [](sqlite3_file* f, int op,
                         void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
      .xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
      .xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
      .xShmMap = [](sqlite3_file* f, int region, int size, int extend,
                    void volatile** out) { return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out); },
      .xShmLock = [](sqlite3_file* f, int at, int n,
                     int flags) { return Real(f)->pMethods->xShmLock(Real(f), at, n, flags); },
      .xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
      .xShmUnmap = [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
      .xFetch =
          [](sqlite3_file*, sqlite3_int64, int, void** out) {
            *out = nullptr;  // no memory map: every page is read through xRead
            return SQLITE_OK;
          },
      .xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
  };

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<bool> gateNext_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  int begun_ = 0, allowed_ = 0;
};

/// Holds the gated log's syncs while it lives, and lets all of them through when it ends, also when an
/// assertion ends the test early, so that no request is left waiting on the gate.
class HeldSyncs {
 public:
  explicit HeldSyncs(FullDisk& disk) : disk_(disk) { disk_.holdSyncs = true; }
  ~HeldSyncs() {
    disk_.holdSyncs = false;
    disk_.Allow(1 << 20);
  }
  HeldSyncs(const HeldSyncs&) = delete;
  HeldSyncs& operator=(const HeldSyncs&) = delete;

 private:
  FullDisk& disk_;
};

class FullDiskTest : public ServerTest {
 protected:
  std::unique_ptr<FullDisk> disk;
  void SetUp() override {
    disk = std::make_unique<FullDisk>();
    ServerTest::SetUp();
  }
  void TearDown() override {
    server.reset();
    disk.reset();
  }
};

}  // namespace

TEST_F(FullDiskTest, AFullDiskIsMaintenanceAndUsesUpNoNewAccounts) {
  Signed me = Login("device-a");
  const int quota = ServerConfig::Load(DefaultContentDir() / "server" / "config.json").limits.newAccountsPerMinute;
  disk->full = true;
  Answer paid = Post("/debug/ping", R"({"n":1})", me);
  EXPECT_EQ(paid.status, 503) << paid.body;
  // The client shows the title and text with a Try again button.
  auto why = Json(paid);
  EXPECT_TRUE(why.contains("title") && why.contains("content")) << paid.body;
  int refused = 0;
  for (int i = 0; i <= quota; ++i)
    refused += Post("/user/login", R"({"authId":"new-)" + std::to_string(i) + "\"}").status == 503;
  EXPECT_EQ(refused, quota + 1);

  disk->full = false;
  EXPECT_EQ(Ping(me, 1), 1) << "the refused request changed nothing, and is applied once when resent";
  EXPECT_EQ(Post("/user/login", R"({"authId":"new-0"})").status, 200) << "failed sign-ups made no accounts";
}

TEST_F(FullDiskTest, WritesThatQueueUpShareOneSyncAndAreAnsweredOnlyAfterIt) {
  // Batches close only when nobody waits for a turn, however slow this build is.
  server.reset();
  auto o = Options();
  o.batchAge = std::chrono::hours(1);
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  constexpr int kQueued = 8;
  std::vector<Signed> players;
  for (int i = 0; i <= kQueued; ++i) players.push_back(Login("device-" + std::to_string(i)));
  // The log is moved into the database whole, as the checkpoints beside the writer may do at any time: the next
  // commit starts the log over and syncs its header before its frames.
  ASSERT_EQ(CheckpointFromOutsideOnceIdle(dir.path / "data" / "server.db").busy, 0);
  auto ping = [&](int i) { return std::async(std::launch::async, [&, i] { return Ping(players[i], 1); }); };

  std::future<int64_t> first;
  std::vector<std::future<int64_t>> queued;
  HeldSyncs held(*disk);
  first = ping(0);
  ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the first write never synced";
  for (int i = 1; i <= kQueued; ++i) queued.push_back(ping(i));
  for (int i = 0; i < 1000 && server->AnswersWaiting() < kQueued; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(server->AnswersWaiting(), kQueued);

  disk->Allow(1);
  ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "one commit, one sync";
  EXPECT_EQ(first.get(), 1);
  ASSERT_TRUE(disk->WaitSyncsBegun(2));
  // The queued writes are done and their commit is in its sync: nothing is answered before it ends.
  EXPECT_EQ(queued[0].wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  for (auto& q : queued) EXPECT_NE(q.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  disk->Allow(1000);
  for (auto& q : queued) EXPECT_EQ(q.get(), 1);
  EXPECT_EQ(disk->SyncsBegun(), 2) << "the queued writes were synced one by one";
}

TEST_F(FullDiskTest, TheNextTurnsRunWhileABatchSyncsAndWaitForASyncOfTheirOwn) {
  // The log's sync of a batch runs after the writer's lock is let go: a write that comes meanwhile takes its turn
  // at once, and is answered only after a sync that began after its commit.
  std::atomic<bool> turnTaken{false};
  server.reset();
  auto o = Options();
  o.extraRoutes = [&](Routes& routes) {
    routes.Post("test/markTurn", [&](Call& call) -> Reply {
      call.Database()
          .Prepare("UPDATE debug_counters SET pings = pings + 1 WHERE account_id = ?1")
          .Bind(call.session.accountId)
          .Run();
      turnTaken = true;
      return Reply::Json("{}");
    });
  };
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  Signed a = Login("device-a"), b = Login("device-b");
  ASSERT_EQ(Ping(b, 1), 1);
  std::future<int64_t> first;
  std::future<int> marked;
  HeldSyncs held(*disk);
  first = std::async(std::launch::async, [&] { return Ping(a, 1); });
  ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the first write never synced";
  marked = std::async(std::launch::async, [&] { return Post("/test/markTurn", "", b.session).status; });
  for (int i = 0; i < 1000 && server->AnswersWaiting() < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(turnTaken) << "the turn waited for the sync of the batch before it";
  ASSERT_EQ(server->AnswersWaiting(), 1);
  disk->Allow(1);
  EXPECT_EQ(first.get(), 1);
  ASSERT_TRUE(disk->WaitSyncsBegun(2)) << "the second commit was answered without a sync of its own";
  EXPECT_EQ(marked.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "answered before its sync";
  disk->Allow(1);
  EXPECT_EQ(marked.get(), 200);
  EXPECT_EQ(disk->SyncsBegun(), 2);
  disk->Allow(1000);
  EXPECT_EQ(Ping(b, 0), 3);
}

TEST_F(FullDiskTest, WritersQueuedBehindASyncShareTheNextOneThoughEachTurnIsSlow) {
  // A busy writer's turns take milliseconds each (a scrim's new teams, the own team read and written); the
  // writers that queued up during a sync still share the next one, with the server's own batch settings.
  server.reset();
  auto o = Options();
  o.extraRoutes = [](Routes& routes) {
    routes.Post("test/slowCount", [](Call& call) -> Reply {
      call.Database()
          .Prepare("UPDATE debug_counters SET pings = pings + 1 WHERE account_id = ?1")
          .Bind(call.session.accountId)
          .Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      return Reply::Json("{}");
    });
  };
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  constexpr int kQueued = 4;
  std::vector<Signed> players;
  for (int i = 0; i <= kQueued; ++i) players.push_back(Login("device-" + std::to_string(i)));
  for (int i = 1; i <= kQueued; ++i) ASSERT_EQ(Ping(players[i], 1), 1);
  ASSERT_EQ(CheckpointFromOutsideOnceIdle(dir.path / "data" / "server.db").busy, 0);

  std::future<int64_t> first;
  std::vector<std::future<int>> queued;
  HeldSyncs held(*disk);
  first = std::async(std::launch::async, [&] { return Ping(players[0], 1); });
  ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the first write never synced";
  for (int i = 1; i <= kQueued; ++i)
    queued.push_back(std::async(std::launch::async, [&, i] { return Post("/test/slowCount", "", players[i]).status; }));
  for (int i = 0; i < 1000 && server->AnswersWaiting() < kQueued; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(server->AnswersWaiting(), kQueued);
  disk->Allow(1);
  EXPECT_EQ(first.get(), 1);
  disk->Allow(1000);
  for (auto& q : queued) EXPECT_EQ(q.get(), 200);
  EXPECT_EQ(disk->SyncsBegun(), 2) << "the slow turns queued behind one sync were committed with syncs of their own";
  for (int i = 1; i <= kQueued; ++i) EXPECT_EQ(Ping(players[i], 0), 3) << "player " << i;
}

TEST_F(FullDiskTest, ALongAbsenceIsSyncedOnlyForItsAnswer) {
  // The turns of a catch-up answer nobody and commit without a sync; the login they settle for is answered after
  // a sync that makes all of them durable.
  server.reset();
  disk->GateNextLog();
  server = std::make_unique<Server>(Options());
  Login("away");
  clock->Advance(20LL * 86'400'000);
  std::future<int> back;  // ended after the gate opens again
  HeldSyncs held(*disk);
  back = std::async(std::launch::async, [&] { return Post("/user/login", R"({"authId":"away"})").status; });
  ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the login was never synced";
  EXPECT_EQ(back.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "answered before its sync";
  // Twenty days take several turns; two syncs are the login's own and at most one more of the log's.
  disk->Allow(2);
  ASSERT_EQ(back.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the catch-up's turns waited for syncs of their own";
  EXPECT_EQ(back.get(), 200);
  EXPECT_LE(disk->SyncsBegun(), 2);
}

TEST_F(FullDiskTest, ABatchHoldsTheWritersQueuedWhenItOpenedAndNoLaterOnes) {
  // A writer that queues up while a batch runs goes into the next one: the batch is committed and answered
  // once the writers that were waiting when it opened had their turns, however busy the writer stays. A held
  // turn keeps the writer while the batch's two writers queue up, so that the batch opens with both waiting;
  // the held turn's sync is held too, so that the batch's answers wait for a sync of their own.
  std::promise<void> inTurn, bothQueued, queuedBehind, answered;
  std::shared_future<void> letGo = bothQueued.get_future().share();
  std::shared_future<void> released = answered.get_future().share();
  std::atomic<int> counted{0};
  std::atomic<int64_t> seenOutside{-1};
  std::future<int> behind;
  Signed a, b, c;
  server.reset();
  auto o = Options();
  o.batchAge = std::chrono::hours(1);
  o.extraRoutes = [&](Routes& routes) {
    // Keeps the writer's turn until the test lets it go (a minute at most, should the test end first).
    routes.Post("test/holdTurn", [&](Call&) -> Reply {
      inTurn.set_value();
      letGo.wait_for(std::chrono::minutes(1));
      return Reply::Json("{}");
    });
    // Counts like a ping; the second of these turns, whichever request it serves, queues another writer behind
    // its own turn before it ends.
    routes.Post("test/countAndQueue", [&](Call& call) -> Reply {
      call.Database()
          .Prepare("UPDATE debug_counters SET pings = pings + 1 WHERE account_id = ?1")
          .Bind(call.session.accountId)
          .Run();
      if (++counted < 2) return Reply::Json("{}");
      // A connection of its own sees what is committed: nothing of the first turn while both share the batch.
      Db outside(dir.path / "data" / "server.db", Db::Access::ReadOnly);
      auto& sum = outside.Prepare("SELECT COALESCE(SUM(pings), 0) FROM debug_counters");
      if (sum.Step()) seenOutside = sum.Int(0);
      int before = server->WritersWaiting();
      behind = std::async(std::launch::async, [&] { return Post("/test/holdUntilAnswered", "", a.session).status; });
      for (int i = 0; i < 1000 && server->WritersWaiting() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      queuedBehind.set_value();
      return Reply::Json("{}");
    });
    // Keeps its turn until the writes before it are answered (a minute at most, should the test end first).
    routes.Post("test/holdUntilAnswered", [&](Call&) -> Reply {
      released.wait_for(std::chrono::minutes(1));
      return Reply::Json("{}");
    });
  };
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  a = Login("device-a"), b = Login("device-b"), c = Login("device-c");
  std::future<int> held, first, second;
  // Lets the held turns go once the test is past them, also when an assertion ends it early.
  bool letGoSet = false, answeredSet = false;
  auto letGoNow = [&] { letGoSet = letGoSet || (bothQueued.set_value(), true); };
  auto answerNow = [&] { answeredSet = answeredSet || (answered.set_value(), true); };
  struct Finally {
    std::function<void()> f;
    ~Finally() { f(); }
  } finally{[&] { letGoNow(), answerNow(); }};
  {
    HeldSyncs hold(*disk);
    held = std::async(std::launch::async, [&] { return Post("/test/holdTurn", "", a.session).status; });
    ASSERT_EQ(inTurn.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    first = std::async(std::launch::async, [&] { return Post("/test/countAndQueue", "", b.session).status; });
    second = std::async(std::launch::async, [&] { return Post("/test/countAndQueue", "", c.session).status; });
    for (int i = 0; i < 1000 && server->WritersWaiting() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server->WritersWaiting(), 2);
    letGoNow();
    ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the held turn's commit never synced";
    for (int i = 0; i < 1000 && server->AnswersWaiting() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server->AnswersWaiting(), 2);
  }
  ASSERT_EQ(queuedBehind.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  bool bothAnswered = first.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                      second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  answerNow();
  EXPECT_TRUE(bothAnswered) << "the batch waited for a writer that queued up after it opened";
  EXPECT_EQ(seenOutside, 0) << "the writers queued when the batch opened took batches of their own";
  EXPECT_EQ(held.get(), 200);
  EXPECT_EQ(first.get(), 200);
  EXPECT_EQ(second.get(), 200);
  EXPECT_EQ(behind.get(), 200);
  EXPECT_EQ(Ping(b, 0), 1);
  EXPECT_EQ(Ping(c, 0), 1);
}

TEST_F(FullDiskTest, AFailedWriteInABatchUndoesOnlyItself) {
  std::promise<void> inTurn, letGo;
  std::shared_future<void> released = letGo.get_future().share();
  server.reset();
  auto o = Options();
  o.batchAge = std::chrono::hours(1);
  // Counts a ping as /debug/ping does, then fails: refused, or with a fault.
  o.extraRoutes = [&](Routes& routes) {
    auto countThen = [](bool refuse) {
      return [refuse](Call& call) -> Reply {
        call.Database()
            .Prepare("UPDATE debug_counters SET pings = pings + 1 WHERE account_id = ?1")
            .Bind(call.session.accountId)
            .Run();
        if (refuse) throw Refusal(409, "refused after a write");
        throw std::runtime_error("failed after a write");
      };
    };
    routes.Post("test/countThenRefuse", countThen(true));
    routes.Post("test/countThenFail", countThen(false));
    // Keeps the writer's turn until the test lets it go (a minute at most, should the test end first).
    routes.Post("test/holdTurn", [&](Call&) -> Reply {
      inTurn.set_value();
      released.wait_for(std::chrono::minutes(1));
      return Reply::Json("{}");
    });
  };
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  Signed a = Login("device-a"), b = Login("device-b");
  ASSERT_EQ(Ping(a, 1), 1);
  std::future<int64_t> kept;
  std::future<int> held, refused, failed;
  HeldSyncs hold(*disk);
  held = std::async(std::launch::async, [&] { return Post("/test/holdTurn", "", b.session).status; });
  ASSERT_EQ(inTurn.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Queued behind the held turn, so that all of them share the next batch.
  auto queue = [&](auto&& send) {
    int before = server->WritersWaiting();
    auto f = std::async(std::launch::async, send);
    for (int i = 0; i < 1000 && server->WritersWaiting() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return f;
  };
  refused = queue([&] { return Post("/test/countThenRefuse", "", a.session).status; });
  failed = queue([&] { return Post("/test/countThenFail", "", a.session).status; });
  kept = queue([&] { return Ping(a, 2); });
  ASSERT_EQ(server->WritersWaiting(), 3);
  letGo.set_value();
  ASSERT_TRUE(disk->WaitSyncsBegun(1));
  disk->Allow(1000);
  EXPECT_EQ(held.get(), 200);
  EXPECT_EQ(refused.get(), 409);
  EXPECT_EQ(failed.get(), 500);
  EXPECT_EQ(kept.get(), 2) << "a failed request's change stayed";
  // The held turn's sync and one for the three, or one for all four when the held turn's sync began later.
  EXPECT_LE(disk->SyncsBegun(), 2);
  EXPECT_EQ(Ping(a, 3), 3);
}

TEST_F(FullDiskTest, AMailThatCannotBeWrittenIsMaintenanceAndChangesNothing) {
  const fs::path outbox = dir.path / "data" / "outbox";
  for (bool databaseFull : {false, true}) {
    SCOPED_TRACE(databaseFull ? "the database and the outbox full" : "the outbox full");
    const std::string address = databaseFull ? "full@example.org" : "outbox@example.org";
    const std::string email = R"({"email":")" + address + R"("})";
    Answer signUp = Post("/auth/signUp", R"({"email":")" + address + R"(","password":"long-secret-1"})");
    ASSERT_EQ(signUp.status, 200) << signUp.body;
    const std::string token = R"({"userToken":")" + std::string(Json(signUp)["userToken"].as_string()) + R"("})";
    fs::remove_all(outbox);
    ASSERT_EQ(Post("/auth/reset/send", email).status, 200);
    std::string code;
    for (auto& mail : fs::directory_iterator(outbox)) {
      std::ifstream in(mail.path());
      for (std::string line; std::getline(in, line);)
        if (line.starts_with("Code: ")) code = line.substr(6);
    }
    ASSERT_FALSE(code.empty());

    // No mail can be written: a file stands where the outbox was.
    disk->full = databaseFull;
    fs::remove_all(outbox);
    std::ofstream(outbox) << "full";
    for (const auto& [path, body] : {std::pair{"/auth/verify/send", token}, {"/auth/reset/send", email}}) {
      Answer a = Post(path, body);
      EXPECT_EQ(a.status, 503) << path << ": " << a.body;
      EXPECT_TRUE(a.status != 503 || (Json(a).contains("title") && Json(a).contains("content"))) << a.body;
    }

    disk->full = false;
    fs::remove(outbox);
    // Neither request left anything: a code may be sent at once, and the earlier reset code still holds.
    EXPECT_EQ(Post("/auth/verify/send", token).status, 200) << "the failed request counted as a code sent";
    Answer reset = Post("/auth/reset", R"({"code":")" + code + R"(","password":"long-secret-2"})");
    EXPECT_EQ(reset.status, 200) << reset.body;
  }
}

TEST_F(FullDiskTest, ReadsAreAnsweredWhileMoreWritesThanWorkersWaitForASync) {
  server.reset();
  auto o = Options();
  o.batchAge = std::chrono::hours(1);
  disk->GateNextLog();
  server = std::make_unique<Server>(o);
  constexpr int kWorkers = 2, kWrites = 4 * kWorkers;
  std::vector<Signed> players;
  for (int i = 0; i < kWrites; ++i) players.push_back(Login("device-" + std::to_string(i)));
  HttpFront front(*server, {.workers = kWorkers});
  const int port = front.ListenTcp("127.0.0.1", 0);
  auto post = [port](std::string path, std::string body, Signed who) {
    return std::async(std::launch::async, [=] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(60);
      auto r = c.Post(path, {{"VD-Auth", who.session}, {"TQ-State-Version", who.version}}, body, "application/json");
      return r ? r->status : -1;
    });
  };
  std::vector<std::future<int>> writes;
  std::future<int> time, state;
  {
    HeldSyncs held(*disk);
    writes.push_back(post("/debug/ping", R"({"n":1})", players[0]));
    ASSERT_TRUE(disk->WaitSyncsBegun(1)) << "the first write never synced";
    for (int i = 1; i < kWrites; ++i) writes.push_back(post("/debug/ping", R"({"n":1})", players[i]));
    // The first write's commit is in its sync and more writes than workers wait for the writer (at least four
    // writing workers take them; with workers for all requests alike, every one of them is taken).
    for (int i = 0; i < 1000 && server->AnswersWaiting() <= kWorkers; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(server->AnswersWaiting(), kWorkers - 1);
    time = post("/time", "", {});
    state = post("/1-0/state/get", "", players[1]);
    bool answered = time.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                    state.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "reads waited behind " << server->AnswersWaiting() << " writes waiting for a sync";
    EXPECT_EQ(disk->SyncsBegun(), 1);
  }
  EXPECT_EQ(time.get(), 200);
  EXPECT_EQ(state.get(), 200);
  for (auto& w : writes) EXPECT_EQ(w.get(), 200);
}
