// The league on the server's clock: "/league/get", the fixtures paths and the state's "league",
// "conditionGain" and "currentMatchId" parts. Every path first settles what fell due.
#include "server/game/league.h"
#include "server/call.h"
#include "server/db.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

// Wraps the league so that the answer is an object with the one key "league", not the bare record.
struct LeagueAnswer {
  model::Ptr<model::League> league;
  void Describe(Fields& f) { f("league", league); }
};
struct FixturesAnswer {
  std::vector<model::Ptr<model::MatchPreview>> fixtures;
  void Describe(Fields& f) { f("fixtures", fixtures); }
};
// The count starts at 2, and FixturesLatest accepts 1 to 50.
struct CountBody {
  int32_t count = 2;
  void Describe(Fields& f) { f("count", count); }
};

Reply LeagueGet(Call& call) {
  // False is what the paths that only look pass, as the live-operations list does; the ones that
  // change the team, such as its sign-up, pass true.
  game::Sync(call, false);
  return Reply::Json(ToJson(LeagueAnswer{game::League(call)}, {.compact = true}));
}

Reply FixturesGet(Call& call) {
  game::Sync(call, false);
  return Reply::Json(ToJson(FixturesAnswer{game::Fixtures(call)}, {.compact = true}));
}

/// The latest decided fixtures, newest first.
Reply FixturesLatest(Call& call) {
  auto body = call.Body<CountBody>();
  // Checked before the sync, so a refused request settles nothing. It also keeps the cast below
  // sound: a negative count would turn into a huge size and cut nothing.
  if (body.count < 1 || body.count > 50) throw Refusal(400, "count out of range");
  game::Sync(call, false);
  FixturesAnswer a;
  // The filter keeps the order in which game::Fixtures lists the matches; nothing is sorted here,
  // so newest first rests on that order.
  for (auto& f : game::Fixtures(call))
    if (f->state == "RANKED") a.fixtures.push_back(f);
  // Only ever shortens: with a count of 2, five decided fixtures become the first two, while a
  // single one stays as it is. An unconditional resize would pad a short list with null fixtures.
  if (a.fixtures.size() > static_cast<size_t>(body.count)) a.fixtures.resize(static_cast<size_t>(body.count));
  return Reply::Json(ToJson(a, {.compact = true}));
}

void PartLeague(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("league", game::League(call));
}

void PartCondition(Call& call, GameState& s) {
  game::CatchUp(call);
  model::TeamConditionGain gain;
  gain.value = EconomyOf(call).conditionRegainPerHour;
  // One hour, in milliseconds, after the time the condition was last regained up to. It is read
  // after the catch-up, which may have moved that time on.
  gain.nextExecutionTime = game::Account(call).conditionMs + 3'600'000;
  s.Set("conditionGain", gain);
}

void PartCurrentMatch(Call& call, GameState& s) {
  game::CatchUp(call);
  const Economy& e = EconomyOf(call);
  const int64_t me = call.session.accountId;
  // The tutorial match goes first: while the account is in it, the scheduled matches are not
  // looked up at all.
  s.Set("currentMatchId", InTutorialMatch(call.Database(), me)
                              ? kTutorialMatchId
                              : CurrentMatchId(call.Database(), me, call.NowMs(), e.MatchDurationMs()));
}

// The game's first tables came with the league, the own team's and the scrims' columns of the account with them.
constexpr Sql kGameTables = R"sql(
-- The game logic: each account's progress, its stored teams (own, league bots, scrim opponents) and matches.
CREATE TABLE game_accounts (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  season INTEGER NOT NULL,
  league_level INTEGER NOT NULL,
  season_start_ms INTEGER NOT NULL,
  condition_ms INTEGER NOT NULL,
  rewarded INTEGER NOT NULL DEFAULT 0,
  priority_lane TEXT NOT NULL,
  scrims TEXT NOT NULL,
  free_rerolls_left INTEGER NOT NULL,
  reroll_day INTEGER NOT NULL,
  next_scrim_team INTEGER NOT NULL
);
CREATE TABLE game_teams (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  team_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  season INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY (account_id, team_id)
);
CREATE INDEX game_teams_by_kind ON game_teams(account_id, kind, season);
CREATE TABLE game_matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  kind TEXT NOT NULL,
  season INTEGER NOT NULL,
  match_day INTEGER NOT NULL,
  encounter_id INTEGER NOT NULL,
  tournament_type TEXT NOT NULL,
  blue INTEGER NOT NULL,
  red INTEGER NOT NULL,
  start_ms INTEGER NOT NULL,
  state TEXT NOT NULL,
  winner INTEGER NOT NULL,
  stats TEXT NOT NULL,
  seed INTEGER NOT NULL
);
CREATE INDEX game_matches_by_account ON game_matches(account_id, state, start_ms);
CREATE TABLE game_unlocks (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  feature TEXT NOT NULL,
  state INTEGER NOT NULL,
  PRIMARY KEY (account_id, feature)
);
)sql";
// SQLite uses the partial index only for a query that carries the condition state <> 'RANKED'
// itself. The index on team_id is needed because the primary key of game_teams begins with
// account_id, which does not help a search across accounts.
constexpr Sql kMatchIndexes = R"sql(
-- A season's matches and the next one due are found without reading every match the account ever played.
CREATE INDEX game_matches_by_season ON game_matches(account_id, season, start_ms);
CREATE INDEX game_matches_open ON game_matches(account_id, start_ms) WHERE state <> 'RANKED';
-- The next scrim opponent's id, above every account's teams, without reading every team.
CREATE INDEX game_teams_by_id ON game_teams(team_id);
)sql";

void RegisterLeague(Routes& routes) {
  routes.Post("league/get", LeagueGet, {.reads = true});
  routes.Post("fixtures/get", FixturesGet, {.reads = true});
  routes.Post("fixtures/getLatest", FixturesLatest, {.reads = true});
  routes.Part("league", PartLeague);
  routes.Part("conditionGain", PartCondition);
  routes.Part("currentMatchId", PartCurrentMatch);
  routes.Migration(2, kGameTables);
  // These indexes are on tables that step 2 creates, so their step needs the higher number.
  routes.Migration(5, kMatchIndexes);
}

// The liveOps feature names "league" in its own after list, so a new name here has to be changed
// there too.
const Feature kFeature{"league", {.after = {"team"}}, RegisterLeague};

}  // namespace

}  // namespace tolva::server::features
