/*
 * Checks where champions, minions and monsters stand on the match map. The first tests fill a
 * MapLocationConfig by hand to pin down the rules that choose a spot. The later ones load the
 * shipped map file through a fixture and examine the real positions and the walkable mesh for
 * ground contact, symmetry, spacing and walls. The current mesh is state shared through
 * MapMovementUtils: loading the map installs it, and the fixture has to take it out again.
 */
#include "match/replay/map/map_locations.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/world/transform_math.h"
#include "match/replay/core/swap_side_utils.h"
#include "match/replay/map/map_movement.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;
namespace pm = tolva::proto::matchcalc;

TEST(MapLocationConfig, AtAPitFightTheAttackersWaitInThePitAndTheOthersOnTheSideTheyCameFrom) {
  MapLocationConfig cfg;
  cfg._dict["O2"].bluePreFightPosition = {1, 0, 1};
  cfg._dict["R13"].worldPosition = {400, 0, -200};
  cfg._dict["R12"].worldPosition = {110, 0, 110};
  cfg._dict["N3"].worldPosition = {200, 0, -200};  // as far from both spots
  // The order is pit centre, outer-lane spot, mid-lane spot.
  cfg._O2ExtraPositions = {{200, 0, -200}, {260, 0, -260}, {140, 0, -140}};
  pm::PlayLog play;
  auto* success = play.mutable_success_data();
  // The attacking side is told from the combat events: Blue's top laner hits the dragon, so Blue
  // waits in the pit and Red outside.
  auto* hit = success->mutable_combat()->add_rounds()->add_events();
  hit->set_actor(pm::ENTITY_ID_BLUE_TOP);
  hit->set_target(pm::ENTITY_ID_DRAGON);
  auto came = [&](pm::EntityId id, pm::Location l) {
    auto* p = success->add_previous_player_locations();
    p->set_entity_id(id);
    p->set_location(l);
  };
  came(pm::ENTITY_ID_RED_BOT, pm::LOCATION_R13);
  came(pm::ENTITY_ID_RED_MID, pm::LOCATION_R12);
  came(pm::ENTITY_ID_RED_SUP, pm::LOCATION_N3);

  EXPECT_EQ(cfg.GetPreFightPosition(pm::LOCATION_O2, pm::ENTITY_ID_BLUE_SUP, &play), (Vec3{200, 0, -200}));
  // The side spot nearer to the previous location wins. R13 is about 152 units from the outer-lane
  // spot and 267 from the mid-lane one. R12 is about 399 and 252 away, so that champion goes to
  // the mid-lane spot. N3 is about 85 from both.
  EXPECT_EQ(cfg.GetPreFightPosition(pm::LOCATION_O2, pm::ENTITY_ID_RED_BOT, &play), (Vec3{260, 0, -260}));
  EXPECT_EQ(cfg.GetPreFightPosition(pm::LOCATION_O2, pm::ENTITY_ID_RED_MID, &play), (Vec3{140, 0, -140}));
  EXPECT_EQ(cfg.GetPreFightPosition(pm::LOCATION_O2, pm::ENTITY_ID_RED_SUP, &play), (Vec3{140, 0, -140}))
      << "a tie goes to the mid-lane spot";
  EXPECT_EQ(cfg.GetJoinPosition(pm::LOCATION_O2, pm::ENTITY_ID_RED_BOT, &play), (Vec3{260, 0, -260}));
  EXPECT_EQ(cfg.GetPreFightPosition(pm::LOCATION_O2, pm::ENTITY_ID_BLUE_SUP, nullptr), (Vec3{1, 0, 1}))
      << "without a fight the plain spot";
  // Away from a pit the fight does not matter, and joining leads to the location's own world
  // position.
  EXPECT_EQ(cfg.GetJoinPosition(pm::LOCATION_R13, pm::ENTITY_ID_RED_BOT, &play), (Vec3{400, 0, -200}));
}

TEST(MapLocationConfig, SidesPickTheirSpotsAndOthersHaveNone) {
  MapLocationConfig cfg;
  cfg._dict["B23"].blueMinionStartPosition = {1, 0, 0};
  cfg._dict["B23"].redMinionStartPosition = {2, 0, 0};
  cfg._dict["B23"].redFarmingPosition = {3, 0, 0};
  cfg._redDeadPosition = {4, 0, 0};
  // Only Blue gets the blue spot. An unspecified side falls through to the red one.
  EXPECT_EQ(cfg.GetMinionStartPosition(proto::SIDE_UNSPECIFIED, pm::LOCATION_B23), (Vec3{2, 0, 0}));
  EXPECT_EQ(cfg.GetMinionStartPosition(proto::SIDE_BLUE, pm::LOCATION_B23), (Vec3{1, 0, 0}));
  EXPECT_EQ(cfg.GetFarmingPosition(pm::LOCATION_B23, pm::ENTITY_ID_RED_JNG), (Vec3{3, 0, 0}));
  EXPECT_EQ(cfg.GetDeadPosition(pm::ENTITY_ID_RED_MINIONWAVE), (Vec3{4, 0, 0}));
  // Monsters belong to neither side, so each lookup returns an empty optional, even at B23, where
  // spots are configured. Callers must test the result before using it.
  for (auto monster : {pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_HYDRA}) {
    EXPECT_FALSE(cfg.GetDeadPosition(monster));
    EXPECT_FALSE(cfg.GetRecallPosition(monster));
    EXPECT_FALSE(cfg.GetFarmingPosition(pm::LOCATION_B23, monster));
    EXPECT_FALSE(cfg.GetPreFightPosition(pm::LOCATION_B23, monster, nullptr));
  }
  EXPECT_FALSE(cfg.GetWorldPosition(pm::LOCATION_N1)) << "not configured";
}

namespace {

// A file that cannot be opened yields an empty string and no error here, so the failure shows up
// later, in the tests' checks for the loaded assets.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MatchMapContentTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load("[]", ReadFile((tolva::build_paths::SourceDir() / "content/assets/match_map.yaml").string()));
  }
  void TearDown() override {
    // The mesh pointer is dropped before the base class tears the scene down, so that it cannot
    // outlast the map or leak into the next test.
    MapMovementUtils::UseNavMesh(nullptr);
    SceneFixture::TearDown();
  }
};

}  // namespace

TEST_F(MatchMapContentTest, EverySpotIsOnTheGroundAndTheMapIsSymmetricAcrossTheRiver) {
  auto* cfg = rt->assets().Find<MapLocationConfig>("MatchMapLocations");
  ASSERT_NE(cfg, nullptr);
  const NavMesh* mesh = MapMovementUtils::CurrentNavMesh();
  ASSERT_NE(mesh, nullptr) << "the map installs its mesh";
  ASSERT_TRUE(mesh->Built());
  EXPECT_EQ(cfg->_dict.size(), 29u);
  // Half a unit of tolerance absorbs rounding at the edges of the mesh without accepting a spot
  // inside a wall.
  auto onGround = [&](Vec3 p) { return mesh->Nearest(p, 0.5f).has_value(); };
  for (int v = 1; v <= 29; ++v) {
    auto l = static_cast<pm::Location>(v);
    ASSERT_TRUE(cfg->GetWorldPosition(l)) << v;
    const MapLocationEntry& e = cfg->_dict.at(proto::TextName(l));
    for (Vec3 p : {e.worldPosition, e.bluePreFightPosition, e.redPreFightPosition, e.blueFarmingPosition,
                   e.redFarmingPosition, e.blueMinionStartPosition, e.redMinionStartPosition})
      EXPECT_TRUE(onGround(p)) << proto::TextName(l);
    // The mirror image of (x, z) is (-z, -x): a spot at (400, -200) has its partner at (200,
    // -400). Points with z = -x map onto themselves, which is the line of the river.
    Vec3 w = e.worldPosition, m = *cfg->GetWorldPosition(SwapSideUtils::SwapSide(l));
    EXPECT_NEAR(w.x, -m.z, 1e-3) << proto::TextName(l);
    EXPECT_NEAR(w.z, -m.x, 1e-3) << proto::TextName(l);
  }
  MatchEntityConfig* entities = cfg->GetMatchEntityConfig();
  ASSERT_NE(entities, nullptr);
  // The 20 towers and cores plus the two monsters.
  EXPECT_EQ(entities->_dict.size(), 22u);
  for (int v = 1; v <= 20; ++v)
    EXPECT_EQ(entities->GetFixedPosition(static_cast<pm::EntityId>(v)).x,
              entities->_dict.at(EntityUtils::Name(static_cast<pm::EntityId>(v))).fixedPosition.x);
  // The monsters' positions are stored apart from the pits they live in, so moving one in the
  // content means moving the other.
  EXPECT_EQ(entities->GetFixedPosition(pm::ENTITY_ID_HYDRA), *cfg->GetWorldPosition(pm::LOCATION_O1));
  EXPECT_EQ(entities->GetFixedPosition(pm::ENTITY_ID_DRAGON), *cfg->GetWorldPosition(pm::LOCATION_O2));
  EXPECT_EQ(entities->GetFixedPosition(pm::ENTITY_ID_TOWER_B23), *cfg->GetWorldPosition(pm::LOCATION_B23));
}

TEST_F(MatchMapContentTest, TheTwoSidesWaitForAFightNearlyAPortraitApart) {
  // A champion is drawn about 100 units across on the whole map; the two sides' waiting spots lie far enough apart
  // that the sides' portraits cover each other at most at their rims before the fight closes in.
  auto* cfg = rt->assets().Find<MapLocationConfig>("MatchMapLocations");
  ASSERT_NE(cfg, nullptr);
  for (const auto& [name, e] : cfg->_dict) {
    // At 75 units apart, two portraits of about 100 units overlap by at most 25. Minion waves
    // start at least twice as far from each other.
    EXPECT_GE(Length(e.bluePreFightPosition - e.redPreFightPosition), 75) << name;
    EXPECT_GE(Length(e.blueMinionStartPosition - e.redMinionStartPosition), 150) << name;
  }
  // At a pit the attackers stand in the centre and the others at one of the two lane spots, so
  // both distances have to hold, here by a full portrait's width.
  for (const MonsterLocationExtraData* pit : {&cfg->_O1ExtraPositions, &cfg->_O2ExtraPositions})
    for (Vec3 lane : {pit->_outerLanePreFightPosition, pit->_midLanePreFightPosition})
      EXPECT_GE(Length(lane - pit->_centrePreFightPosition), 100);
}

TEST_F(MatchMapContentTest, WallsStandBetweenTheJungleCorridors) {
  const NavMesh* mesh = MapMovementUtils::CurrentNavMesh();
  ASSERT_NE(mesh, nullptr);
  auto* cfg = rt->assets().Find<MapLocationConfig>("MatchMapLocations");
  // Between Blue's top camp, the mid lane and the river.
  EXPECT_FALSE(mesh->Nearest({-200, 0, 50}, 1)) << "a wall";
  EXPECT_TRUE(mesh->Nearest(*cfg->GetWorldPosition(pm::LOCATION_B01), 0.5f)) << "the camp";
  // Finds a walk from one side's 00 location to the other's, which crosses the map and has to get
  // round the walls.
  NavPath path = mesh->FindPath(*cfg->GetWorldPosition(pm::LOCATION_B00), *cfg->GetWorldPosition(pm::LOCATION_R00));
  ASSERT_TRUE(path.Ok());
  // Every stretch of the walk stays on the ground: sample it finely.
  float length = path.Length();
  // Steps of 4 units catch a path that cuts a corner: a path 10 units long is tested at 0, 4 and
  // 8.
  for (float d = 0; d < length; d += 4) EXPECT_TRUE(mesh->Nearest(path.PointAt(d), 0.5f)) << d;
  // Location B12 answers with the area named R12, so a mask built for one of the two holds for the
  // other as well.
  EXPECT_EQ(mesh->Area("R12"), MapMovementUtils::GetNavmeshAreaMask(pm::LOCATION_B12));
}
