#pragma once
// What the rewarded videos need of an ads network: initialisation with consent, and one handle per ad that loads,
// shows once and answers through its callbacks. The game's own network is the local stand-in (`LocalAdsNetwork`).
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/asset.h"

namespace tolva {

/// One rewarded ad of one unit id. It is ready once loaded; showing it spends it, so a handle serves one showing.
class RewardedAd {
 public:
  struct Callbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> closed;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> earnedReward;
  };
  virtual ~RewardedAd() = default;
  virtual void Load() = 0;
  virtual bool IsReady() const = 0;
  virtual void Show() = 0;
  Callbacks callbacks;
};

/// An ads network. Its callbacks come on the main loop.
class AdsNetwork : public Asset {
 public:
  /// Whether the player consented to personalised data use; passed before `Initialize`.
  virtual void SetConsent(bool given) = 0;
  virtual void Initialize(std::function<void()> done) = 0;
  virtual void SetPauseWhileShown(bool pause) = 0;
  virtual std::shared_ptr<RewardedAd> MakeRewardedAd(const std::string& unitId) = 0;
};

}  // namespace tolva
