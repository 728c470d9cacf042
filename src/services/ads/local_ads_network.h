#pragma once
// The game's own ads network: every slot is served by a full-screen "video" that counts its seconds down and pays
// its reward at the end. Closing it early pays nothing. `_failLoading` makes every load fail, so that the game's
// answer to a missing video can be seen too.
#include <memory>
#include <vector>

#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "services/ads/ads_network.h"

namespace tolva {

class LocalAdsNetwork : public AdsNetwork {
 public:
  void Describe(Fields& f) override;
  void SetConsent(bool given) override { consent = given; }
  void Initialize(std::function<void()> done) override;
  void SetPauseWhileShown(bool) override {}
  std::shared_ptr<RewardedAd> MakeRewardedAd(const std::string& unitId) override;

  /// Ends the video on show without its reward.
  void Close();
  /// Switches `_failLoading`, which the settings screen shows.
  void ToggleFailLoading();

  int videoSeconds = 5;
  bool consent = false;
  Handle<BoolGlobalVariable> _failLoading;
  Handle<BoolGlobalVariable> _showing;
  Handle<IntGlobalVariable> _secondsLeft;

 private:
  class Ad;
  Task<void> LoadAfterAFrame(std::weak_ptr<Ad> ad);
  Task<void> CountDown(std::shared_ptr<Ad> ad, int generation);
  void Finish(bool rewarded);

  std::shared_ptr<Ad> shown_;
  int generation_ = 0;
  std::vector<Task<void>> loads_;
  Task<void> countdown_;
};

}  // namespace tolva
