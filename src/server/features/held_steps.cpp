// Layout steps 14 to 17 are those of features that are not in this tree yet. The layout refuses a missing number,
// so they stand here as steps that change nothing; this file goes when those features come in with their own.
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr Sql kHeld = "SELECT 1;";

void RegisterHeldSteps(Routes& routes) {
  for (int step = 14; step <= 17; ++step) routes.Migration(step, kHeld);
}

const Feature kFeature{"heldSteps", {}, RegisterHeldSteps};

}  // namespace

}  // namespace tolva::server::features
