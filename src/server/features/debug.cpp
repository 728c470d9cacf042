// Developer paths. "/debug/ping" counts, once per request, how often it was called: the smallest change that
// must survive a crash and never apply twice.
#include "server/call.h"
#include "server/db.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

struct PingBody {
  int64_t n = 0;
  void Describe(Fields& f) { f("n", n); }
};

struct PingPart {
  int64_t n = 0, count = 0;
  void Describe(Fields& f) { f("n", n)("count", count); }
};

Reply Ping(Call& call) {
  auto body = call.Body<PingBody>();
  Db& db = call.Database();
  db.Prepare(
        "INSERT INTO debug_counters (account_id, pings) VALUES (?1, 1) "
        "ON CONFLICT (account_id) DO UPDATE SET pings = pings + 1")
      .Bind(call.session.accountId)
      .Run();
  auto& q = db.Prepare("SELECT pings FROM debug_counters WHERE account_id = ?1");
  q.Bind(call.session.accountId).Step();
  call.state.Set("debugPing", PingPart{body.n, q.Int(0)});
  call.Changed();
  return Reply::State();
}

void RegisterDebug(Routes& routes) { routes.Post("debug/ping", Ping, {.once = true, .developer = true}); }

const Feature kFeature{"debug", {}, RegisterDebug};

}  // namespace

}  // namespace tolva::server::features
