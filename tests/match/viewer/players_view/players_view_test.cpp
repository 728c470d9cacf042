// The players view built from the game's own template and assets: selection and its overlays, the panels that
// follow the selected player's role variables, the rows' states and texts, and the tap's report.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "match/viewer/players_view/players_view.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;
using namespace tolva::match;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;
namespace pm = proto::matchcalc;

namespace {

model::Ptr<model::Team> FiveOf(int32_t id) {
  int32_t p = id * 10;
  return MakeTeam(
      id, {MakePlayer(p + 1, "TOP", "TOP"), MakePlayer(p + 2, "JUNGLER", "JUNGLER"), MakePlayer(p + 3, "MID", "MID"),
           MakePlayer(p + 4, "BOTTOM", "BOTTOM"), MakePlayer(p + 5, "SUPPORT", "SUPPORT")});
}

/// Ten picks (champions 1 to 10) and one phase: Blue Mid's boosted play, which it failed both checks in (total
/// initiative 12 against a play initiative of 15), then Red Top's power play. Blue Top makes no play.
std::shared_ptr<pm::MatchOutput> Output() {
  auto o = std::make_shared<pm::MatchOutput>();
  for (int i = 0; i < 10; ++i) {
    auto* e = o->add_picks_and_bans();
    e->set_entity(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
    e->set_picked_champion(static_cast<proto::ChampionId>(i + 1));
  }
  for (proto::Side side : {proto::SIDE_BLUE, proto::SIDE_RED}) {
    auto* lane = o->add_default_priority_lane();
    lane->set_side(side);
    lane->set_prioritylane(pm::LANE_MID);
  }
  auto* phase = o->mutable_match()->add_phases();
  auto* first = phase->add_plays();
  first->set_playmaker(pm::ENTITY_ID_BLUE_MID);
  first->set_name(proto::PLAY_NAME_INVADE);
  first->set_initiative(15);
  first->set_total_initiative(12);
  first->set_is_boosted_play(true);
  auto* failed = first->mutable_success_data()->mutable_dice_roll()->add_participants();
  failed->set_player(pm::ENTITY_ID_BLUE_MID);
  failed->set_condition_fail(true);
  failed->set_teamplay_fail(true);
  auto* second = phase->add_plays();
  second->set_playmaker(pm::ENTITY_ID_RED_TOP);
  second->set_name(proto::PLAY_NAME_INVADE);
  second->set_is_power_play(true);
  second->mutable_canceled_data();
  // Whoever has not played yet stands in each play's remaining list, as in a calculated match.
  for (auto* play : {first, second})
    for (int i = 0; i < 10; ++i)
      play->add_remaining_playlist_at_start()->set_playmaker(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
  return o;
}

class PlayersViewTest : public test::AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = runtime.AddScene("S");
    s.Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    match = std::make_shared<model::MatchMetadata>();
    match->matchId = 77;
    match->teamBlue = FiveOf(1);
    match->teamRed = FiveOf(2);
    game->Get<MatchMetadataGlobalVariable>("MatchVisMatch").Set(match);
    game->Get<MatchOutputGlobalVariable>("MatchOutput").Set(Output());
    Int("CurrentDisplayedPhaseNumber").Set(0);
    Int("CurrentPlayNumber").Set(0);
    // A selection left from the previous match.
    Int("PlayersViewSelectedEntity").Set(pm::ENTITY_ID_RED_SUP);
    game->Get<BoolGlobalVariable>("ShowPlayersView").Set(true);
    view = &game->Library().Instantiate("PlayersView", s.Root());
    for (const char* side : {"Blue", "Red"})
      for (const char* role : {"Top", "Jng", "Mid", "Bot", "Sup"})
        Row(side, role)._analyticsSystem = Handle<AnalyticsSystem>(&system);
    Frame();
  }
  void TearDown() override { game.reset(); }
  void Frame() { runtime.Frame(1 / 60.f); }
  IntGlobalVariable& Int(const char* name) { return game->Get<IntGlobalVariable>(name); }
  FloatGlobalVariable& Float(const std::string& name) { return game->Get<FloatGlobalVariable>(name.c_str()); }
  Object& At(const std::string& path) {
    Object* o = view->Find("View/Content/" + path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  PlayersViewPlayerWI& Row(const std::string& side, const std::string& role) {
    return *At("Rows/" + role + "/" + side).Get<PlayersViewPlayerWI>();
  }
  bool Shown(const std::string& path) { return At(path).ActiveInHierarchy(); }
  std::string Text(const std::string& path) { return At(path).Get<Label>()->Shown(); }
  PlayersViewWI& Root() { return *At("").Get<PlayersViewWI>(); }
  int DarkRows() {
    int n = 0;
    for (const char* side : {"Blue", "Red"})
      for (const char* role : {"Top", "Jng", "Mid", "Bot", "Sup"})
        n += Shown(std::string("Rows/") + role + "/" + side + "/DarkOverlay");
    return n;
  }

  std::unique_ptr<tolva::testing::GameAssets> game;
  model::Ptr<model::MatchMetadata> match;
  Object* view = nullptr;
};

TEST_F(PlayersViewTest, ATapSelectsARowDarkensTheOthersAndATapOnItOrTheBackgroundClearsIt) {
  // Each match starts without a selection.
  EXPECT_FALSE(Int("PlayersViewSelectedEntity").Value().value_or(0));
  EXPECT_EQ(DarkRows(), 0);
  Root().OnClickAnywhere();
  EXPECT_FALSE(Int("PlayersViewSelectedEntity").Value().value_or(0));

  Row("Blue", "Mid").OnClick();
  EXPECT_EQ(Int("PlayersViewSelectedEntity").Value(), pm::ENTITY_ID_BLUE_MID);
  // The panel switch runs inside the selection's notification: every row and header still hears it.
  EXPECT_EQ(DarkRows(), 9);
  EXPECT_FALSE(Shown("Rows/Mid/Blue/DarkOverlay"));
  EXPECT_TRUE(Shown("Rows/Mid/Role/BlueBar"));
  EXPECT_FALSE(Shown("Rows/Mid/Role/DarkOverlay"));
  EXPECT_TRUE(Shown("Rows/Top/Role/DarkOverlay"));
  EXPECT_TRUE(Shown("Panels/BlueInfo"));
  EXPECT_FALSE(Shown("Panels/RedInfo"));

  Row("Blue", "Mid").OnClick();
  EXPECT_EQ(DarkRows(), 0);
  EXPECT_FALSE(Shown("Panels/BlueInfo"));
  EXPECT_FALSE(Shown("Rows/Mid/Role/BlueBar"));

  Row("Red", "Bot").OnClick();
  EXPECT_TRUE(Shown("Rows/Bot/Role/RedBar"));
  Root().OnClickAnywhere();
  EXPECT_EQ(DarkRows(), 0);
  EXPECT_FALSE(Shown("Panels/RedInfo"));
}

TEST_F(PlayersViewTest, APanelFollowsOnlyTheSelectedRolesVariablesOfItsSide) {
  Float("BlueMidWhitePower").Set(0.5f);
  Int("BlueMidKills").Set(3);
  Int("BlueMidDeaths").Set(1);
  Int("BlueMidAssists").Set(4);
  Row("Blue", "Mid").OnClick();
  EXPECT_EQ(Text("Panels/BlueInfo/PlayerName"), "Player 13");
  EXPECT_EQ(Text("Panels/BlueInfo/Numbers/Kda/PlayerKillDeathAssist"), "3 / 1 / 4");
  Int("BlueMidGold").Set(1200);
  EXPECT_EQ(Text("Panels/BlueInfo/Economy/Gold/PowerGold"), "1200");

  // Another Blue player repaints the panel; the old role's variables no longer do.
  Row("Blue", "Top").OnClick();
  EXPECT_EQ(Text("Panels/BlueInfo/PlayerName"), "Player 11");
  Int("BlueMidGold").Set(5000);
  Int("BlueMidKills").Set(9);
  EXPECT_NE(Text("Panels/BlueInfo/Economy/Gold/PowerGold"), "5000");
  EXPECT_EQ(Text("Panels/BlueInfo/Numbers/Kda/PlayerKillDeathAssist"), "0 / 0 / 0");
  Int("BlueTopGold").Set(700);
  EXPECT_EQ(Text("Panels/BlueInfo/Economy/Gold/PowerGold"), "700");

  // A Red player hides the Blue panel and fills the Red one from Red's variables.
  Int("RedTopXP").Set(6);
  Row("Red", "Top").OnClick();
  EXPECT_FALSE(Shown("Panels/BlueInfo"));
  EXPECT_EQ(Text("Panels/RedInfo/PlayerName"), "Player 21");
  EXPECT_EQ(Text("Panels/RedInfo/Economy/XP/PowerXP"), "6");
}

TEST_F(PlayersViewTest, APanelShowsTheRunningPlaysInitiativeAndBoost) {
  Row("Blue", "Mid").OnClick();
  // Boosted, with no tactic that boosts the champion's aspect: 25 alone.
  EXPECT_EQ(Text("Panels/BlueInfo/Boost/ChampionBoost"), "+25%");
  EXPECT_EQ(Text("Panels/BlueInfo/Initiative/ChampionInitiative"), "12 <size=10><color=#999999> 15-3");
  EXPECT_EQ(Text("Panels/BlueInfo/ChampionPlayName"), "Invade");
  // The chance as a number says what its bars show: the own share of the boosted powers, which the bar of the
  // boosted win fills less the margin of a fifth, on a scale of three quarters.
  const float fill = At("Panels/BlueInfo/Chance/Bars/Bar/WinBoost").Get<Image>()->fillAmount;
  ASSERT_GT(fill, 0);
  EXPECT_EQ(Text("Panels/BlueInfo/Chance/Head/ChampionChance"),
            std::to_string(std::lround(100 * (fill / 0.75f + 0.2f))) + "%");

  // Red Top's entry comes from the second play, reached once it runs: not boosted, no tactic.
  Int("CurrentPlayNumber").Set(1);
  Row("Red", "Top").OnClick();
  EXPECT_EQ(Text("Panels/RedInfo/Boost/ChampionBoost"), "0%");
  EXPECT_EQ(Text("Panels/RedInfo/Initiative/ChampionInitiative"), "0 <size=10><color=#999999> 0+0");
  EXPECT_TRUE(Shown("Panels/RedInfo/ChampionPowerplayIcon"));
}

TEST_F(PlayersViewTest, ATacticsLevelCountsOnlyWhenItBoostsTheSelectedChampionsAspect) {
  // Both sides' early tactic boosts the aspect of Blue Mid's champion (3): Blue Mid's boost is its side's level and
  // the 25 of a boosted play. Red Top gets a champion of another aspect, for which neither level counts.
  auto catalogue = tolva::testing::ShippedCatalogue();
  proto::Aspect aspect = catalogue->GetChampion(static_cast<proto::ChampionId>(3)).aspect;
  const rules::TacticConfig* boosting = nullptr;
  for (const auto& t : catalogue->AllTacticConfigs())
    if (t.boostAspect == aspect && t.metaPhase == proto::META_PHASE_EARLY) boosting = &t;
  ASSERT_NE(boosting, nullptr);
  const rules::Champion* other = nullptr;
  for (const auto& c : catalogue->AllChampions())
    if (c.aspect != aspect) other = &c;
  ASSERT_NE(other, nullptr);
  auto output = Output();
  output->mutable_picks_and_bans(5)->set_picked_champion(other->id);
  for (proto::Side side : {proto::SIDE_BLUE, proto::SIDE_RED}) {
    auto* tactic = output->mutable_match()->add_tactics();
    tactic->set_side(side);
    tactic->set_meta_phase(proto::META_PHASE_EARLY);
    tactic->set_id(boosting->id);
    tactic->set_level(side == proto::SIDE_BLUE ? 10 : 30);
  }
  game->Get<MatchOutputGlobalVariable>("MatchOutput").Set(output);
  Row("Blue", "Mid").OnClick();
  EXPECT_EQ(Text("Panels/BlueInfo/Boost/ChampionBoost"), "+35%");
  Int("CurrentPlayNumber").Set(1);
  Row("Red", "Top").OnClick();
  EXPECT_EQ(Text("Panels/RedInfo/Boost/ChampionBoost"), "0%");
}

TEST_F(PlayersViewTest, ARowShowsDeathThePlayOfThePhaseAndAFailedCheck) {
  Float("BlueTopHealth").Set(0);
  EXPECT_TRUE(Shown("Rows/Top/Blue/DeathOverlay"));
  EXPECT_TRUE(At("Rows/Top/Blue/ChampionImage").Get<ImageFromAddressableWI>()->IsGreyedOut());
  Float("BlueTopHealth").Set(40);
  EXPECT_FALSE(Shown("Rows/Top/Blue/DeathOverlay"));
  EXPECT_FALSE(At("Rows/Top/Blue/ChampionImage").Get<ImageFromAddressableWI>()->IsGreyedOut());

  // Blue Top makes no play: its champion's standard play, no power-play mark. Red Top makes a power play.
  EXPECT_NE(Text("Rows/Top/Blue/PlayText"), "");
  EXPECT_NE(Text("Rows/Top/Blue/PlayText"), "Invade");
  EXPECT_FALSE(Shown("Rows/Top/Blue/PowerplayIndicator"));
  EXPECT_TRUE(Shown("Rows/Top/Red/PowerplayIndicator"));
  EXPECT_EQ(Text("Rows/Mid/Blue/PlayText"), "Invade");

  // Both checks failed in the running play: the condition failure shows; the next play clears it.
  EXPECT_TRUE(Shown("Rows/Mid/Blue/CheckFailedGO"));
  EXPECT_EQ(Text("Rows/Mid/Blue/CheckFailedGO/CheckFailText"), "Too tired");
  EXPECT_FALSE(Shown("Rows/Top/Blue/CheckFailedGO"));
  Int("CurrentPlayNumber").Set(1);
  EXPECT_FALSE(Shown("Rows/Mid/Blue/CheckFailedGO"));
}

// A row names its player's play whole: the longest play names ("Support Engage", "Guard the Monster") fit the
// row's play line without being cut. The view is laid out for a 1:2 window; a shorter one draws it smaller, whole.
TEST_F(PlayersViewTest, ARowNamesEveryPlayWhole) {
  std::ifstream csv(tolva::build_paths::SourceDir() / "content/loca/play_selection.csv");
  const std::regex name(R"(^(Match/Play/[A-Za-z]+/Name),)");
  std::vector<std::string> terms;
  for (std::string line; std::getline(csv, line);)
    if (std::smatch m; std::regex_search(line, m, name)) terms.push_back(m[1]);
  ASSERT_GT(terms.size(), 20u);
  UiSystem::Get().SetViewport({1080, 2160});
  Label& play = *At("Rows/Sup/Blue/PlayText").Get<Label>();
  for (const std::string& term : terms) {
    play.SetTerm(term);
    Frame();
    UiSystem::Get().LayoutNow();
    const Rect r = play.object().WorldRect();
    const Vec2 box{r.w / UiSystem::Get().Scale(), r.h / UiSystem::Get().Scale()};
    const Vec2 need = play.PreferredSize(box.x);
    EXPECT_LE(need.x, box.x + 0.5f) << play.Shown() << " runs past its line";
    EXPECT_LE(need.y, box.y + 0.5f) << play.Shown() << " runs below its line";
  }
}

// A panel names the selected champion and its play beside the champion's picture, clear of it: each line starts a
// gap to the right of the picture's frame, so that a long name ("Emberwing") does not touch it. In a tall window, a
// short one and a wide one.
TEST_F(PlayersViewTest, TheChampionsNameAndPlayStandClearOfItsPicture) {
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}}) {
    UiSystem::Get().SetViewport(window);
    for (const char* side : {"Blue", "Red"}) {
      SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y << ", " << side);
      Row(side, "Mid").OnClick();
      Frame();
      UiSystem::Get().LayoutNow();
      const std::string panel = std::string("Panels/") + side + "Info/";
      ASSERT_TRUE(Shown(panel + "ChampionName"));
      const Rect picture = At(panel + "ChampionImgBorder").WorldRect();
      const float gap = 12 * UiSystem::Get().Scale();
      for (const char* line : {"ChampionName", "ChampionPlayName"}) {
        const Rect words = At(panel + line).WorldRect();
        EXPECT_GE(words.x, picture.Right() + gap - 0.5f) << line << " starts on or too near the picture";
      }
    }
  }
}

TEST_F(PlayersViewTest, ATapIsReportedOnlyWhileThePhaseNumberLiesInsideTheMatch) {
  Row("Red", "Jng").OnClick();
  auto events = Events("match_playerlist_click");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["player_uid"], 22);
  EXPECT_EQ(events[0]["player_position"], "Jng");
  EXPECT_EQ(events[0]["match_phase"], 0);
  EXPECT_EQ(events[0]["match_uid"], 77);

  for (int outside : {-1, 1}) {
    Int("CurrentDisplayedPhaseNumber").Set(outside);
    Row("Red", "Jng").OnClick();
  }
  EXPECT_EQ(Events("match_playerlist_click").size(), 1u);
}

}  // namespace
