#include "server/game/store.h"

#include <exception>
#include <thread>
#include <unordered_map>

#include <zlib.h>

#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/services/ids.h"
#include "server/db.h"
#include "server/game/readings.h"

namespace tolva::server {

namespace {

const char* KindName(MatchKind k) {
  return k == MatchKind::Scrim        ? "SCRIM"
         : k == MatchKind::LiveOps    ? "LIVEOPS"
         : k == MatchKind::Tournament ? "TOURNAMENT"
                                      : "LEAGUE";
}

MatchKind KindOf(const std::string& name) {
  return name == "SCRIM"        ? MatchKind::Scrim
         : name == "LIVEOPS"    ? MatchKind::LiveOps
         : name == "TOURNAMENT" ? MatchKind::Tournament
                                : MatchKind::League;
}

MatchRow ReadMatch(Statement& q) {
  MatchRow m;
  m.matchId = q.Int(0);
  m.accountId = q.Int(1);
  m.kind = KindOf(q.Text(2));
  m.season = static_cast<int>(q.Int(3));
  m.matchDay = static_cast<int>(q.Int(4));
  m.encounterId = static_cast<int>(q.Int(5));
  m.tournamentType = q.Text(6);
  m.blueTeamId = static_cast<int32_t>(q.Int(7));
  m.redTeamId = static_cast<int32_t>(q.Int(8));
  m.startMs = q.Int(9);
  m.state = q.Text(10);
  m.winnerTeamId = static_cast<int32_t>(q.Int(11));
  m.stats = q.Text(12);
  m.seed = static_cast<uint64_t>(q.Int(13));
  return m;
}

#define MATCH_COLUMNS                                                                                            \
  "id, account_id, kind, season, match_day, encounter_id, tournament_type, blue, red, start_ms, state, winner, " \
  "stats, seed"

}  // namespace

std::string MatchRow::WireType() const {
  if (kind == MatchKind::Scrim) return "SCRIM";
  if (kind == MatchKind::LiveOps) return "LIVEOPS_TOURNAMENT";
  if (kind == MatchKind::Tournament) return "TOURNAMENT";
  return tournamentType == "NONE" ? "SEASON_GROUP" : "SEASON_PLAYOFF";
}

std::optional<MatchRow> FindMatch(Db& db, int64_t matchId) {
  auto& q = db.Prepare("SELECT " MATCH_COLUMNS " FROM game_matches WHERE id = ?1");
  if (!q.Bind(matchId).Step()) return std::nullopt;
  return ReadMatch(q);
}

model::Ptr<model::Team> MatchTeam(Db& db, const MatchRow& match, int32_t teamId) {
  if (teamId == 0) return nullptr;
  return store::LoadTeam(db, match.accountId, teamId);
}

int64_t CurrentMatchId(Db& db, int64_t accountId, int64_t nowMs, int64_t matchDurationMs) {
  auto& q = db.Prepare(
      "SELECT id FROM game_matches WHERE account_id = ?1 AND state <> 'RANKED' AND start_ms + ?3 > ?2 "
      "AND (blue = ?1 OR red = ?1) ORDER BY start_ms, id LIMIT 1");
  return q.Bind(accountId, nowMs, matchDurationMs).Step() ? q.Int(0) : 0;
}

bool InTutorialMatch(Db& db, int64_t accountId) {
  auto& q = db.Prepare(
      "SELECT 1 FROM tutorial_checkpoints WHERE account_id = ?1 AND checkpoint = 99 AND NOT EXISTS "
      "(SELECT 1 FROM tutorial_checkpoints WHERE account_id = ?1 AND checkpoint = 299)");
  return q.Bind(accountId).Step();
}

namespace store {

namespace {

/// The scrim offers' document is kept packed from this size on, as a team is (PackTeamText): some 10 KB of stat
/// lists and rewards that repeat one another take about 1 KB, and the account's row fits in a page beside others
/// instead of overflowing into two more, which each reroll wrote anew. A smaller one is kept as it is.
constexpr size_t kPackedDocumentFrom = 512;

/// The offers' document last read or written of each account, as stored and as text. Every request reads its
/// account, and unpacking the document from Base64 each time took some 4 % of a busy server's processor time;
/// the document changes only with a reroll or a scrim. Both sides of an entry are one document, whatever became of
/// the turn that wrote it, so an entry is used whenever one side is the same byte for byte.
struct KeptDocument {
  std::string stored;
  std::shared_ptr<const std::string> text;
};
constexpr size_t kKeptDocuments = 4096;
std::mutex keptMutex;
std::unordered_map<int64_t, KeptDocument> keptDocuments;
thread_local uint64_t tDocumentsUnpacked = 0;

void KeepDocument(int64_t accountId, std::string stored, std::shared_ptr<const std::string> text) {
  std::lock_guard lock(keptMutex);
  if (keptDocuments.size() >= kKeptDocuments && !keptDocuments.contains(accountId)) keptDocuments.clear();
  keptDocuments[accountId] = {std::move(stored), std::move(text)};
}

std::string DocumentText(int64_t accountId, std::string stored) {
  if (stored.size() < 2 || stored.front() != '"') return stored;
  std::shared_ptr<const std::string> text;
  {
    std::lock_guard lock(keptMutex);
    if (auto it = keptDocuments.find(accountId); it != keptDocuments.end() && it->second.stored == stored)
      text = it->second.text;
  }
  if (!text) {
    ++tDocumentsUnpacked;
    text = std::make_shared<const std::string>(TeamTextOf(stored));
    KeepDocument(accountId, std::move(stored), text);
  }
  return *text;
}

std::string StoredDocument(int64_t accountId, const std::string& text) {
  if (text.size() < kPackedDocumentFrom) return text;
  {
    std::lock_guard lock(keptMutex);
    if (auto it = keptDocuments.find(accountId); it != keptDocuments.end() && *it->second.text == text)
      return it->second.stored;
  }
  std::string stored = PackTeamText(text);
  KeepDocument(accountId, stored, std::make_shared<const std::string>(text));
  return stored;
}

}  // namespace

uint64_t OffersDocumentsUnpackedOnThisThread() { return tDocumentsUnpacked; }

std::optional<GameAccount> LoadAccount(Db& db, int64_t accountId) {
  auto& q = db.Prepare(
      "SELECT season, league_level, season_start_ms, condition_ms, rewarded, priority_lane, scrims, "
      "free_rerolls_left, reroll_day, next_scrim_team FROM game_accounts WHERE account_id = ?1");
  if (!q.Bind(accountId).Step()) return std::nullopt;
  GameAccount a{{static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1)), q.Int(2), q.Int(3), q.Int(4) != 0},
                {q.Text(5)},
                {DocumentText(accountId, q.Text(6)), static_cast<int>(q.Int(7)), q.Int(8), q.Int(9)},
                accountId};
  return a;
}

bool HasAccount(Db& db, int64_t accountId) {
  return db.Prepare("SELECT 1 FROM game_accounts WHERE account_id = ?1").Bind(accountId).Step();
}

void SaveAccount(Db& db, const GameAccount& a) {
  const std::string scrims = StoredDocument(a.accountId, a.scrims);
  // A stored row is written in place (see SaveTeamText); a new one is inserted.
  db.Prepare(
        "UPDATE game_accounts SET season = ?2, league_level = ?3, season_start_ms = ?4, condition_ms = ?5, "
        "rewarded = ?6, priority_lane = ?7, scrims = ?8, free_rerolls_left = ?9, reroll_day = ?10, "
        "next_scrim_team = ?11 WHERE account_id = ?1")
      .Bind(a.accountId, a.season, a.leagueLevel, a.seasonStartMs, a.conditionMs, a.rewarded, a.priorityLane, scrims,
            a.freeRerollsLeft, a.rerollDay, a.nextScrimTeam)
      .Run();
  if (db.Changes() > 0) return;
  db.Prepare(
        "INSERT OR REPLACE INTO game_accounts (account_id, season, league_level, season_start_ms, condition_ms, "
        "rewarded, priority_lane, scrims, free_rerolls_left, reroll_day, next_scrim_team) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
      .Bind(a.accountId, a.season, a.leagueLevel, a.seasonStartMs, a.conditionMs, a.rewarded, a.priorityLane, scrims,
            a.freeRerollsLeft, a.rerollDay, a.nextScrimTeam)
      .Run();
}

std::string PackTeamText(std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("a team's text is too long");
  // The text's length in four bytes (least significant first), then the deflated stream.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(4 + size, '\0');
  for (int i = 0; i < 4; ++i) packed[i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  if (compress2(reinterpret_cast<Bytef*>(packed.data() + 4), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("a team's text does not deflate");
  packed.resize(4 + size);
  return "\"" + ids::Base64Encode(packed) + "\"";
}

std::string TeamTextOf(std::string stored) {
  // A team is written as an object; a packed one is a string.
  if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"') return stored;
  auto packed = ids::Base64Decode(std::string_view(stored).substr(1, stored.size() - 2));
  if (!packed || packed->size() < 4) throw std::runtime_error("a packed team is not Base64 of its text");
  uLongf size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uLongf>(static_cast<unsigned char>((*packed)[i])) << (8 * i);
  std::string text(size, '\0');
  uLongf made = size;
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &made, reinterpret_cast<const Bytef*>(packed->data() + 4),
                 static_cast<uLong>(packed->size() - 4)) != Z_OK ||
      made != size)
    throw std::runtime_error("a packed team does not inflate");
  return text;
}

model::Ptr<model::Team> LoadTeam(Db& db, int64_t accountId, int32_t teamId) {
  auto& q = db.Prepare("SELECT body FROM game_teams WHERE account_id = ?1 AND team_id = ?2");
  if (!q.Bind(accountId, teamId).Step()) return nullptr;
  return model::ReadRecord<model::Team>(TeamTextOf(q.Text(0)));
}

namespace {

// A thousand players at once view some 11,000 teams, about 700 MB by this estimate: within 256 MB, views that go
// round all of them found almost none held (the least lately viewed is the next one wanted), so that every view
// parsed its team again and the reading connections, not the writer, held the players up. The server so takes
// some 2 GB at a thousand players. After a year of seasons a count of entries would allow tens of megabytes.
Readings<std::pair<int64_t, int32_t>, model::Team> viewed(1024u << 20);

/// A parsed team takes about twice its text in strings, records and the handles between them; with the row's body
/// kept beside it.
size_t CostOf(const std::string& body, const std::string& text) { return body.size() + 2 * text.size() + 256; }

}  // namespace

size_t ViewedTeamBytes() { return viewed.Bytes(); }

void LimitViewedTeams(size_t bytes) { viewed.Limit(bytes); }

bool ViewedTeamsBusy() { return viewed.Busy(); }

std::shared_ptr<const model::Team> ViewTeam(Db& db, int64_t accountId, int32_t teamId) {
  auto& q = db.Prepare("SELECT body FROM game_teams WHERE account_id = ?1 AND team_id = ?2");
  if (!q.Bind(accountId, teamId).Step()) return nullptr;
  std::string body = q.Text(0);
  const std::pair key{accountId, teamId};
  if (auto team = viewed.Find(key, body)) return team;
  const std::string text = TeamTextOf(body);
  std::shared_ptr<const model::Team> team = model::ReadRecord<model::Team>(text);
  const size_t bytes = CostOf(body, text);
  viewed.Keep(key, std::move(body), team, bytes);
  return team;
}

std::optional<std::string> TeamText(Db& db, int64_t accountId, int32_t teamId) {
  auto& q = db.Prepare("SELECT body FROM game_teams WHERE account_id = ?1 AND team_id = ?2");
  if (!q.Bind(accountId, teamId).Step()) return std::nullopt;
  return TeamTextOf(q.Text(0));
}

std::optional<int32_t> BotTeamId(Db& db, int64_t accountId, const std::string& botId) {
  auto& q = db.Prepare("SELECT team_id FROM game_teams WHERE account_id = ?1 AND bot_id = ?2");
  if (!q.Bind(accountId, botId).Step()) return std::nullopt;
  return static_cast<int32_t>(q.Int(0));
}

namespace {

/// A team's bot id as its row keeps it: none for a team that is no bot.
std::optional<std::string> BotIdOf(const model::Team& team) {
  return team.botId && !team.botId->empty() ? team.botId : std::nullopt;
}

}  // namespace

void SaveTeam(Db& db, int64_t accountId, const model::Team& team, const char* kind, int season) {
  SaveTeamText(db, accountId, team, ToJson(team, {.compact = true}), kind, season);
}

void SaveTeamText(Db& db, int64_t accountId, const model::Team& team, const std::string& text, const char* kind,
                  int season) {
  // A team stored already under the same kind, season and bot id is written in place: its row keeps its place and
  // its indexes are not touched, and a text as long as the one stored (a balance paid from, a condition spent)
  // writes only the pages whose bytes changed, one of a row's six. A replacing insert would delete the row, free its
  // pages, and write it whole at the end of the table with a new entry in each index.
  db.Prepare(
        "UPDATE game_teams SET body = ?5 WHERE account_id = ?1 AND team_id = ?2 AND kind = ?3 AND season = ?4 "
        "AND bot_id IS ?6")
      .Bind(accountId, team.teamId, kind, season, text, BotIdOf(team))
      .Run();
  if (db.Changes() > 0) return;
  db.Prepare(
        "INSERT OR REPLACE INTO game_teams (account_id, team_id, kind, season, body, bot_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(accountId, team.teamId, kind, season, text, BotIdOf(team))
      .Run();
}

void SaveTeams(Db& db, int64_t accountId, const std::vector<std::shared_ptr<const model::Team>>& teams,
               const char* kind, int season) {
  std::vector<std::string> texts(teams.size());
  std::vector<std::exception_ptr> failed(teams.size());
  auto write = [&](size_t i) {
    try {
      texts[i] = ToJson(*teams[i], {.compact = true});
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> writers;
    for (size_t i = 1; i < teams.size(); ++i) writers.emplace_back(write, i);
    if (!teams.empty()) write(0);
  }
  for (size_t i = 0; i < teams.size(); ++i) {
    if (failed[i]) std::rethrow_exception(failed[i]);
    db.Prepare(
          "INSERT OR REPLACE INTO game_teams (account_id, team_id, kind, season, body, bot_id) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(accountId, teams[i]->teamId, kind, season, texts[i], BotIdOf(*teams[i]))
        .Run();
  }
}

void SetTeamKind(Db& db, int64_t accountId, int32_t teamId, const char* kind) {
  db.Prepare("UPDATE game_teams SET kind = ?3 WHERE account_id = ?1 AND team_id = ?2")
      .Bind(accountId, teamId, kind)
      .Run();
}

void DeleteTeams(Db& db, int64_t accountId, const char* kind) {
  db.Prepare("DELETE FROM game_teams WHERE account_id = ?1 AND kind = ?2").Bind(accountId, kind).Run();
}

void ReplaceTeams(Db& db, int64_t accountId, const char* kind, int season,
                  const std::vector<std::shared_ptr<const model::Team>>& teams, const std::vector<std::string>& texts) {
  struct Row {
    int64_t rowid;
    int64_t season;
    std::optional<std::string> botId;
  };
  std::vector<Row> rows;
  auto& q =
      db.Prepare("SELECT rowid, season, bot_id FROM game_teams WHERE account_id = ?1 AND kind = ?2 ORDER BY rowid");
  for (q.Bind(accountId, kind); q.Step();)
    rows.push_back({q.Int(0), q.Int(1), q.IsNull(2) ? std::nullopt : std::optional(q.Text(2))});
  for (size_t i = 0; i < teams.size(); ++i) {
    if (i >= rows.size()) {
      SaveTeamText(db, accountId, *teams[i], texts[i], kind, season);
      continue;
    }
    // A column set, even to the value it holds, rewrites the row's entry in each index on it: the season and the
    // bot id are set only when they change (the index of kinds and seasons, the one of bot ids).
    const Row& row = rows[i];
    const std::optional<std::string> botId = BotIdOf(*teams[i]);
    const bool newSeason = row.season != season, newBot = row.botId != botId;
    const int64_t teamId = teams[i]->teamId;
    if (newSeason && newBot)
      db.Prepare("UPDATE game_teams SET team_id = ?2, body = ?3, season = ?4, bot_id = ?5 WHERE rowid = ?1")
          .Bind(row.rowid, teamId, texts[i], season, botId)
          .Run();
    else if (newSeason)
      db.Prepare("UPDATE game_teams SET team_id = ?2, body = ?3, season = ?4 WHERE rowid = ?1")
          .Bind(row.rowid, teamId, texts[i], season)
          .Run();
    else if (newBot)
      db.Prepare("UPDATE game_teams SET team_id = ?2, body = ?3, bot_id = ?4 WHERE rowid = ?1")
          .Bind(row.rowid, teamId, texts[i], botId)
          .Run();
    else
      db.Prepare("UPDATE game_teams SET team_id = ?2, body = ?3 WHERE rowid = ?1")
          .Bind(row.rowid, teamId, texts[i])
          .Run();
  }
  for (size_t i = teams.size(); i < rows.size(); ++i)
    db.Prepare("DELETE FROM game_teams WHERE rowid = ?1").Bind(rows[i].rowid).Run();
}

std::vector<model::Ptr<model::Team>> TeamsOf(Db& db, int64_t accountId, const char* kind, int season) {
  auto& q = db.Prepare(
      "SELECT body FROM game_teams WHERE account_id = ?1 AND kind = ?2 AND (?3 = 0 OR season = ?3) "
      "ORDER BY +team_id DESC");
  std::vector<model::Ptr<model::Team>> out;
  for (q.Bind(accountId, kind, season); q.Step();) out.push_back(model::ReadRecord<model::Team>(TeamTextOf(q.Text(0))));
  return out;
}

std::vector<int32_t> TeamIdsOf(Db& db, int64_t accountId, const char* kind, int season) {
  // Two statements, so that a season's teams are found through the kind index; "+team_id" keeps the planner
  // from walking every team of the account in id order instead, reading each row to test its kind.
  auto& q = season == 0 ? db.Prepare(
                              "SELECT team_id FROM game_teams WHERE account_id = ?1 AND kind = ?2 AND ?3 = 0 "
                              "ORDER BY +team_id DESC")
                        : db.Prepare(
                              "SELECT team_id FROM game_teams WHERE account_id = ?1 AND kind = ?2 AND season = ?3 "
                              "ORDER BY +team_id DESC");
  std::vector<int32_t> out;
  for (q.Bind(accountId, kind, season); q.Step();) out.push_back(static_cast<int32_t>(q.Int(0)));
  return out;
}

int64_t InsertMatch(Db& db, const MatchRow& m) {
  db.Prepare(
        "INSERT INTO game_matches (account_id, kind, season, match_day, encounter_id, tournament_type, blue, red, "
        "start_ms, state, winner, stats, seed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
      .Bind(m.accountId, KindName(m.kind), m.season, m.matchDay, m.encounterId, m.tournamentType, m.blueTeamId,
            m.redTeamId, m.startMs, m.state, m.winnerTeamId, m.stats, static_cast<int64_t>(m.seed))
      .Run();
  return db.LastInsertId();
}

void UpdateMatch(Db& db, const MatchRow& m) {
  db.Prepare("UPDATE game_matches SET blue = ?2, red = ?3, state = ?4, winner = ?5, stats = ?6 WHERE id = ?1")
      .Bind(m.matchId, m.blueTeamId, m.redTeamId, m.state, m.winnerTeamId, m.stats)
      .Run();
}

std::vector<MatchRow> Matches(Db& db, int64_t accountId, int season, std::optional<MatchKind> kind) {
  // Two statements, so that a season's matches are read through the season index.
  auto& q = season == 0 ? db.Prepare("SELECT " MATCH_COLUMNS
                                     " FROM game_matches WHERE account_id = ?1 AND "
                                     "(?3 = '' OR kind = ?3) ORDER BY start_ms, id")
                        : db.Prepare("SELECT " MATCH_COLUMNS
                                     " FROM game_matches WHERE account_id = ?1 AND season = ?2 AND "
                                     "(?3 = '' OR kind = ?3) ORDER BY start_ms, id");
  std::vector<MatchRow> out;
  for (q.Bind(accountId, season, kind ? KindName(*kind) : ""); q.Step();) out.push_back(ReadMatch(q));
  return out;
}

bool SeasonOpen(Db& db, int64_t accountId, int season, bool groupOnly) {
  auto& q = db.Prepare(
      "SELECT 1 FROM game_matches WHERE account_id = ?1 AND season = ?2 AND kind = 'LEAGUE' AND state <> 'RANKED' "
      "AND (?3 = 0 OR tournament_type = 'NONE') LIMIT 1");
  return q.Bind(accountId, season, groupOnly).Step();
}

std::optional<MatchRow> NextDue(Db& db, int64_t accountId, int64_t endBeforeMs) {
  auto& q = db.Prepare("SELECT " MATCH_COLUMNS
                       " FROM game_matches WHERE account_id = ?1 AND state <> 'RANKED' AND start_ms <= ?2 "
                       "AND blue <> 0 AND red <> 0 ORDER BY start_ms, id LIMIT 1");
  if (!q.Bind(accountId, endBeforeMs).Step()) return std::nullopt;
  return ReadMatch(q);
}

std::optional<MatchRow> StartedMatchOf(Db& db, int64_t accountId, int32_t teamId, int64_t nowMs) {
  auto& q = db.Prepare("SELECT " MATCH_COLUMNS
                       " FROM game_matches WHERE account_id = ?1 AND state <> 'RANKED' AND start_ms <= ?2 "
                       "AND (blue = ?3 OR red = ?3) ORDER BY start_ms, id LIMIT 1");
  if (!q.Bind(accountId, nowMs, teamId).Step()) return std::nullopt;
  return ReadMatch(q);
}

}  // namespace store
}  // namespace tolva::server
