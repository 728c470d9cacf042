// The shipped boot scene reaches the services it starts: a link that finds nothing leaves a service silently off.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/boot/boot.h"
#include "engine/core/clock.h"
#include "services/analytics/analytics_system.h"
#include "services/analytics/crash_reports.h"
#include "tests/game_assets.h"

using namespace tolva;

TEST(BootWiring, TheBootStartsTheContentsAnalyticsAndCrashReports) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets assets;
  assets.Library().Populate(rt.AddScene("Boot"), "Boot");
  Object* loader = rt.FindScene("Boot")->Root().Find("Loader");
  Object* initializer = rt.FindScene("Boot")->Root().Find("Initializer");
  ASSERT_TRUE(loader && initializer);
  auto& analytics = assets.Get<AnalyticsSystem>("AnalyticsSystem");
  EXPECT_EQ(dynamic_cast<AnalyticsSystem*>(loader->Get<SceneLoader>()->_analyticsSystem.get()), &analytics);
  EXPECT_EQ(dynamic_cast<AnalyticsSystem*>(initializer->Get<Initializer>()->analyticsSystem.get()), &analytics);
  auto& crash = assets.Get<CrashReportSystem>("CrashReportSystem");
  auto& systems = initializer->Get<Initializer>()->systems;
  EXPECT_TRUE(std::any_of(systems.begin(), systems.end(), [&](auto& s) { return s.get() == &crash; }));
}
