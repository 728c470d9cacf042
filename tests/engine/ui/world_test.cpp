/*
 * Checks the path from world coordinates to drawn pixels: camera mapping, sprites, lines and
 * particles seen through a map view, and flat chart graphics on the canvas. Set-up places the
 * camera and one sprite at the same point, and another sprite far outside the view. Most tests
 * then move or add objects, build a draw list and compare its commands with positions worked out
 * by hand. Two scales meet in those lists: 1.25 pixels a world unit inside the view and half a
 * pixel a canvas unit outside it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/particles.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_graphic.h"
#include "engine/world/world_objects.h"
#include "engine/world/world_view.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::kMapScene;
using tolva::testing::SceneFixture;

namespace {

bool AllFinite(const MeshCmd& m) {
  for (auto& v : m.vertices)
    if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return false;
  return true;
}

std::vector<const DrawCmd*> OfKind(const DrawList& list, DrawCmd::Kind kind) {
  std::vector<const DrawCmd*> out;
  for (auto& c : list.Commands())
    if (c.kind == kind) out.push_back(&c);
  return out;
}

}  // namespace

class WorldTest : public SceneFixture {
 protected:
  // The view is 1000 x 500 units (500 x 250 pixels) in the middle of the window; the camera shows 200 world
  // units of depth over its 250 pixels.
  void SetUp() override {
    Load(kMapScene + R"(
        - {name: Near, worldSprite: {size: [20, 10], tint: "#ff0000"}}
        - {name: Far, worldSprite: {size: [20, 10]}}
        - {name: Path, worldLine: {width: 2}}
        - {name: Placed, pos: [1, 2, 3]}
)");
    Find("Eye")->EditTransform().position = {500, 0, 300};
    Find("Canvas/Map/Near")->EditTransform().position = {500, 0, 300};
    // The view is 500 pixels wide, 400 world units at 1.25 pixels each, so it shows x from 300 to
    // 700.
    Find("Canvas/Map/Far")->EditTransform().position = {5000, 0, 300};
    Frame();
  }
  Camera& eye() { return Get<Camera>("Eye"); }
  DrawList Draw() {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    return list;
  }
};

TEST_F(WorldTest, CameraMapsTheGroundToPixelsAndBack) {
  eye().viewport = {0.5f, 0, 0.5f, 1};  // the right half of the target
  Rect target{10, 20, 400, 200};
  // Left edge 10 + 0.5 * 400 = 210, and half the width of 400. The camera's 200 units of depth now
  // span 200 pixels, one pixel a unit.
  EXPECT_EQ(eye().ViewRect(target), (Rect{210, 20, 200, 200}));
  EXPECT_EQ(eye().WorldToScreen({500, 0, 300}, target), (Vec2{310, 120})) << "the camera's point is the centre";
  EXPECT_EQ(eye().WorldToScreen({510, 0, 300}, target), (Vec2{320, 120})) << "+x is right, a pixel a unit";
  EXPECT_EQ(eye().WorldToScreen({500, 0, 350}, target), (Vec2{310, 70})) << "+z is up the screen";
  // Points off the screen go through too: x = 0 maps to 310 - 500 = -190 and comes back. The
  // height of 7 is lost, as the camera looks straight down.
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1024, 7, 1024}, Vec3{433.25f, 0, -12.5f}}) {
    Vec3 back = eye().ScreenToWorld(eye().WorldToScreen(p, target), target);
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.z, p.z, 1e-3);
    EXPECT_EQ(back.y, 0) << "screen points land on the ground";
  }
}

TEST_F(WorldTest, ViewDrawsItsWorldThroughTheCameraInsideItsClip) {
  DrawList list = Draw();
  auto clips = OfKind(list, DrawCmd::Kind::PushClip);
  ASSERT_EQ(clips.size(), 1u);
  Rect view = clips[0]->clip;
  EXPECT_EQ(view, (Rect{20, 415, 500, 250})) << "the view's own rectangle";
  auto quads = OfKind(list, DrawCmd::Kind::Quad);
  ASSERT_EQ(quads.size(), 1u) << "the far sprite is out of view";
  // 250 pixels show 200 units: 1.25 pixels a unit.
  EXPECT_EQ(quads[0]->quad.rect, (Rect{270 - 12.5f, 540 - 6.25f, 25, 12.5f}));
  EXPECT_EQ(quads[0]->quad.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(list.Commands().back().kind, DrawCmd::Kind::PopClip);
  EXPECT_EQ(Get<WorldView>("Canvas/Map").WorldAt({270, 540})->x, 500);
}

TEST_F(WorldTest, MarkersFollowTheObjectTheySitOnAndItsScale) {
  // An entity at (500, 300) whose ring sits 8 units above it, scaled by 2 on the entity.
  Object& entity = Find("Canvas/Map")->AddChild("Entity");
  entity.EditTransform().position = {500, 0, 300};
  entity.EditTransform().scale = {2, 2, 2};
  Object& ring = entity.AddChild("Ring");
  ring.EditTransform().position = {0, 0, 8};
  auto& sprite = ring.Add<WorldSprite>();
  sprite.size = {10, 10};
  sprite.round = true;
  // Hides the sprite at the same spot, leaving the ring as the one quad in view.
  Find("Canvas/Map/Near")->SetActive(false);
  EXPECT_EQ(sprite.Position(), (Vec3{500, 0, 316})) << "the offset is in the entity's scaled space";
  EXPECT_EQ(Find("Canvas/Map/Placed")->transform().position, (Vec3{1, 2, 3})) << "content places depth too";
  DrawList list = Draw();
  auto quads = OfKind(list, DrawCmd::Kind::Quad);
  ASSERT_EQ(quads.size(), 1u);
  // 1.25 pixels a unit; 20 units wide after the entity's scale; 16 units above the camera's centre.
  EXPECT_EQ(quads[0]->quad.rect, (Rect{270 - 12.5f, 540 - 20 - 12.5f, 25, 25}));
  EXPECT_EQ(quads[0]->quad.radius, 12.5f) << "a round plain sprite";

  entity.EditTransform().position = {520, 0, 300};
  Frame();
  // The list is a temporary that lasts to the end of this expression, so the coordinate is read
  // out within it. 20 units at 1.25 are 25 pixels.
  EXPECT_EQ(OfKind(Draw(), DrawCmd::Kind::Quad)[0]->quad.rect.x, 270 + 25 - 12.5f) << "it moves with the entity";

  sprite.pivot = {0, 0.5f};  // a bar that grows to the right of its point
  EXPECT_EQ(OfKind(Draw(), DrawCmd::Kind::Quad)[0]->quad.rect.x, 270 + 25);
}

TEST_F(WorldTest, WorldParticlesDrawTheirEmitterAroundTheObject) {
  Object& fx = Find("Canvas/Map")->AddChild("Fx");
  fx.EditTransform().position = {500, 0, 300};
  auto& emitter = fx.Add<ParticleEmitter>();
  // Keeps the emitter from filling its own list, so what is drawn is just what the test puts
  // there.
  emitter.playOnStart = false;
  fx.Add<WorldParticles>();
  Frame();
  EXPECT_TRUE(OfKind(Draw(), DrawCmd::Kind::Mesh).empty()) << "nothing emitted, nothing drawn";
  Particle spark, broken;
  spark.position = {8, 0};
  spark.size = 4;
  spark.color = {1, 1, 0, 1};
  broken.size = NAN;
  // Set after the last frame and drawn without another, so no update comes between to age or drop
  // them.
  emitter.Particles() = {spark, broken};
  DrawList list = Draw();
  auto meshes = OfKind(list, DrawCmd::Kind::Mesh);
  ASSERT_EQ(meshes.size(), 1u);
  const MeshCmd& m = *meshes[0]->mesh;
  ASSERT_EQ(m.vertices.size(), 4u) << "the broken particle is skipped";
  // 8 units give 10 pixels to the right; a size of 4 gives 5 pixels, so the corner lies 2.5 before
  // the centre.
  EXPECT_EQ(m.vertices[0].pos, (Vec2{270 + 10 - 2.5f, 540 - 2.5f}));
}

TEST_F(WorldTest, LinesTolerateRepeatedAndSinglePoints) {
  struct Case {
    std::vector<Vec3> points;
    // Two vertices for each point left once neighbouring repeats are merged; a single point still
    // gets four. In the second case the first and last point are equal but not neighbours, so all
    // three count.
    size_t vertices;
  } cases[] = {
      {{{0, 0, 0}, {0, 0, 0}, {40, 0, 0}, {40, 0, 0}, {40, 0, 40}, {40, 0, 40}}, 6},  // three distinct points
      {{{0, 0, 0}, {40, 0, 0}, {0, 0, 0}}, 6},                                        // straight back
      {{{10, 0, 10}, {10, 0, 10}}, 4},                                                // a dot
      {{}, 0},
  };
  auto& line = Get<WorldLine>("Canvas/Map/Path");
  Find("Canvas/Map/Path")->EditTransform().position = {480, 0, 280};
  for (auto& c : cases) {
    line.SetPoints(c.points);
    DrawList list = Draw();
    auto meshes = OfKind(list, DrawCmd::Kind::Mesh);
    ASSERT_EQ(meshes.size(), c.vertices ? 1u : 0u);
    if (meshes.empty()) continue;
    const MeshCmd& m = *meshes[0]->mesh;
    EXPECT_EQ(m.vertices.size(), c.vertices);
    // A segment of no length has no direction; dividing by its length would put NaN into the
    // vertices.
    EXPECT_TRUE(AllFinite(m));
    for (int i : m.indices) EXPECT_LT(i, static_cast<int>(m.vertices.size()));
  }
}

TEST_F(WorldTest, RadarAndParticlesLandInTheirRectangle) {
  Object& chart = Find("Canvas")->AddChild("Chart");
  chart.EditTransform().sizeDelta = {400, 400};  // 200 pixels, centred at (270, 540)
  auto& mesh = chart.Add<MeshGraphic>();
  mesh.SetRadar({1, 0.5f, 1, 0.5f}, Color{1, 1, 1, 1}, Color{0, 0, 1, 1});
  auto& sparks = chart.Add<ParticleGraphic>();
  Particle spark, broken;
  spark.position = {100, 0};
  spark.size = 8;
  spark.color = {1, 1, 0, 1};
  broken.size = NAN;
  sparks.SetParticles({spark, broken});
  DrawList list = Draw();
  auto meshes = OfKind(list, DrawCmd::Kind::Mesh);
  ASSERT_EQ(meshes.size(), 2u);
  const MeshCmd& radar = *meshes[0]->mesh;
  EXPECT_EQ(radar.indices.size(), 12u) << "four spokes, four triangles";
  EXPECT_EQ(radar.vertices[1].pos, (Vec2{270, 440})) << "the first spoke points up to the edge";
  // Half of the 100 pixel radius: 270 + 50 = 320. The tolerance takes up the rounding of the
  // spoke's angle.
  EXPECT_NEAR(radar.vertices[2].pos.x, 320, 1e-3) << "the second points right, half way";
  const MeshCmd& dots = *meshes[1]->mesh;
  ASSERT_EQ(dots.vertices.size(), 4u) << "a particle without a size is skipped";
  // The canvas scale applies here, not the camera's: 100 units are 50 pixels and 8 units are 4.
  EXPECT_EQ(dots.vertices[0].pos, (Vec2{320 - 2, 540 - 2})) << "100 units right of the centre, 8 units wide";
}
