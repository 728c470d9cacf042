/*
 * Tests the paths that CombatMovementSimulation::Run works out for the participants of one fight.
 * The fixture sets up a small world and a 3 s play at N2 without events; a test adds attacks
 * through Event, may set a death time, then calls Run and checks the returned paths. Run takes the
 * play, the combat log, the timing and the deaths from the fixture, so they have to be filled in
 * first. The expected numbers rest on a simulation step of 0.05 s and a champion's walk of 32
 * units a second.
 */
#include "match/replay/map/combat_movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/transform_math.h"
#include "framework/enum_util.h"

using namespace tolva;
using namespace tolva::match;
namespace pm = tolva::proto::matchcalc;

namespace {

float Dist(Vec3 a, Vec3 b) { return Length(b - a); }

/// An open square of ground around the river spot N2 at the origin, with a red tower at (100, 0).
class CombatMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh.areas = {"Ground"};
    mesh.polygons = {{"", {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}}};
    ASSERT_TRUE(mesh.Build());
    MapMovementUtils::UseNavMesh(&mesh);
    // A fixed seed makes whatever draws from GameRandom repeat from run to run, so the bounds
    // below meet the same walk each time.
    GameRandom().Seed(11);
    entities._dict["TowerR11"] = {{100, 0, 0}};
    config._matchEntityConfig = Handle<MatchEntityConfig>(&entities);
    // The bots' places before the fight are 40 units apart, which the tests count as within a
    // marksman's reach but beyond an assassin's. Moving them changes which behaviour the first two
    // tests exercise.
    MapLocationEntry n2;
    n2.bluePreFightPosition = {-20, 0, 0};
    n2.redPreFightPosition = {20, 0, 0};
    n2.blueMinionStartPosition = {-60, 0, 0};
    n2.redMinionStartPosition = {60, 0, 0};
    config._dict["N2"] = n2;
    config._blueRecallPosition = {-150, 0, -150};
    config._redRecallPosition = {150, 0, 150};
    for (const char* t : {"BlueBotPosition", "RedBotPosition", "BlueMinionwavePosition"})
      tl.AddTrack(t, TrackKind::WorldPosition);
    play.set_location(pm::LOCATION_N2);
    play.set_start_time(0);
    play.set_duration(3);
    for (auto id : {pm::ENTITY_ID_BLUE_BOT, pm::ENTITY_ID_RED_BOT}) {
      auto* prev = play.mutable_success_data()->add_previous_player_locations();
      prev->set_entity_id(id);
      prev->set_location(pm::LOCATION_N2);
    }
    combat = play.mutable_success_data()->mutable_combat();
  }
  // The mesh is registered by address and dies with the fixture, so it must be taken out here or
  // the pointer would dangle into the next test.
  void TearDown() override { MapMovementUtils::UseNavMesh(nullptr); }

  // Records one event twice, in the combat log and in the actor's timing list, so that the two
  // agree. Each call opens a round of its own, and times count from the play's start at 0.
  void Event(pm::EntityId actor, pm::CombatEventType type, pm::EntityId target, float start, float duration) {
    TimedCombatEvent e;
    e.entityId = actor;
    e.combatEvent.set_event_type(type);
    e.combatEvent.set_actor(actor);
    e.combatEvent.set_target(target);
    e.startTime = start;
    e.duration = duration;
    *combat->add_rounds()->add_events() = e.combatEvent;
    timing[actor].push_back(e);
  }
  CombatMovementResult Run(std::vector<pm::EntityId> participants) {
    CombatMovementInput in{play, *combat, std::move(participants), timing, deaths, classes, config};
    return CombatMovementSimulation::Run(in, builder);
  }
  /// The point of a path at a time, and the one before it.
  static size_t IndexAt(const MovementPath& path, float time) {
    // Path times are sums of single-precision steps, so they match within a millisecond rather
    // than exactly. A miss returns path.size(), which callers must rule out before they index.
    for (size_t i = 0; i < path.size(); ++i)
      if (std::abs(path[i].time - time) < 1e-3f) return i;
    return path.size();
  }

  NavMesh mesh;
  MatchEntityConfig entities;
  MapLocationConfig config;
  Timeline tl;
  // Members are built in the order they are declared, so tl has to stand above the builder made
  // from it.
  TimelineBuilder builder{tl};
  pm::PlayLog play;
  // Points into the success data that play owns. It is null until SetUp, and replacing that data
  // would leave it dangling.
  pm::CombatLog* combat = nullptr;
  CombatTiming timing;
  DeathTiming deaths;
  std::map<pm::EntityId, proto::ChampionClass> classes{{pm::ENTITY_ID_BLUE_BOT, proto::CHAMPION_CLASS_MARKSMAN},
                                                       {pm::ENTITY_ID_RED_BOT, proto::CHAMPION_CLASS_ASSASSIN}};
};

}  // namespace

TEST_F(CombatMovementTest, AMarksmanInReachKitesAtAnAngleAwayFromItsTarget) {
  Event(pm::ENTITY_ID_BLUE_BOT, pm::COMBAT_EVENT_TYPE_ATTACK_HIT, pm::ENTITY_ID_RED_BOT, 0.1f, 2);
  auto result = Run({pm::ENTITY_ID_BLUE_BOT, pm::ENTITY_ID_RED_BOT});
  const MovementPath& blue = result.movementPaths.at(pm::ENTITY_ID_BLUE_BOT);
  // The first point after the attack starts: where the first step back leads.
  size_t kite = 0;
  while (kite < blue.size() && blue[kite].time <= 0.1f + 1e-3f) ++kite;
  ASSERT_LT(kite, blue.size());
  ASSERT_GT(kite, 0u);
  Vec3 from = blue[kite - 1].position, to = blue[kite].position;
  EXPECT_NEAR(Dist(from, to), 12.8f, 0.3f) << "0.4 s at 32 units a second";
  // The step ends at blue[kite].time and lasts 0.4 s, so going back that far finds Red where it
  // stood when the step began. Red's later position would give a different angle.
  Vec3 target =
      MapMovementUtils::GetPositionOnPath(result.movementPaths.at(pm::ENTITY_ID_RED_BOT), blue[kite].time - 0.4f);
  Vec3 away = Normalized(from - target), step = Normalized(to - from);
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
  // hence the clamp. An angle of 0 would be a step straight away from the target, 90 one sideways.
  float angle = std::acos(std::clamp(Dot(away, step), -1.f, 1.f)) * 180 / 3.14159265f;
  EXPECT_GE(angle, 59);
  EXPECT_LE(angle, 91);
}

TEST_F(CombatMovementTest, AnAssassinOutOfReachApproachesInStepsAndChecksAgainAfterEight) {
  Event(pm::ENTITY_ID_RED_BOT, pm::COMBAT_EVENT_TYPE_ATTACK_HIT, pm::ENTITY_ID_BLUE_BOT, 0.1f, 2);
  auto result = Run({pm::ENTITY_ID_BLUE_BOT, pm::ENTITY_ID_RED_BOT});
  const MovementPath& red = result.movementPaths.at(pm::ENTITY_ID_RED_BOT);
  // The attack starts at 0.1 s and 3.2 units take 0.1 s at 32 units a second, so the point at 0.2
  // s ends the first step and the one before it is where that step began.
  size_t first = IndexAt(red, 0.2f);
  ASSERT_LT(first + 8, red.size());
  for (size_t i = first; i < first + 8; ++i) EXPECT_NEAR(Dist(red[i - 1].position, red[i].position), 3.2f, 1e-3) << i;
  // Eight steps cover 8 x 3.2 = 25.6 units. Asking for a gain of 20 leaves room for a line that
  // does not point exactly at Blue's starting place.
  EXPECT_LT(Dist(red[first + 7].position, {-20, 0, 0}), Dist(red[first - 1].position, {-20, 0, 0}) - 20);
  // The blue target only jiggles: the approach keeps going, eight steps a check, until it is in reach.
  EXPECT_LE(timing[pm::ENTITY_ID_RED_BOT][0].approachTimeLeft, 0.4f);
  ASSERT_TRUE(tl.Find("RedBotPosition"));
  EXPECT_FALSE(builder.Cache().empty()) << "position tracks are written";
}

TEST_F(CombatMovementTest, AWaveAttackingATowerStopsSixteenUnitsShortOfIt) {
  Event(pm::ENTITY_ID_BLUE_MINIONWAVE, pm::COMBAT_EVENT_TYPE_ATTACK_HIT, pm::ENTITY_ID_TOWER_R11, 0.1f, 2.5f);
  auto result = Run({pm::ENTITY_ID_BLUE_MINIONWAVE, pm::ENTITY_ID_TOWER_R11});
  const MovementPath& wave = result.movementPaths.at(pm::ENTITY_ID_BLUE_MINIONWAVE);
  // The attack ends at 0.1 + 2.5 = 2.6 s, the moment by which the wave must have arrived.
  size_t at = IndexAt(wave, 2.6f);
  ASSERT_LT(at, wave.size());
  EXPECT_NEAR(Dist(wave[at].position, {100, 0, 0}), 16, 1e-3);
  EXPECT_NEAR(wave.back().time, 3, 1e-3) << "then back towards the other wave's start until the play ends";
  EXPECT_LT(wave.back().position.x, wave[at].position.x);
}

TEST_F(CombatMovementTest, TheDeadStopAndLeaveTheFightCentre) {
  play.mutable_success_data()->set_show_highlight(true);
  Event(pm::ENTITY_ID_BLUE_BOT, pm::COMBAT_EVENT_TYPE_ATTACK_HIT, pm::ENTITY_ID_RED_BOT, 0.1f, 2.5f);
  Event(pm::ENTITY_ID_RED_BOT, pm::COMBAT_EVENT_TYPE_ATTACK_HIT, pm::ENTITY_ID_BLUE_BOT, 0.1f, 2.5f);
  deaths[pm::ENTITY_ID_RED_BOT] = 1;
  auto result = Run({pm::ENTITY_ID_BLUE_BOT, pm::ENTITY_ID_RED_BOT});
  const MovementPath& red = result.movementPaths.at(pm::ENTITY_ID_RED_BOT);
  EXPECT_LE(red.back().time, 1 + 1e-4f);
  const MovementPath& blue = result.movementPaths.at(pm::ENTITY_ID_BLUE_BOT);
  // 3 s in steps of 0.05 s make 60 points.
  ASSERT_EQ(result.fightCentre.size(), 60u) << "one point a step";
  Vec3 lying = red.back().position;
  for (const auto& c : result.fightCentre) {
    // Leaves out the time up to just after Red's death at 1 s, while Red may still count, and the
    // end, near where the attacks run out at 2.6 s. The bound of 2 below fits one step of Blue's
    // walk, 32 x 0.05 = 1.6 units.
    if (c.time < 1.1f || c.time > 2.5f) continue;
    // Blue alone counts now: the centre follows it (within a step of its walk), far from where Red fell.
    EXPECT_LT(Dist(c.position, MapMovementUtils::GetPositionOnPath(blue, c.time + 0.05f)), 2) << c.time;
    EXPECT_GT(Dist(c.position, lying), 10) << c.time;
  }
}

TEST_F(CombatMovementTest, APlayerWithoutEventsJigglesAndATinyPlayRunsNoStep) {
  auto result = Run({pm::ENTITY_ID_BLUE_BOT});
  const MovementPath& blue = result.movementPaths.at(pm::ENTITY_ID_BLUE_BOT);
  EXPECT_NEAR(blue.back().time, 3, 1e-3);
  for (auto& p : blue) EXPECT_LT(Dist(p.position, {-20, 0, 0}), 40);

  // Shorter than one step of 0.05 s. The builder has to be a new one, because the first Run was
  // given the fixture's and its cache would hide whether this run wrote anything.
  play.set_duration(0.04f);
  TimelineBuilder fresh(tl);
  CombatMovementInput in{play, *combat, {pm::ENTITY_ID_BLUE_BOT}, timing, deaths, classes, config};
  auto none = CombatMovementSimulation::Run(in, fresh);
  EXPECT_TRUE(none.movementPaths.empty());
  EXPECT_TRUE(fresh.Cache().empty());
}
