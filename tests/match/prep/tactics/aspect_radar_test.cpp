// The aspect radar's scale and geometry, and the figures of the aspect infobox.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "engine/core/build_paths.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/runtime.h"
#include "match/prep/aspects/aspect_infobox.h"
#include "match/prep/aspects/aspect_radar.h"
#include "model/model_vars.h"
#include "tests/match/prep/selection/selection_fixture.h"
#include "tests/match/prep/tactics/tactic_setup.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::ShippedCatalogue;
using tolva::testing::TacticSetupOf;

namespace {

AspectAxes Axes(std::vector<int32_t> amounts) {
  AspectAxes axes = AspectUtils::DefaultData();
  for (size_t i = 0; i < axes.size(); ++i) axes[i].amount = amounts[i];
  return axes;
}

}  // namespace

TEST(AspectRadar, AxesRunInRadarOrderAndTheScaleAddsATenth) {
  AspectAxes axes = AspectUtils::DefaultData();
  std::vector<std::string> names;
  for (auto& a : axes) names.push_back(a.aspectName);
  // Not the order of the aspect numbers: SrvAgr is 2 and PreDis 3, PosLds 4, but the radar runs as listed.
  EXPECT_EQ(names,
            (std::vector<std::string>{"AspectPerKnw", "AspectSrvAgr", "AspectPreDis", "AspectPosLds", "AspectTmeCre"}));
  EXPECT_EQ(axes[3].mappedId, "Aspect_PosLds");
  EXPECT_EQ(AspectUtils::GetMaxAspectValue({10, 95, 3}), 104);
  EXPECT_EQ(AspectUtils::GetMaxAspectValue({9}), 9);
  EXPECT_EQ(AspectUtils::GetMaxAspectValue({}), 0);
}

TEST(AspectRadar, ATeamWithoutTmeCreShowsTheMeanOfTheOtherFour) {
  EXPECT_EQ(AspectUtils::CalculateTeamAspects(nullptr), std::nullopt);
  model::Team team;
  team.players = std::make_shared<std::vector<Ptr<model::Player>>>();
  auto axes = AspectUtils::CalculateTeamAspects(&team);
  ASSERT_TRUE(axes);
  EXPECT_EQ((*axes)[4].amount, 0);  // no players: every sum 0, the mean too
}

class AspectMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Object& o = rt->AddScene("S").Root().AddChild("Mesh");
    graphic = &o.Add<MeshGraphic>();
    mesh = &o.Add<AspectsPlotMesh>();
  }
  std::unique_ptr<Runtime> rt;
  MeshGraphic* graphic = nullptr;
  AspectsPlotMesh* mesh = nullptr;
};

TEST_F(AspectMeshTest, AFullAxisReachesThePlotSizeClockwiseFromTheOffset) {
  AspectAxes axes = Axes({104, 52, 0, 0, 0});
  mesh->UpdateMesh(&axes, 72, 100, 0, 104);
  ASSERT_EQ(mesh->Corners().size(), 5u);
  EXPECT_NEAR(mesh->Corners()[0].x, 0, 1e-4);
  EXPECT_NEAR(mesh->Corners()[0].y, 100, 1e-4);
  EXPECT_GT(mesh->Corners()[1].x, 0);  // the second axis lies clockwise, to the right
  EXPECT_NEAR(std::hypot(mesh->Corners()[1].x, mesh->Corners()[1].y), 50, 1e-3);
  ASSERT_EQ(graphic->vertices.size(), 6u);
  EXPECT_EQ(graphic->indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}));
  EXPECT_EQ(graphic->vertices[0].color.a, 0);
  EXPECT_NEAR(graphic->vertices[1].pos.y, 1, 1e-5);  // the top edge of the square of twice the plot size
}

TEST_F(AspectMeshTest, AZeroScaleCollapsesToTheCentreInsteadOfNaN) {
  AspectAxes axes = Axes({0, 0, 0, 0, 0});
  mesh->UpdateMesh(&axes, 72, 100, 0, 0);  // 0 / 0
  for (Vec2 c : mesh->Corners()) EXPECT_EQ(c, (Vec2{0, 0}));
  axes = Axes({5, 0, 0, 0, 0});
  mesh->UpdateMesh(&axes, 72, 100, 0, 0);  // 5 / 0
  EXPECT_EQ(mesh->Corners()[0], (Vec2{0, 0}));
  mesh->UpdateMesh(nullptr, 72, 100, 0, 10);  // null keeps the stored axes
  EXPECT_NEAR(mesh->Corners()[0].y, 50, 1e-4);
}

namespace {
/// A strip with its six slot objects; `Shown` reads them as "1" and "0": three inactive marks, three markers.
struct Strip {
  explicit Strip(Object& parent) {
    Object& o = parent.AddChild("Strip");
    wi = &o.Add<AspectPhaseWI>();
    for (int i = 0; i < 6; ++i) slots[i] = &o.AddChild("S" + std::to_string(i));
    wi->_slot1Inactive = Handle<Object>(slots[0]);
    wi->_slot2Inactive = Handle<Object>(slots[1]);
    wi->_slot3Inactive = Handle<Object>(slots[2]);
    wi->_slot1Powerspike = Handle<Object>(slots[3]);
    wi->_slot2Powerspike = Handle<Object>(slots[4]);
    wi->_slot3Powerspike = Handle<Object>(slots[5]);
    wi->_showBoostedIndicator = true;
  }
  std::string Shown() const {
    std::string s;
    for (auto* o : slots) s += o->ActiveSelf() ? "1" : "0";
    return s;
  }
  AspectPhaseWI* wi = nullptr;
  Object* slots[6] = {};
};

}  // namespace

// A team weaker on every axis lies wholly inside the other's shape: the smaller is drawn last, whichever side it
// is on, so the scrim's easy opponent shows over the own team and a strong own team over a weak opponent.
TEST(AspectRadarShapes, TheSmallerShapeIsDrawnOverTheLarger) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& radar = rt.AddScene("S").Root().AddChild("Radar");
  radar.SetActive(false);
  auto shape = [&](const char* name) {
    Object& o = radar.AddChild(name);
    o.Add<MeshGraphic>();
    return Handle<AspectsPlotMesh>(&o.Add<AspectsPlotMesh>());
  };
  auto& plot = radar.Add<AspectsPlotWI>();  // updated by hand, once a change as it follows them
  plot.teamAspectsRed = shape("Red");
  plot.teamAspectsBlue = shape("Blue");
  auto& own = rt.assets().Create<TeamGlobalVariable>("Own");
  auto& opponent = rt.assets().Create<TeamGlobalVariable>("Opponent");
  plot.blueTeam.UseGlobal(&own);
  plot.redTeam.UseGlobal(&opponent);
  radar.SetActive(true);
  auto last = [&] { return radar.Children().back()->name; };
  own.Set(tolva::selection_test::MakeTeam(1, "OWN", 30));
  plot.UpdateTeams();
  opponent.Set(tolva::selection_test::MakeTeam(2, "OPP", 24));
  plot.UpdateTeams();
  EXPECT_EQ(last(), "Red");
  EXPECT_LT(plot.teamAspectsRed->Area(), plot.teamAspectsBlue->Area());
  EXPECT_GT(plot.teamAspectsRed->Area(), 0);
  opponent.Set(tolva::selection_test::MakeTeam(2, "OPP", 36));
  plot.UpdateTeams();
  EXPECT_EQ(last(), "Blue");
}

TEST(AspectPhaseStrip, MarksTheListedPhases) {
  Runtime rt(std::make_unique<ManualClock>());
  Strip strip(rt.AddScene("S").Root());
  strip.wi->Set(std::vector{proto::META_PHASE_MID});
  EXPECT_EQ(strip.Shown(), "101010");
  strip.wi->Set(nullptr);  // no list: nothing boosted
  EXPECT_EQ(strip.Shown(), "111000");
}

TEST(AspectAxisLabel, TheBoostedPhasesFollowTheTacticSetUp) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& o = rt.AddScene("S").Root().AddChild("Axis");
  auto& label = o.Add<AspectWI>();
  Strip strip(o);
  auto& setup = rt.assets().Create<TacticSetupGlobalVariable>("TacticSetup");
  setup.Set(TacticSetupOf(1, 6, 11));  // the scaling tactics: TmeCre early, PreDis mid, PosLds late
  label.tacticsSetup.UseGlobal(&setup);
  label.algorithmSettings.UseConstant(ShippedCatalogue());
  label._aspectPhaseWI = Handle<AspectPhaseWI>(strip.wi);
  label.OnDisable();
  label.OnEnable();
  label.SetData({0, 0}, AspectUtils::DefaultData()[4], false, true);
  EXPECT_EQ(strip.Shown(), "011100");
  setup.Set(TacticSetupOf(2, 9, 11));  // early defense boosts PosLds; mid combat boosts TmeCre
  EXPECT_EQ(strip.Shown(), "101010");
  label.SetData({0, 0}, AspectUtils::DefaultData()[4], false, false);  // another team: no strip
  EXPECT_FALSE(strip.wi->object().ActiveSelf());
}

// ---- infobox ----------------------------------------------------------------------------------------------------

namespace {

Ptr<model::Team> TeamWithTactic(int earlyTactic, std::optional<int> knownLevel) {
  auto team = std::make_shared<model::Team>();
  team->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  team->knownBaseTactics = std::make_shared<std::vector<Ptr<model::TacticTrainingLevel>>>();
  if (knownLevel) {
    auto l = std::make_shared<model::TacticTrainingLevel>();
    l->tacticId = earlyTactic;
    l->trainingLevel = *knownLevel;
    team->knownBaseTactics->push_back(l);
  }
  team->activeMatchSetup = std::make_shared<model::TeamMatchSetup>();
  team->activeMatchSetup->tacticSetup = std::make_shared<model::TacticSetup>();
  auto e = std::make_shared<model::TacticPhaseSetup>();
  e->tacticId = earlyTactic;
  e->phase = "EARLY1";
  team->activeMatchSetup->tacticSetup->tacticPhaseSetups =
      std::make_shared<std::vector<Ptr<model::TacticPhaseSetup>>>(std::vector{e});
  return team;
}

}  // namespace

class AspectInfoboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Object& o = rt->AddScene("S").Root().AddChild("Axis");
    box = &o.Add<AspectInfoboxWI>();
    area = &o.Add<InfoboxClickArea>();
    box->_infoboxClickArea = Handle<InfoboxClickArea>(area);
    box->_algorithmSettings.UseConstant(ShippedCatalogue());
  }
  std::string Param(const std::string& key) {
    auto params = area->BuildParams();
    if (!params || !params->count(key)) return "<missing>";
    return (*params)[key].text;
  }
  std::unique_ptr<Runtime> rt;
  AspectInfoboxWI* box = nullptr;
  InfoboxClickArea* area = nullptr;
};

TEST_F(AspectInfoboxTest, PhaseTotalsTruncateAndLevelZeroShowsDashes) {
  EXPECT_EQ(AspectInfoboxWI::PhaseTotal(33, 15), 37);  // 37.95
  EXPECT_EQ(AspectInfoboxWI::PhaseTotal(33, 0), 33);
  // Tactic 3 is the early tactic boosting PerKnw in the rules table.
  box->_ownTeamContext.UseConstant(TeamWithTactic(3, 15));
  box->Set(proto::ASPECT_PER_KNW, false, true);
  EXPECT_EQ(area->TitleLocaKey, "Modal/Info/SetupHubScreenPerKnw/Title");
  EXPECT_EQ(area->ContentLocaKey, "Modal/Info/SetupHubScreen/Aspect/OwnTeam/Content");
  EXPECT_EQ(Param("TACTIC_EARLY"), "15");
  EXPECT_EQ(Param("TACTIC_MID"), "--");
  // The aspect's champions, and none of them banned: the list reads as a figure the box has not.
  EXPECT_EQ(Param("CHAMPION_LIST").rfind("<sprite name=Champion_", 0), 0u);
  EXPECT_EQ(Param("CHAMPION_BANS"), "--");
}

TEST_F(AspectInfoboxTest, ATacticWithoutATrainingLevelShowsDashes) {
  box->_ownTeamContext.UseConstant(TeamWithTactic(3, std::nullopt));
  box->Set(proto::ASPECT_PER_KNW, false, false);  // no opponent: the own team's explanation
  EXPECT_EQ(area->ContentLocaKey, "Modal/Info/SetupHubScreen/Aspect/OwnTeam/Content");
  EXPECT_EQ(Param("TACTIC_EARLY"), "--");
  EXPECT_EQ(Param("TEAM_TOTAL_EARLY"), "0");
}

TEST_F(AspectInfoboxTest, APlayerWithoutKeyboardGearGetsDashesForThatSlot) {
  auto context = std::make_shared<model::PlayerWithTeam>();
  context->player = std::make_shared<model::Player>();
  context->player->currentRole = "MID";
  context->player->attributes = std::make_shared<std::vector<Ptr<model::PlayerAttribute>>>();
  for (const char* type : {"PERCEPTION", "KNOWLEDGE"}) {
    auto a = std::make_shared<model::PlayerAttribute>();
    a->type = type;
    a->currentValue = 20;
    context->player->attributes->push_back(a);
  }
  context->team = TeamWithTactic(3, 5);
  context->team->_gearSlots = std::make_shared<model::TeamGearSlots>();
  box->_playerTeamContext.UseConstant(context);
  box->Set(proto::ASPECT_PER_KNW, true, true);
  EXPECT_EQ(area->ContentLocaKey, "Modal/Info/SetupHubScreen/Aspect/OwnPlayer/Content");
  for (const char* key : {"PLAYER_GEAR_SKILL_1", "PLAYER_GEAR_LVL_1", "GEAR_ITEM_1_NAME"}) EXPECT_EQ(Param(key), "--");
  EXPECT_EQ(Param("PLAYER_ROLE").rfind("<sprite name=Role_MID> ", 0), 0u);
  EXPECT_EQ(Param("PLAYER_SKILL"), "40");
  EXPECT_EQ(Param("PLAYER_TOTAL_EARLY"), "42");  // level 5 of the early PerKnw tactic: 1.05 × 40
}

// A player's role shows the inline sprite of the role's own name ("Role_JNG"; the wire says "JUNGLER"), which the
// game's art holds; a player without a role asks for none. A team's figures go by the same names ("JNG_TOTAL").
TEST_F(AspectInfoboxTest, EachRoleAsksForASpriteTheArtHoldsAndNoRoleForNone) {
  SpriteCatalogue::Get().Load((tolva::build_paths::SourceDir() / "content").string());
  const std::regex sprite(R"(<sprite name="?([^"> ]*))");
  auto team = TeamWithTactic(3, 5);
  for (const char* wire : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT", ""}) {
    SCOPED_TRACE(wire);
    auto context = std::make_shared<model::PlayerWithTeam>();
    context->player = std::make_shared<model::Player>();
    context->player->currentRole = wire;
    context->player->attributes = std::make_shared<std::vector<Ptr<model::PlayerAttribute>>>();
    for (const char* type : {"PERCEPTION", "KNOWLEDGE"}) {
      auto a = std::make_shared<model::PlayerAttribute>();
      a->type = type;
      context->player->attributes->push_back(a);
    }
    context->team = team;
    if (*wire) team->players->push_back(context->player);
    box->_playerTeamContext.UseConstant(context);
    box->Set(proto::ASPECT_PER_KNW, true, true);
    std::string text = Param("PLAYER_ROLE");
    std::vector<std::string> names;
    for (std::sregex_iterator m(text.begin(), text.end(), sprite), end; m != end; ++m) names.push_back((*m)[1]);
    if (!*wire) {
      EXPECT_TRUE(names.empty()) << text;
      continue;
    }
    ASSERT_EQ(names.size(), 1u) << text;
    EXPECT_TRUE(SpriteCatalogue::Get().Exists("TextSprites/" + names[0])) << names[0];
  }
  box->_ownTeamContext.UseConstant(team);
  box->Set(proto::ASPECT_PER_KNW, false, true);
  for (const char* key : {"TOP_TOTAL", "JNG_TOTAL", "MID_TOTAL", "BOT_TOTAL", "SUP_TOTAL"})
    EXPECT_NE(Param(key), "<missing>") << key;
}
