// "/config/get": the game configuration the client keeps for the run; "/config/reload" re-reads the file.
#include "server/config.h"
#include "server/call.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

Reply Get(Call& call) { return Reply::Json(call.Config().clientDocument); }

Reply Reload(Call& call) {
  call.ReloadConfig();
  return Get(call);
}

void RegisterConfig(Routes& routes) {
  routes.Post("config/get", Get, {.access = Access::Open, .reads = true});
  routes.Post("config/reload", Reload, {.developer = true});
}

const Feature kFeature{"config", {}, RegisterConfig};

}  // namespace

}  // namespace tolva::server::features
