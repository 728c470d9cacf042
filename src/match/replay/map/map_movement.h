#pragma once
// Walks over the match map: planned on the map's navigation mesh and written as position keys of an entity's
// track ("<entity>Position"), or returned as paths of timed positions for the combat simulation to combine.
// Positions lie on the ground plane (y = 0); times are seconds on the match clock.
#include <string_view>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "match/replay/core/timeline_builder.h"
#include "proto/match.h"

namespace tolva::match {

namespace pm = ::tolva::proto::matchcalc;
using MovementPath = std::vector<TimedPosition>;

struct MapMovementUtils {
  static constexpr float endOfPlayOffset = 0.05f;
  static constexpr float playerVelocity = 32, minionVelocity = 32;
  static constexpr float jiggleDistance = 10;
  static constexpr float minFleeingDuration = 1, minPostRecallDuration = 0.75f, teleportDuration = 1;
  static constexpr float startPositionOffset = 2;
  static constexpr float attackDistanceMinion = 10;
  static constexpr float attackAnimDurationMinion = 0, attackAnimDurationTower = 0.3f, attackAnimDurationMonster = 0.3f;
  static constexpr float allyEffectDistance = 35, allyEffectHealDistance = 35;

  /// The navigation mesh every query uses; the map configuration installs it. Without one every path query
  /// fails and every nearest-point query finds nothing.
  static void UseNavMesh(const NavMesh* mesh);
  static const NavMesh* CurrentNavMesh();

  // ---- per champion class
  static float GetAttackDistance(proto::ChampionClass c);
  static float GetAttackDuration(proto::ChampionClass c);
  static float GetMinAvoidAngle(proto::ChampionClass c);
  static float GetMaxAvoidAngle(proto::ChampionClass c);

  // ---- keys on a position track (LINEAR unless stated)
  /// Walks the mesh path in the window: leaving at once and stopping where the time runs out (or waiting at
  /// the end), or with `skipToEnd` arriving exactly at the window's end, starting partway when the way is long.
  static void MoveTo(std::string_view trackName, Vec3 startPosition, Vec3 endPosition, float startTime, float duration,
                     bool skipToEnd, pm::Location location, TimelineBuilder& timelineBuilder);
  /// Small random steps around a spot until the time is used up; nothing for a duration of 0 or less.
  static void Jiggle(std::string_view trackName, Vec3 startPosition, float startTime, float duration,
                     pm::Location location, TimelineBuilder& timelineBuilder);
  /// `endPosition` at `teleportMoveTime` and at the window's end, both STEPPED.
  static void Teleport(std::string_view trackName, Vec3 endPosition, float startTime, float duration,
                       float teleportMoveTime, TimelineBuilder& timelineBuilder);

  // ---- paths (new lists)
  /// The mesh path at `velocity`; a failed query gives the straight segment.
  static MovementPath GetMoveToPath(Vec3 startPosition, Vec3 endPosition, float startTime, float velocity,
                                    pm::Location location);
  /// From the start position at `startTime`, then one point per step; empty (and logged) for a negative
  /// duration.
  static MovementPath GetJigglePath(Vec3 startPosition, float startTime, float duration, float velocity,
                                    pm::Location location);
  /// Arrives at the join position exactly at `joinTime` (at or after `startTime`): under way already at the
  /// start when time is short, idling around the start first when there is time to spare.
  static MovementPath GetJoinPath(float startTime, float joinTime, Vec3 startPosition, Vec3 joinPosition,
                                  pm::Location location, float velocity);
  /// A step back from a threat, at an angle off the line that points away from it.
  static MovementPath GetKitePath(Vec3 startPosition, Vec3 avoidPosition, float maxAngle, float minAngle,
                                  float startTime, float duration, float velocity, pm::Location location);

  // ---- points and paths
  static Vec3 GetRandomPointAround(Vec3 centrePosition, float distance);
  static Vec3 GetRandomAnglePointAround(Vec3 startPosition, Vec3 heading, float maxAngle, float minAngle,
                                        float distance);
  /// The mirror image of the last point GetRandomPointAround drew.
  static Vec3 GetOppositePreviousRandomPointAround() { return oppositePreviousRandomPoint; }
  /// The position at `time`, held at the path's ends; the origin for an empty path.
  static Vec3 GetPositionOnPath(const MovementPath& path, float time);
  /// The path up to `endTime`, its last point moved to that time. A path that starts after `endTime` is
  /// emptied in place and the empty list returned; one that ends before it comes back as it is; otherwise a
  /// new list is returned and `path` is left alone. Callers always use the returned list.
  static MovementPath TrimPath(MovementPath& path, float endTime);

  // ---- internals
  static AreaMask GetNavmeshAreaMask(pm::Location location);
  /// Completes a path of no or one point to start and end; longer paths are unchanged.
  static MovementPath& FixPathStartEnd(MovementPath& path, Vec3 startPosition, Vec3 endPosition, float startTime,
                                       float endTime);
  /// Rotates a 2D direction by degrees.
  static Vec2 RotateAround(Vec2 normalizedVector, float angle);

  static Vec3 oppositePreviousRandomPoint;
};

struct MapMovementUtilsExtensions {
  static void AddP(MovementPath& path, const TimedPosition& p) { path.push_back(p); }
  static void InsertP(MovementPath& path, size_t index, const TimedPosition& p);
  static void AddPRange(MovementPath& path, const MovementPath& range);
  /// Whether point `index` repeats the time and position of a neighbour (a path that stands still in time);
  /// changes nothing.
  static bool Validate(const MovementPath& path, size_t index);
  static bool Approximately(Vec3 a, Vec3 b);
  static bool Approximately(float a, float b);
};

}  // namespace tolva::match
