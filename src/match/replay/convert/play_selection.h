#pragma once
// The choreography of the play selection before each phase on the play-selection timeline, and the main
// timeline's sections around it.
#include <chrono>
#include <vector>

#include "match/prep/selection/play_selection_utils.h"
#include "match/replay/convert/convert_common.h"
#include "rules/catalogue.h"

namespace tolva::match {

/// One place of the play order: the slot whose champion plays there.
struct PlayOrderPlace {
  pm::EntityId entity = pm::ENTITY_ID_UNSPECIFIED;
  int key = 0;
};

class PlaySelectionTimelineConverter {
 public:
  void WriteToTimeline(const pm::TimingData& timingData, const pm::MatchLog& matchLog, int phaseNr,
                       TimelineBuilder& timelineBuilder, const MatchPlaySelectionConfig* playSelectionConfig,
                       const TutorialSignalsConfig* tutorialSignalConfig, TimelineBuilder& mainTimelineBuilder,
                       const AlgorithmSettingsPtr& settings, const pm::MatchOutput& matchOutput,
                       std::chrono::milliseconds maxLatency, bool isTutorial);

  /// The ten slots in the order they play in the phase after `phaseNr`: by initiative, plus one when the
  /// opponent holds the advantage; equal keys keep slot order. A slot without a standard play goes last.
  std::vector<PlayOrderPlace> PlayOrder(const AlgorithmSettingsPtr& settings, const pm::MatchOutput& output,
                                        int phaseNr) const;
};

/// Latency compensation in seconds: the recorded latency above 500 ms, at most 3 s; else 0.
float LatencyCompensation(std::chrono::milliseconds maxLatency);

}  // namespace tolva::match
