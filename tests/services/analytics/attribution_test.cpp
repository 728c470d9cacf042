// Install attribution: the service starts only after data consent and without a committed developer key; the
// report is read as JSON, so a campaign's text cannot cut values or set other keys; the first-install event goes
// once, whichever of the report and the sign-in comes last; nothing of an opening link or of the raw report
// reaches the log or an event; the local stand-in reports an organic first launch once per install.
#include <boost/json.hpp>

#include "analytics_fixture.h"
#include "engine/core/log.h"
#include "engine/services/format.h"
#include "services/analytics/attribution.h"

using namespace tolva;

namespace {

struct FakeAttribution : IAttributionService {
  std::string key = "unset";
  bool started = false;
  std::vector<std::string>* logged = nullptr;
  void SetDebugLogging(bool) override {}
  void Init(const std::string& developerKey, const std::string&, AttributionCallbackObject*) override {
    key = developerKey;
  }
  void Start() override { started = true; }
  std::string AttributionId() const override { return "install-1"; }
  void Log(const std::string& text) override { logged->push_back(text); }
};

class AttributionTest : public test::AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    ua._analyticsSystem = Handle<AnalyticsSystem>(&system);
    ua.firstInstallData = Handle<AttributionConversionDataGlobalVariable>(&record);
    ua._user.UseGlobal(&user);
    ua.OnEnable();
    callbacks._firstInstallData = Handle<AttributionConversionDataGlobalVariable>(&record);
    callbacks._uaVerificationSystem = Handle<UAVerificationSystem>(&ua);
    auto fake = std::make_unique<FakeAttribution>();
    fake->logged = &serviceLog;
    service_ = fake.get();
    callbacks.SetService(std::move(fake));
    token = log::Subscribe([this](const LogEntry& e) { engineLog.push_back(e.text); });
  }
  void TearDown() override {
    log::Unsubscribe(token);
    ua.OnDisable();
  }
  void SignIn(int32_t id) {
    auto u = std::make_shared<model::User>();
    u->userId = id;
    user.Set(u);
  }
  size_t FirstInstalls() { return Events("first_start_install_attribution").size(); }

  AttributionConversionDataGlobalVariable record;
  UserGlobalVariable user;
  UAVerificationSystem ua;
  AttributionCallbackObject callbacks;
  FakeAttribution* service_ = nullptr;
  std::vector<std::string> serviceLog, engineLog;
  int token = 0;
};

TEST_F(AttributionTest, TheServiceStartsOnlyAfterConsentAndItsDeveloperKeyIsASettingEmptyByDefault) {
  SettingsStore().SetString(AnalyticsSystem::kConsentKey, "");
  callbacks.Start();
  EXPECT_FALSE(service_->started) << "no attribution before consent";
  SettingsStore().SetString(AnalyticsSystem::kConsentKey, "1");
  callbacks.Start();
  EXPECT_TRUE(service_->started);
  EXPECT_EQ(service_->key, "");

  // A release sets its key in the settings; the object itself holds none.
  AttributionCallbackObject another;
  another._firstInstallData = callbacks._firstInstallData;
  another._uaVerificationSystem = callbacks._uaVerificationSystem;
  auto fake = std::make_unique<FakeAttribution>();
  FakeAttribution* second = fake.get();
  another.SetService(std::move(fake));
  SettingsStore().SetString(AttributionCallbackObject::kDeveloperKeySetting, "release-key");
  another.Start();
  EXPECT_FALSE(second->started) << "the service starts once a run, however often its scene loads";
  SettingsStore().SetString(AttributionCallbackObject::kDeveloperKeySetting, "");
}

TEST_F(AttributionTest, AReportBeforeSignInWaitsForTheUserAndTheFirstInstallGoesOnce) {
  callbacks.OnConversionDataReceived(R"({"is_first_launch":true,"media_source":"network"})");
  EXPECT_EQ(Events("marketing_user_attribution").size(), 1u);
  EXPECT_EQ(FirstInstalls(), 0u) << "no user yet";
  SignIn(7);
  EXPECT_EQ(FirstInstalls(), 1u);
  EXPECT_EQ(record.Value()->tolva_user_uid, 7);

  // A second report in the run: the marketing event again, never a second first install.
  callbacks.OnConversionDataReceived(R"({"is_first_launch":true})");
  EXPECT_EQ(Events("marketing_user_attribution").size(), 2u);
  SignIn(8);
  EXPECT_EQ(FirstInstalls(), 1u);
}

TEST_F(AttributionTest, ASignInBeforeTheReportSendsTheFirstInstallWithTheReport) {
  SignIn(5);
  EXPECT_EQ(FirstInstalls(), 0u) << "no attribution yet";
  callbacks.OnConversionDataReceived(R"({"is_first_launch":"True","install_time":"2026-12-30 08:15:42.250"})");
  auto e = Events("first_start_install_attribution");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].at("attribution_id"), "install-1");
  EXPECT_EQ(e[0].at("acquisitionChannel"), "organic");
  EXPECT_EQ(record.Value()->installTime, *text::FromCalendar({2026, 12, 30, 8, 15, 42, 2'500'000}));
}

TEST_F(AttributionTest, TheReportIsReadAsJsonSoNoValueCutsOthersOrSetsAnotherKey) {
  struct Case {
    const char* report;
    std::string campaign, channel;
    bool firstLaunch;
    int64_t adsetId;
  };
  const Case cases[] = {
      // A campaign name with a comma and a key in it stays one value.
      {R"({"campaign":"spring, \"media_source\":\"evil\"","is_first_launch":true})", R"(spring, "media_source":"evil")",
       "organic", true, -1},
      // Clock times and colons stay whole; an id that is no number leaves the field as it was.
      {R"({"campaign":"at 10:30:00","adset_id":"x1","media_source":"net"})", "at 10:30:00", "net", false, -1},
      // A boolean that is neither true nor false is ignored; the rest of the report is read.
      {R"({"is_first_launch":"maybe","campaign":"c","adset_id":"42"})", "c", "organic", false, 42},
      {R"({"is_first_launch":null,"campaign":"c","adset_id":42})", "c", "organic", false, 42},
  };
  for (const Case& c : cases) {
    AttributionConversionData r;
    ASSERT_TRUE(ReadAttributionReport(c.report, r)) << c.report;
    EXPECT_EQ(r.campaign, c.campaign) << c.report;
    EXPECT_EQ(r.acquisitionChannel, c.channel) << c.report;
    EXPECT_EQ(r.isFirstlaunch, c.firstLaunch) << c.report;
    EXPECT_EQ(r.adset_id, c.adsetId) << c.report;
  }
  AttributionConversionData r;
  for (const char* bad : {"campaign:x", "", "[1]", "{\"a\":"}) EXPECT_FALSE(ReadAttributionReport(bad, r)) << bad;
  EXPECT_EQ(r.campaign, "unknown");
}

TEST_F(AttributionTest, NothingOfAnOpeningLinkOrOfTheRawReportIsLoggedOrSent) {
  const std::string link = "https://tolva.example/open?invite=SECRET-TOKEN";
  callbacks.OnAppOpenDataReceived(link);
  callbacks.OnConversionDataReceived(R"({"campaign":"SECRET-CAMPAIGN","deep_link":"SECRET-TOKEN"})");
  auto sent = Events("marketing_user_attribution");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].at("errorMsg"), "OnAppOpenDataReceived") << "no report yet: the fixed prefix only";
  for (auto& e : sent) EXPECT_EQ(boost::json::serialize(e).find("SECRET-TOKEN"), std::string::npos);
  for (auto* lines : {&serviceLog, &engineLog})
    for (auto& line : *lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(AttributionTest, TheLocalStandInReportsAnOrganicFirstLaunchOnceWithoutAnAdvertisingId) {
  AttributionCallbackObject local;
  local._firstInstallData = callbacks._firstInstallData;
  local._uaVerificationSystem = callbacks._uaVerificationSystem;
  SignIn(3);
  local.Start();
  auto marketing = Events("marketing_user_attribution");
  ASSERT_EQ(marketing.size(), 1u);
  EXPECT_EQ(marketing[0].at("first_launch").to_number<int64_t>(), 1);
  EXPECT_EQ(marketing[0].at("attribution_success").to_number<int64_t>(), 1);
  EXPECT_EQ(marketing[0].at("acquisitionChannel"), "organic");
  EXPECT_EQ(FirstInstalls(), 1u);
  for (auto& line : Uploaded()) EXPECT_FALSE(line.contains("advertising_id") && line.at("advertising_id") != "");

  // The install's next run: not its first launch.
  AttributionCallbackObject later;
  later._firstInstallData = callbacks._firstInstallData;
  later._uaVerificationSystem = callbacks._uaVerificationSystem;
  later.SetService(std::make_unique<LocalAttributionService>());
  later.Service()->Init("", "", &later);
  later.Service()->Start();
  marketing = Events("marketing_user_attribution");
  ASSERT_EQ(marketing.size(), 2u);
  EXPECT_EQ(marketing[1].at("first_launch").to_number<int64_t>(), 0);
  EXPECT_EQ(FirstInstalls(), 1u);
}

}  // namespace
