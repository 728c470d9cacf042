#pragma once
// One phase of the match log on the match timeline: its tutorial signals, the play counter, monsters, players and
// teams at its start, the floating result texts, the portraits along the timeline bar, then every play.
#include <map>
#include <memory>

#include "match/replay/convert/convert_common.h"
#include "match/replay/convert/play_log.h"

namespace tolva::match {

class PhaseLogToTimelineConverter {
 public:
  PhaseLogToTimelineConverter();

  /// `hasText` answers whether the localisation holds a term; the floating text of a successful play shows only
  /// when its term exists. Null: the current localisation tables.
  void WriteToTimeline(const pm::PhaseLog& phaseLog, const pm::TimingData& timingData, const ConvertContext& context,
                       TimelineBuilder& timelineBuilder, proto::Side winner);
  /// The state of every map entity at time 0; with a play, its players and towers as they start it.
  void InitMapEntityTracks(const pm::PlayLog* firstPlay, TimelineBuilder& timelineBuilder);

  void InitMonsters(const pm::PhaseLog& phaseLog, TimelineBuilder& b);
  void InitPlayers(const pm::PhaseLog& phaseLog, TimelineBuilder& b);
  void SetFloaties(const pm::PhaseLog& phaseLog, TimelineBuilder& b, const ConvertContext& context);
  void SetChampionTimeline(const pm::PhaseLog& phaseLog, TimelineBuilder& b, const MatchPlaySelectionConfig* config);

  /// The floating-text term of a play: "Match/PlayFloatyText/Early/<play>/<outcome>/<side>".
  static std::string FloatyTextKey(int phaseNr, const pm::PlayLog& play);

  bool initMapEntities = false;

 private:
  std::unique_ptr<PlayLogToTimelineConverter> _playLogToTimelineConverter;
};

}  // namespace tolva::match
