// The onboarding tutorial's progress: "/tutorial/checkpoints/complete" stores the checkpoints a team has passed
// (one already stored changes nothing, so a repeat is harmless), and "/tutorial/complete" takes the team out of the
// tutorial and starts the season that waited for it; the part "tutorialCheckpoints" lists the checkpoints passed
// (the account's own parts place it). A new team starts in the tutorial when the server is started so
// (`ServerOptions::newTeamsInTutorial`, tolva-server's default). From joining its tutorial match (checkpoint 99) to
// finishing it ("/tutorial/match/finished", which stores 299) that match is the team's current one. The tutorial
// pays as it goes: the match's coins when it is reported finished, and, once the guide has shown them at home
// (checkpoint 300), the fame of the club's first level, whose level-up message the guide's next step waits for.
#include <boost/json.hpp>

#include <vector>

#include "model/team.h"
#include "server/features/tutorial.h"

#include "server/features/inbox.h"

#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/game_state.h"
#include "server/league_matches.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

/// Ids are the authors' numbers; these bound what a client may store.
constexpr int kLowestCheckpoint = 0, kHighestCheckpoint = 9999, kMostAtOnce = 32;
/// Passed on finishing the tutorial match.
constexpr int kTutorialMatchFinished = 299;
/// Passed as the guide, back home, has shown what the match paid.
constexpr int kFirstRewardsShown = 300;

/// A route that takes no body takes nothing, or an empty object; anything else is refused.
void RefuseAnyBody(const Call& call) {
  if (call.in.body.empty()) return;
  boost::system::error_code ec;
  auto v = boost::json::parse(call.in.body, ec);
  if (ec || !v.is_object() || !v.as_object().empty()) throw Refusal(400, "this route takes no body");
}

struct CheckpointsBody {
  std::vector<int64_t> checkpoints;
  void Describe(Fields& f) { f("checkpoints", checkpoints); }
};

}  // namespace

void PartTutorialCheckpoints(Call& call, GameState& state) {
  std::vector<int64_t> done;
  auto& q =
      call.Database().Prepare("SELECT checkpoint FROM tutorial_checkpoints WHERE account_id = ?1 ORDER BY checkpoint");
  for (q.Bind(call.session.accountId); q.Step();) done.push_back(q.Int(0));
  state.Set("tutorialCheckpoints", done);
}

namespace {

/// The current match as it stands after the tutorial's checkpoints changed: the tutorial match may have begun or
/// ended.
void SetCurrentMatch(Call& call) {
  Db& db = call.Database();
  const int64_t me = call.session.accountId;
  call.state.Set("currentMatchId", InTutorialMatch(db, me)
                                       ? kTutorialMatchId
                                       : CurrentMatchId(db, me, call.NowMs(), EconomyOf(call).MatchDurationMs()));
}

/// The club's first fame, paid once to a team still in the tutorial; its level-up message goes out with it.
void PayFirstFame(Call& call) {
  const int fame = EconomyOf(call).tutorialFirstFame;
  auto team = game::OwnTeam(call);
  if (fame <= 0 || !team->IsInTutorial()) return;
  game::GainFame(*team, fame);
  call.state.SetJson("team", game::SaveOwnTeam(call, *team));
  call.Changed();
  inbox::TellNewLevels(call);
}

Reply CompleteCheckpoints(Call& call) {
  auto body = call.Body<CheckpointsBody>();
  if (body.checkpoints.empty() || body.checkpoints.size() > kMostAtOnce) throw Refusal(400, "tutorial.checkpoints");
  for (int64_t id : body.checkpoints)
    if (id < kLowestCheckpoint || id > kHighestCheckpoint) throw Refusal(400, "tutorial.checkpoint");
  bool added = false, firstRewards = false;
  auto& insert =
      call.Database().Prepare("INSERT OR IGNORE INTO tutorial_checkpoints (account_id, checkpoint) VALUES (?1, ?2)");
  for (int64_t id : body.checkpoints) {
    insert.Bind(call.session.accountId, id).Run();
    const bool stored = call.Database().Changes() > 0;
    added = added || stored;
    firstRewards = firstRewards || (stored && id == kFirstRewardsShown);
  }
  if (added) {
    PartTutorialCheckpoints(call, call.state);
    SetCurrentMatch(call);
    call.Changed();
  }
  if (firstRewards) PayFirstFame(call);
  return Reply::State();
}

/// The tutorial match played to its end: its last checkpoint is stored, and the team has no current match from it.
Reply FinishTutorialMatch(Call& call) {
  RefuseAnyBody(call);
  Db& db = call.Database();
  const int64_t me = call.session.accountId;
  if (!InTutorialMatch(db, me)) {
    bool finished = db.Prepare("SELECT 1 FROM tutorial_checkpoints WHERE account_id = ?1 AND checkpoint = ?2")
                        .Bind(me, kTutorialMatchFinished)
                        .Step();
    if (!finished) throw Refusal(409, "no tutorial match is being played");
    return Reply::State();
  }
  db.Prepare("INSERT OR IGNORE INTO tutorial_checkpoints (account_id, checkpoint) VALUES (?1, ?2)")
      .Bind(me, kTutorialMatchFinished)
      .Run();
  // The match's pay, as a league win's coins.
  if (const int vc = EconomyOf(call).tutorialMatchVc; vc > 0) {
    auto team = game::OwnTeam(call);
    const int64_t paid = ledger::Grant(call, *team, ledger::Money::Soft, vc, "tutorialMatch");
    call.state.SetJson("team", game::SaveOwnTeam(call, *team));
    call.state.Set("lastRewards", std::vector<model::EffectResult>{{.effectType = std::string("CURRENCY"),
                                                                    .subType = std::string("VC"),
                                                                    .value = static_cast<int32_t>(paid)}});
  }
  PartTutorialCheckpoints(call, call.state);
  SetCurrentMatch(call);
  call.Changed();
  return Reply::State();
}

Reply CompleteTutorial(Call& call) {
  game::Sync(call, true);
  auto team = game::OwnTeam(call);
  if (team->IsInTutorial()) {
    team->state.reset();
    game::BeginWaitingSeason(call, *team);
    game::SaveOwnTeam(call, *team);
    call.Changed();
  }
  call.state.Set("team", *team);
  SetCurrentMatch(call);  // the season's first match, which home shows at once
  return Reply::State();
}

void RegisterTutorial(Routes& routes) {
  routes.Post("tutorial/checkpoints/complete", CompleteCheckpoints);
  routes.Post("tutorial/complete", CompleteTutorial);
  routes.Post("tutorial/match/finished", FinishTutorialMatch, {.once = true});
}

const Feature kFeature{"tutorial", {.after = {"team"}}, RegisterTutorial};

}  // namespace

}  // namespace tolva::server::features
