#pragma once
// The match scene's timeline conversion: the scene's build requests turned into the match log conversion, with
// the scene's configurations and animation layouts found where the scene keeps them.
#include <memory>

#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "match/replay/convert/match_log.h"
#include "match/replay/scene/match_scene.h"

namespace tolva::match {

/// The picks-and-bans screen's slot flights, summary corners and selection curve, placed in the scene.
class PicksAndBansAnimation : public Component {
 public:
  void Describe(Fields& f) override { data.Describe(f); }
  PicksAndBansAnimationData data;
};

/// The intro summary's splitters, composition rows and curves, placed in the scene.
class IntroSummaryAnimation : public Component {
 public:
  void Describe(Fields& f) override { data.Describe(f); }
  IntroSummaryAnimationData data;
};

class MatchTimelineConversion final : public IMatchTimelineConverter {
 public:
  MatchTimelineConversion();
  void CreateTimeline(const MatchTimelineBuild& build) override;
  void UpdateTimeline(const MatchTimelineBuild& build) override;
  void ClearTimelineBeforeTime(float time) override { converter_.ClearTimelineBeforeTime(time); }

  const MatchLogToTimelineConverter& Converter() const { return converter_; }
  /// The scene's part of the conversion as the last build found it.
  const MatchTimelineScene& Scene() const { return scene_; }

 private:
  void FindScene(const MatchTimelineBuild& build);

  MatchLogToTimelineConverter converter_;
  MatchTimelineScene scene_;
  /// The refresh and commit signals, named as the scene's receiver expects their markers.
  AssetStore signals_;
};

}  // namespace tolva::match
