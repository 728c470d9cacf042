/*
 * Steps a particle emitter with frames of known length and counts, follows and ends its particles.
 * The fixture hands each test an emitter in an active scene that does not start by itself, so a
 * test sets its fields and then calls Play for timed emission or Emit for a fixed number.
 */
#include <gtest/gtest.h>

#include "engine/anim/particles.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;

namespace {
struct ParticlesTest : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = rt.AddScene("Test");
  // Members are built in the order they are declared, so this must stay below rt and scene, which
  // its initializer uses.
  ParticleEmitter& em = [this]() -> ParticleEmitter& {
    scene.Activate();
    auto& e = scene.Create("Sparks").Add<ParticleEmitter>();
    e.playOnStart = false;
    return e;
  }();
};
}  // namespace

TEST_F(ParticlesTest, EmitsAtRateAndInBurstsUntilItsDurationEnds) {
  em.rate = 10;
  em.loop = false;
  em.duration = 1;
  em.lifetime = {5, 5};
  em.bursts = {{0, 3}, {0.5f, 2}, {2, 100}};  // the last lies past the duration
  em.Play();
  rt.Frame(0.25f);
  // Ten a second for 0.25 s makes 2.5: two are emitted and the half is carried on, which gives 5
  // after the next frame.
  EXPECT_EQ(em.Particles().size(), 2u + 3u);
  rt.Frame(0.25f);
  EXPECT_EQ(em.Particles().size(), 5u + 3u) << "the burst at 0.5 belongs to the next step";
  rt.Frame(0.25f);
  EXPECT_EQ(em.Particles().size(), 7u + 5u);
  // This brings the total to 3.5 s, less than the lifetime of 5, so the count still holds every
  // particle emitted: ten from the rate and five from the two bursts within the duration.
  for (int i = 0; i < 11; ++i) rt.Frame(0.25f);
  EXPECT_FALSE(em.IsPlaying());
  EXPECT_EQ(em.Particles().size(), 10u + 5u);
}

TEST_F(ParticlesTest, ParticlesAgeMoveAndEndInStableOrder) {
  em.lifetime = {1, 1};
  em.speed = {100, 100};
  em.angle = 0;
  em.spread = 0;
  em.gravity = {0, -50};
  em.alphaOverLife = Curve{{0, 1}, {1, 0}};
  em.Emit(4);
  rt.Frame(0.5f);
  auto& ps = em.Particles();
  ASSERT_EQ(ps.size(), 4u);
  EXPECT_NEAR(ps[0].position.x, 50, 1e-3);
  // Velocity is updated before position: -50 * 0.5 = -25, then -25 * 0.5 = -12.5. The exact
  // parabola would give -6.25.
  EXPECT_NEAR(ps[0].position.y, -12.5f, 1e-3);
  EXPECT_NEAR(ps[0].color.a, 0.5f, 1e-5);
  uint32_t third = ps[2].id, fourth = ps[3].id;
  ps[1].lifetime = 0;  // ends it
  rt.Frame(0.1f);
  ASSERT_EQ(ps.size(), 3u);
  // The later particles close the gap in their old order; moving the last one into it would fail
  // here.
  EXPECT_EQ(ps[1].id, third);
  EXPECT_EQ(ps[2].id, fourth);
  rt.Frame(0.5f);
  EXPECT_TRUE(ps.empty());
  EXPECT_FALSE(rt.Busy()) << "an idle emitter stops asking for updates";
}

TEST_F(ParticlesTest, AttractorsPullAndTheTriggerReportsEachEntryOnce) {
  em.lifetime = {10, 10};
  em.speed = {0, 0};
  em.radius = 100;
  em.attractors = {{0, 0}};
  em.attraction = 400;
  std::vector<uint32_t> entered;
  em.SetTrigger({0, 0}, 20, [&](const std::vector<Particle*>& ps) {
    for (auto* p : ps) entered.push_back(p->id);
  });
  em.Emit(20);
  // Positions are set by hand so that just the first particle lies within the trigger's radius of
  // 20.
  for (auto& p : em.Particles()) p.position = {100, 0};
  em.Particles()[0].position = {5, 0};
  rt.Frame(0.05f);
  EXPECT_EQ(entered, std::vector<uint32_t>{em.Particles()[0].id});
  EXPECT_LT(em.Particles()[1].position.x, 100.f) << "pulled towards the point";
  rt.Frame(0.05f);
  EXPECT_EQ(entered.size(), 1u) << "staying inside is not entering again";
}
