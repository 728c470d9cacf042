#pragma once
// The match output on the four timelines of the match scene (main, picks and bans, intro summary, play
// selection): created once, then grown by one phase per update, and cut before each update.
#include <chrono>
#include <memory>

#include "match/replay/convert/convert_common.h"
#include "match/replay/convert/intro_summary.h"
#include "match/replay/convert/phase_log.h"
#include "match/replay/convert/picks_and_bans.h"
#include "match/replay/convert/play_selection.h"

namespace tolva::match {

/// What the scene gives the conversion: its timelines, configurations, the two signals and the animation data.
struct MatchTimelineScene {
  Timeline* mainAsset = nullptr;
  Timeline* picksAndBansAsset = nullptr;
  Timeline* introSummaryAsset = nullptr;
  Timeline* playSelectionAsset = nullptr;
  ConvertContext context;
  SignalHandle refreshDataAsset = nullptr;
  SignalHandle commitPlaySelectionAsset = nullptr;
  const PicksAndBansAnimationData* picksAndBansAnimationData = nullptr;
  const IntroSummaryAnimationData* introSummaryAnimationData = nullptr;
};

class MatchLogToTimelineConverter {
 public:
  static constexpr std::chrono::milliseconds minLatencyForCompensation{500};
  static constexpr std::chrono::milliseconds maxLatencyCompensation{3000};

  MatchLogToTimelineConverter();
  ~MatchLogToTimelineConverter();

  /// Creates the four builders, writes the initial values, the picks and bans and the intro summary, then the
  /// phase `phaseNr` (-1: only the first play selection). `isTutorial` is the local clock of tutorials and
  /// replays.
  void CreateTimeline(std::shared_ptr<const pm::MatchOutput> matchOutput, const MatchTimelineScene& scene, int phaseNr,
                      bool isTutorial, std::chrono::milliseconds maxLatency, const AlgorithmSettingsPtr& settings);
  /// Adds phase `phaseNr` of a newer output and the play selection after it.
  void UpdateTimeline(std::shared_ptr<const pm::MatchOutput> matchOutput, int phaseNr, bool isTutorial,
                      std::chrono::milliseconds maxLatency, const AlgorithmSettingsPtr& settings);
  /// Cuts the four timelines at `time`; nothing before CreateTimeline.
  void ClearTimelineBeforeTime(float time);
  void ClearTimeline();

  void SetInitialTrackValues(const MatchCameraConfig* matchCameraConfig);
  void FadeInAndOut(const std::string& track, float timeStart, float timeStay, float from, float to);

  bool HasTimelines() const { return _matchTimelineBuilder != nullptr; }
  /// The output last converted; kept alive for the play logs that widgets hold.
  const std::shared_ptr<const pm::MatchOutput>& MatchOutput() const { return output_; }
  /// A play of the output last converted, sharing the output's ownership; null when it has no such play.
  std::shared_ptr<const pm::PlayLog> SharedPlayLog(int phaseNr, int playIndex) const;

  TimelineBuilder* MainBuilder() { return _matchTimelineBuilder.get(); }
  TimelineBuilder* PicksAndBansBuilder() { return _picksAndBansTimelineBuilder.get(); }
  TimelineBuilder* IntroSummaryBuilder() { return _introSummaryTimelineBuilder.get(); }
  TimelineBuilder* PlaySelectionBuilder() { return _playSelectionTimelineBuilder.get(); }

 private:
  PhaseLogToTimelineConverter _phaseLogToTimelineConverter;
  MatchMetadataToPicksAndBansTimelineConverter _matchMetadataToPicksAndBansTimelineConverter;
  MatchMetadataToIntroSummaryTimelineConverter _matchMetadataToIntroSummaryTimelineConverter;
  PlaySelectionTimelineConverter _playSelectionTimelineConverter;
  std::unique_ptr<TimelineBuilder> _matchTimelineBuilder, _picksAndBansTimelineBuilder, _introSummaryTimelineBuilder,
      _playSelectionTimelineBuilder;
  MatchTimelineScene scene_;
  std::shared_ptr<const pm::MatchOutput> output_;
};

}  // namespace tolva::match
