#pragma once
// Rewarded videos: one ad slot per purpose (the market's player and staff rerolls, the training's recreation, the
// scrims' reroll). A video request shows the slot's ad, loading it first when it is not ready; the answer is a
// completion once the reward is earned, and a watch report when loading or showing fails and when an ad closes.
// Each showing carries the request it answers, so an ad pays the feature that asked for it, once.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "framework/initializable.h"
#include "services/ads/ads_network.h"
#include "services/ads/video_events.h"
#include "services/analytics/analytics_enums.h"
#include "variables/alert_modal.h"
#include "variables/events.h"

namespace tolva {

class GdprSystem;

/// The ads network's app and unit ids. Empty, as shipped: the local stand-in then serves every slot.
class AdsConfig : public Asset {
 public:
  void Describe(Fields& f) override;
  std::string appIdAndroid, appIdIOS;
  std::string rewardedAdUnitIdMarketRerollStaffAndroid, rewardedAdUnitIdMarketRerollStaffIOS;
  std::string rewardedAdUnitIdMarketRerollPlayerAndroid, rewardedAdUnitIdMarketRerollPlayerIOS;
  std::string rewardedAdUnitIdRecreationAndroid, rewardedAdUnitIdRecreationIOS;
  std::string rewardedAdUnitIdScrimRerollAndroid, rewardedAdUnitIdScrimRerollIOS;
};

class AdMediationSystem : public InitializableSystem {
 public:
  enum class Slot { MarketRerollStaff, MarketRerollPlayer, Recreation, ScrimReroll };
  static constexpr size_t kSlots = 4;
  /// The longest pause before a pre-cached slot whose loads keep failing is tried again, in seconds.
  static constexpr double kLongestRetryDelay = 300;

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  /// Passes the stored consent, then starts the network.
  Task<void> Initialize() override;
  void InitializeAdMediation();
  void ShowVideoAd(VideoRequestArgs request);
  /// Loads the first pre-cached slot that is neither ready, loading nor waiting out a retry delay.
  void InitializePreloadAds();

  /// The slot a request asks for; none for a purpose without one.
  static std::optional<Slot> SlotOf(const VideoRequestArgs& request);
  bool IsLoadingAd() const { return isLoadingAd; }

  Handle<AdsConfig> adsConfig;
  Handle<AdsNetwork> _network;
  Handle<GdprSystem> _gdpr;
  Handle<VideoWatchEvent> videoWatchEvent;
  Handle<VideoWatchCompletedEvent> videoWatchCompletedEvent;
  Handle<GlobalGameEvent> showLoadingIndicator, hideLoadingIndicator;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  bool usePreCacheLogic = false;
  /// The request event the system answers.
  Handle<VideoRequestEvent> _videoRequestEvent;

 private:
  /// The request a handle answers: bound when the handle is chosen for it, so that a later request cannot take
  /// its place. `rewarded` keeps the completion to one per showing.
  struct Binding {
    std::shared_ptr<RewardedAd> ad;
    Slot slot{};
    std::optional<VideoRequestArgs> request;
    bool rewarded = false;
  };
  struct SlotState {
    std::shared_ptr<Binding> current;  // empty, loading, ready or spent
    std::shared_ptr<Binding> shown;    // the ad on show, taken from the slot, until its next showing
    bool loading = false;
    int failures = 0;
    double retryAt = 0;  // game seconds
  };

  std::shared_ptr<Binding> Load(Slot slot);
  void OnLoaded(const std::shared_ptr<Binding>& b);
  void OnFailedToLoad(const std::shared_ptr<Binding>& b, const std::string& error);
  void OnClosed(const std::shared_ptr<Binding>& b);
  void OnFailedToShow(const std::shared_ptr<Binding>& b, const std::string& message);
  void OnEarnedReward(const std::shared_ptr<Binding>& b);
  void ShowRewardedAdDirectly(const std::shared_ptr<Binding>& b);
  void Track(const VideoRequestArgs* request, AnalyticsError error, const std::string& message);
  void ShowVideoUnavailableError();
  const std::string& UnitIdOf(Slot slot) const;
  double Now() const;
  Task<void> RetryLater(double seconds);

  void ShowLoading(bool on);

  InternalGameEventListenerOf<VideoRequestArgs> requests_;
  std::array<SlotState, kSlots> slots_;
  bool isLoadingAd = false;
  Task<void> retry_;
  std::optional<double> retryDue_;
};

}  // namespace tolva
