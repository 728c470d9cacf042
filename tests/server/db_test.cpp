#include "server/db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "../engine/services/temp_dir.h"
#include "server/schema.h"

using namespace tolva::server;

namespace {

struct DbTest : ::testing::Test {
  tolva::test::TempDir dir;
  std::unique_ptr<Db> db = std::make_unique<Db>(dir.path / "t.db");
};

int64_t CountRows(Db& db, Sql sql) {
  auto& q = db.Prepare(sql);
  return q.Step() ? q.Int(0) : -1;
}

}  // namespace

TEST_F(DbTest, BoundValuesComeBackAsTheyWent) {
  db->Script("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n TEXT);");
  const std::string bytes("a\0b\xff", 4);
  std::optional<std::string> none;
  db->Prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(int64_t{-9'000'000'000}, 2.5, std::string("it's \"quoted\"; DROP TABLE t"), Blob{bytes}, none)
      .Run();
  auto& q = db->Prepare("SELECT i, r, s, b, n FROM t");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Int(0), -9'000'000'000);
  EXPECT_EQ(q.Real(1), 2.5);
  EXPECT_EQ(q.Text(2), "it's \"quoted\"; DROP TABLE t");
  EXPECT_EQ(q.Bytes(3), bytes);
  EXPECT_TRUE(q.IsNull(4));
  EXPECT_FALSE(q.Step());
  // The cached statement starts afresh on the next Prepare.
  EXPECT_TRUE(db->Prepare("SELECT i, r, s, b, n FROM t").Step());
  EXPECT_THROW(db->Prepare("SELECT nothing FROM nowhere"), DbError);
  EXPECT_THROW(db->Prepare("INSERT INTO t (i) VALUES (1)").Bind(1, 2, 3), DbError) << "more values than parameters";
}

TEST_F(DbTest, OnlyACommittedTransactionStays) {
  db->Script("CREATE TABLE t (i INTEGER);");
  {
    Transaction t(*db);
    db->Prepare("INSERT INTO t VALUES (1)").Run();
  }
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM t"), 0);
  {
    Transaction t(*db);
    db->Prepare("INSERT INTO t VALUES (1)").Run();
    t.Commit();
  }
  db.reset();
  db = std::make_unique<Db>(dir.path / "t.db");
  EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM t"), 1);
  EXPECT_EQ(std::filesystem::status(dir.path / "t.db").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A whole checkpoint waits for a reader of an older snapshot by looking again after each short pause, not in the busy
// timeout's sleeps that grow to 100 ms: the writer is held for all of the wait. The first look after that reader
// ends finds the log free.
TEST_F(DbTest, AWholeCheckpointLooksForTheReadersItWaitsForAfterEachShortPause) {
  db->Script("CREATE TABLE t (i INTEGER);");
  db->Prepare("INSERT INTO t VALUES (1)").Run();
  Db reader(dir.path / "t.db", Db::Access::ReadOnly);
  std::optional<Transaction> read(std::in_place, reader);
  ASSERT_EQ(CountRows(reader, "SELECT count(*) FROM t"), 1);
  db->Prepare("INSERT INTO t VALUES (2)").Run();
  int pauses = 0;
  db->PauseWhileWaiting([&] {
    if (++pauses == 3) read.reset();
  });
  EXPECT_TRUE(db->CheckpointWhole()) << "the checkpoint gave up waiting";
  EXPECT_EQ(pauses, 3) << "the checkpoint did not wait look by look for the reader";
}

// SQLite keeps no count of the memory it allocates: the count is kept under one lock of the whole process, which
// every connection took for every allocation, so that the reading connections and the writer queued at it for each
// row they read.
TEST_F(DbTest, TheMemoryOfEveryConnectionIsAllocatedWithoutACountUnderOneLock) {
  Db other(dir.path / "t.db", Db::Access::ReadOnly);
  db->Script("CREATE TABLE t (x BLOB); INSERT INTO t VALUES (randomblob(100000));");
  auto& q = other.Prepare("SELECT length(x) FROM t");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Int(0), 100000);
  sqlite3_int64 used = -1, highest = -1;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(highest, 0);
}

// A reading connection reads its pages with a call each, not through a mapping of the file: SQLite unmaps the file
// whenever a connection begins a transaction after another's commit, so that under load every read unmapped the
// file, stopping each thread of the server for the unmapping, and then faulted its pages in again. The writer,
// whose own commits leave its mapping in place, keeps one.
TEST_F(DbTest, AReadingConnectionReadsItsPagesWithoutAMappingOfTheFile) {
  Db reader(dir.path / "t.db", Db::Access::ReadOnly);
  auto mapped = [](Db& d) {
    auto& q = d.Prepare("PRAGMA mmap_size");
    return q.Step() ? q.Int(0) : -1;
  };
  EXPECT_EQ(mapped(reader), 0);
  EXPECT_GT(mapped(*db), 0);
}

TEST_F(DbTest, MigrationsRunOnceInOrderAndAFailedOneLeavesTheLastGoodVersion) {
  std::vector<Migration> steps = {{1, "CREATE TABLE a (x INTEGER);"}, {2, "INSERT INTO a VALUES (2);"}};
  Migrate(*db, steps);
  EXPECT_EQ(SchemaVersion(*db), 2);
  Migrate(*db, steps);  // nothing left to run: the insert would run twice otherwise
  EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM a"), 1);

  steps.push_back({3, "INSERT INTO a VALUES (3); INSERT INTO missing VALUES (1);"});
  EXPECT_THROW(Migrate(*db, steps), DbError);
  EXPECT_EQ(SchemaVersion(*db), 2);
  EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM a"), 1) << "the failed step left nothing behind";

  EXPECT_THROW(Migrate(*db, {{1, "SELECT 1;"}}), DbError) << "a database newer than the program";
}

TEST_F(DbTest, TheServerLayoutMigratesFromEmpty) {
  Migrate(*db);
  EXPECT_EQ(SchemaVersion(*db), Migrations().back().version);
  EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM accounts"), 0);
  auto& q = db->Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Text(0), "wal");
}

TEST_F(DbTest, AStoredFolderGivesUpTheDailyGrantsThatTheCurrencyLedgerHolds) {
  std::vector<Migration> stored;
  for (const Migration& m : Migrations())
    if (m.version < 20) stored.push_back(m);
  Migrate(*db, stored);
  // Read on a connection of its own, whose statement holds no lock on the layout the steps change.
  auto count = [&](Sql sql) {
    Db reader(dir.path / "t.db");
    return CountRows(reader, sql);
  };
  Sql table = "SELECT count(*) FROM sqlite_master WHERE name IN ('daily_grants', 'daily_grants_by_account')";
  ASSERT_EQ(count(table), 2) << "a folder stored before step 20 has the table and its index";
  // The program that finds the folder opens it anew.
  db = std::make_unique<Db>(dir.path / "t.db");
  Migrate(*db);
  EXPECT_EQ(SchemaVersion(*db), Migrations().back().version);
  EXPECT_EQ(count(table), 0);
  EXPECT_EQ(count("SELECT count(*) FROM daily_rewards"), 0) << "the daily rewards' own table stays";
}

TEST(LayoutSteps, AreOrderedByNumberAndADuplicateOrAGapIsRefused) {
  auto ordered = OrderMigrations({{3, "c"}, {1, "a"}, {2, "b"}});
  std::string order;
  for (auto& step : ordered) order += std::to_string(step.version) + step.script.text;
  EXPECT_EQ(order, "1a2b3c");

  const std::vector<std::pair<std::vector<Migration>, std::string>> refused = {
      {{{1, "a"}, {2, "b"}, {2, "c"}}, "layout step 2 declared twice"},
      {{{2, "b"}, {1, "a"}, {1, "c"}}, "layout step 1 declared twice"},
      {{{1, "a"}, {3, "c"}}, "layout step 2 is missing"},
      {{{2, "b"}}, "layout step 1 is missing"},
  };
  for (auto& [steps, why] : refused) {
    try {
      OrderMigrations(steps);
      ADD_FAILURE() << "taken: " << why;
    } catch (const std::logic_error& e) {
      EXPECT_EQ(e.what(), why);
    }
  }
}

TEST_F(DbTest, EveryReleasedStepKeepsItsNumberAndItsText) {
  // Databases in use have run these steps: a change to one would never reach them. A digest of each script
  // (FNV-1a, 64 bits) as released.
  auto digest = [](std::string_view text) {
    uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3u;
    return h;
  };
  const std::vector<std::pair<int, uint64_t>> released = {{1, 12790684662215200830u}, {2, 11315911865030461668u},
                                                          {3, 14044368937374615886u}, {4, 17145403608400501232u},
                                                          {5, 737126858420537714u},   {6, 13391127972609622671u}};
  const auto& steps = Migrations();
  ASSERT_GE(steps.size(), released.size());
  for (size_t i = 0; i < released.size(); ++i) {
    EXPECT_EQ(steps[i].version, released[i].first);
    EXPECT_EQ(digest(steps[i].script.text), released[i].second) << "step " << released[i].first;
  }
}
