#pragma once
// The map camera of every fight, and for fights worth showing the highlight: the tile close-up, the camera that
// follows the fight and the interstitial.
#include <vector>

#include "match/replay/convert/convert_common.h"

namespace tolva::match {

class HighlightToTimelineConverter {
 public:
  static constexpr float highlightPanVelocity = 60, highlightZoomScale = 0.6f;
  static constexpr float highlightIntroFadeDuration = 0.5f, highlightOutroFadeDuration = 0.5f;
  static constexpr float highlighInterstitialFadeDuration = 1.2f;

  void WriteToTimeline(const pm::PlayLog& playLog, const pm::TimingData& timingData, const ConvertContext& context,
                       const std::vector<TimedPosition>& fightCentre, TimelineBuilder& timelineBuilder,
                       SignalHandle highlightStartingSignal);
  /// The camera's pan after the fight centre between the two half-way points, at most 60 units a second and
  /// never outside the tile's camera bounds.
  void CameraFollowPlayers(const std::vector<TimedPosition>& fightCentre, float fadeInHalfWay, float fadeOutHalfWay,
                           Vec3 cameraStartPosition, float orthoSize, const ConvertContext& context, TimelineBuilder& b,
                           pm::Location location);
};

}  // namespace tolva::match
