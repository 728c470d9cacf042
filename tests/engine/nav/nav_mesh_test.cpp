/*
 * Checks path finding and nearest-point queries on a nav mesh built from polygons: the route
 * found, the status a failed query reports, and when a nearest query has to search. Most tests
 * load the same room through the fixture, so their expected numbers follow from the coordinates in
 * kRoom; the last one builds its own mesh in code. Positions lie on the floor plane, with x and z
 * matching a polygon's two numbers and y staying 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_mesh.h"
#include "engine/world/transform_math.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

/// A 30 x 30 room split by a wall at x 14..16 from z 0 to z 25; the gap above it is area R12.
constexpr const char* kRoom = R"(
Room:
  NavMesh:
    areas: [Ground, R12]
    polygons:
      - points: [[0, 0], [14, 0], [14, 25], [0, 25]]
      - points: [[0, 25], [14, 25], [14, 30], [0, 30]]
      - {area: R12, points: [[14, 25], [16, 25], [16, 30], [14, 30]]}
      - points: [[30, 30], [16, 30], [16, 25], [30, 25]]
      - points: [[16, 0], [30, 0], [30, 25], [16, 25]]
      - points: [[40, 0], [45, 0], [45, 5], [40, 5]]
)";

// Each bound is drawn in by 0.01, so a path that runs along the wall or bends at (14, 25) and (16,
// 25) does not count as inside through float rounding.
bool InWall(Vec3 p) { return p.x > 14.01f && p.x < 15.99f && p.z < 24.99f; }

class NavMeshTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load("[]", kRoom); }
  NavMesh& room() { return *rt->assets().Find<NavMesh>("Room"); }
};

}  // namespace

TEST_F(NavMeshTest, PathAroundTheWallNeverCrossesIt) {
  ASSERT_TRUE(room().Built());
  NavPath p = room().FindPath({5, 0, 5}, {25, 0, 5});
  ASSERT_TRUE(p.Ok());
  ASSERT_GE(p.corners.size(), 4u) << "start, both corners of the gap, end";
  EXPECT_EQ(p.corners.front(), (Vec3{5, 0, 5}));
  EXPECT_EQ(p.corners.back(), (Vec3{25, 0, 5}));
  for (float d = 0; d <= p.Length(); d += 0.1f) EXPECT_FALSE(InWall(p.PointAt(d))) << d;
  // The shortest way bends at (14, 25) and (16, 25). Each leg spans 9 by 20, about 21.93 long, and
  // the gap adds 2, so about 45.86 in all; anything shorter would have cut through the wall.
  EXPECT_GT(p.Length(), 2 * std::hypot(9.f, 20.f) + 2 - 0.01f) << "up to the gap and back down";
}

TEST_F(NavMeshTest, FailuresSayWhyAndGiveNoCorners) {
  struct Case {
    Vec3 start, end;
    AreaMask mask;
    NavStatus status;
  };
  // Without R12 the two halves of the room are not joined, so the second case fails though both
  // its ends are on the mesh. The first fails under any mask, as the polygon at x 40..45 touches
  // no other.
  AreaMask noGap = kAllAreas & ~room().Area("R12");
  for (Case c : {Case{{5, 0, 5}, {42, 0, 2}, kAllAreas, NavStatus::NoRoute},
                 Case{{5, 0, 5}, {25, 0, 5}, noGap, NavStatus::NoRoute},
                 Case{{-20, 0, 5}, {25, 0, 5}, kAllAreas, NavStatus::StartOffMesh},
                 Case{{5, 0, 5}, {25, 0, 80}, kAllAreas, NavStatus::EndOffMesh}}) {
    NavPath p = room().FindPath(c.start, c.end, c.mask);
    EXPECT_EQ(p.status, c.status) << c.end.x;
    EXPECT_TRUE(p.corners.empty());
  }
  EXPECT_TRUE(room().FindPath({5, 0, 5}, {10, 0, 28}, noGap).Ok()) << "routes that avoid R12 still work";
  EXPECT_TRUE(room().FindPath({5, 0, 5}, {25, 0, 5}).Ok()) << "a masked query leaves the next one unmasked";
  EXPECT_EQ(room().Area("Nowhere"), 0);
}

TEST_F(NavMeshTest, NearestPointWithinADistance) {
  // The point is in the middle of the wall, 1 away from both x 14 and x 16. Either side is a right
  // answer, hence the absolute value; a reach of 2 gets there and 0.5 does not.
  auto near = room().Nearest({15, 0, 10}, 2);
  ASSERT_TRUE(near);
  EXPECT_NEAR(std::abs(near->x - 15), 1, 1e-3) << "onto a side of the wall";
  EXPECT_NEAR(near->z, 10, 1e-3);
  EXPECT_FALSE(room().Nearest({15, 0, 10}, 0.5f));
  auto masked = room().Nearest({15, 0, 27}, 3, room().Area("Ground"));
  ASSERT_TRUE(masked);
  EXPECT_NEAR(std::abs(masked->x - 15), 1, 1e-3) << "the gap is masked out";
  EXPECT_EQ(room().Nearest({15, 0, 27}, 3), (Vec3{15, 0, 27})) << "and in again for the next query";
  auto inside = room().Nearest({3, 0, 3}, 1);
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside, (Vec3{3, 0, 3}));
}

TEST_F(NavMeshTest, PointsOnTheMeshOrFarFromItNeedNoSearch) {
  NavMesh& m = room();
  // The count runs on over the mesh's life, so the checks compare it with this starting value.
  const size_t before = m.NearestSearches();
  // Inside a triangle, on the edge two polygons share, on a corner four share, on the mesh's far edge.
  for (Vec3 p : {Vec3{3, 0, 3}, Vec3{14, 0, 27}, Vec3{14, 0, 25}, Vec3{30, 0, 30}}) EXPECT_EQ(m.Nearest(p, 1), p);
  EXPECT_FALSE(m.Nearest({-20, 0, 5}, 2)) << "far off the mesh";
  EXPECT_FALSE(m.Nearest({5, 0, 5}, 2, m.Area("R12"))) << "far from the area";
  EXPECT_TRUE(m.FindPath({5, 0, 5}, {25, 0, 5}).Ok()) << "both ends on the mesh";
  EXPECT_EQ(m.NearestSearches(), before);

  auto beside = m.Nearest({15, 0, 10}, 2);
  ASSERT_TRUE(beside) << "beside the mesh within reach: the search finds the side of the wall";
  EXPECT_NEAR(std::abs(beside->x - 15), 1, 1e-3);
  EXPECT_EQ(m.NearestSearches(), before + 1);
}

TEST_F(NavMeshTest, AWalkOfNoLengthHasItsEndsAndNoNaN) {
  NavPath p = room().FindPath({7, 0, 7}, {7, 0, 7});
  ASSERT_TRUE(p.Ok());
  ASSERT_EQ(p.corners.size(), 2u);
  EXPECT_EQ(p.corners[0], p.corners[1]);
  EXPECT_EQ(p.Length(), 0);
  EXPECT_EQ(p.DirectionAt(0), (Vec3{}));
  // A distance past the end, here 3 on a path of length 0, gives the last corner.
  EXPECT_EQ(p.PointAt(3), (Vec3{7, 0, 7}));
  NavPath none;
  EXPECT_EQ(none.DirectionAt(1), (Vec3{}));
  EXPECT_EQ(none.PointAt(1), (Vec3{}));
  EXPECT_EQ(Normalized(Vec3{}), (Vec3{}));
}

TEST(NavMeshBuild, NonConvexPolygonsTriangulateAndBadContentIsRefused) {
  Runtime rt(std::make_unique<ManualClock>());
  NavMesh& ell = rt.assets().Create<NavMesh>("Ell");
  // An L of one polygon, wound clockwise: the way from one arm to the other turns at the inner corner.
  ell.polygons = {{"", {{0, 0}, {0, 20}, {4, 20}, {4, 4}, {20, 4}, {20, 0}}}};
  ASSERT_TRUE(ell.Build());
  // The straight line between these points passes (10, 10), outside the L, so the path must bend
  // at the inner corner (4, 4).
  NavPath p = ell.FindPath({2, 0, 18}, {18, 0, 2});
  ASSERT_TRUE(p.Ok());
  ASSERT_EQ(p.corners.size(), 3u);
  EXPECT_NEAR(p.corners[1].x, 4, 1e-3);
  EXPECT_NEAR(p.corners[1].z, 4, 1e-3);

  std::string error;
  ell.polygons = {{"Lava", {{0, 0}, {1, 0}, {1, 1}}}};
  EXPECT_FALSE(ell.Build(&error));
  EXPECT_NE(error.find("Lava"), std::string::npos);
  // Both points lie in the refused triangle and also in the L built before, so a failed build must
  // drop the earlier mesh too.
  EXPECT_FALSE(ell.FindPath({0.5f, 0, 0.2f}, {0.6f, 0, 0.2f}).Ok()) << "a failed build answers nothing";
}
