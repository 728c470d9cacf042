/*
 * Plays rewarded ads without a real network: a load ends on the next frame, and a showing is a
 * countdown published through _showing and _secondsLeft. Show starts the countdown, and either its
 * end or Close leads to Finish, which answers through the ad's callbacks. Each showing has its own
 * generation number, by which an outdated countdown recognises that it must stop.
 */
#include "services/ads/local_ads_network.h"

#include <algorithm>

#include "engine/core/scheduler.h"

namespace tolva {

class LocalAdsNetwork::Ad : public RewardedAd {
 public:
  explicit Ad(LocalAdsNetwork& network) : network_(&network) {}
  void Load() override {
    if (loading_ || ready_) return;
    loading_ = true;
    // Finished tasks are removed here, on the next load, so the list does not grow with every ad.
    std::erase_if(network_->loads_, [](const Task<void>& t) { return t.IsDone(); });
    network_->loads_.push_back(network_->LoadAfterAFrame(std::static_pointer_cast<Ad>(self_.lock())));
  }
  bool IsReady() const override { return ready_; }
  void Show() override {
    if (!ready_) {
      if (callbacks.failedToShow) callbacks.failedToShow("the ad is not loaded");
      return;
    }
    ready_ = false;
    network_->shown_ = std::static_pointer_cast<Ad>(self_.lock());
    const int generation = ++network_->generation_;
    network_->_showing->Set(true);
    network_->_secondsLeft->Set(network_->videoSeconds);
    network_->countdown_ = network_->CountDown(network_->shown_, generation);
  }

  LocalAdsNetwork* network_;
  std::weak_ptr<RewardedAd> self_;
  bool loading_ = false, ready_ = false;
};

void LocalAdsNetwork::Describe(Fields& f) {
  f("videoSeconds", videoSeconds);
  f.Required("_failLoading", _failLoading);
  f.Required("_showing", _showing);
  f.Required("_secondsLeft", _secondsLeft);
  f.Op("Close", &LocalAdsNetwork::Close);
  f.Op("ToggleFailLoading", &LocalAdsNetwork::ToggleFailLoading);
}

void LocalAdsNetwork::Initialize(std::function<void()> done) {
  if (done) done();
}

std::shared_ptr<RewardedAd> LocalAdsNetwork::MakeRewardedAd(const std::string&) {
  auto ad = std::make_shared<Ad>(*this);
  // The ad needs a weak pointer to itself to hand to the load task and to shown_; a strong one
  // would keep it alive forever.
  ad->self_ = ad;
  return ad;
}

Task<void> LocalAdsNetwork::LoadAfterAFrame(std::weak_ptr<Ad> weak) {
  co_await wait::NextFrame{};
  // An ad released during the frame is skipped, and its callbacks stay silent.
  auto ad = weak.lock();
  if (!ad) co_return;
  ad->loading_ = false;
  if (_failLoading->Value().value_or(false)) {
    if (ad->callbacks.failedToLoad) ad->callbacks.failedToLoad("no video is available");
  } else {
    ad->ready_ = true;
    if (ad->callbacks.loaded) ad->callbacks.loaded();
  }
}

Task<void> LocalAdsNetwork::CountDown(std::shared_ptr<Ad> ad, int generation) {
  // With videoSeconds at 3 the display goes 3, 2, 1, 0, and the reward follows the third wait.
  for (int left = videoSeconds; left > 0; --left) {
    co_await wait::Seconds{1};
    if (generation != generation_) co_return;  // closed meanwhile
    _secondsLeft->Set(left - 1);
  }
  if (generation == generation_) Finish(true);
}

void LocalAdsNetwork::ToggleFailLoading() { _failLoading->Set(!_failLoading->Value().value_or(false)); }

void LocalAdsNetwork::Close() {
  if (shown_) Finish(false);
}

void LocalAdsNetwork::Finish(bool rewarded) {
  // The state is cleared before the callbacks run, so a callback that shows another ad does not
  // have its showing wiped afterwards. The local pointer keeps this ad alive until both callbacks
  // return, and the reward goes first because the close handler reads its result.
  auto ad = std::move(shown_);
  shown_.reset();
  ++generation_;
  _showing->Set(false);
  if (rewarded && ad->callbacks.earnedReward) ad->callbacks.earnedReward();
  if (ad->callbacks.closed) ad->callbacks.closed();
}

TOLVA_ASSET(LocalAdsNetwork);

}  // namespace tolva
