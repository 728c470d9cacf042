#pragma once
// The movement of a fight: every player and minion wave walks towards its target, steps back from an attacker,
// flees to its recall spot, joins, or idles, simulated in steps of 0.05 s from who did what in which round.
// The result is one path per participant, the fight's centre for the highlight camera, and position tracks.
#include <map>
#include <vector>

#include "match/replay/map/map_locations.h"
#include "match/replay/map/map_movement.h"

namespace tolva::match {

/// One combat event of an actor, placed in time by the combat log conversion.
struct TimedCombatEvent {
  pm::EntityId entityId = pm::ENTITY_ID_UNSPECIFIED;
  pm::CombatEvent combatEvent;
  float startTime = 0;
  float duration = 0;
  /// Approach time still to walk before the next attack check; the simulation lowers it.
  float approachTimeLeft = 0;
  /// How many earlier events of the same actor the same round holds.
  int intraRoundIndex = 0;
  float endTime() const { return startTime + duration; }
};

using CombatTiming = std::map<pm::EntityId, std::vector<TimedCombatEvent>>;
using DeathTiming = std::map<pm::EntityId, float>;
using MovementPaths = std::map<pm::EntityId, MovementPath>;

/// What one fight's movement needs: the play, its combat, the participants in order, the event and death
/// timings the combat log conversion filled, each player's champion class and the map's spots.
struct CombatMovementInput {
  const pm::PlayLog& playLog;
  const pm::CombatLog& combatLog;
  std::vector<pm::EntityId> participants;
  CombatTiming& combatTiming;
  const DeathTiming& deathTiming;
  const std::map<pm::EntityId, proto::ChampionClass>& playerChampionClassMap;
  const MapLocationConfig& mapLocationConfig;
};

struct CombatMovementResult {
  MovementPaths movementPaths;
  /// One point per step while the play shows a highlight.
  MovementPath fightCentre;
};

class CombatMovementSimulation {
 public:
  static constexpr float _movementRoundDuration = 0.05f;
  static constexpr float _minAttackMoveDuration = 0.4f;
  static constexpr float kVelocity = 32;

  /// Simulates the fight and writes "<entity>Position" for every player and minion wave with a path.
  static CombatMovementResult Run(const CombatMovementInput& input, TimelineBuilder& timelineBuilder);

  /// True when the path exists, is not empty and reaches `time`.
  static bool IsPathCalculated(const MovementPath* path, float time);
  /// The position on the entity's path at `time`, else its fixed position (the origin when it has none).
  static Vec3 GetPositionAtTime(const MovementPaths& movementPaths, const MapLocationConfig& mapLocationConfig,
                                pm::EntityId entityId, float time);
};

}  // namespace tolva::match
