// The shipped boot scene reaches the services it starts: a link that finds nothing leaves a service silently off.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/boot/boot.h"
#include "engine/content/scene_manager.h"
#include "engine/core/clock.h"
#include "features/inbox/message_system.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/loca.h"
#include "framework/sound.h"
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

// The gate of the inbox's automatic pop-ups, which loads, the tutorial's sequences, infoboxes and the unlocks modal
// close while they run: each closing counts, and the gate opens again with the last release.
TEST(BootWiring, TheInboxCountsWhatHoldsItsPopUpsBack) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets assets;
  assets.Library().Populate(rt.AddScene("Boot"), "Boot");
  auto& suppress = assets.Get<GlobalGameEvent>("SuppressAutopopupMessage");
  auto& allow = assets.Get<GlobalGameEvent>("AllowAutopopupMessage");
  auto& inbox = assets.Get<MessageSystem>("MessageSystem");
  auto& held = assets.Get<BoolGlobalVariable>("IsAutoPopupSuppressed");
  const int32_t before = inbox.suppressCounter;  // the boot's own load holds it too
  suppress.Invoke();
  suppress.Invoke();
  EXPECT_EQ(inbox.suppressCounter, before + 2);
  EXPECT_EQ(held.Value(), true);
  allow.Invoke();
  EXPECT_EQ(inbox.suppressCounter, before + 1);
  EXPECT_EQ(held.Value(), true) << "one of two holds released";
  while (inbox.suppressCounter > 0) allow.Invoke();
  EXPECT_EQ(held.Value(), false);
  allow.Invoke();  // a release too many keeps it open, and the next hold closes it
  suppress.Invoke();
  EXPECT_EQ(inbox.suppressCounter, 1);
}

TEST(BootWiring, DownloadedTermsReachTheTablesFromTheFirstDownloadOn) {
  LocaTables tables;  // outlives the runtime, whose labels let go of it as they go
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets assets;
  tables.LoadCsv("key,en\nCdn/Test,Built in\n");
  Loca::Install(&tables);
  auto& scenes = rt.Service<SceneManager>();
  scenes.Load("Boot", LoadSceneMode::Single);
  auto& downloaded = assets.Get<StringEvent>("RemoteLocaChanged");
  // The first download ends while the boot scene still stands; later ones come after "Modals" replaced it.
  downloaded.Invoke(std::optional<std::string>("key,en\nCdn/Test,First\n"));
  EXPECT_EQ(tables.Translate("Cdn/Test"), "First");
  rt.Frame(0.05f);  // the boot's kept objects are set aside a frame after they start
  scenes.Load("Modals", LoadSceneMode::Single);
  downloaded.Invoke(std::optional<std::string>("key,en\nCdn/Test,Later\n"));
  EXPECT_EQ(tables.Translate("Cdn/Test"), "Later");
  Loca::Install(nullptr);
}

// The music lives as long as the run: the menu's track from the start, the match's as a match scene has loaded
// and the menu's again once the main scene is back, as the scene transitions ask.
TEST(BootWiring, TheMusicFollowsTheSceneTransitions) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // no device: the tracks are chosen, not heard
  {
    Runtime rt(std::make_unique<ManualClock>());
    tolva::testing::GameAssets assets;
    assets.Library().Populate(rt.AddScene("Boot"), "Boot");
    rt.Frame(0.1f);
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->object().Get<PersistAcrossLoads>() != nullptr);
    auto track = [&] { return sound->CurrentMusic() ? sound->CurrentMusic()->name : std::string(); };
    EXPECT_EQ(track(), "Start");
    assets.Get<GlobalGameEvent>("PlayMatchMusic").Invoke();
    EXPECT_EQ(track(), "Match");
    assets.Get<GlobalGameEvent>("PlayMenuMusic").Invoke();
    EXPECT_EQ(track(), "Start");
  }
  unsetenv("SDL_AUDIODRIVER");
}
