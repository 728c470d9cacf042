// "/state/get" and the account's own parts of the full state: user, session, tutorial checkpoints (which the tutorial
// writes) and the content URLs. Later features add their parts beside these.
#include "server/call.h"
#include "server/content_host.h"
#include "server/db.h"
#include "server/features/accounts.h"
#include "server/features/tutorial.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

/// Settles what fell due, then answers the parts the client lacks: nothing but the version when it is up to
/// date and nothing changed, else everything.
Reply Get(Call& call) {
  game::Sync(call, true);
  return Reply::State();
}

void User(Call& call, GameState& state) {
  auto& q = call.Database().Prepare("SELECT uuid, username, auth_type, created_ms FROM accounts WHERE id = ?1");
  if (!q.Bind(call.session.accountId).Step()) throw std::logic_error("signed in to a missing account");
  state.Set("user", UserPart{call.session.accountId, q.Text(1), q.Text(0), q.Text(2), q.Int(3)});
}

void Session(Call& call, GameState& state) {
  auto& q = call.Database().Prepare("SELECT tracking_session_id, device_info FROM sessions WHERE hash = ?1");
  SessionPart part;
  part.id = call.session.id;
  part.userId = call.session.accountId;
  part.teamId = accounts::TeamIdOf(call, call.session.accountId);
  if (q.Bind(Blob{call.session.hash}).Step()) {
    part.trackingSessionId = q.Text(0);
    FromJson(q.Text(1), part.deviceInfo);
  } else if (!call.session.deviceInfo.empty()) {
    // A login's session answered before its turn stores it.
    part.trackingSessionId = call.session.trackingSessionId;
    FromJson(call.session.deviceInfo, part.deviceInfo);
  }
  state.Set("session", part);
}

void Cdn(Call& call, GameState& state) { state.SetJson("cdn", call.Content().CdnJson(call.ContentBaseUrl())); }

void RegisterState(Routes& routes) {
  routes.Post("state/get", Get, {.reads = true});
  routes.Part("user", User);
  routes.Part("session", Session);
  routes.Part("tutorialCheckpoints", PartTutorialCheckpoints);
  routes.Part("cdn", Cdn);
}

const Feature kFeature{"state", {}, RegisterState};

}  // namespace

}  // namespace tolva::server::features
