#pragma once
// A fight on the match timeline: the events of every round spread over time with their stat changes, the
// movement of players and waves, attack and ally effects, deaths, monster kills, the highlight camera and, when a
// core falls, the match end screen.
#include <map>
#include <memory>
#include <vector>

#include "match/replay/convert/convert_common.h"
#include "match/replay/convert/highlight.h"
#include "match/replay/map/combat_movement.h"

namespace tolva::match {

/// When a monster fell and which side's champion dealt the blow.
struct MonsterDeathSide {
  float deathTime = 0;
  proto::Side killingSide = proto::SIDE_UNSPECIFIED;
};

class CombatLogToTimelineConverter {
 public:
  CombatLogToTimelineConverter();

  void WriteToTimeline(const pm::CombatLog& combatLog, const pm::PlayLog& playLog, const pm::TimingData& timingData,
                       const ConvertContext& context, TimelineBuilder& timelineBuilder, proto::Side winner);

  /// The events of every round placed in time, with their stat changes written at each event's end; fills the
  /// death timing and the monster death sides.
  void TimeEvents(const pm::CombatLog& combatLog, const pm::PlayLog& playLog, const ConvertContext& context,
                  TimelineBuilder& b, CombatTiming& combatTiming, DeathTiming& deathTiming,
                  std::map<pm::EntityId, MonsterDeathSide>& monsterDeathSides);

  // Effects, deaths and the end screen.
  void WriteCombatEffects(const MovementPaths& paths, const CombatTiming& timing, const ConvertContext& context,
                          const pm::PlayLog& playLog, TimelineBuilder& b);
  void WriteAllyEffects(const MovementPaths& paths, const CombatTiming& timing, const DeathTiming& deaths,
                        const ConvertContext& context, const pm::PlayLog& playLog, TimelineBuilder& b);
  void WriteCombatDeathsToTimeline(const pm::PlayLog& playLog, const DeathTiming& deaths, TimelineBuilder& b);
  void WriteMonsterDeathSidesToTimeline(const std::map<pm::EntityId, MonsterDeathSide>& sides, TimelineBuilder& b);
  void WriteMatchEndScreen(const DeathTiming& deaths, proto::Side winner, const ConvertContext& context,
                           TimelineBuilder& b);

  /// The entity's position on its path at `time`, else its fixed position.
  static Vec3 GetPositionAtTime(const MovementPaths& paths, const ConvertContext& context, pm::EntityId e, float time);

  float _eventDuration = 1;
  float _movementRoundDuration = 0.05f;
  float _minAttackMoveDuration = 0.4f;
  float _deathAnimationDuration = 0.9f;
  float _deathAnimationMonsterUIDuration = 0.5f;
  float _deathAnimationMonsterUIFadeDuration = 0.5f;

 private:
  std::unique_ptr<HighlightToTimelineConverter> _highlightToTimelineConverter;
};

}  // namespace tolva::match
