#pragma once
// One play on the match timeline: counters, tutorial signals, the state of players, towers, waves and monsters at
// its start, the team results at its end, the walks of players outside the fight, the fight, the play location
// marker and the fight panel.
#include <memory>

#include "match/replay/convert/combat_log.h"
#include "match/replay/convert/convert_common.h"

namespace tolva::match {

class PlayLogToTimelineConverter {
 public:
  static constexpr float mapEntityFadeOffset = 0.2f, mapEntityFadeDuration = 0.5f, fightUIDuration = 2;
  static constexpr float playLocationOnMapIntroDuration = 1, playLocationOnMapOutroDuration = 1;

  PlayLogToTimelineConverter();

  /// `lastOfPhase` keeps the champions on the map after the play, until the phase ends.
  void WriteToTimeline(const pm::PlayLog& playLog, const pm::TimingData& timingData, const ConvertContext& context,
                       TimelineBuilder& timelineBuilder, proto::Side winner, bool lastOfPhase = false);

  /// Good for the playing side on a Good roll, for the other side on a Bad one; a Neutral roll is good for nobody.
  static bool IsPlayGood(const pm::PlayLog& play, proto::Side side);
  /// Fades the entity in after the play's start and out before its end; `hold` leaves it shown after the end.
  static void SetHeartbeatAlpha(const pm::PlayLog& play, pm::EntityId entity, float targetAlpha, TimelineBuilder& b,
                                bool hold = false);

  static void InitPlayers(const pm::PlayLog& play, TimelineBuilder& b, bool holdAtEnd = false);
  static void InitTowers(const pm::PlayLog& play, TimelineBuilder& b);
  static void InitTeam(const pm::PlayLog& play, TimelineBuilder& b);
  static void InitMinions(const pm::PlayLog& play, TimelineBuilder& b);
  static void InitMonsters(const pm::PlayLog& play, TimelineBuilder& b);
  static void SetNonCombatPlayerPositionTracks(const pm::PlayLog& play, const ConvertContext& context,
                                               TimelineBuilder& b);
  static void SetCancelledPlayUI(const pm::PlayLog& play, const ConvertContext& context, TimelineBuilder& b);
  static void SetPlayLocationOnMapUI(const pm::PlayLog& play, TimelineBuilder& b);
  static void SetFightUITracks(const pm::PlayLog& play, TimelineBuilder& b);
  /// The play list's entry of the running play: a white flash as it starts, its black overlay lifted while it
  /// runs, and the stamp of a cancelled play fading in.
  static void SetPlayListUI(const pm::PlayLog& play, TimelineBuilder& b);

 private:
  std::unique_ptr<CombatLogToTimelineConverter> _combatLogToTimelineConverter;
};

}  // namespace tolva::match
