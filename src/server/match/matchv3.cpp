#include "server/match/matchv3.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/core/describe.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/league_matches.h"
#include "server/match/balance.h"
#include "server/match/calculator.h"
#include "server/match/league_runner.h"
#include "server/match/model.h"
#include "server/match/preparation.h"
#include "server/routes.h"

namespace tolva::server::match {

namespace {

struct MatchIdBody {
  int64_t matchId = 0;
  void Describe(Fields& f) { f("matchId", matchId); }
};

struct PlaySetup {
  std::string role;
  int phase = 0;
  int variant = 0;
  std::string priorityLane;
  void Describe(Fields& f) { f("role", role)("phase", phase)("variant", variant)("priorityLane", priorityLane); }
};

struct SetupPlayBody {
  int64_t matchId = 0;
  std::optional<PlaySetup> setup;  // none when absent or null
  void Describe(Fields& f) { f("matchId", matchId)("setup", setup); }
};

struct CreateBody {
  int64_t startAt = 0;
  void Describe(Fields& f) { f("startAt", startAt); }
};

// The client's match description: both teams as they are fielded, the own side online, the match type under
// the name the client reads ("type") and the older one ("matchType").
struct Metadata {
  int64_t matchId = 0;
  int64_t startTime = 0;
  int64_t nextUpdateTime = 0;
  std::string currentPhase;
  std::string matchType = "SCRIM";
  std::string state = "SCHEDULED";
  int32_t teamIdBlue = 0, teamIdRed = 0, teamIdWinner = 0;
  bool teamBlueOnline = false, teamRedOnline = false;
  model::Ptr<model::Team> teamBlue, teamRed;
  /// Once the output has its winner (none before): what the match pays the own team, and the condition each of
  /// its fielded players spends on it.
  model::RefArray<model::EffectResult> rewards;
  int32_t conditionCost = 0;
  void Describe(Fields& f) {
    f("matchId", matchId)("startTime", startTime)("nextUpdateTime", nextUpdateTime)("currentPhase", currentPhase)(
        "matchType", matchType)("type", matchType)("state", state)("teamIdBlue", teamIdBlue)("teamIdRed", teamIdRed);
    f("teamIdWinner", teamIdWinner)("teamBlueOnline", teamBlueOnline)("teamRedOnline", teamRedOnline);
    f("teamBlue", teamBlue)("teamRed", teamRed)("rewards", rewards)("conditionCost", conditionCost);
  }
};

struct MetadataAnswer {
  Metadata matchMetadata;
  void Describe(Fields& f) { f("matchMetadata", matchMetadata); }
};

struct CreateAnswer {
  int64_t currentMatchId = 0;
  void Describe(Fields& f) { f("currentMatchId", currentMatchId); }
};

// The phase the client shows while `n` phases are out: picks and bans before the first.
constexpr const char* kPhaseNames[] = {"PicksAndBans", "Early1", "Early2", "Mid1", "Mid2", "Late1", "Late2"};

std::shared_ptr<const rules::IAlgorithmSettings> CataloguePtr(const Call& call) {
  static std::once_flag once;
  static std::shared_ptr<const rules::IAlgorithmSettings> catalogue;
  std::call_once(once, [&] {
    catalogue = rules::StringSettingsLoader::FromFolder(call.Config().folder.parent_path() / "rules", nullptr).Load();
  });
  return catalogue;
}
const rules::IAlgorithmSettings& Catalogue(const Call& call) { return *CataloguePtr(call); }

const PickOrders& PickOrdersOf(const Call& call) {
  static std::once_flag once;
  static PickOrders orders;
  std::call_once(once, [&] { orders = ReadPickOrders(call.Config().clientDocument); });
  return orders;
}

/// Makes the match tables where they are missing, and adds the seed to a table made before matches had seeds of
/// their own; false on a reading connection that finds no tables (nothing was stored there yet, and it may not
/// make them). A reading connection that finds the older table hands over to the writer.
bool EnsureTables(Db& db) {
  // Looked up first: a script is parsed anew each time, and settling a match asks several times.
  if (db.Prepare("SELECT 1 FROM pragma_table_info('matchv3_matches') WHERE name = 'seed'").Step()) return true;
  const bool older = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'matchv3_matches'").Step();
  if (db.ReadOnly()) {
    if (older) throw WriteWanted{};
    return false;
  }
  // Null for the matches frozen before: they were calculated with their id as the seed.
  if (older) db.Script("ALTER TABLE matchv3_matches ADD COLUMN seed INTEGER;");
  db.Script(R"sql(
CREATE TABLE IF NOT EXISTS matchv3_matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL,
  own_side INTEGER NOT NULL,
  start_ms INTEGER NOT NULL,
  input BLOB NOT NULL,
  seed INTEGER
);
CREATE TABLE IF NOT EXISTS matchv3_choices (
  match_id INTEGER NOT NULL,
  phase INTEGER NOT NULL,
  side INTEGER NOT NULL,
  role INTEGER NOT NULL,
  variant INTEGER NOT NULL,
  lane INTEGER NOT NULL,
  PRIMARY KEY (match_id, phase, side)
);
)sql");
  return true;
}

// Matches made here take ids far above the league's, so that one id never names two matches.
constexpr int64_t kOwnIdsFrom = int64_t{1} << 40;

struct StoredMatch {
  int64_t id = 0, startMs = 0;
  proto::Side ownSide = proto::SIDE_BLUE;
  uint64_t seed = 0;
  pm::MatchInput input;
};

void Store(Db& db, const StoredMatch& m, int64_t accountId) {
  db.Prepare(
        "INSERT INTO matchv3_matches (id, account_id, own_side, start_ms, input, seed) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(m.id, accountId, static_cast<int>(m.ownSide), m.startMs, Blob{m.input.SerializeAsString()},
            static_cast<int64_t>(m.seed))
      .Run();
}

std::optional<StoredMatch> LoadStored(Db& db, int64_t matchId, int64_t accountId) {
  if (!EnsureTables(db)) return std::nullopt;
  auto& q = db.Prepare("SELECT own_side, start_ms, input, seed FROM matchv3_matches WHERE id = ?1 AND account_id = ?2");
  if (matchId <= 0 || !q.Bind(matchId, accountId).Step()) return std::nullopt;
  const int64_t seed = q.IsNull(3) ? matchId : q.Int(3);
  StoredMatch m{matchId, q.Int(1), static_cast<proto::Side>(q.Int(0)), static_cast<uint64_t>(seed), {}};
  if (!m.input.ParseFromString(q.Bytes(2))) throw std::runtime_error("stored match input unreadable");
  AddChoices(db, matchId, m.input);
  return m;
}

/// The account's league or scrim match as the viewer sees it. From its start on, its input is frozen the first
/// time it is shown, so that a later change of roster never changes what was revealed.
std::optional<StoredMatch> LoadScheduled(Call& call, int64_t matchId) {
  Db& db = call.Database();
  auto row = FindMatch(db, matchId);
  int64_t me = call.session.accountId;
  if (!row || row->accountId != me || (row->blueTeamId != me && row->redTeamId != me)) return std::nullopt;
  auto blue = MatchTeam(db, *row, row->blueTeamId), red = MatchTeam(db, *row, row->redTeamId);
  if (!blue || !red || !CanPlay(*blue) || !CanPlay(*red)) return std::nullopt;
  StoredMatch m{matchId, row->startMs, row->blueTeamId == me ? proto::SIDE_BLUE : proto::SIDE_RED, row->seed,
                LeagueMatchInput(CataloguePtr(call), matchId, row->seed, *blue, *red, PickOrdersOf(call))};
  AddPriorityLane(db, matchId, *blue, *red, m.input);
  if (call.NowMs() >= row->startMs) {
    Store(db, m, me);
    return LoadStored(db, matchId, me);
  }
  AddChoices(db, matchId, m.input);
  return m;
}

/// The account's match of that id with the choices made so far; 403 for any other.
StoredMatch Load(Call& call, int64_t matchId) {
  if (auto m = LoadStored(call.Database(), matchId, call.session.accountId)) return *m;
  if (auto m = LoadScheduled(call, matchId)) return *m;
  throw Refusal(403, "no such match");
}

/// The tactics the coach's side could have chosen in a league or scrim match: those its team has trained. The
/// bot's side, and both sides of a match of its own, could have chosen any.
OpenTactics OpenTacticsOf(Call& call, const StoredMatch& m) {
  Db& db = call.Database();
  OpenTactics open;
  if (!db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'game_matches'").Step()) return open;
  auto row = FindMatch(db, m.id);
  if (!row || row->accountId != call.session.accountId) return open;
  const int32_t own = m.ownSide == proto::SIDE_RED ? row->redTeamId : row->blueTeamId;
  if (own != row->accountId) return open;
  if (auto team = game::ViewOwnTeam(call)) open[m.ownSide == proto::SIDE_RED ? 1 : 0] = TrainedTactics(*team);
  return open;
}

pm::MatchOutput Output(Call& call, const StoredMatch& m) {
  int phases = RevealedPhases(call.NowMs() - m.startMs);
  auto out = CalculateMatch(Catalogue(call), m.input, m.seed, phases, OpenTacticsOf(call, m));
  out.mutable_online_status()->set_blue(m.ownSide == proto::SIDE_BLUE);
  out.mutable_online_status()->set_red(m.ownSide == proto::SIDE_RED);
  return out;
}

int64_t AtMs(const StoredMatch& m, float seconds) { return m.startMs + static_cast<int64_t>(seconds * 1000); }

Metadata MetadataOf(Call& call, const StoredMatch& m) {
  auto out = Output(call, m);
  int64_t now = call.NowMs();
  Metadata md;
  md.matchId = m.id;
  md.startTime = m.startMs;
  md.currentPhase = "Announced";
  if (auto row = FindMatch(call.Database(), m.id)) {
    md.matchType = row->WireType();
    md.state = row->state;
    md.teamIdBlue = row->blueTeamId;
    md.teamIdRed = row->redTeamId;
    md.teamBlue = MatchTeam(call.Database(), *row, row->blueTeamId);
    md.teamRed = MatchTeam(call.Database(), *row, row->redTeamId);
    if (out.winner() != proto::SIDE_UNSPECIFIED) {
      const bool won = out.winner() == m.ownSide;
      const Economy& e = EconomyOf(call);
      auto pay = game::PayOf(e, row->kind, row->encounterId, won);
      // A competition that pays its matches by its own table tells what this one paid.
      const auto& own = m.ownSide == proto::SIDE_BLUE ? md.teamBlue : md.teamRed;
      if (own)
        if (auto vc = game::CompetitionMatchVc(e, *own, *row, won)) pay.vc = *vc;
      auto coins = std::make_shared<model::EffectResult>();
      coins->effectType = std::string("CURRENCY");
      coins->subType = std::string("VC");
      coins->value = pay.vc;
      md.rewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
      if (pay.vc > 0) md.rewards->push_back(coins);
      md.conditionCost = pay.condition;
    }
  }
  md.teamBlueOnline = m.ownSide == proto::SIDE_BLUE;
  md.teamRedOnline = m.ownSide == proto::SIDE_RED;
  int shown = out.match().phases_size();
  // The last phase comes out with the winner before it is played: the match is over, and says who won, only
  // once the core has fallen. Until then it asks to be looked at again at that moment.
  std::optional<int64_t> decidedAt;
  if (auto seconds = DecidedAt(out)) decidedAt = m.startMs + static_cast<int64_t>(std::ceil(*seconds * 1000));
  if (decidedAt && now >= *decidedAt) {
    md.currentPhase = "Ended";
    md.teamIdWinner = out.winner() == proto::SIDE_BLUE ? md.teamIdBlue : md.teamIdRed;
  } else if (now >= m.startMs)
    md.currentPhase = kPhaseNames[shown];
  int64_t next = shown < kMaxPhases ? AtMs(m, Schedule::Deadline(shown)) : AtMs(m, Schedule::PhaseEnd(shown - 1));
  if (now < m.startMs) next = m.startMs;
  md.nextUpdateTime = decidedAt && *decidedAt > now ? *decidedAt : std::max(next, now + 1000);
  return md;
}

Reply GetMetadata(Call& call) {
  Metadata md = MetadataOf(call, Load(call, call.Body<MatchIdBody>().matchId));
  return Reply::Json(ToJson(MetadataAnswer{md}, {.compact = true}));
}

// The tutorial match's opponent: a fixed side whose players the game's own output of that match brings.
constexpr int32_t kTutorialOpponentId = -2;

/// The tutorial match as the client joins it: the own team against the fixed opponent, about to start. The client
/// plays it from the output calculated with the game, on its own clock, so nothing here ever moves on.
Metadata TutorialMetadata(Call& call) {
  Metadata md;
  md.matchId = kTutorialMatchId;
  md.matchType = "TUTORIAL";
  md.startTime = call.NowMs();
  md.nextUpdateTime = call.NowMs() + 24 * 3'600'000;
  md.currentPhase = kPhaseNames[0];
  auto own = game::ViewOwnTeam(call);
  md.teamBlue = own ? std::make_shared<model::Team>(*own) : nullptr;
  md.teamIdBlue = own ? own->teamId : 0;
  md.teamRed = std::make_shared<model::Team>();
  md.teamRed->teamId = md.teamIdRed = kTutorialOpponentId;
  md.teamRed->name = "Sparring Partners";
  md.teamRed->tag = "SPR";
  md.teamBlueOnline = true;
  return md;
}

/// The own team's current match as one metadata document, or null when there is none.
Reply GetCurrentMetadata(Call& call) {
  if (InTutorialMatch(call.Database(), call.session.accountId))
    return Reply::Json(ToJson(TutorialMetadata(call), {.compact = true}));
  // What fell due is settled here too, with a new state version, so that the client's next state request
  // brings the coins and condition of a decided match.
  game::Sync(call, false);
  int64_t id = CurrentMatchId(call.Database(), call.session.accountId, call.NowMs(), EconomyOf(call).MatchDurationMs());
  if (id == 0) return Reply::Json("null");
  return Reply::Json(ToJson(MetadataOf(call, Load(call, id)), {.compact = true}));
}

Reply GetDetails(Call& call) {
  StoredMatch m = Load(call, call.Body<MatchIdBody>().matchId);
  return Reply::Raw(Answer{.body = Output(call, m).SerializeAsString(), .contentType = "application/x-protobuf"});
}

// The wire writes members in upper case ("TOP", "MID", "UNSPECIFIED").
template <class E>
E ParseOr400(std::string_view text) {
  for (E value : proto::Values<E>()) {
    std::string name = proto::TextName(value);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (name == text) return value;
  }
  throw Refusal(400, "unknown value");
}

Reply SetupPlay(Call& call) {
  auto body = call.Body<SetupPlayBody>();
  // A choice names at least its role ("UNSPECIFIED" for a lane play); the members the client leaves out are
  // those at their default.
  if (!body.setup || body.setup->role.empty()) throw Refusal(400, "the choice names no play");
  StoredMatch m = Load(call, body.matchId);
  const PlaySetup& s = *body.setup;
  if (s.phase < 0 || s.phase >= kMaxPhases || s.variant < 0 || s.variant > 4) throw Refusal(400, "no such choice");
  auto role = ParseOr400<proto::Role>(s.role);
  auto lane = s.priorityLane.empty() ? pm::LANE_UNSPECIFIED : ParseOr400<pm::Lane>(s.priorityLane);
  if (role == proto::ROLE_ALL) throw Refusal(400, "no such role");
  if (call.NowMs() > AtMs(m, Schedule::Deadline(s.phase))) throw Refusal(408, "the selection has closed");
  call.Database()
      .Prepare(
          "INSERT OR REPLACE INTO matchv3_choices (match_id, phase, side, role, variant, lane) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(m.id, s.phase, static_cast<int>(m.ownSide), static_cast<int>(role), s.variant, static_cast<int>(lane))
      .Run();
  return Reply::Json("{}");
}

Reply CreateForDeveloper(Call& call) {
  auto body = call.Body<CreateBody>();
  pm::MatchInput input;
  uint64_t seed = static_cast<uint64_t>(call.NowMs());
  AddBalanceTeam(Catalogue(call), input, proto::SIDE_BLUE, 1.0, seed);
  AddBalanceTeam(Catalogue(call), input, proto::SIDE_RED, 1.0, seed + 1);
  int64_t id = CreateMatch(call, input, proto::SIDE_BLUE, body.startAt ? body.startAt : call.NowMs());
  return Reply::Json(ToJson(CreateAnswer{id}, {.compact = true}));
}

}  // namespace

int RevealedPhases(int64_t elapsedMs) {
  int n = 0;
  while (n < kMaxPhases && elapsedMs > static_cast<int64_t>(Schedule::Deadline(n) * 1000)) ++n;
  return n;
}

int64_t CreateMatch(Call& call, const pm::MatchInput& input, proto::Side ownSide, int64_t startMs) {
  Db& db = call.Database();
  EnsureTables(db);
  auto& q = db.Prepare("SELECT max(id) FROM matchv3_matches");
  int64_t id = std::max(q.Step() ? q.Int(0) : 0, kOwnIdsFrom - 1) + 1;
  // A match of its own, with no schedule row: seeded by its id, which no other match has.
  Store(db, {id, startMs, ownSide, static_cast<uint64_t>(id), input}, call.session.accountId);
  return id;
}

std::optional<WatchedMatch> Watched(Db& db, int64_t matchId) {
  if (!EnsureTables(db)) return std::nullopt;
  auto& q = db.Prepare("SELECT account_id FROM matchv3_matches WHERE id = ?1");
  if (!q.Bind(matchId).Step()) return std::nullopt;
  auto m = LoadStored(db, matchId, q.Int(0));
  return m ? std::optional(WatchedMatch{std::move(m->input), m->seed}) : std::nullopt;
}

std::optional<pm::MatchInput> WatchedInput(Db& db, int64_t matchId) {
  auto m = Watched(db, matchId);
  return m ? std::optional(std::move(m->input)) : std::nullopt;
}

void KeepPlayedInput(Db& db, int64_t matchId, uint64_t seed, const pm::MatchInput& input) {
  if (db.ReadOnly() || Watched(db, matchId)) return;
  if (!db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'game_matches'").Step()) return;
  auto row = FindMatch(db, matchId);
  if (!row) return;
  EnsureTables(db);
  Store(db,
        {matchId, row->startMs, row->blueTeamId == row->accountId ? proto::SIDE_BLUE : proto::SIDE_RED, seed, input},
        row->accountId);
}

void AddChoices(Db& db, int64_t matchId, pm::MatchInput& input) {
  if (!EnsureTables(db)) return;
  auto& c = db.Prepare(
      "SELECT phase, side, role, variant, lane FROM matchv3_choices WHERE match_id = ?1 ORDER BY phase, side");
  c.Bind(matchId);
  while (c.Step()) {
    auto* pp = input.add_power_plays();
    pp->set_phase(static_cast<int>(c.Int(0)));
    pp->set_side(static_cast<proto::Side>(c.Int(1)));
    pp->set_role(static_cast<proto::Role>(c.Int(2)));
    pp->set_variant(static_cast<int>(c.Int(3)));
    pp->set_priority_lane(static_cast<pm::Lane>(c.Int(4)));
  }
}

namespace {

/// "/matchv3/getMetadata", "/matchv3/currentMetadata/get", "/matchv3/getDetails", "/matchv3/setup/play", and the
/// developer path "/debug/matchv3/create" ({startAt}: a match against a generated team).
void RegisterMatchV3(Routes& routes) {
  routes.Post("matchv3/getMetadata", GetMetadata);
  routes.Post("matchv3/currentMetadata/get", GetCurrentMetadata);
  routes.Post("matchv3/getDetails", GetDetails);
  routes.Post("matchv3/setup/play", SetupPlay);
  routes.Post("debug/matchv3/create", CreateForDeveloper, {.developer = true});
}

const Feature kFeature{"matchv3", {}, RegisterMatchV3};

}  // namespace

}  // namespace tolva::server::match
