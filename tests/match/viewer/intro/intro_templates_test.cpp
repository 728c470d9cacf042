// The intro, play-row and end-screen templates from content: they build, their widgets reach their parts, and they
// paint a hand-made match. With TOLVA_SNAPSHOT_DIR set, each screen is kept there as a picture for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "framework/loca.h"
#include "match/viewer/end/end_screen.h"
#include "match/viewer/intro/intro_summary.h"
#include "match/viewer/intro/picks_bans.h"
#include "match/viewer/intro/play_list.h"
#include "model/model_vars.h"
#include "tests/match/viewer/intro/intro_fixture.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// Variables for the screens to read, loaded like content assets. TestCurrentPlay is worked out
// from the phase, the play and the output, so setting the two numbers selects a play.
// TestHomeCount records that the end screen's way home was taken.
const char* kAssets = R"(
TestOutput: {MatchOutputGlobalVariable: {}}
TestMetadata: {MatchMetadataGlobalVariable: {}}
TestTimeLeft: {FloatGlobalVariable: {}}
TestFill: {FloatGlobalVariable: {}}
TestPhase: {IntGlobalVariable: {}}
TestPlay: {IntGlobalVariable: {}}
TestCurrentPlay: {CurrentPlayFromPlayNumber: {_currentPhaseNr: $TestPhase, _currentPlayNr: $TestPlay, _matchOutput: $TestOutput}}
TestHomeCount: {IntGlobalVariable: {}}
)";

// The screens start inactive, and a test switches on only those it looks at, after it has filled
// the match. The objects end up under Screens/SafeArea, which is why the paths in the tests begin
// that way. One variable, TestFill, drives both bar fractions and the odds of the summary.
const char* kScene = R"(
- name: Screens
  use: MainCanvas
  children:
    - {name: Bans, use: PicksAndBans, output: $TestOutput, metadata: $TestMetadata, active: false}
    - {name: Header, use: PicksAndBansHeader, anchor: top, height: 360, metadata: $TestMetadata, active: false}
    - {name: Summary, use: MatchIntroSummary, output: $TestOutput, metadata: $TestMetadata, teamplayFill: $TestFill, conditionFill: $TestFill, odds: $TestFill, active: false}
    - name: Strip
      anchor: bottom
      height: 160
      active: false
      children:
        - {name: Plays, use: PlayListStrip, anchor: fill, output: $TestOutput, phase: $TestPhase, currentPlay: $TestCurrentPlay}
    - {name: End, use: MatchEndScreen, output: $TestOutput, metadata: $TestMetadata, home: [{call: $TestHomeCount.SetValue, with: 1}], active: false}
)";

// Loads the real content together with a small scene and asset file of its own, from a temporary
// folder that links to the content. Each test gets a new folder, runtime and library.
class IntroTemplatesTest : public ::testing::Test {
 protected:
  // The order matters: the folder must be complete before the library loads it, and the library
  // must be loaded before it can populate the scene.
  void SetUp() override {
    // SDL's dummy driver needs no sound device. It is chosen before the runtime is made.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("tolva-intro-" + std::to_string(::getpid()));
    // Creating a link fails where a file of that name already exists, so leftovers have to go
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "assets");
    fs::path content = tolva::build_paths::SourceDir() / "content";
    // These parts are linked whole, as the test adds nothing to them. The assets and scenes
    // folders are real ones, because files are written into them and must not land in the content
    // itself.
    for (const char* part : {"theme.yaml", "templates", "art", "vendor", "loca"})
      fs::create_symlink(content / part, dir / part);
    // The game's assets, a feature's folder and all, beside the test's own.
    for (auto& f : fs::recursive_directory_iterator(content / "assets")) {
      fs::path to = dir / "assets" / fs::relative(f.path(), content / "assets");
      // The iterator visits a folder before what is in it, so the target folder exists by the time
      // its files are linked.
      if (f.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(f.path(), to);
    }
    // Both streams are temporaries that close at the end of their statement, so the files are
    // fully written before LoadAll reads them.
    std::ofstream(dir / "assets/zz_intro_test.yaml") << kAssets;
    std::ofstream(dir / "scenes/Intro.yaml") << kScene;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    lib->Populate(rt->AddScene("Intro"), "Intro");
    UiSystem::Get().SetViewport({540, 960});
    Frames(2);
  }
  // The library goes before the runtime, the reverse of their creation, and the folder is removed
  // once neither is left.
  void TearDown() override {
    lib.reset();
    rt.reset();
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
  }
  // Throws with the path in the message, so a renamed or missing part of a template fails the test
  // by name instead of through a null pointer.
  Object& Find(const std::string& path) {
    Object* o = rt->FindScene("Intro")->Root().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class A>
  A& Asset(const char* name) {
    // The result is dereferenced directly, so an asset of this name and type has to exist, either
    // from kAssets or from the content.
    return *rt->assets().Find<A>(name);
  }
  // Advances the scene by n steps of 0.05 seconds. Tests call it after changing variables, the
  // active state or the viewport, before they read the results.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(0.05f);
  }
  // The object at the path must carry a Label.
  std::string TextAt(const std::string& path) { return Find(path).Get<Label>()->text; }
  /// Fills the match: both teams with tags and players, the output with picks, a winner and one phase of plays.
  void FillMatch(proto::Side winner) {
    auto metadata = std::make_shared<model::MatchMetadata>();
    metadata->teamBlue = test::Team("NFX");
    metadata->teamRed = test::Team("IRB");
    metadata->type = "SCRIM";
    metadata->matchId = 7;
    // Only blue gets a bonus. As all five players have 12, the summary shows 12% for the team.
    for (auto& p : *metadata->teamBlue->players) p->playBonus = 12;
    auto output = test::Output();
    output->set_winner(winner);
    output->set_win_chance_blue(0.62f);
    auto* phase = output->mutable_match()->add_phases();
    // Three plays in a fixed order. The play row test relies on the gank being second, at index 1.
    for (auto name : {proto::PLAY_NAME_INVADE, proto::PLAY_NAME_GANK, proto::PLAY_NAME_BOOST})
      phase->add_plays()->set_name(name);
    Asset<MatchMetadataGlobalVariable>("TestMetadata").Set(metadata);
    Asset<MatchOutputGlobalVariable>("TestOutput").Set(output);
  }
  // Does nothing unless the environment names a folder, so ordinary runs need no renderer. A
  // failed assertion in here leaves only this helper; the calling test goes on.
  void Shot(const char* name) {
    const char* snapshots = std::getenv("TOLVA_SNAPSHOT_DIR");
    if (!snapshots) return;
    auto renderer = SdlRenderer::Headless(540, 960);
    ASSERT_TRUE(renderer);
    // The frames below run with this renderer as the current one, and only then is the draw list
    // built from the screens.
    Renderer::SetCurrent(renderer.get());
    Frames(2);
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    renderer->Draw(list, Color::Hex(0x0b1020));
    WritePng(renderer->ReadPixels(), std::string(snapshots) + "/" + name + ".png");
    // The renderer is a local object and dies at the end of this method, so the current pointer
    // must not keep pointing to it.
    Renderer::SetCurrent(nullptr);
  }

  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
};

TEST_F(IntroTemplatesTest, PicksAndBansFillTheCardsHeaderAndCountdown) {
  FillMatch(proto::SIDE_BLUE);
  // The replay has shown every pick: the cards' parts are faded in.
  for (const char* slot :
       {"BlueTop", "BlueJng", "BlueMid", "BlueBot", "BlueSup", "RedTop", "RedJng", "RedMid", "RedBot", "RedSup"})
    for (const char* track : {"PickChampion", "PickPlayer", "PlayerPower", "PickPreferences", "BanChampion",
                              "BanListChampion", "PickProficiencyFrame"})
      Asset<FloatGlobalVariable>((std::string(slot) + track).c_str()).Set(1.f);
  Asset<FloatGlobalVariable>("PicksTitleAlpha").Set(1.f);
  Find("Screens/SafeArea/Bans").SetActive(true);
  Find("Screens/SafeArea/Header").SetActive(true);
  // 75 seconds are one minute and 15 seconds, which the TIME parameter checked below holds as 1:15
  // with each number in its own tag.
  Asset<FloatGlobalVariable>("TimeUntilMatchStart").Set(75.f);
  Frames(2);
  EXPECT_EQ(TextAt("Screens/SafeArea/Header/Blue/Tag"), "NFX");
  EXPECT_EQ(TextAt("Screens/SafeArea/Header/Red/Tag"), "IRB");
  EXPECT_EQ(Find("Screens/SafeArea/Bans/RowsArea/Rows/Top/BlueTop/Pick/Picture").Get<CanvasGroup>()->alpha, 1)
      << "the slot's pick track reaches its picture";
  EXPECT_EQ(TextAt("Screens/SafeArea/Bans/RowsArea/Rows/Mid/RedMid/Name"), "Player MID");
  EXPECT_EQ(Find("Screens/SafeArea/Header/Middle/Type").Get<Localize>()->GetTerm(), "Object/MatchType/Scrim");
  EXPECT_EQ(Find("Screens/SafeArea/Header/Middle/Countdown").Get<LocalizationParams>()->GetParameterValue("TIME"),
            "<mspace=0.5em>1</mspace>:<mspace=0.5em>15</mspace>");
  // Red Sup is the tenth slot, index 9, and its ban is 9 + 11 = 20.
  EXPECT_EQ(Find("Screens/SafeArea/Bans/Bans/List/RedSup").Get<ImageFromAddressableWI>()->LastUsedAddress(),
            "Champions/Small/Atlas[Img_Champ_20]");
  Shot("picks_and_bans");
}

// Each card names its row of small preference pictures with a caption between the power and the pictures, inside
// the card, in windows of every shape.
TEST_F(IntroTemplatesTest, EachCardCaptionsItsPickPreferencesBetweenItsPowerAndThePictures) {
  FillMatch(proto::SIDE_BLUE);
  // The first and the last card stand for all ten. Their power and preferences are faded in
  // because the caption is looked up among the visible items.
  for (const char* slot : {"BlueTop", "RedSup"})
    for (const char* track : {"PlayerPower", "PickPreferences"})
      Asset<FloatGlobalVariable>((std::string(slot) + track).c_str()).Set(1.f);
  Find("Screens/SafeArea/Bans").SetActive(true);
  // Two upright windows, 1:2 and 9:16, and a wide one of 16:9. The frames after each change let
  // the layout follow the new size before anything is measured.
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    Frames(2);
    auto items = UiSystem::Get().Visible();
    // Finds the first visible item with exactly this path. It reads the list taken above, so it
    // describes the state after the last frame, and gives nullopt for a part that is not shown.
    auto at = [&](const std::string& path) -> std::optional<VisibleItem> {
      for (auto& item : items)
        if (item.path == path) return item;
      return std::nullopt;
    };
    for (const char* card : {"Top/BlueTop", "Sup/RedSup"}) {
      SCOPED_TRACE(card);
      const std::string base = std::string("Screens/SafeArea/Bans/RowsArea/Rows/") + card;
      auto caption = at(base + "/PreferencesCaption");
      ASSERT_TRUE(caption) << "no caption over the preferences";
      EXPECT_EQ(caption->text, "Preferences");
      Rect whole = Find(base).WorldRect(), power = Find(base + "/Power").WorldRect();
      Rect pictures = Find(base + "/Preferences").WorldRect(), words = Find(base + "/PreferencesCaption").WorldRect();
      // World rectangles run upwards: the caption's bottom is above the pictures' top, its top under the power.
      EXPECT_GE(words.y, pictures.y + pictures.h - 0.5f) << "the caption runs into the pictures";
      // Half a unit of overlap is allowed for rounding in the layout. The sideways checks below
      // have no such allowance.
      EXPECT_LE(words.y + words.h, power.y + 0.5f) << "the caption runs into the power";
      EXPECT_GE(words.x, whole.x);
      EXPECT_LE(words.Right(), whole.Right());
    }
  }
}

// The replay moves a player's picture under the ban's dimming until the pick and over it afterwards; the rarity's
// card stays under the picture at both places.
TEST_F(IntroTemplatesTest, APlayersPictureIsDrawnOverItsRarityCardBeforeAndAfterThePick) {
  FillMatch(proto::SIDE_BLUE);
  Asset<FloatGlobalVariable>("BlueTopPickPlayer").Set(1.f);
  Find("Screens/SafeArea/Bans").SetActive(true);
  const std::string card = "Screens/SafeArea/Bans/RowsArea/Rows/Top/BlueTop/";
  // The sibling index for the picture: 0 puts it before the overlay and 3 behind it in the drawing
  // order.
  for (int place : {0, 3}) {
    SCOPED_TRACE(place);
    Asset<IntGlobalVariable>("BlueTopPickPlayerSiblingIndex").Set(place);
    Frames(2);
    // Drawing goes depth first through the children in their order.
    int rarity = -1, picture = -1, dimming = -1, i = 0;
    // Numbers the objects in the order of the walk, a parent before its children, so a larger
    // number means drawn later. It is a std::function because the lambda has to call itself.
    std::function<void(Object&)> walk = [&](Object& o) {
      if (&o == &Find(card + "Card/Rarity")) rarity = i;
      if (&o == &Find(card + "Portraits/Portrait")) picture = i;
      if (&o == &Find(card + "Portraits/Overlay")) dimming = i;
      ++i;
      for (auto& child : o.Children()) walk(*child);
    };
    walk(Find("Screens/SafeArea/Bans/RowsArea/Rows/Top/BlueTop"));
    // -1 means the walk never met the object. Without these checks a missing rarity card would
    // count as drawn before everything.
    ASSERT_GE(rarity, 0);
    ASSERT_GE(picture, 0);
    EXPECT_GT(picture, rarity) << "the picture is drawn after (over) its rarity's card";
    // One comparison covers both places: at 0 the picture must come before the overlay, at 3 after
    // it.
    EXPECT_EQ(picture > dimming, place == 3) << "dimmed by the ban only until the pick";
  }
}

TEST_F(IntroTemplatesTest, TheSummaryShowsBothTeamsFigures) {
  FillMatch(proto::SIDE_BLUE);
  Asset<FloatGlobalVariable>("SummaryTitleAlpha").Set(1.f);
  Find("Screens/SafeArea/Header").SetActive(true);
  Find("Screens/SafeArea/Summary").SetActive(true);
  // Full fractions, so the bars and the odds stand at their final values.
  Asset<FloatGlobalVariable>("TestFill").Set(1.f);
  Frames(2);
  EXPECT_EQ(TextAt("Screens/SafeArea/Summary/Stats/Teamplay/Values/BlueTeamplayBonus"), "12%");
  EXPECT_EQ(TextAt("Screens/SafeArea/Summary/Stats/Odds/Blue"), "62%");
  EXPECT_EQ(TextAt("Screens/SafeArea/Summary/Stats/Odds/Red"), "38%");
  // Five players with a power level of 100 each.
  EXPECT_EQ(TextAt("Screens/SafeArea/Summary/Stats/Power/Blue"), "500");
  // At rest (where the replay's fly-ins end) each composition line and row of champions is centred on the screen.
  const float centre =
      Find("Screens/SafeArea/Summary").WorldRect().x + Find("Screens/SafeArea/Summary").WorldRect().w / 2;
  for (const char* part :
       {"Blue/Label/BlueLoca", "Red/Label/RedLoca", "Blue/Champions/Row/Mid", "Red/Champions/Row/Mid"}) {
    const Rect& r = Find(std::string("Screens/SafeArea/Summary/Composition/") + part).WorldRect();
    // A real width is required first, as an empty rectangle could happen to have its centre in the
    // right place.
    EXPECT_GT(r.w, 100) << part;
    // Mid is the third of five roles, so its centre is also the centre of the whole row.
    EXPECT_NEAR(r.x + r.w / 2, centre, 1) << part;
  }
  Shot("intro_summary");
}

TEST_F(IntroTemplatesTest, TheEndScreenSaysWhoWonAndItsButtonLeadsHome) {
  FillMatch(proto::SIDE_RED);
  Find("Screens/SafeArea/End").SetActive(true);
  Frames(2);
  EXPECT_EQ(Find("Screens/SafeArea/End/Screen/Banner/Title").Get<Localize>()->GetTerm(), "Match/MatchState/Defeat");
  EXPECT_TRUE(Find("Screens/SafeArea/End/Screen/Banner/Lost").ActiveSelf());
  EXPECT_FALSE(Find("Screens/SafeArea/End/Screen/Banner/Won").ActiveSelf());
  // The final score's captions name what is counted.
  EXPECT_EQ(Find("Screens/SafeArea/End/Screen/Score/Kills/Caption").Get<Label>()->term.key, "Match/End/Kills");
  EXPECT_EQ(Find("Screens/SafeArea/End/Screen/Score/Towers/Caption").Get<Label>()->term.key, "Match/End/Towers");
  // Calls the handler directly instead of clicking. The scene's home entry then sets the variable
  // to 1; as it sets and does not add, the value shows that the call arrived, not how often.
  Find("Screens/SafeArea/End/Screen").Get<MatchEndScreenWI>()->GoHome();
  EXPECT_EQ(Asset<IntGlobalVariable>("TestHomeCount").Value(), 1);
  Shot("end_defeat");
}

// Both ways off the end screen read clearly: each button's words stand out from its face (a contrast of 3:1 or
// more, as large type needs), so the report does not look switched off beside the way home.
TEST_F(IntroTemplatesTest, TheEndScreensButtonsReadAgainstTheirFaces) {
  // Relative luminance from sRGB channels between 0 and 1: each channel is made linear, then
  // weighted. The weights add up to 1, so white gives 1 and black 0, and their contrast is 1.05 /
  // 0.05 = 21.
  auto luminance = [](Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  FillMatch(proto::SIDE_RED);
  Find("Screens/SafeArea/End").SetActive(true);
  Frames(2);
  // The words' colour: the label's own, else its style's.
  auto words = [&](const Label& l) {
    if (l.colorSet) return l.color;
    // A style without an entry or without a colour falls back to the label's own colour, and so
    // does a colour name the theme cannot resolve.
    const Node* style = lib->ThemeEntry("text", l.style);
    const Node* c = style ? style->Get("color") : nullptr;
    return c ? lib->ThemeColor(c->text).value_or(l.color) : l.color;
  };
  for (const char* button : {"Home", "Report"}) {
    Object& face = Find(std::string("Screens/SafeArea/End/Screen/") + button);
    float a = luminance(face.Get<Image>()->color), b = luminance(words(*face.Find("Text")->Get<Label>()));
    // The lighter value goes on top whichever of the two it is, so light words on a dark face and
    // dark words on a light one are measured alike.
    EXPECT_GE((std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f), 3.f) << button;
  }
}

TEST_F(IntroTemplatesTest, ThePlayRowShowsThePhasesPlays) {
  FillMatch(proto::SIDE_BLUE);
  Find("Screens/SafeArea/Strip").SetActive(true);
  Asset<IntGlobalVariable>("TestPhase").Set(0);
  // Phase and play count from 0 while the row's objects count from P1: play 1 is entry 1 of the
  // list, the object P2, and the gank.
  Asset<IntGlobalVariable>("TestPlay").Set(1);
  Frames(2);
  auto* row = Find("Screens/SafeArea/Strip/Plays").Get<PlayListWI>();
  // Asserted, not just expected, because the next line indexes the list. The row keeps ten entries
  // however few plays there are.
  ASSERT_EQ(row->_playListEntriesWI.size(), 10u);
  EXPECT_TRUE(row->_playListEntriesWI[1]->IsCurrentPlay());
  // The phase has three plays, so the fourth entry has nothing to show and is transparent.
  EXPECT_EQ(Find("Screens/SafeArea/Strip/Plays/P4").Get<CanvasGroup>()->alpha, 0);
  EXPECT_EQ(Find("Screens/SafeArea/Strip/Plays/P2/Icon").Get<ImageFromAddressableWI>()->LastUsedAddress(),
            "Match/MatchUI/Atlas[Ico_Play_Gank]");
  Shot("play_row");
}

}  // namespace
