// The store's shared readings of teams stay within their memory limit, the least lately viewed dropped first, and
// what they drop is freed with their lock let go; a bot team is found by its bot id however many teams the account
// holds; a team or an account saved again writes only the pages of its row that changed.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "../../engine/services/temp_dir.h"
#include "engine/services/json.h"
#include "server/db.h"
#include "server/game/readings.h"
#include "server/game/store.h"
#include "server/schema.h"

namespace tolva::server {
namespace {

TEST(ViewedTeams, StayWithinTheirMemoryLimitAndKeepTheLatestViewed) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  constexpr size_t kLimit = 64u << 10;
  store::LimitViewedTeams(kLimit);
  model::Team team;
  team.name = std::string(1000, 'n');
  for (int32_t id = 1; id <= 200; ++id) {
    team.teamId = id;
    store::SaveTeam(db, 7, team, store::kLeague, 1);
  }
  for (int32_t id = 1; id <= 200; ++id) {
    auto viewed = store::ViewTeam(db, 7, id);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->teamId, id);
    EXPECT_LE(store::ViewedTeamBytes(), kLimit) << "after " << id << " teams";
  }
  EXPECT_GT(store::ViewedTeamBytes(), kLimit / 2) << "the limit is used, not emptied";

  // A team viewed again and again stays shared while the others push each other out.
  auto kept = store::ViewTeam(db, 7, 1);
  for (int32_t id = 100; id <= 200; ++id) {
    store::ViewTeam(db, 7, id);
    ASSERT_EQ(store::ViewTeam(db, 7, 1).get(), kept.get()) << "after team " << id;
  }

  // A changed document is read anew; a team larger than the whole limit is read but not kept.
  team.teamId = 1;
  team.tag = "NEW";
  store::SaveTeam(db, 7, team, store::kLeague, 1);
  EXPECT_EQ(store::ViewTeam(db, 7, 1)->tag, std::optional<std::string>("NEW"));
  team.teamId = 2;
  team.name = std::string(kLimit, 'x');
  store::SaveTeam(db, 7, team, store::kLeague, 1);
  EXPECT_EQ(store::ViewTeam(db, 7, 2)->name->size(), kLimit);
  EXPECT_LE(store::ViewedTeamBytes(), kLimit);
  store::LimitViewedTeams(256u << 20);
}

// A reading whose destruction asks, from another thread, whether the readings' lock is held meanwhile.
struct Probe {
  const store::Readings<int, Probe>* readings = nullptr;
  std::vector<std::string>* freed = nullptr;
  std::string name;
  ~Probe() {
    const bool held = std::async(std::launch::async, [this] { return readings->Busy(); }).get();
    freed->push_back(name + (held ? ", the lock held" : ""));
  }
};

TEST(ViewedTeams, AreFreedWithTheirLockLetGo) {
  // Every way a reading is dropped: pushed out by another, read anew from a changed text, beyond a lowered limit.
  std::vector<std::string> freed;
  store::Readings<int, Probe> readings(100);
  auto keep = [&](int key, const std::string& text, const std::string& name, size_t bytes) {
    readings.Keep(key, text, std::make_shared<Probe>(&readings, &freed, name), bytes);
  };
  keep(1, "a", "pushed out", 60);
  keep(2, "b", "read anew", 30);
  keep(3, "c", "beyond the limit", 10);
  keep(4, "d", "kept", 50);
  keep(2, "b2", "kept too", 30);
  ASSERT_FALSE(readings.Find(1, "a")) << "the oldest was pushed out";
  readings.Limit(80);
  ASSERT_FALSE(readings.Find(3, "c"));
  ASSERT_TRUE(readings.Find(4, "d"));
  EXPECT_EQ(readings.Bytes(), 80u);
  EXPECT_EQ(freed, (std::vector<std::string>{"pushed out", "read anew", "beyond the limit"}));
  EXPECT_FALSE(readings.Busy());
}

TEST(BotTeams, AreFoundByTheirBotIdWithoutReadingTheOtherTeams) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  // Teams stored before bot ids were kept beside them are found too.
  const std::vector<Migration> before(Migrations().begin(), Migrations().begin() + 5);
  Migrate(db, before);
  for (int64_t account : {7, 8})
    db.Prepare(
          "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (?1, ?1, 'n', 'd', 0, "
          "'t')")
        .Bind(account)
        .Run();
  auto bot = [](int32_t id, std::string botId) {
    model::Team team;
    team.teamId = id;
    team.botId = std::move(botId);
    return team;
  };
  for (int64_t account : {7, 8})
    for (int32_t n = 1; n < 8; ++n)
      db.Prepare("INSERT INTO game_teams (account_id, team_id, kind, season, body) VALUES (?1, ?2, 'LEAGUE', 1, ?3)")
          .Bind(account, -16 - n, ToJson(bot(-16 - n, "L" + std::to_string(account) + "-1-" + std::to_string(n))))
          .Run();
  Migrate(db);

  auto find = [&](const std::string& botId) {
    const int64_t steps = db.StepsRun();
    auto id = store::BotTeamId(db, 7, botId);
    return std::pair{id, db.StepsRun() - steps};
  };
  auto [id, fewSteps] = find("L7-1-3");
  EXPECT_EQ(id, -19);
  for (int season = 2; season < 60; ++season)
    for (int32_t n = 1; n < 8; ++n)
      store::SaveTeam(db, 7, bot(-(season * 16 + n), "L7-" + std::to_string(season) + "-" + std::to_string(n)),
                      store::kLeague, season);
  auto [again, manySteps] = find("L7-1-3");
  EXPECT_EQ(again, -19);
  EXPECT_LE(manySteps, fewSteps) << "the lookup reads every team of the account: " << fewSteps << " steps among 7, "
                                 << manySteps << " among 413";
  EXPECT_EQ(find("L7-59-7").first, -(59 * 16 + 7));
  EXPECT_EQ(find("L8-1-3").first, std::nullopt) << "another account's bot";
}

/// The account's fields in the order of the stored columns below.
std::string Fields(const GameAccount& a) {
  return std::to_string(a.season) + "|" + std::to_string(a.leagueLevel) + "|" + std::to_string(a.seasonStartMs) + "|" +
         std::to_string(a.conditionMs) + "|" + std::to_string(a.rewarded) + "|" + a.priorityLane + "|" + a.scrims +
         "|" + std::to_string(a.freeRerollsLeft) + "|" + std::to_string(a.rerollDay) + "|" +
         std::to_string(a.nextScrimTeam);
}

std::string StoredRow(Db& db, int64_t accountId) {
  auto& q = db.Prepare(
      "SELECT season || '|' || league_level || '|' || season_start_ms || '|' || condition_ms || '|' || rewarded || '|' "
      "|| priority_lane || '|' || scrims || '|' || free_rerolls_left || '|' || reroll_day || '|' || next_scrim_team "
      "FROM game_accounts WHERE account_id = ?1");
  return q.Bind(accountId).Step() ? q.Text(0) : "no row";
}

TEST(GameAccounts, AreReadFromAndWrittenToTheColumnsTheyWereStoredIn) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  // A row as an earlier server stored it, every column a value of its own.
  db.Prepare("INSERT INTO game_accounts VALUES (7, 3, 4, 5005, 6006, 1, 'TOP', '{\"opponents\":[]}', 2, 20001, 42)")
      .Run();
  auto a = store::LoadAccount(db, 7);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->accountId, 7);
  EXPECT_EQ(Fields(*a), "3|4|5005|6006|1|TOP|{\"opponents\":[]}|2|20001|42");

  *a = {};
  a->accountId = 7;
  a->season = 13, a->leagueLevel = 14, a->seasonStartMs = 15015, a->conditionMs = 16016, a->rewarded = false;
  a->priorityLane = "BOT", a->scrims = "{}", a->freeRerollsLeft = 12, a->rerollDay = 20011, a->nextScrimTeam = 52;
  store::SaveAccount(db, *a);
  EXPECT_EQ(StoredRow(db, 7), "13|14|15015|16016|0|BOT|{}|12|20011|52");
  EXPECT_EQ(Fields(*store::LoadAccount(db, 7)), StoredRow(db, 7));
}

// The scrim offers' document, some 10 KB of the teams' stat lists and rewards that repeat one another, is kept packed
// in the account's row, so that the row fits in a page beside others; a small document, and one stored as text
// before, read as they are.
TEST(GameAccounts, KeepALargeOffersDocumentPackedAndReadItAsItsText) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  std::string document = R"({"opponents":[)";
  for (int i = 0; i < 40; ++i)
    document += std::string(i ? "," : "") + R"({"scrimTeamStats":[{"stat":"ATTACK","value":)" + std::to_string(i) +
                R"(}],"rewards":[{"type":"VC","amount":120}]})";
  document += R"(],"hcCost":0,"freeRerollsLeft":0})";
  ASSERT_GT(document.size(), 2000u);
  GameAccount a;
  a.accountId = 7;
  a.scrims = document;
  store::SaveAccount(db, a);
  auto& stored = db.Prepare("SELECT scrims FROM game_accounts WHERE account_id = 7");
  ASSERT_TRUE(stored.Step());
  const std::string column = stored.Text(0);
  EXPECT_LT(column.size(), document.size() / 4);
  EXPECT_EQ(store::TeamTextOf(column), document);
  EXPECT_EQ(store::LoadAccount(db, 7)->scrims, document);

  db.Prepare("UPDATE game_accounts SET scrims = ?1 WHERE account_id = 7").Bind(document).Run();
  EXPECT_EQ(store::LoadAccount(db, 7)->scrims, document);
}

// Every request reads its account, and with it the offers' document: it is unpacked once for each text its row
// holds, by whichever connection reads it first, and not again while the row keeps that text; a text written from
// outside, packed or not, reads as it is.
TEST(GameAccounts, UnpackTheirOffersDocumentOnceForEachStoredText) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (8, 'u', 'n', 'd', 0, 't')")
      .Run();
  auto documentOf = [](int value) {
    std::string d = R"({"opponents":[)";
    for (int i = 0; i < 40; ++i)
      d += std::string(i ? "," : "") + R"({"scrimTeamStats":[{"stat":"DEFENSE","value":)" + std::to_string(value + i) +
           "}]}";
    return d + "]}";
  };
  GameAccount a;
  a.accountId = 8;
  a.scrims = documentOf(0);
  store::SaveAccount(db, a);
  Db reader(dir.path / "t.db", Db::Access::ReadOnly);
  const uint64_t before = store::OffersDocumentsUnpackedOnThisThread();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store::LoadAccount(db, 8)->scrims, a.scrims);
    EXPECT_EQ(store::LoadAccount(reader, 8)->scrims, a.scrims);
  }
  EXPECT_EQ(store::OffersDocumentsUnpackedOnThisThread() - before, 0u) << "the text it was written from is known";

  const std::string other = documentOf(100);
  db.Prepare("UPDATE game_accounts SET scrims = ?1 WHERE account_id = 8").Bind(store::PackTeamText(other)).Run();
  EXPECT_EQ(store::LoadAccount(reader, 8)->scrims, other);
  EXPECT_EQ(store::LoadAccount(db, 8)->scrims, other);
  EXPECT_EQ(store::OffersDocumentsUnpackedOnThisThread() - before, 1u);

  db.Prepare("UPDATE game_accounts SET scrims = ?1 WHERE account_id = 8").Bind(a.scrims).Run();
  EXPECT_EQ(store::LoadAccount(reader, 8)->scrims, a.scrims);
}

/// Counts the pages of the log that each commit adds, from its construction on.
struct LogPages {
  explicit LogPages(Db& db) : db(db) {
    db.OnCommit([this](int logPages) { pages = logPages; });
  }
  /// The pages that `write`, committed alone, adds to the log.
  int Of(const std::function<void()>& write) {
    const int before = pages;
    Transaction t(db);
    write();
    t.Commit();
    return pages - before;
  }
  Db& db;
  int pages = 0;
};

// A team or an account stored again with one value changed, its text as long as before (a balance that a payment
// lowers, a count moved on), keeps its row where it stands: the commit writes the page that holds the change, not
// the row's five or six pages and the entries of its indexes, nor does it move the row to the end of the table.
TEST(SavedAgain, ARowWritesOnlyThePagesThatChanged) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  LogPages log(db);
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  model::Team team;
  team.teamId = 7;
  team.hc = 900;
  team.name = std::string(20000, 'n');
  store::SaveTeam(db, 7, team, store::kOwn, 0);
  GameAccount a;
  a.accountId = 7;
  a.scrims = "{\"opponents\":[\"" + std::string(10000, 'o') + "\"]}";
  a.nextScrimTeam = 10;
  store::SaveAccount(db, a);
  auto teamRow = [&] {
    auto& q = db.Prepare("SELECT rowid FROM game_teams WHERE account_id = 7 AND team_id = 7");
    return q.Step() ? q.Int(0) : -1;
  };
  const int64_t firstRow = teamRow();

  team.hc = 800;
  EXPECT_EQ(log.Of([&] { store::SaveTeam(db, 7, team, store::kOwn, 0); }), 1);
  EXPECT_EQ(store::LoadTeam(db, 7, 7)->hc, 800);
  EXPECT_EQ(teamRow(), firstRow);
  a.nextScrimTeam = 13;
  EXPECT_EQ(log.Of([&] { store::SaveAccount(db, a); }), 1);
  EXPECT_EQ(store::LoadAccount(db, 7)->nextScrimTeam, 13);

  // A team saved under another kind, or with a text of another length, is stored whole as before.
  team.hc = 12345;
  store::SaveTeam(db, 7, team, store::kScrim, 2);
  auto& kind = db.Prepare("SELECT kind, season FROM game_teams WHERE account_id = 7 AND team_id = 7");
  ASSERT_TRUE(kind.Step());
  EXPECT_EQ(kind.Text(0), store::kScrim);
  EXPECT_EQ(kind.Int(1), 2);
  EXPECT_EQ(store::LoadTeam(db, 7, 7)->hc, 12345);
  auto& count = db.Prepare("SELECT COUNT(*) FROM game_teams");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Int(0), 1);
}

// New scrim offers replace the old ones in their rows: a row keeps its place, written over with the new team, where
// deleting it and inserting another wrote more of the log. Fewer or more teams than rows delete or insert the rest.
TEST(ReplacedTeams, AreWrittenOverInTheirRowsAndOnlyTheRestInsertedOrDeleted) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  LogPages log(db);
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  int32_t nextId = 100;
  auto offers = [&](size_t count) {
    std::vector<std::shared_ptr<const model::Team>> teams;
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
      auto t = std::make_shared<model::Team>();
      t->teamId = nextId++;
      t->botId = "S7-" + std::to_string(t->teamId);
      t->name = std::string(3000, 'a' + static_cast<char>(t->teamId % 26));  // about a packed offer's page
      texts.push_back(ToJson(*t, {.compact = true}));
      teams.push_back(std::move(t));
    }
    return std::pair{teams, texts};
  };
  auto rows = [&] {
    std::vector<int64_t> out;
    auto& q = db.Prepare("SELECT rowid FROM game_teams WHERE kind = ?1 ORDER BY rowid");
    for (q.Bind(store::kScrimOffer); q.Step();) out.push_back(q.Int(0));
    return out;
  };
  auto [first, firstTexts] = offers(3);
  log.Of([&] { store::ReplaceTeams(db, 7, store::kScrimOffer, 1, first, firstTexts); });
  const std::vector<int64_t> firstRows = rows();
  ASSERT_EQ(firstRows.size(), 3u);

  auto [second, secondTexts] = offers(3);
  const int over = log.Of([&] { store::ReplaceTeams(db, 7, store::kScrimOffer, 2, second, secondTexts); });
  EXPECT_EQ(rows(), firstRows) << "the new offers took rows of their own";
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 2), (std::vector<int32_t>{105, 104, 103}));
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 1), std::vector<int32_t>{});
  EXPECT_FALSE(store::LoadTeam(db, 7, 100)) << "an old offer is still stored";
  EXPECT_EQ(store::LoadTeam(db, 7, 104)->botId, "S7-104");
  // The same change as a delete and three inserts writes more of the log.
  auto [third, thirdTexts] = offers(3);
  const int whole = log.Of([&] {
    store::DeleteTeams(db, 7, store::kScrimOffer);
    for (size_t i = 0; i < third.size(); ++i)
      store::SaveTeamText(db, 7, *third[i], thirdTexts[i], store::kScrimOffer, 2);
  });
  EXPECT_LT(over, whole);

  auto [fewer, fewerTexts] = offers(2);
  store::ReplaceTeams(db, 7, store::kScrimOffer, 2, fewer, fewerTexts);
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 2), (std::vector<int32_t>{110, 109}));
  auto [more, moreTexts] = offers(4);
  store::ReplaceTeams(db, 7, store::kScrimOffer, 2, more, moreTexts);
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 2), (std::vector<int32_t>{114, 113, 112, 111}));
  EXPECT_EQ(store::LoadTeam(db, 7, 114)->name, std::string(3000, 'a' + 114 % 26));

  // Offers of the season the rows hold leave the rows' entries in the index of kinds and seasons as they are.
  auto [same, sameTexts] = offers(4);
  const int sameSeason = log.Of([&] { store::ReplaceTeams(db, 7, store::kScrimOffer, 2, same, sameTexts); });
  auto [next, nextTexts] = offers(4);
  const int nextSeason = log.Of([&] { store::ReplaceTeams(db, 7, store::kScrimOffer, 3, next, nextTexts); });
  EXPECT_LT(sameSeason, nextSeason);
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 3), (std::vector<int32_t>{122, 121, 120, 119}));
  EXPECT_EQ(store::TeamIdsOf(db, 7, store::kScrimOffer, 2), std::vector<int32_t>{});
}

}  // namespace
}  // namespace tolva::server
