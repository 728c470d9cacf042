// A team handed on to scouting and the colour names' palette rows: the descriptor values hand on the record itself
// with the screen of their last reader, the scouting button follows whether there is a team, and a colour name
// missing from its table falls back to the base colours with a warning.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "features/identity/identity_widgets.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

class IdentityWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Scene& scene = rt->AddScene("S");
    scene.Activate();
    root = &scene.Root();
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
};

// Each value hands on the record itself, a `Team` still a `Team`, and writes its own screen into it when read, so
// that two screens reading one team hand it on each under its own name; without a team there is none.
TEST_F(IdentityWidgetsTest, TheDescriptorValuesHandOnTheRecordItselfNamingTheScreenThatReadIt) {
  auto team = std::make_shared<model::Team>();
  team->teamId = 7;
  auto& fromTeam = root->AddChild("T").Add<TeamDescriptorFromTeam>();
  EXPECT_EQ(fromTeam.Compute(), nullptr);
  fromTeam._team.UseConstant(team);
  fromTeam._analyticsSource = TeamScoutedSource::LeagueRanking;
  auto& other = root->AddChild("O").Add<TeamDescriptorFromTeam>();
  other._team.UseConstant(team);
  other._analyticsSource = TeamScoutedSource::Fixtures;

  auto descriptor = fromTeam.Compute();
  EXPECT_EQ(descriptor.get(), team.get()) << "the record itself, not a copy";
  EXPECT_TRUE(std::dynamic_pointer_cast<model::Team>(descriptor)) << "not sliced";
  EXPECT_EQ(team->source, static_cast<int32_t>(TeamScoutedSource::LeagueRanking));
  other.Compute();
  EXPECT_EQ(descriptor->source, static_cast<int32_t>(TeamScoutedSource::Fixtures)) << "the last reader's screen";

  auto preview = std::make_shared<model::TeamPreview>();
  auto& fromPreview = root->AddChild("P").Add<TeamDescriptorFromTeamPreview>();
  EXPECT_EQ(fromPreview.Compute(), nullptr);
  fromPreview._teamPreview.UseConstant(preview);
  fromPreview._analyticsSource = TeamScoutedSource::GlobalRanking;
  EXPECT_EQ(fromPreview.Compute().get(), preview.get());
  EXPECT_EQ(preview->source, static_cast<int32_t>(TeamScoutedSource::GlobalRanking));
}

// The button may be tapped while there is a team and is greyed while there is none; a tap names the screen in the
// team and raises the scouting event with that record, or with none.
TEST_F(IdentityWidgetsTest, TheScoutingButtonFollowsItsTeamAndHandsItOnNamingItsScreen) {
  TeamDescriptorEvent scout;
  std::vector<Ptr<model::TeamDescriptor>> raised;
  InternalGameEventListenerOf<Ptr<model::TeamDescriptor>> heard(
      [&](const Ptr<model::TeamDescriptor>& d) { raised.push_back(d); });
  scout.Subscribe(&heard);

  Object& object = root->AddChild("Scout");
  object.SetActive(false);  // its parts are linked before it starts
  auto& current = object.Add<TeamSceneVariable>();
  auto& button = object.Add<ArboButton>();
  auto& effect = object.Add<Image>();
  auto& widget = object.Add<TeamDescriptorEventButtonWI>();
  widget._team.UseScene(&current);
  widget._scoutTeamEvent = Handle<TeamDescriptorEvent>(&scout);
  widget._analyticsSource = TeamScoutedSource::MatchHeader;
  widget._button = Handle<ArboButton>(&button);
  widget._effect = Handle<Component>(&effect);
  object.SetActive(true);
  EXPECT_FALSE(button.Interactable());
  EXPECT_TRUE(effect.Enabled());

  auto team = std::make_shared<model::Team>();
  current.Set(team);
  EXPECT_TRUE(button.Interactable());
  EXPECT_FALSE(effect.Enabled());
  widget.OnClick();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].get(), team.get());
  EXPECT_EQ(team->source, static_cast<int32_t>(TeamScoutedSource::MatchHeader));

  current.Set(nullptr);
  EXPECT_FALSE(button.Interactable());
  EXPECT_TRUE(effect.Enabled());
  widget.OnClick();
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1], nullptr);
  scout.Unsubscribe(&heard);
}

// A name finds its row in its own table; an empty name is the base colours, a missing one too, with a warning
// that names it.
TEST_F(IdentityWidgetsTest, AColourNameMissingFromItsTableFallsBackToTheBaseColoursWithAWarning) {
  ShaderColorConfig config;
  config._colors = {{"Emblem_BaseColours", "Emblem/Emblem_BaseColours"}, {"Red", "Emblem/Emblem_Gradient_01"}};
  config._jerseyColors = {{"Emblem_BaseColours", "Jersey/Emblem_BaseColours"}, {"Red", "Jersey/Emblem_Gradient_01"}};
  std::vector<std::string> warnings;
  const int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Warning) warnings.emplace_back(e.text);
  });
  EXPECT_EQ(config.GetBaseColorSprite(), "Emblem/Emblem_BaseColours");
  EXPECT_EQ(config.GetColorSprite("Red"), "Emblem/Emblem_Gradient_01");
  EXPECT_EQ(config.GetJerseyColorSprite("Red"), "Jersey/Emblem_Gradient_01");
  EXPECT_EQ(config.GetColorSprite(""), "Emblem/Emblem_BaseColours");
  EXPECT_TRUE(warnings.empty()) << "an empty name is no mistake";
  EXPECT_EQ(config.GetColorSprite("Teal"), "Emblem/Emblem_BaseColours");
  EXPECT_EQ(config.GetJerseyColorSprite("Teal"), "Jersey/Emblem_BaseColours");
  log::Unsubscribe(token);
  EXPECT_EQ(warnings, (std::vector<std::string>(2, "Could not find Shader Color Config entry Teal")));
}

}  // namespace
