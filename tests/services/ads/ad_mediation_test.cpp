// The rewarded videos' slots: which request each answers, the answer of a showing (one completion, bound to the
// request it was shown for), a request dropped while another loads, the pre-cache chain's retries, and consent.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "services/ads/ad_mediation.h"
#include "services/app/app_systems.h"

using namespace tolva;

namespace {

/// A network whose loads and showings the test finishes by hand.
class FakeNetwork : public AdsNetwork {
 public:
  // Nothing here fires by itself: the test raises the callbacks the system has put in the ad, and
  // the counters show how often the system asked for a load or a showing.
  struct Ad : RewardedAd {
    void Load() override { ++loads; }
    bool IsReady() const override { return ready; }
    // A showing spends the ad by clearing ready, and raises no callback. The test calls
    // earnedReward and closed itself, so it can repeat, omit or reorder them.
    void Show() override {
      ready = false;
      ++shows;
    }
    int loads = 0, shows = 0;
    bool ready = false;
  };
  // Consent and initialization are written to one list, so a test can check the order between the
  // two calls as well as their presence.
  void SetConsent(bool given) override { calls.push_back(given ? "consent yes" : "consent no"); }
  // done runs inside the call, so whatever the system starts on completion has already happened
  // when InitializeAdMediation returns. The pre-cache test relies on this when it finds one ad
  // without running a frame.
  void Initialize(std::function<void()> done) override {
    calls.push_back("initialize");
    done();
  }
  void SetPauseWhileShown(bool) override {}
  // Ads are kept in the order they were made, so an index in a test is the position of that
  // request. The shared pointer keeps an ad reachable here whatever the system does with its own.
  std::shared_ptr<RewardedAd> MakeRewardedAd(const std::string&) override {
    ads.push_back(std::make_shared<Ad>());
    return ads.back();
  }
  void Loaded(size_t i) {
    // ready is set before the callback because the system may show the ad from within loaded(); an
    // IsReady asked there must already answer true.
    ads[i]->ready = true;
    ads[i]->callbacks.loaded();
  }
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<Ad>> ads;
};
TOLVA_ASSET(FakeNetwork, "TestAdsNetwork");

}  // namespace

class AdMediationTest : public ::testing::Test {
 protected:
  // Wires the system by hand to a fake network and fresh event assets. The listeners all write to
  // one list, heard, so a test checks the order across different events and not just that each was
  // raised.
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    auto& a = rt->assets();
    sys = &a.Create<AdMediationSystem>("Ads");
    net = &a.Create<FakeNetwork>("Network");
    sys->adsConfig = Handle<AdsConfig>(&a.Create<AdsConfig>("AdsConfig"));
    sys->_network = Handle<AdsNetwork>(net);
    sys->videoWatchEvent = Handle<VideoWatchEvent>(&a.Create<VideoWatchEvent>("Watch"));
    sys->videoWatchCompletedEvent = Handle<VideoWatchCompletedEvent>(&a.Create<VideoWatchCompletedEvent>("Done"));
    sys->showLoadingIndicator = Handle<GlobalGameEvent>(&a.Create<GlobalGameEvent>("Show"));
    sys->hideLoadingIndicator = Handle<GlobalGameEvent>(&a.Create<GlobalGameEvent>("Hide"));
    sys->_openAlertModalEvent = Handle<AlertModalDataEvent>(&a.Create<AlertModalDataEvent>("Alert"));
    sys->_closeAlertModalEvent = Handle<GlobalGameEvent>(&a.Create<GlobalGameEvent>("CloseAlert"));
    reports.handler = [this](const VideoWatchArgs& r) {
      heard.push_back("report " + r.transactionId + " " + std::string(EnumName(r.errorType)));
    };
    sys->videoWatchEvent->Subscribe(&reports);
    completions.handler = [this](const VideoWatchCompletedArgs& c) {
      heard.push_back("done " + c.videoType + " " + std::to_string(c.sectionId) + " " + c.transactionId);
    };
    sys->videoWatchCompletedEvent->Subscribe(&completions);
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& d) {
      heard.push_back("alert " + (d && d->title ? d->title->text.value_or("") : ""));
    };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    shown.handler = [this] { heard.push_back("indicator up"); };
    sys->showLoadingIndicator->Subscribe(&shown);
    hidden.handler = [this] { heard.push_back("indicator down"); };
    sys->hideLoadingIndicator->Subscribe(&hidden);
  }
  // The runtime is declared before the listeners, so by member order it would be destroyed after
  // them. Resetting it here takes down the assets while the listeners subscribed to their events
  // still exist.
  void TearDown() override { rt.reset(); }
  void Frames(int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) rt->Frame(dt);
  }
  // Hands over the list and leaves it empty, so a check sees just what was raised since the
  // previous call.
  std::vector<std::string> Heard() { return std::exchange(heard, {}); }

  std::unique_ptr<Runtime> rt;
  AdMediationSystem* sys = nullptr;
  FakeNetwork* net = nullptr;
  std::vector<std::string> heard;
  InternalGameEventListenerOf<VideoWatchArgs> reports;
  InternalGameEventListenerOf<VideoWatchCompletedArgs> completions;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts;
  InternalGameEventListener shown, hidden;
};

// The "alert " prefix comes from the alert listener in SetUp; the rest is the title's text.
const char* const kUnavailable = "alert Modal/Error/VideoNotAvailable/Title";

TEST_F(AdMediationTest, OnlyTheFourPurposesHaveASlotAndOthersAreAnsweredWithNothing) {
  // A transfer reroll has a slot for sections 1 and 2, with 0 and 3 as the refused neighbours.
  // RECREATION_COST with 9 and SCRIMREROLL with 0 show that those types are accepted with sections
  // a transfer reroll refuses.
  struct Case {
    const char* type;
    int32_t section;
    bool slot;
  } cases[] = {{"TRANSFER_REROLL", 1, true},  {"TRANSFER_REROLL", 2, true}, {"TRANSFER_REROLL", 0, false},
               {"TRANSFER_REROLL", 3, false}, {"RECREATION_COST", 9, true}, {"SCRIMREROLL", 0, true},
               {"MATCH_REWARD", 0, false},    {"HC_GAIN", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(AdMediationSystem::SlotOf({c.type, c.section, "t"}).has_value(), c.slot) << c.type << c.section;
    if (c.slot) continue;
    sys->ShowVideoAd({c.type, c.section, "t"});
    EXPECT_TRUE(Heard().empty()) << c.type << c.section;
    EXPECT_TRUE(net->ads.empty());
  }
}

TEST_F(AdMediationTest, AShowingPaysTheRequestItWasShownForOnceAndARequestWhileALoadRunsIsAnsweredAtOnce) {
  sys->ShowVideoAd({"SCRIMREROLL", 0, "scrim-1"});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"indicator up"}));
  // Another purpose asks while the scrim video loads: it is refused at once and takes nothing of the scrim's.
  sys->ShowVideoAd({"TRANSFER_REROLL", 1, "market-1"});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"report market-1 RVAdLoadFailed", kUnavailable}));
  // The refused request made no ad, so index 0 is still the scrim's.
  ASSERT_EQ(net->ads.size(), 1u);
  net->Loaded(0);
  EXPECT_EQ(net->ads[0]->shows, 1);
  auto& cb = net->ads[0]->callbacks;
  // The reward is raised twice on purpose: a single "done" may follow, or one video would pay out
  // twice.
  cb.earnedReward();
  cb.earnedReward();
  cb.closed();
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"indicator down", "done SCRIMREROLL 0 scrim-1", "report scrim-1 NoError"}));
  // The spent ad is not shown again: the next request loads a new one.
  sys->ShowVideoAd({"SCRIMREROLL", 0, "scrim-2"});
  // A second ad object is made; the spent one is not loaded again.
  ASSERT_EQ(net->ads.size(), 2u);
  EXPECT_EQ(net->ads[1]->loads, 1);
}

TEST_F(AdMediationTest, AFailedLoadOrAnEarlyCloseGrantsNothingAndSaysSo) {
  sys->ShowVideoAd({"RECREATION_COST", 4, "rec-1"});
  // The report goes out before the indicator comes down, and the alert follows last.
  net->ads[0]->callbacks.failedToLoad("none");
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"indicator up", "report rec-1 RVAdLoadFailed", "indicator down", kUnavailable}));
  EXPECT_FALSE(sys->IsLoadingAd());
  sys->ShowVideoAd({"RECREATION_COST", 4, "rec-2"});
  net->Loaded(1);
  // Closed without earnedReward: no "done" is heard. The report still says NoError, as the showing
  // itself did not fail, and the alert tells the player why nothing was granted.
  net->ads[1]->callbacks.closed();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"indicator up", "indicator down", "report rec-2 NoError",
                                               "alert Modal/Video/ClosedEarly/Title"}));
}

TEST_F(AdMediationTest, PreCachingRaisesNoIndicatorAndRetriesAFailingSlotAfterGrowingPausesWhileTheOthersLoad) {
  // Must be set before InitializeAdMediation, because the fake network completes at once and the
  // chain starts inside that call.
  sys->usePreCacheLogic = true;
  sys->InitializeAdMediation();
  // The chain's order: recreation, market player, market staff, scrim. The recreation fails twice.
  ASSERT_EQ(net->ads.size(), 1u);
  net->ads[0]->callbacks.failedToLoad("none");
  ASSERT_EQ(net->ads.size(), 2u) << "the chain goes on to the next slot";
  // Finishing one load makes the next ad, so these calls must run in this order: ads[2] exists
  // after Loaded(1), and ads[3] after Loaded(2).
  net->Loaded(1);
  net->Loaded(2);
  net->Loaded(3);
  EXPECT_EQ(net->ads.size(), 4u) << "the failed slot waits out its pause";
  // One long frame passes the first pause. After the second failure 2.1 seconds are too few but
  // 4.2 are enough, so that pause lies between the two.
  Frames(1, 2.1f);
  ASSERT_EQ(net->ads.size(), 5u);
  net->ads[4]->callbacks.failedToLoad("none");
  Frames(1, 2.1f);
  EXPECT_EQ(net->ads.size(), 5u) << "the second pause is longer";
  Frames(1, 2.1f);
  ASSERT_EQ(net->ads.size(), 6u);
  net->Loaded(5);
  for (const auto& h : Heard()) EXPECT_NE(h, "indicator up");
  // A ready slot shows at once; the closed ad's slot loads again.
  sys->ShowVideoAd({"SCRIMREROLL", 0, "scrim-1"});
  // Index 3 is the scrim's ad, the fourth in the chain; the recreation's retries took 4 and 5.
  EXPECT_EQ(net->ads[3]->shows, 1);
  net->ads[3]->callbacks.earnedReward();
  net->ads[3]->callbacks.closed();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"done SCRIMREROLL 0 scrim-1", "report scrim-1 NoError"}));
  EXPECT_EQ(net->ads.size(), 7u);
  // A request for a slot still loading is answered with the report and the alert, and starts no second load.
  sys->ShowVideoAd({"SCRIMREROLL", 0, "scrim-2"});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"report scrim-2 RVAdLoadFailed", kUnavailable}));
  EXPECT_EQ(net->ads.size(), 7u);
}

TEST_F(AdMediationTest, TheStoredConsentIsPassedBeforeTheNetworkStartsOnEveryStart) {
  // No consent system is set for the first start, which passes "no". The second start finds the
  // stored 1 and passes "yes", so the value is read again on a later start.
  sys->InitializeAdMediation();
  auto& gdpr = rt->assets().Create<GdprSystem>("Gdpr");
  sys->_gdpr = Handle<GdprSystem>(&gdpr);
  StoreInt(GdprSystem::GDPR_KEY, 1);
  sys->InitializeAdMediation();
  EXPECT_EQ(net->calls, (std::vector<std::string>{"consent no", "initialize", "consent yes", "initialize"}));
}
