/*
 * Checks route planning over a navigation mesh and the timed keys it leaves on a timeline. The
 * mesh pointer and the random source are global state: the fixture sets both before a test and
 * takes the pointer back afterwards. Route calls return lists of times and positions, while MoveTo
 * and Jiggle write theirs through a builder, whose cache the tests read without building the
 * timeline. The last two tests need no mesh and cover random points, class tuning and the helpers
 * that sample, trim and complete a path.
 */
#include "match/replay/map/map_movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/transform_math.h"
#include "framework/enum_util.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
using namespace tolva::match;
using U = MapMovementUtils;

namespace {

/// An L-shaped corridor 20 wide: along x from 0 to 100, then up along z from 20 to 100 at x 80 to 100. The
/// upright is area "R12".
class MapMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh.areas = {"Ground", "R12"};
    // Corners are (x, z) pairs. Neighbours share a whole edge, x = 80 between the first two and z
    // = 20 between the last two, which joins them into one walkable surface.
    mesh.polygons = {{"", {{0, 0}, {80, 0}, {80, 20}, {0, 20}}},
                     {"", {{80, 0}, {100, 0}, {100, 20}, {80, 20}}},
                     {"R12", {{80, 20}, {100, 20}, {100, 100}, {80, 100}}}};
    std::string error;
    ASSERT_TRUE(mesh.Build(&error)) << error;
    U::UseNavMesh(&mesh);
    tl.AddTrack("HeroPosition", TrackKind::WorldPosition);
    GameRandom().Seed(7);
  }
  // The mesh is a member and dies with the fixture, so the static pointer must be cleared here or
  // the next test would find it dangling.
  void TearDown() override { U::UseNavMesh(nullptr); }

  /// The keys written so far, as (time, position).
  MovementPath Keys() {
    MovementPath out;
    auto& c = builder.Cache();
    auto& xs = c.at("HeroPosition_variable.x").animationCurve.Keys();
    auto& zs = c.at("HeroPosition_variable.z").animationCurve.Keys();
    // One index reads both curves, which works because a position write keys x and z together. The
    // y channel is not read and is reported as 0.
    for (size_t i = 0; i < xs.size(); ++i) out.push_back({xs[i].time, {xs[i].value, 0, zs[i].value}});
    return out;
  }

  NavMesh mesh;
  Timeline tl;
  TimelineBuilder builder{tl};
  // The shortest way bends at the inner corner (80, 20). It has two legs of about 70.7 units,
  // 141.4 together, which take about 4.42 s at 32 units a second.
  const Vec3 start{10, 0, 10}, end{90, 0, 90};
};

// Straight-line distance. It equals the distance walked only while both points lie on one leg, as
// they do for 32 units on a leg of 70.7.
float Dist(Vec3 a, Vec3 b) { return Length(b - a); }

}  // namespace

TEST_F(MapMovementTest, AShortWindowEndsPartwayAlongTheRouteEitherWay) {
  U::MoveTo("HeroPosition", start, end, 0, 1, false, pm::LOCATION_N2, builder);
  MovementPath keys = Keys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time, 0);
  EXPECT_EQ(keys[1].time, 1);
  EXPECT_NEAR(Dist(start, keys[1].position), 32, 1e-3) << "a second at 32 units a second";
  EXPECT_GT(keys[1].position.x, start.x);

  tl.Find("HeroPosition")->ClearCurves();
  // A new builder starts with an empty cache, so the keys of the forward walk cannot mix with
  // those of the late one.
  TimelineBuilder late(tl);
  U::MoveTo("HeroPosition", start, end, 10, 1, true, pm::LOCATION_N2, late);
  const auto& xs = late.Cache().at("HeroPosition_variable.x").animationCurve.Keys();
  const auto& zs = late.Cache().at("HeroPosition_variable.z").animationCurve.Keys();
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0].time, 10) << "the first key at the window's start";
  EXPECT_NEAR(Dist(end, {xs[0].value, 0, zs[0].value}), 32, 1e-3) << "partway back from the end";
  EXPECT_EQ(xs[1].time, 11);
  EXPECT_EQ(xs[1].value, end.x);
}

TEST_F(MapMovementTest, ALongWindowWaitsAtTheEndOrAtTheStart) {
  U::MoveTo("HeroPosition", start, end, 0, 10, false, pm::LOCATION_N2, builder);
  MovementPath keys = Keys();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys.back().time, 10);
  EXPECT_EQ(keys.back().position, end);
  EXPECT_LT(keys[keys.size() - 2].time, 5) << "arrived long before";
  for (auto& k : keys) EXPECT_TRUE(mesh.Nearest(k.position, 0.01f).has_value()) << "corners lie on the ground";

  tl.Find("HeroPosition")->ClearCurves();
  TimelineBuilder late(tl);
  U::MoveTo("HeroPosition", start, end, 0, 10, true, pm::LOCATION_N2, late);
  const auto& xs = late.Cache().at("HeroPosition_variable.x").animationCurve.Keys();
  EXPECT_EQ(xs.front().time, 0);
  EXPECT_EQ(xs.front().value, start.x) << "waits at the start";
  // A walk of about 4.42 s that must end at 10 leaves at about 5.58.
  EXPECT_GT(xs[1].time, 5) << "and leaves as late as it must";
  EXPECT_EQ(xs.back().time, 10);
}

TEST_F(MapMovementTest, NoRouteIsLoggedAndWritesNothingWhileAPathFallsBackToTheSegment) {
  tolva::testing::LogLines logs;
  // This point lies outside both arms of the corridor, so no route can reach it.
  Vec3 wall{50, 0, 80};
  U::MoveTo("HeroPosition", start, wall, 0, 1, false, pm::LOCATION_N2, builder);
  EXPECT_TRUE(builder.Cache().empty());
  MovementPath path = U::GetMoveToPath(start, wall, 2, 32, pm::LOCATION_N2);
  // One warning comes from MoveTo, which then gives up, and one from GetMoveToPath, which still
  // answers with two points. They are about 80.6 units apart, so the second is due at 2 + 2.52 =
  // 4.52 s.
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Unable to calculate (player) movement path"), 2);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].position, start);
  EXPECT_FLOAT_EQ(path[1].time, 2 + Dist(start, wall) / 32);

  U::UseNavMesh(nullptr);
  EXPECT_EQ(U::GetMoveToPath(start, end, 0, 32, pm::LOCATION_N2).size(), 2u) << "no mesh: the segment";
}

TEST_F(MapMovementTest, TheR12AreaServesBothMidTowersAndFallsBackToTheWholeMesh) {
  EXPECT_EQ(U::GetNavmeshAreaMask(pm::LOCATION_R12), mesh.Area("R12"));
  EXPECT_EQ(U::GetNavmeshAreaMask(pm::LOCATION_B12), mesh.Area("R12"));
  EXPECT_EQ(U::GetNavmeshAreaMask(pm::LOCATION_B11), kAllAreas);
  // The start lies outside the area: the walk takes the whole mesh rather than crossing a wall.
  MovementPath path = U::GetMoveToPath(start, end, 0, 32, pm::LOCATION_R12);
  // Three points prove a bend, since the straight fallback has just two.
  ASSERT_GE(path.size(), 3u);
  for (auto& p : path) EXPECT_TRUE(mesh.Nearest(p.position, 0.01f).has_value());
}

TEST_F(MapMovementTest, JoinPathsArriveExactlyAtTheJoinTime) {
  MovementPath plain = U::GetMoveToPath(start, end, 0, 32, pm::LOCATION_N2);
  float walk = plain.back().time;
  // The window is exactly as long as the walk, so nothing is cut off and no wait is added.
  MovementPath exact = U::GetJoinPath(0, walk, start, end, pm::LOCATION_N2, 32);
  EXPECT_EQ(exact, plain);

  // One second at this speed covers 32 of the 141.4 units, so the path has to begin well along the
  // route to reach its end in time.
  MovementPath rushed = U::GetJoinPath(0, 1, start, end, pm::LOCATION_N2, 32);
  EXPECT_EQ(rushed.front().time, 0);
  EXPECT_FLOAT_EQ(rushed.back().time, 1);
  EXPECT_EQ(rushed.back().position, end);
  EXPECT_GT(Dist(start, rushed.front().position), 10) << "already under way at the start";

  // Three seconds more than the walk needs: the path must still span the whole window, with times
  // that do not run backwards beyond rounding.
  MovementPath idle = U::GetJoinPath(0, walk + 3, start, end, pm::LOCATION_N2, 32);
  EXPECT_NEAR(idle.front().time, 0, 1e-4);
  EXPECT_FLOAT_EQ(idle.back().time, walk + 3);
  for (size_t i = 1; i < idle.size(); ++i) EXPECT_LE(idle[i - 1].time, idle[i].time + 1e-4f);
}

TEST_F(MapMovementTest, AJiggleStaysOnTheGroundAndItsCutStepEndsTheWindow) {
  MovementPath j = U::GetJigglePath(start, 5, 2, 32, pm::LOCATION_N2);
  ASSERT_GT(j.size(), 2u);
  EXPECT_EQ(j.front(), (TimedPosition{5, start}));
  EXPECT_FLOAT_EQ(j.back().time, 7);
  for (auto& p : j) {
    EXPECT_TRUE(mesh.Nearest(p.position, 0.3f).has_value());
    EXPECT_EQ(p.position.y, 0);
  }
  U::Jiggle("HeroPosition", start, 5, 2, pm::LOCATION_N2, builder);
  EXPECT_FLOAT_EQ(Keys().back().time, 7);

  tolva::testing::LogLines logs;
  EXPECT_TRUE(U::GetJigglePath(start, 0, -1, 32, pm::LOCATION_N2).empty());
  EXPECT_EQ(logs.Count(LogLevel::Error, "Tried to calculate Jiggle Path with negative duration"), 1);
  // A key from this call would carry a time of 20 or later, so a last key still at 7 shows that
  // nothing was added.
  U::Jiggle("HeroPosition", start, 20, 0, pm::LOCATION_N2, builder);
  EXPECT_LT(Keys().back().time, 8) << "no time, no keys";

  // Off the mesh every step falls back to the start: the loop still ends, one full step at a time.
  U::UseNavMesh(nullptr);
  MovementPath stuck = U::GetJigglePath(start, 0, 1, 32, pm::LOCATION_N2);
  EXPECT_FLOAT_EQ(stuck.back().time, 1);
  EXPECT_EQ(stuck.size(), 5u) << "the start and four steps";
}

TEST(MapMovement, AnglesAndClassTuning) {
  GameRandom().Seed(3);
  for (int i = 0; i < 20; ++i) {
    // Minimum and maximum angle are equal, which leaves just the side to chance. The direction is
    // +z, hence atan2(x, z) and the absolute value.
    Vec3 p = U::GetRandomAnglePointAround({0, 0, 0}, {0, 0, 5}, 35, 35, 10);
    float angle = std::atan2(p.x, p.z) * 180 / 3.14159265f;
    EXPECT_NEAR(std::abs(angle), 35, 1e-3);
    EXPECT_NEAR(Length(p), 10, 1e-3);
  }
  Vec3 p = U::GetRandomPointAround({5, 0, 5}, 2);
  // Mirrors the point drawn by the call before it, so the order matters. Around x = 5 the two x
  // values add up to 10.
  Vec3 o = U::GetOppositePreviousRandomPointAround();
  EXPECT_NEAR(p.x + o.x, 10, 1e-4);
  EXPECT_NEAR(Length(p - Vec3{5, 0, 5}), 2, 1e-4);
  EXPECT_EQ(Normalized({0, 0, 0}), (Vec3{})) << "two entities on one spot have no direction";

  EXPECT_EQ(U::GetAttackDistance(proto::CHAMPION_CLASS_UNSPECIFIED), 35);
  EXPECT_EQ(U::GetAttackDuration(proto::CHAMPION_CLASS_UNSPECIFIED), 0.3f);
  EXPECT_EQ(U::GetMinAvoidAngle(proto::CHAMPION_CLASS_UNSPECIFIED), 0);
  EXPECT_EQ(U::GetMaxAvoidAngle(proto::CHAMPION_CLASS_UNSPECIFIED), 0);
  EXPECT_EQ(U::GetAttackDistance(proto::CHAMPION_CLASS_MARKSMAN), 50);
  EXPECT_EQ(U::GetMaxAvoidAngle(proto::CHAMPION_CLASS_MARKSMAN), 90);
  EXPECT_EQ(U::GetAttackDuration(proto::CHAMPION_CLASS_TANK), 0);
}

TEST(MapMovement, PositionsTrimsAndCompletionOfShortPaths) {
  // The time between points is 2 s, so time 2 falls half-way along the first segment, at (10, 0,
  // 0). Times outside 1 to 5 give the nearer end point.
  MovementPath path{{1, {0, 0, 0}}, {3, {20, 0, 0}}, {5, {20, 0, 20}}};
  EXPECT_EQ(U::GetPositionOnPath(path, 0), (Vec3{0, 0, 0}));
  EXPECT_EQ(U::GetPositionOnPath(path, 2), (Vec3{10, 0, 0}));
  EXPECT_EQ(U::GetPositionOnPath(path, 9), (Vec3{20, 0, 20}));
  EXPECT_EQ(U::GetPositionOnPath({}, 1), (Vec3{}));
  EXPECT_EQ(U::GetPositionOnPath({{1, {4, 0, 4}}}, 2), (Vec3{4, 0, 4}));

  MovementPath copy = path;
  // Time 4 is half-way between the points at 3 and 5, so the cut adds an interpolated last point
  // at (20, 0, 10).
  MovementPath cut = U::TrimPath(copy, 4);
  EXPECT_EQ(copy, path) << "a cut inside gives a new list";
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut.back().time, 4);
  EXPECT_EQ(cut.back().position, (Vec3{20, 0, 10}));
  EXPECT_EQ(U::TrimPath(copy, 8), path);
  EXPECT_TRUE(U::TrimPath(copy, 0.5f).empty());
  EXPECT_TRUE(copy.empty()) << "a path that starts later is emptied in place";

  MovementPath none;
  // An empty path receives both ends. A path with one point receives the end it lacks, and one
  // with three points keeps its length.
  U::FixPathStartEnd(none, {1, 0, 1}, {2, 0, 2}, 0, 3);
  EXPECT_EQ(none, (MovementPath{{0, {1, 0, 1}}, {3, {2, 0, 2}}}));
  MovementPath atStart{{0, {1, 0, 1}}};
  U::FixPathStartEnd(atStart, {1, 0, 1}, {2, 0, 2}, 0, 3);
  EXPECT_EQ(atStart.back().time, 3);
  MovementPath atEnd{{3, {2, 0, 2}}};
  U::FixPathStartEnd(atEnd, {1, 0, 1}, {2, 0, 2}, 0, 3);
  EXPECT_EQ(atEnd.front().time, 0);
  EXPECT_EQ(U::FixPathStartEnd(path, {}, {}, 0, 1).size(), 3u);

  MovementPath still{{1, {0, 0, 0}}, {1, {0, 0, 0}}, {2, {5, 0, 0}}};
  EXPECT_TRUE(MapMovementUtilsExtensions::Validate(still, 0));
  EXPECT_FALSE(MapMovementUtilsExtensions::Validate(still, 2));
}
