// "/time": the server's clock, before and after login; never 401, which would force a restart.
#include "server/call.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

struct TimeAnswer {
  int64_t time = 0;
  void Describe(Fields& f) { f("time", time); }
};

Reply Time(Call& call) { return Reply::Json(ToJson(TimeAnswer{call.NowMs()}, {.compact = true})); }

void RegisterTime(Routes& routes) { routes.Post("time", Time, {.access = Access::Open, .reads = true}); }

const Feature kFeature{"time", {}, RegisterTime};

}  // namespace

}  // namespace tolva::server::features
