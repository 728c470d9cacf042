// The watches left of one video purpose, as the backend counts them in "videoLimits", and whether any are left:
// what a video button shows and whether it shows at all.
#include <optional>
#include <string>

#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/string_enums.h"
#include "services/ads/video_limits.h"
#include "variables/state_rows.h"

namespace tolva {

/// The first limit of the list whose type is `_videoType`; none without a list or a match. Types that are no
/// video purpose are skipped.
class VideoLimitFromVideoType : public SceneVideoLimitViewBase {
 public:
  void Describe(Fields& f) override { f("_videoLimitData", videoLimitData)("_videoType", videoType); }
  Val Compute() override {
    auto list = videoLimitData.Value();
    if (!list) return {};
    for (const auto& limit : *list) {
      if (!limit || !limit->type || *limit->type != videoType) continue;
      if (!model::VideoType::Table().Find(*limit->type)) continue;
      return limit;
    }
    return {};
  }
  VideoLimitListReference videoLimitData;
  std::string videoType;
};

/// The limit's watches left; none without the game configuration or the limit.
TOLVA_VIEW2(VideoWatchesLeftFromVideoLimit, SceneIntViewBase, VideoLimitReference, "_videoLimit", videoLimit,
            GameConfigDataReference, "_gameConfig", gameConfig, ((void)gameConfig, videoLimit.currentValue));

/// True when the number is above 0; never none.
class HasVideoWatchesLeft : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_videoWatchesLeftInt", watchesLeft); }
  Val Compute() override {
    auto n = watchesLeft.Value();
    return n && *n > 0;
  }
  IntReference watchesLeft;
};

/// True when the number is missing or 0 or less; never none.
class HasNoVideoWatchesLeft : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_videoWatchesLeftInt", watchesLeft); }
  Val Compute() override {
    auto n = watchesLeft.Value();
    return !n || *n <= 0;
  }
  IntReference watchesLeft;
};

TOLVA_COMPONENT(VideoLimitFromVideoType);
TOLVA_COMPONENT(HasVideoWatchesLeft);
TOLVA_COMPONENT(HasNoVideoWatchesLeft);

}  // namespace tolva
