/*
 * Checks, on a child under a turned parent and on a free object, that world positions and axes are
 * read and set through the whole chain of transforms.
 */
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/world/transform_math.h"

using namespace tolva;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class TransformMath : public ::testing::Test {
 protected:
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = rt.AddScene("Test");
  Object& parent = scene.Create("Parent");
  Object& child = parent.AddChild("Child");
};

}  // namespace

TEST_F(TransformMath, WorldPositionFollowsTheParentChainBothWays) {
  parent.EditTransform().position = {10, 0, 0};
  parent.EditTransform().rotation = {0, 90, 0};
  parent.EditTransform().scale = {2, 2, 2};
  child.EditTransform().position = {1, 0, 0};
  // The offset (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and is added to the parent's
  // position.
  ExpectNear(WorldPosition(child), {10, 0, -2});
  // Back through the chain: (0, 0, 4) from the parent, turned back by 90 degrees to (-4, 0, 0),
  // then halved by the scale.
  SetWorldPosition(child, {10, 0, 4});
  ExpectNear(child.transform().position, {-2, 0, 0});
  ExpectNear(WorldPosition(child), {10, 0, 4});
}

TEST_F(TransformMath, LookAtPointRightAndLocalRotation) {
  parent.EditTransform().rotation = {0, 45, 0};
  LookAt(child, {0, 0, -5});
  ExpectNear(ForwardAxis(child), {0, 0, -1});
  ExpectNear(UpAxis(child), {0, 1, 0});
  Vec3 before = child.transform().rotation;
  LookAt(child, WorldPosition(child));
  EXPECT_EQ(child.transform().rotation, before) << "looking at itself changes nothing";

  PointRight(child, {0, 0, 3});
  ExpectNear(RightAxis(child), {0, 0, 1});
  // The child stands at the origin, so this gives no direction and the axis stays.
  PointRight(child, {});
  ExpectNear(RightAxis(child), {0, 0, 1});

  Object& o = scene.Create("Free");
  // After this turn forward is +x and right is -z.
  RotateLocal(o, {0, 90, 0});
  RotateLocal(o, {90, 0, 0});
  // The second turn is about the object's own, already turned, x axis; about the scene's it would face +x.
  ExpectNear(ForwardAxis(o), {0, -1, 0});
  ExpectNear(RightAxis(o), {0, 0, -1});
  SetLocalScale(o, {2, 3, 4});
  EXPECT_EQ(o.transform().scale, (Vec3{2, 3, 4}));
}
