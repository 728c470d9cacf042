#pragma once
// The local analytics store a test writes to: the player's consent given, and the events kept in a file of a data
// folder of the test's own.
#include "engine/services/files.h"
#include "services/analytics/analytics_service.h"
#include "services/analytics/analytics_system.h"

namespace tolva::test {

/// Makes `dataDir` the data folder, gives the consent that analytics waits for, and answers the local service's
/// options for the events file there.
inline LocalAnalyticsService::Options ConsentedLocalStore(const files::Path& dataDir) {
  files::SetDataDirOverride(dataDir);
  SettingsStore().SetString(AnalyticsSystem::kConsentKey, "1");
  LocalAnalyticsService::Options o;
  o.file = dataDir / "analytics" / "events.jsonl";
  return o;
}

}  // namespace tolva::test
