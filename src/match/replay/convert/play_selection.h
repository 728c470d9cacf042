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

  /// The wait on the map after the phase's last play: "NextChoiceIn" on the main timeline counts the seconds
  /// down from that play's end to `introStart`, the next choice's intro, and is 0 before and after. Nothing for
  /// the choice before the first phase, nor for a phase whose plays last up to the intro.
  static void WriteWaitForChoice(const pm::PhaseLog* phase, float introStart, TimelineBuilder& main);
};

/// Latency compensation in seconds: the recorded latency above 500 ms, at most 3 s; else 0.
float LatencyCompensation(std::chrono::milliseconds maxLatency);

}  // namespace tolva::match
