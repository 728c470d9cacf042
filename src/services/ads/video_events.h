#pragma once
// The answers of the rewarded videos to a feature that asked for one: a video watched to its reward, and the
// outcome of an attempt (also a refusal before any video was shown).
#include <string>

#include "framework/game_event.h"
#include "services/analytics/analytics_enums.h"

namespace tolva {

struct VideoWatchCompletedArgs {
  std::string videoType;  // the video type's wire string
  int32_t sectionId = 0;
  bool useFreeReroll = false;
  std::string transactionId;
};
/// Raised once a rewarded video has earned its reward.
class VideoWatchCompletedEvent : public GlobalGameEventOf<VideoWatchCompletedArgs> {
 public:
  using Args = VideoWatchCompletedArgs;
};
using VideoWatchCompletedEventListener = GameEventListenerOf<VideoWatchCompletedArgs, VideoWatchCompletedEvent>;

struct VideoWatchArgs {
  std::string transactionId;
  std::string receipt;
  std::string videoType;
  int32_t sectionId = 0;
  AnalyticsError errorType = AnalyticsError::NoError;
  std::string errorMsg;
};
/// The outcome of a video attempt, reported for analytics.
class VideoWatchEvent : public GlobalGameEventOf<VideoWatchArgs> {
 public:
  using Args = VideoWatchArgs;
};
using VideoWatchEventListener = GameEventListenerOf<VideoWatchArgs, VideoWatchEvent>;

}  // namespace tolva
