/*
 * Turns walks, jiggles, kites and joins into timed positions, either keyed straight onto a
 * timeline track or returned as a path whose points are in time order. Routes come from one mesh
 * that is shared by all callers and has to be set through UseNavMesh beforehand. Without a route,
 * the track version of a walk writes no keys, while the path version falls back to a straight
 * line. Random steps draw from the game's generator and pass the opposite point along in a static,
 * so it must be read before the next draw.
 */
#include "match/replay/map/map_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/world/transform_math.h"
#include "framework/enum_util.h"
#include "framework/log_utils.h"

namespace tolva::match {

// Overwritten by each GetRandomPointAround call; the jiggle reads it right after its own draw as
// the second point to try.
Vec3 MapMovementUtils::oppositePreviousRandomPoint;

namespace {

using K = KeyFrameTweenType;
using X = MapMovementUtilsExtensions;

// The handle is built on first use, so it does not depend on the order in which static objects are
// initialised.
Handle<NavMesh>& Mesh() {
  static Handle<NavMesh> mesh;
  return mesh;
}

constexpr float kDegrees = 3.14159265358979f / 180;
/// A jiggle never takes more steps than this, whatever the mesh answers.
constexpr int kMaxJiggleSteps = 4096;

float Distance(Vec3 a, Vec3 b) { return Length(b - a); }
Vec3 Flat(Vec3 p) { return {p.x, 0, p.z}; }
Vec3 Direction(Vec3 from, Vec3 to) { return Normalized(to - from); }

/// The mesh path, or none. A location whose mask admits no route falls back to the whole mesh, so that a walk
/// never leaves the walkable ground for want of a route inside one area.
std::optional<std::vector<Vec3>> Corners(Vec3 start, Vec3 end, pm::Location location) {
  const NavMesh* mesh = Mesh().get();
  if (!mesh) return std::nullopt;
  AreaMask mask = MapMovementUtils::GetNavmeshAreaMask(location);
  NavPath path = mesh->FindPath(start, end, mask);
  // The second search runs only if the first was limited to an area; with all areas allowed it
  // would repeat the same failed query.
  if (!path.Ok() && mask != kAllAreas) path = mesh->FindPath(start, end, kAllAreas);
  if (!path.Ok()) return std::nullopt;
  return std::move(path.corners);
}

// Unlike Corners, this has no second try on the whole mesh: the callers respond to an empty answer
// with another point or a wider radius.
std::optional<Vec3> Nearest(Vec3 p, float maxDistance, pm::Location location) {
  const NavMesh* mesh = Mesh().get();
  if (!mesh) return std::nullopt;
  return mesh->Nearest(p, maxDistance, MapMovementUtils::GetNavmeshAreaMask(location));
}

/// The jiggle's steps, handed to `emit` with their times.
template <class Emit>
void JiggleSteps(Vec3 start, float startTime, float duration, float velocity, pm::Location location, Emit emit) {
  Vec3 c = start;
  float t = startTime, remaining = duration;
  float speed = velocity > 0 ? velocity : MapMovementUtils::playerVelocity;
  for (int step = 0; step < kMaxJiggleSteps && remaining > 0; ++step) {
    // The order of these two lines is fixed, because the opposite point belongs to the draw just
    // made.
    Vec3 around = MapMovementUtils::GetRandomPointAround(c, MapMovementUtils::jiggleDistance);
    Vec3 opposite = MapMovementUtils::GetOppositePreviousRandomPointAround();
    // The search widens in stages: close to the random point, close to its opposite, then up to 20
    // units around the opposite. If all fail, the step leads back to the start and takes the time
    // of a full jiggle distance.
    std::optional<Vec3> found = Nearest(around, 0.2f, location);
    if (!found) found = Nearest(opposite, 0.2f, location);
    if (!found) found = Nearest(opposite, 20, location);
    Vec3 n = found ? Flat(*found) : start;
    float stepTime = found ? Distance(c, n) / speed : MapMovementUtils::jiggleDistance / speed;
    // A step of no length would key the same time again: stand for a full step instead.
    if (!(stepTime > 1e-4f)) {
      // The negated comparison above also catches a step time that is not a number, which would
      // otherwise spoil the times of all later steps.
      n = c;
      stepTime = MapMovementUtils::jiggleDistance / speed;
    }
    remaining -= stepTime;
    // The last step is cut so the jiggle ends exactly at startTime + duration. With 0.1 s left and
    // a step of 0.25 s, remaining becomes -0.15, the step shrinks to 0.1 s and covers only that
    // much of the way.
    if (remaining < 0) {
      stepTime += remaining;
      n = c + Direction(c, n) * (stepTime * speed);
    }
    t += stepTime;
    emit(t, n);
    c = n;
  }
}

}  // namespace

// Null clears the shared mesh. The cast only satisfies the handle's type: the mesh is read through
// const pointers everywhere here.
void MapMovementUtils::UseNavMesh(const NavMesh* mesh) { Mesh() = Handle<NavMesh>(const_cast<NavMesh*>(mesh)); }

const NavMesh* MapMovementUtils::CurrentNavMesh() { return Mesh().get(); }

// ---- class tuning -------------------------------------------------------------------------------------------------

float MapMovementUtils::GetAttackDistance(proto::ChampionClass c) {
  // Mage, specialist and any class without a case of its own share the default of 35.
  switch (c) {
    case proto::CHAMPION_CLASS_ASSASSIN: return 7;
    case proto::CHAMPION_CLASS_TANK: return 9;
    case proto::CHAMPION_CLASS_MARKSMAN: return 50;
    default: return 35;
  }
}

float MapMovementUtils::GetAttackDuration(proto::ChampionClass c) {
  return c == proto::CHAMPION_CLASS_ASSASSIN || c == proto::CHAMPION_CLASS_TANK ? 0 : 0.3f;
}

float MapMovementUtils::GetMinAvoidAngle(proto::ChampionClass c) {
  switch (c) {
    case proto::CHAMPION_CLASS_TANK: return 10;
    case proto::CHAMPION_CLASS_MARKSMAN: return 60;
    case proto::CHAMPION_CLASS_MAGE:
    case proto::CHAMPION_CLASS_SPECIALIST: return 35;
    default: return 0;
  }
}

// Upper end of the range that GetMinAvoidAngle starts, in degrees, so change both together:
// assassin 0 to 10, tank 10 to 35, marksman 60 to 90. A class listed in neither gets 0 to 0, which
// means no turn at all.
float MapMovementUtils::GetMaxAvoidAngle(proto::ChampionClass c) {
  switch (c) {
    case proto::CHAMPION_CLASS_ASSASSIN: return 10;
    case proto::CHAMPION_CLASS_TANK: return 35;
    case proto::CHAMPION_CLASS_MARKSMAN: return 90;
    case proto::CHAMPION_CLASS_MAGE:
    case proto::CHAMPION_CLASS_SPECIALIST: return 60;
    default: return 0;
  }
}

// ---- keys on a track ----------------------------------------------------------------------------------------------

void MapMovementUtils::MoveTo(std::string_view trackName, Vec3 start, Vec3 end, float startTime, float duration,
                              bool skipToEnd, pm::Location location, TimelineBuilder& builder) {
  auto corners = Corners(start, end, location);
  if (!corners) {
    LogUtils::LogWarning("Unable to calculate (player) movement path");
    return;
  }
  const std::vector<Vec3>& c = *corners;
  auto key = [&](float time, Vec3 p) { builder.SetPositionTrackData(trackName, time, p, K::LINEAR); };
  float r = duration;
  // Walks forward from the start and stops wherever the time runs out. At speed 10 with corners at
  // 0, 20 and 50 and 3 s, keys fall on 0 at 0 s, 20 at 2 s and 30 at 3 s. If the time outlasts the
  // route, the last key holds the end position.
  if (!skipToEnd) {
    float t = startTime;
    Vec3 p = start;
    size_t next = 0;
    bool stopped = false;
    if (r > 0) {
      for (; next < c.size(); ++next) {
        float l = Distance(p, c[next]) / playerVelocity;
        // A corner reached exactly when time runs out also stops the loop, so it is keyed once, by
        // the final key, and not twice at the same time.
        if (r - l <= 0) {
          stopped = true;
          break;
        }
        r -= l;
        t += l;
        key(t, c[next]);
        p = c[next];
      }
    } else {
      // With no time to walk, next is still 0 and the distance below becomes 0, so the single key
      // is the start position.
      stopped = !c.empty();
    }
    Vec3 q = stopped ? c[next] : end;
    float d = std::min(Distance(p, q), std::max(r, 0.f) * playerVelocity);
    key(startTime + duration, p + Direction(p, q) * d);
    return;
  }
  // Walks backwards from the end so that arrival falls on startTime + duration, and skips the part
  // of the route that does not fit. At speed 10 with corners at 0, 20 and 50 and 4 s, the keys are
  // 50 at 4 s, 20 at 1 s and 10 at 0 s. They are written latest first.
  float t = startTime + duration;
  Vec3 p = end;
  int stoppedAt = -1;
  for (int i = static_cast<int>(c.size()) - 1; i >= 0; --i) {
    float l = Distance(c[static_cast<size_t>(i)], p) / playerVelocity;
    if (r - l <= 0) {
      stoppedAt = i;
      break;
    }
    r -= l;
    t -= l;
    key(t, c[static_cast<size_t>(i)]);
    p = c[static_cast<size_t>(i)];
  }
  // Stopping at corner 0, or not at all, means the remaining stretch leads to the start itself. If
  // the whole route fits, the walker waits there until it has to leave.
  Vec3 q = stoppedAt >= 1 ? c[static_cast<size_t>(stoppedAt)] : start;
  float d = std::min(Distance(p, q), std::max(r, 0.f) * playerVelocity);
  key(startTime, p + Direction(p, q) * d);
}

void MapMovementUtils::Jiggle(std::string_view trackName, Vec3 start, float startTime, float duration,
                              pm::Location location, TimelineBuilder& builder) {
  // The first key falls at the end of the first step, so none is written at startTime itself.
  if (duration <= 0) return;
  JiggleSteps(start, startTime, duration, playerVelocity, location,
              [&](float t, Vec3 n) { builder.SetPositionTrackData(trackName, t, n, K::LINEAR); });
}

void MapMovementUtils::Teleport(std::string_view trackName, Vec3 end, float startTime, float duration,
                                float teleportMoveTime, TimelineBuilder& builder) {
  // teleportMoveTime is an absolute time like startTime, not an offset. Two stepped keys at the
  // same position hold the walker there until the span ends.
  builder.SetPositionTrackData(trackName, teleportMoveTime, end, K::STEPPED);
  builder.SetPositionTrackData(trackName, startTime + duration, end, K::STEPPED);
}

// ---- paths --------------------------------------------------------------------------------------------------------

MovementPath MapMovementUtils::GetMoveToPath(Vec3 start, Vec3 end, float startTime, float velocity,
                                             pm::Location location) {
  MovementPath path;
  float speed = velocity > 0 ? velocity : playerVelocity;
  // No time limit applies here: the whole route is walked, and its length at the given speed
  // decides the arrival time. A failed search only warns, and the empty path then becomes a
  // straight walk below.
  auto corners = Corners(start, end, location);
  if (!corners) LogUtils::LogWarning("Unable to calculate (player) movement path");
  if (corners) {
    float t = startTime;
    Vec3 p = start;
    for (Vec3 c : *corners) {
      t += Distance(p, c) / speed;
      X::AddP(path, {t, Flat(c)});
      p = c;
    }
  }
  FixPathStartEnd(path, start, end, startTime, startTime + Distance(start, end) / speed);
  return path;
}

MovementPath MapMovementUtils::GetJigglePath(Vec3 start, float startTime, float duration, float velocity,
                                             pm::Location location) {
  MovementPath path;
  // A negative duration gives an empty path, so callers must be ready for one; a duration of zero
  // still yields the start position.
  if (duration < 0) {
    LogUtils::LogError("Tried to calculate Jiggle Path with negative duration");
    return path;
  }
  // The path starts where the walker stands, like every other path: callers that continue a walk drop it.
  X::AddP(path, {startTime, start});
  JiggleSteps(start, startTime, duration, velocity, location, [&](float t, Vec3 n) { X::AddP(path, {t, n}); });
  return FixPathStartEnd(path, start, path.back().position, startTime, path.back().time);
}

MovementPath MapMovementUtils::GetJoinPath(float startTime, float joinTime, Vec3 start, Vec3 join,
                                           pm::Location location, float velocity) {
  MovementPath m = GetMoveToPath(start, join, startTime, velocity, location);
  if (m.empty()) return m;
  float last = m.back().time;
  // The walk takes longer than allowed, so it is moved earlier and whatever falls before startTime
  // is cut off. With start 10, arrival 14 and join time 12, the points move to 8 and 12, and the
  // path begins at 10, halfway along.
  if (joinTime < last) {
    // The cut below interpolates between two points, so a lone point needs the start in front of
    // it.
    if (m.size() < 2) X::InsertP(m, 0, {startTime, start});
    float shift = m.back().time - joinTime;
    for (auto& p : m) p.time -= shift;
    auto firstKept = std::find_if(m.begin(), m.end(), [&](const TimedPosition& p) { return p.time >= startTime; });
    // Happens when joinTime lies before startTime: nothing of the walk is left, and the path is
    // just its last position.
    if (firstKept == m.end()) return {{startTime, Flat(m.back().position)}};
    if (firstKept != m.begin()) {
      // Copied before the erase, which removes this point although the interpolation still needs
      // it.
      TimedPosition r = *(firstKept - 1);
      m.erase(m.begin(), firstKept);
      const TimedPosition& first = m.front();
      // A first point already at the start time needs no point in front of it.
      if (first.time > startTime) {
        float f = (startTime - r.time) / (first.time - r.time);
        X::InsertP(m, 0, {startTime, Flat(Lerp(r.position, first.position, f))});
      }
    }
    return m;
  }
  // There is time to spare, so the walker jiggles for s seconds and then walks. The jiggle is
  // built outward from the start and played backwards, so that it ends where the walk begins.
  if (last < joinTime) {
    float s = joinTime - last;
    for (auto& p : m) p.time += s;
    MovementPath j = GetJigglePath(start, startTime, s, playerVelocity, location);
    std::reverse(j.begin(), j.end());
    // Mirrors the times within the waiting span to keep them ascending after the reversal. With
    // startTime 10 and s 3, the point at 10 moves to 13 and the one at 13 moves to 10.
    for (auto& p : j) p.time = 2 * startTime + s - p.time;
    // After the reversal the last point is the start position at the moment the walk sets off, and
    // the shifted walk follows from there.
    if (!j.empty()) j.pop_back();
    X::AddPRange(j, m);
    return j;
  }
  return m;
}

MovementPath MapMovementUtils::GetKitePath(Vec3 start, Vec3 avoid, float maxAngle, float minAngle, float startTime,
                                           float duration, float velocity, pm::Location location) {
  // Points from the avoided position to the walker, so an angle of 0 means stepping straight away
  // from it.
  Vec3 heading = Direction(avoid, start);
  float d = duration * velocity;
  Vec3 candidate = GetRandomAnglePointAround(start, heading, maxAngle, minAngle, d);
  std::optional<Vec3> found = Nearest(candidate, 0.2f, location);
  // One fresh draw comes before the radius grows, which keeps the angle within its range if
  // possible. The wide search reaches no further than the step itself, capped at 20: a step of 16
  // searches 16 units, one of 32 searches 20.
  if (!found) {
    candidate = GetRandomAnglePointAround(start, heading, maxAngle, minAngle, d);
    found = Nearest(candidate, 0.2f, location);
    if (!found) found = Nearest(candidate, std::min(d, 20.f), location);
  }
  Vec3 kite = found ? Flat(*found) : start;
  // The path gets its end point first, and FixPathStartEnd then puts the start in front. The step
  // is one straight leg: only its end is matched to the mesh. With no ground found, both points
  // are the start.
  MovementPath path{{startTime + duration, kite}};
  FixPathStartEnd(path, start, kite, startTime, startTime + duration);
  return path;
}

// ---- points -------------------------------------------------------------------------------------------------------

Vec3 MapMovementUtils::GetRandomPointAround(Vec3 centre, float distance) {
  Random& rng = GameRandom();
  float x = rng.Range(-1.f, 1.f);
  float z = rng.Range(-1.f, 1.f);
  // Normalising puts the point on the circle around the centre, not inside it. A draw of 0.3 and
  // 0.4 with distance 5 around the origin gives (3, 0, 4), and the stored opposite is (-3, 0, -4).
  Vec3 dir = Normalized({x, 0, z});
  oppositePreviousRandomPoint = centre - dir * distance;
  return centre + dir * distance;
}

// The angle is in degrees, and a positive one turns the first axis towards the second: (1, 0) by
// 90 gives (0, 1).
Vec2 MapMovementUtils::RotateAround(Vec2 v, float angle) {
  float a = angle * kDegrees;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

Vec3 MapMovementUtils::GetRandomAnglePointAround(Vec3 start, Vec3 heading, float maxAngle, float minAngle,
                                                 float distance) {
  Vec3 flat = Normalized({heading.x, 0, heading.z});
  Random& rng = GameRandom();
  int side = rng.Range(0, 2);
  // The turn goes to either side but never falls inside the minimum: with 60 and 90 it lies
  // between 60 and 90 or between -90 and -60. The heading's height is ignored and the start's
  // height is kept.
  float angle = side == 1 ? rng.Range(minAngle, maxAngle) : rng.Range(-maxAngle, -minAngle);
  Vec2 turned = RotateAround({flat.x, flat.z}, angle);
  return start + Normalized({turned.x, 0, turned.y}) * distance;
}

Vec3 MapMovementUtils::GetPositionOnPath(const MovementPath& path, float time) {
  if (path.empty()) return {};
  size_t n = 0;  // points whose time is before `time`
  while (n < path.size() && path[n].time < time) ++n;
  // A time at or before the first point answers that point, and a time past the last one answers
  // the last, so a walker stands still outside its path.
  if (n == 0) return path.front().position;
  size_t i = n - 1;
  if (i + 1 == path.size()) return path.back().position;
  const TimedPosition &a = path[i], &b = path[i + 1];
  // The next point is not before time and the previous one is, so the divisor is above zero.
  // Points at 1 and 3 with time 2.5 give 0.75.
  float f = (time - a.time) / (b.time - a.time);
  return Flat(Lerp(a.position, b.position, f));
}

MovementPath MapMovementUtils::TrimPath(MovementPath& path, float endTime) {
  size_t n = 0;  // points at or before the end time
  while (n < path.size() && path[n].time <= endTime) ++n;
  // The end lies before the first point. This also empties the caller's own path, not just the
  // result.
  if (n == 0) {
    path.clear();
    return {};
  }
  // A path that ends by endTime is returned unchanged and is not stretched to reach it.
  if (n == path.size()) return path;
  size_t i = n - 1;
  // Keeps the points up to endTime plus the next one, which is then moved back onto endTime.
  // Points at 0, 2 and 5 cut at 3 become 0, 2 and 3, the last a third of the way along its leg.
  MovementPath out(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i + 2));
  const TimedPosition &a = path[i], &b = path[i + 1];
  float f = b.time > a.time ? (endTime - a.time) / (b.time - a.time) : 1;
  out.back() = {endTime, Flat(Lerp(a.position, b.position, f))};
  return out;
}

AreaMask MapMovementUtils::GetNavmeshAreaMask(pm::Location location) {
  // Both locations share the one area named R12. Without a mesh, or if the area's mask is zero,
  // the search is left unrestricted.
  if (location != pm::LOCATION_R12 && location != pm::LOCATION_B12) return kAllAreas;
  const NavMesh* mesh = Mesh().get();
  AreaMask area = mesh ? mesh->Area("R12") : 0;
  return area ? area : kAllAreas;
}

MovementPath& MapMovementUtils::FixPathStartEnd(MovementPath& path, Vec3 start, Vec3 end, float startTime,
                                                float endTime) {
  // Gives a path of no or one point its missing ends, and leaves longer ones alone. A lone point
  // is taken for the start or the end by its time; if it matches neither, it stays alone. When
  // both times agree, it counts as the start.
  if (path.empty()) {
    X::AddP(path, {startTime, start});
    X::AddP(path, {endTime, end});
  } else if (path.size() == 1) {
    if (X::Approximately(path.front().time, startTime))
      X::AddP(path, {endTime, end});
    else if (X::Approximately(path.front().time, endTime))
      X::InsertP(path, 0, {startTime, start});
  }
  return path;
}

// ---- list helpers -------------------------------------------------------------------------------------------------

void MapMovementUtilsExtensions::InsertP(MovementPath& path, size_t index, const TimedPosition& p) {
  // An index past the end is clamped, so the point is appended.
  path.insert(path.begin() + static_cast<std::ptrdiff_t>(std::min(index, path.size())), p);
}

void MapMovementUtilsExtensions::AddPRange(MovementPath& path, const MovementPath& range) {
  // The range must be a different path from the target, since adding points to a vector while
  // looping over it invalidates the loop.
  for (const auto& p : range) AddP(path, p);
}

// Answers true when the point repeats a direct neighbour in both time and position. An index out
// of range or a path with one point gives false.
bool MapMovementUtilsExtensions::Validate(const MovementPath& path, size_t index) {
  if (index >= path.size()) return false;
  auto same = [&](size_t j) {
    return Approximately(path[index].time, path[j].time) && Approximately(path[index].position, path[j].position);
  };
  return (index > 0 && same(index - 1)) || (index + 1 < path.size() && same(index + 1));
}

// The tolerance is absolute, so it does not grow with the values compared.
bool MapMovementUtilsExtensions::Approximately(float a, float b) { return std::abs(a - b) < 1e-4f; }

bool MapMovementUtilsExtensions::Approximately(Vec3 a, Vec3 b) {
  return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}

}  // namespace tolva::match
