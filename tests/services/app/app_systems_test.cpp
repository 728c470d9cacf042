// Device settings, consent, feature toggles and the opener of web pages.
#include <gtest/gtest.h>

#include <map>

#include "engine/scene/runtime.h"
#include "services/app/app_systems.h"
#include "services/app/app_utilities.h"
#include "tests/framework/memory_store.h"

using namespace tolva;

namespace {

using tolva::testing::MemoryStore;

/// Records the settings changes it hears.
class RecordingAnalytics : public AppAnalytics {
 public:
  Task<void> Initialize() override { co_return; }
  void OnAppStart() override {}
  void OnAppResume() override {}
  void OnAppSuspended() override {}
  void OnAppClose() override {}
  void OnAppStartFromNotification(const std::string&) override {}
  void OnAppErrorQuit() override {}
  void Flush() override {}
  void OnUserShownErrorMessage(const std::string&, const std::string&) override {}
  void OnSceneLoadBegin(const std::string&) override {}
  void OnSceneLoadEnd(const std::string&) override {}
  void OnSettingsChange(Setting s, const std::string& o, const std::string& n) override {
    changes.push_back({s, o, n});
  }
  struct Change {
    Setting setting;
    std::string old, now;
    // Lets a test compare whole lists, which checks count, order and both texts at once.
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
};

class AppSystemsTest : public ::testing::Test {
 protected:
  // Initialize is left to the tests, because stored choices have to be in the store before it
  // reads them.
  void SetUp() override {
    SetSettingsStore(&store);
    settings.vibration = Handle<BoolGlobalVariable>(&vibration);
    settings.matchNotifications = Handle<BoolGlobalVariable>(&match);
    settings.otherNotifications = Handle<BoolGlobalVariable>(&other);
    settings.maxFPS = Handle<BoolGlobalVariable>(&maxFps);
    settings.language = Handle<StringGlobalVariable>(&language);
    settings.push = Handle<PushNotifications>(&push);
    settings.analytics = Handle<AppAnalytics>(&analytics);
  }

  Runtime rt{std::make_unique<ManualClock>()};
  MemoryStore store;
  BoolGlobalVariable vibration, match, other, maxFps;
  StringGlobalVariable language;
  PushNotifications push;
  RecordingAnalytics analytics;
  AppSettingsSystem settings;
};

using Setting = AppAnalytics::Setting;

TEST_F(AppSystemsTest, FirstStartTurnsEverythingOnAtThirtyFramesAndTagsBothKinds) {
  settings.Initialize();
  EXPECT_EQ(vibration.Value(), true);
  EXPECT_EQ(match.Value(), true);
  EXPECT_EQ(other.Value(), true);
  // The one switch that starts off. It chooses between 30 frames when off and 60 when on.
  EXPECT_EQ(maxFps.Value(), false);
  EXPECT_EQ(settings.TargetFrameRate(), 30);
  EXPECT_TRUE(push.Vibration());
  settings.UpdatePushTags();
  // The whole map is compared, so a third tag would fail the test as well.
  EXPECT_EQ(push.Tags(), (std::map<std::string, std::string>{{"MatchNotes", "1"}, {"OtherNotes", "1"}}));
}

TEST_F(AppSystemsTest, StoredChoicesOtherThanOneCountAsOff) {
  store.SetInt("Vibration", 0);
  // Neither 0 nor 1: a stored value has to be exactly 1 to count as on.
  store.SetInt("MatchNotes", 2);
  store.SetInt("MaxFPS", 1);
  settings.Initialize();
  EXPECT_EQ(vibration.Value(), false);
  EXPECT_EQ(match.Value(), false);
  // Nothing was stored under its key, so it takes the first-start default. A missing choice and a
  // stored "off" are different cases.
  EXPECT_EQ(other.Value(), true);
  EXPECT_EQ(settings.TargetFrameRate(), 60);
  EXPECT_FALSE(push.Vibration());
}

TEST_F(AppSystemsTest, TogglesStoreTheirKeyFollowTheirServiceAndReportOldAndNew) {
  settings.Initialize();
  // From the defaults, vibration and match notifications go from on to off and the frame rate
  // switch from off to on, so the stored values below are 0, 1 and 0.
  settings.ToggleVibration();
  settings.ToggleMaxFPS();
  settings.ToggleMatchNotifications();
  EXPECT_EQ(store.GetInt("Vibration"), 0);
  EXPECT_EQ(store.GetInt("MaxFPS"), 1);
  EXPECT_EQ(store.GetInt("MatchNotes"), 0);
  EXPECT_FALSE(push.Vibration());
  EXPECT_EQ(settings.TargetFrameRate(), 60);
  // The toggle updates the tag by itself; this test makes no call to UpdatePushTags.
  EXPECT_EQ(push.Tags().at("MatchNotes"), "0");
  using C = RecordingAnalytics::Change;
  // Reports come in the order of the calls, old value before new, with booleans spelled "True" and
  // "False".
  EXPECT_EQ(analytics.changes, (std::vector<C>{{Setting::Vibrate, "True", "False"},
                                               {Setting::MaxFPS, "False", "True"},
                                               {Setting::MatchNotifications, "True", "False"}}));
}

TEST_F(AppSystemsTest, AToggleWithoutAValueStaysWithout) {
  // Initialize has not run, so the variable has no value to flip. The toggle must neither invent
  // one nor store a key.
  settings.ToggleOtherNotifications();
  EXPECT_FALSE(other.Value());
  EXPECT_EQ(store.GetString("OtherNotes"), "");
}

TEST_F(AppSystemsTest, LanguageCodesKrAndUkAreMapped) {
  settings.SetLanguage("KR");
  EXPECT_EQ(language.Value(), "KO");
  settings.SetLanguage("UK");
  EXPECT_EQ(language.Value(), "EN");
  ASSERT_EQ(analytics.changes.size(), 2u);
  // The old value is the mapped code that was really set, not the "KR" that was passed in.
  EXPECT_EQ(analytics.changes[1].old, "KO");
}

TEST(AppSettings, ShortTargetNamesDropTheirPlatformPrefix) {
  EXPECT_EQ(AppSettingsSystem::GetShortTargetName("tolva-client-android-prod"), "prod");
  EXPECT_EQ(AppSettingsSystem::GetShortTargetName("tolva-client-ios-beta"), "beta");
  // The prefix is dropped only at the very start of a name; further in, it stays.
  EXPECT_EQ(AppSettingsSystem::GetShortTargetName("desktop-tolva-client-ios-x"), "desktop-tolva-client-ios-x");
}

TEST(AppSettings, BuildInfoWithoutManifestSaysSo) {
  // Nothing is connected to this system, and it still has to answer with a text.
  AppSettingsSystem s;
  EXPECT_EQ(s.GetBuildInfo(), "(no data)");
}

TEST_F(AppSystemsTest, ConsentIsStoredSavedAndAnnouncedAndOnlyOneCounts) {
  GdprSystem gdpr;
  GlobalGameEvent confirmed;
  int heard = 0;
  InternalGameEventListener onConfirmed([&] { ++heard; });
  confirmed.Subscribe(&onConfirmed);
  // Connected before ConfirmGdpr, which raises the event during the call; a later connection would
  // miss it.
  gdpr._gdprConfirmedEvent = Handle<GlobalGameEvent>(&confirmed);
  EXPECT_FALSE(gdpr.IsGdprConfirmed());
  // A value is present but is not 1, so it must not pass for consent.
  store.SetInt(GdprSystem::GDPR_KEY, 2);
  EXPECT_FALSE(gdpr.IsGdprConfirmed());
  gdpr.ConfirmGdpr();
  EXPECT_TRUE(gdpr.IsGdprConfirmed());
  // Exactly one also shows that the earlier reads and the direct SetInt did not save.
  EXPECT_EQ(store.saves, 1) << "saved at once";
  EXPECT_EQ(heard, 1);
}

TEST(FeatureToggles, BuildFeaturesAreAlwaysOnAndNamesAreTheIdentifiers) {
  EXPECT_EQ(FeatureName(FeatureToggle::DetailedBackendErrorPopups), "DetailedBackendErrorPopups");
  EXPECT_EQ(FeatureName(FeatureToggle::ItalianLoca), "ItalianLoca");
  // Used without any setup, so the features found on here come from the build itself.
  FeatureToggleSystem features;
  EXPECT_TRUE(features.HasFeature(FeatureToggle::CollectAllButton));
  EXPECT_TRUE(features.HasFeature(FeatureToggle::CLUXMatchSetup));
  EXPECT_FALSE(features.HasFeature(FeatureToggle::KVR));
  // Takes the name as text and has to reach the same toggle that HasFeature asks for by its
  // enumerator.
  features.EnableFeatureForThisSession("KVR");
  EXPECT_TRUE(features.HasFeature(FeatureToggle::KVR));
}

TEST(ExternalNavigation, OnlyWellFormedWebAddressesAreOpenedWhole) {
  struct Case {
    const char* url;
    const char* opened;
  };
  // Outer spaces are cut, and the scheme matches in either case but keeps its spelling. Another
  // scheme, missing slashes, an empty host, or a space or line break inside gives an empty string,
  // which stands for "do not open".
  for (const Case& c : {Case{"  https://example.org/a?b=1  ", "https://example.org/a?b=1"},
                        Case{"HTTP://example.org", "HTTP://example.org"}, Case{"https://", ""},
                        Case{"https:///etc/passwd", ""}, Case{"httpx://example.org", ""}, Case{"http:example.org", ""},
                        Case{"file:///etc/passwd", ""}, Case{"javascript:alert(1)", ""},
                        Case{"https://exa mple.org", ""}, Case{"https://example.org/\n--flag", ""}, Case{"", ""}}) {
    EXPECT_EQ(ExternalNavigationSystem::Checked(c.url), c.opened) << c.url;
  }
  std::vector<std::string> opened;
  // The opener is shared by the whole process. The test swaps in one that only records, so no
  // browser starts, and puts the old one back for the tests that follow.
  auto saved = ExternalNavigationSystem::Opener();
  ExternalNavigationSystem::Opener() = [&](const std::string& url) { opened.push_back(url); };
  ExternalNavigationSystem nav;
  // Three calls but one entry expected: the address arrives trimmed, and the two rejected ones
  // never reach the opener.
  nav.OpenWebpageURL(" https://example.org ");
  nav.OpenWebpageURL("");
  nav.OpenWebpageURL("file:///home");
  ExternalNavigationSystem::Opener() = saved;
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
}

}  // namespace
