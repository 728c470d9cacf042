// Steps 14 and 15 of the database layout are the shop's and the inbox's tables, which come in beside the tasks'
// step 16. Until they are here these empty steps hold their places, so that the layout has no gap; this file goes
// when they arrive (the layout then refuses the numbers declared twice).
#include "server/routes.h"

namespace tolva::server::features {

namespace {

void RegisterLayoutPlaces(Routes& routes) {
  routes.Migration(14, "SELECT 1;");
  routes.Migration(15, "SELECT 1;");
}

const Feature kFeature{"layoutPlaces", {}, RegisterLayoutPlaces};

}  // namespace

}  // namespace tolva::server::features
