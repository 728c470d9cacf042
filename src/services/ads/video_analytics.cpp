// The rewarded videos' answers reported to analytics: scene listeners of the watch report and of the completion
// call these, so that every outcome of a video is counted wherever it was asked for.
#include "services/ads/video_events.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

class RewardedVideoAnalytics : public Asset {
 public:
  void Describe(Fields& f) override {
    f.Required("_analyticsSystem", _analyticsSystem);
    f.Op("OnRewardedVideoWatch", &RewardedVideoAnalytics::OnRewardedVideoWatch);
    f.Op("OnRewardedVideoRewarded", &RewardedVideoAnalytics::OnRewardedVideoRewarded);
  }
  /// An empty receipt or message is none: the report then leaves its parameter out.
  void OnRewardedVideoWatch(VideoWatchArgs a) {
    auto given = [](std::string& s) { return s.empty() ? std::nullopt : std::optional<std::string>(std::move(s)); };
    _analyticsSystem->OnRewardedVideoWatch(a.transactionId, a.videoType, a.sectionId, a.errorType, given(a.receipt),
                                           given(a.errorMsg));
  }
  void OnRewardedVideoRewarded(VideoWatchCompletedArgs a) {
    _analyticsSystem->OnRewardedVideoRewarded(a.transactionId, a.videoType, a.sectionId);
  }

  Handle<AnalyticsSystem> _analyticsSystem;
};
TOLVA_ASSET(RewardedVideoAnalytics);

}  // namespace tolva
