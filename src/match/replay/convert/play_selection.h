#pragma once
// The choreography of the play selection before each phase on the play-selection timeline, and the main
// timeline's sections around it.
#include <chrono>
#include <vector>

#include "match/replay/convert/convert_common.h"
#include "rules/catalogue.h"

namespace tolva::match {

/// The two play-selection rules that the timeline needs: the standard play of a slot for a phase, and which
/// side holds the scaling advantage for the phase after `phase` (-1: the first phase).
class IPlaySelectionRules {
 public:
  virtual ~IPlaySelectionRules() = default;
  /// None when the output or the catalogue lacks what the play needs.
  virtual const rules::PlayData* GetStandardPlay(const rules::IAlgorithmSettings& settings, pm::EntityId entity,
                                                 proto::MetaPhase metaPhase,
                                                 const std::vector<pm::PickAndBanResult>& picks) const = 0;
  virtual bool HasAdvantage(const pm::MatchOutput& output, int phase, proto::Side side) const = 0;
};

/// The rules read straight from the catalogue and the output: the picked champion's standard play for the
/// slot's role, and the advantage stored with the phase.
class CataloguePlaySelectionRules final : public IPlaySelectionRules {
 public:
  const rules::PlayData* GetStandardPlay(const rules::IAlgorithmSettings& settings, pm::EntityId entity,
                                         proto::MetaPhase metaPhase,
                                         const std::vector<pm::PickAndBanResult>& picks) const override;
  bool HasAdvantage(const pm::MatchOutput& output, int phase, proto::Side side) const override;
};

/// One place of the play order: the slot whose champion plays there.
struct PlayOrderPlace {
  pm::EntityId entity = pm::ENTITY_ID_UNSPECIFIED;
  int key = 0;
};

class PlaySelectionTimelineConverter {
 public:
  explicit PlaySelectionTimelineConverter(const IPlaySelectionRules* rules = nullptr);

  void WriteToTimeline(const pm::TimingData& timingData, const pm::MatchLog& matchLog, int phaseNr,
                       TimelineBuilder& timelineBuilder, const MatchPlaySelectionConfig* playSelectionConfig,
                       const TutorialSignalsConfig* tutorialSignalConfig, TimelineBuilder& mainTimelineBuilder,
                       const rules::IAlgorithmSettings* settings, const pm::MatchOutput& matchOutput,
                       std::chrono::milliseconds maxLatency, bool isTutorial);

  /// The ten slots in the order they play in the phase after `phaseNr`: by initiative, plus one when the
  /// opponent holds the advantage; equal keys keep slot order. A slot without a standard play goes last.
  std::vector<PlayOrderPlace> PlayOrder(const rules::IAlgorithmSettings* settings, const pm::MatchOutput& output,
                                        int phaseNr) const;

 private:
  const IPlaySelectionRules* rules_;
};

/// Latency compensation in seconds: the recorded latency above 500 ms, at most 3 s; else 0.
float LatencyCompensation(std::chrono::milliseconds maxLatency);

}  // namespace tolva::match
