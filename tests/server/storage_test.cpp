// The server's storage: its log is checkpointed while it runs, and a disk that fails for a while is answered
// as maintenance (503), not as a fault that makes the client restart.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include "server/config.h"
#include "server/db.h"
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
  Checkpoint c = CheckpointFromOutside(file);
  EXPECT_EQ(c.busy, 0) << "a read transaction of the server outlived its request";
  EXPECT_EQ(c.moved, c.log);
  EXPECT_EQ(fs::file_size(LogOf(file)), 0u);
  Ping(me, 2);
  EXPECT_GT(fs::file_size(LogOf(file)), 0u) << "the server writes on after the checkpoint";
}

namespace {

/// The system's files for SQLite, with a switch that makes every write fail as on a full disk. Installed as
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

 private:
  struct File {
    sqlite3_file base;
    FullDisk* disk;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* disk = static_cast<FullDisk*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    file->disk = disk;
    int rc = disk->base_->xOpen(disk->base_, name, file->real(), flags, outFlags);
    if (file->real()->pMethods) f->pMethods = &kMethods;
    return rc;
  }
  static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    if (reinterpret_cast<File*>(f)->disk->full) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), data, n, at);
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
      .xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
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
