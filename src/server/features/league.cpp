// The league on the server's clock: "/league/get", the fixtures paths and the state's "league",
// "conditionGain" and "currentMatchId" parts. Every path first settles what fell due.
#include "server/game/league.h"
#include "server/call.h"
#include "server/db.h"
#include "server/features/features.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

struct LeagueAnswer {
  model::Ptr<model::League> league;
  void Describe(Fields& f) { f("league", league); }
};
struct FixturesAnswer {
  std::vector<model::Ptr<model::MatchPreview>> fixtures;
  void Describe(Fields& f) { f("fixtures", fixtures); }
};
struct CountBody {
  int32_t count = 2;
  void Describe(Fields& f) { f("count", count); }
};

Reply LeagueGet(Call& call) {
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
  if (body.count < 1 || body.count > 50) throw Refusal(400, "count out of range");
  game::Sync(call, false);
  FixturesAnswer a;
  for (auto& f : game::Fixtures(call))
    if (f->state == "RANKED") a.fixtures.push_back(f);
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
  gain.nextExecutionTime = game::Account(call).conditionMs + 3'600'000;
  s.Set("conditionGain", gain);
}

void PartCurrentMatch(Call& call, GameState& s) {
  game::CatchUp(call);
  const Economy e = EconomyOf(call);
  s.Set("currentMatchId", CurrentMatchId(call.Database(), call.session.accountId, call.NowMs(), e.MatchDurationMs()));
}

}  // namespace

void RegisterLeague(Routes& routes) {
  routes.Post("league/get", LeagueGet, {.reads = true});
  routes.Post("fixtures/get", FixturesGet, {.reads = true});
  routes.Post("fixtures/getLatest", FixturesLatest, {.reads = true});
  routes.Part("league", PartLeague);
  routes.Part("conditionGain", PartCondition);
  routes.Part("currentMatchId", PartCurrentMatch);
}

}  // namespace tolva::server::features
