// Layout steps 11 and 12 belong to features that number them and are not here yet; until they arrive the two
// steps change nothing, so that the steps after them run in order. Drop this file when they land.
#include "server/routes.h"

namespace tolva::server::features {

namespace {

void RegisterHeldSteps(Routes& routes) {
  routes.Migration(11, "SELECT 1;");
  routes.Migration(12, "SELECT 1;");
}

const Feature kFeature{"heldLayoutSteps", {}, RegisterHeldSteps};

}  // namespace

}  // namespace tolva::server::features
