// Layout steps 14 to 18 belong to features that are built beside the rankings and are not in yet. Until they are,
// each stands here empty, so that the layout has no gap and the rankings' step 19 runs. This file goes once they
// are in: their steps replace these.
#include "server/routes.h"

namespace tolva::server::features {

namespace {

void RegisterLayoutGap(Routes& routes) {
  routes.Migration(14, "SELECT 1;");
  routes.Migration(15, "SELECT 1;");
  routes.Migration(16, "SELECT 1;");
  routes.Migration(17, "SELECT 1;");
  routes.Migration(18, "SELECT 1;");
}

const Feature kFeature{"layout_gap", {}, RegisterLayoutGap};

}  // namespace

}  // namespace tolva::server::features
