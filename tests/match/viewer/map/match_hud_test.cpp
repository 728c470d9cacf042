/*
 * Drives the match viewer's HUD widgets through the global variables they listen to and checks
 * what ends up on screen. Each test loads a small scene written as text, sets variables such as
 * gold, phase or camera size, and reads the labels, images and localization terms back. No call
 * refreshes the header, lead or camera widgets in between, so the tests also prove that a Set
 * alone reaches them. The loading overlay is the exception: it is driven by direct calls to its
 * own Set, with frames run in between.
 */
#include <gtest/gtest.h>

#include "match/viewer/hud/match_hud.h"
#include "model/model_vars.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;
using tolva::testing::SceneFixture;

namespace {

// The keys are the names that "$Name" in the scene and the Named and Find calls in the tests look
// up, so a rename has to be made in all of them. The integer variables are given no value, and the
// tests rely on them starting at 0.
const char* kAssets = R"(
K1: {IntGlobalVariable: {}}
K2: {IntGlobalVariable: {}}
K3: {IntGlobalVariable: {}}
GoldOwn: {IntGlobalVariable: {}}
GoldTheirs: {IntGlobalVariable: {}}
Towers: {IntGlobalVariable: {}}
Phase: {IntGlobalVariable: {}}
Ortho: {FloatGlobalVariable: {}}
Output: {MatchOutputGlobalVariable: {}}
Match: {MatchMetadataGlobalVariable: {}}
)";

// "$" refers to a variable from the assets and "@" to an object by its path from the root, so
// moving or renaming a child means changing the paths too. GoldOwn feeds both the header and the
// lead bar. Starting values differ from the expected ones: the dots are white, which is neither
// status colour, and the camera starts at 100, so a widget that does nothing fails its test.
const char* kScene = R"(
- name: Eye
  camera: {size: 100}
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Header
      MatchHeaderWI:
        _goldOwn: $GoldOwn
        _numTowersOwn: $Towers
        _currentDisplayedPhaseNumber: $Phase
        _matchOutput: $Output
        _numKillsOwn: [$K1, $K2, $K3]
        _goldOwnText: "@Canvas/Header/Gold"
        _towersOwnText: "@Canvas/Header/Towers"
        _numKillsOwnText: "@Canvas/Header/Kills"
        _phaseNameLocalize: "@Canvas/Header/Phase"
        _phaseIcon: "@Canvas/Header/Spike"
        _onlineStatusBlue: "@Canvas/Header/BlueDot"
        _onlineStatusRed: "@Canvas/Header/RedDot"
        _onlineStatusRedText: "@Canvas/Header/RedState"
        _onlineColor: "#00ff00"
        _offlineColor: "#808080"
      children:
        - {name: Gold, label: {}}
        - {name: Towers, label: {}}
        - {name: Kills, label: {}}
        - {name: Phase, label: {}, Localize: {}}
        - {name: Spike, image: {}, ImageFromAddressableWI: {}}
        - {name: BlueDot, image: {color: "#ffffff"}}
        - {name: RedDot, image: {color: "#ffffff"}}
        - {name: RedState, label: {}, Localize: {}}
    - name: Lead
      MatchLeadWI: {_goldOwn: $GoldOwn, _goldOpponent: $GoldTheirs, _match: $Match, _ownShare: "@Canvas/Lead/Bar", _leadText: "@Canvas/Lead/Text", _leadParams: "@Canvas/Lead/Text", _leadLabel: "@Canvas/Lead/Text", _ownColor: "#0000ff", _opponentColor: "#ff0000", _evenColor: "#808080"}
      children:
        - {name: Bar, image: {type: filled, fill: horizontal}}
        - {name: Text, label: {colorSet: true}, Localize: {}, LocalizationParams: {}}
    - name: Cam
      MatchCameraWI: {_orthoSize: $Ortho, Worldcam: "@Eye"}
    - name: Loading
      image: {}
      ModalLoadingScreenWI: {_progress: "@Canvas/Loading", _loadingText: "@Canvas/Loading/Text"}
      children:
        - {name: Text, label: {}, Localize: {}}
)";

}  // namespace

// GoogleTest builds a new fixture for each test and runs SetUp before it, so every test starts
// from a freshly loaded scene and may rely on untouched starting values.
class MatchHudTest : public SceneFixture {
 protected:
  void SetUp() override { Load(kScene, kAssets); }
  IntGlobalVariable& Int(const char* name) { return Named<IntGlobalVariable>(name); }
  std::string Text(const char* path) { return Get<Label>(path).text; }
};

TEST_F(MatchHudTest, KillsAreTheSumOfEveryRoleOnceAllAreKnown) {
  EXPECT_EQ(Text("Canvas/Header/Kills"), "0") << "every counter starts at 0";
  Int("K2").Set(std::nullopt);
  EXPECT_EQ(Text("Canvas/Header/Kills"), "") << "one counter without a value blanks the sum";
  // K2 is still empty here, so a new value in another counter must not bring back a partial sum.
  Int("K1").Set(3);
  EXPECT_EQ(Text("Canvas/Header/Kills"), "");
  // A 0 that was set counts as known, unlike an empty value: 3 + 0 + 4 gives the 7 below.
  Int("K2").Set(0);
  Int("K3").Set(4);
  EXPECT_EQ(Text("Canvas/Header/Kills"), "7");
  EXPECT_EQ(MatchHeaderWI::KillsText({}), "0") << "an empty list sums to 0";
}

// Both sides' gold reads in one format: "9390" beside "14k" made the larger look like the smaller.
TEST_F(MatchHudTest, GoldReadsInOneFormatAtEverySizeAndTowersDefaultToZero) {
  EXPECT_EQ(Text("Canvas/Header/Gold"), "0");
  EXPECT_EQ(Text("Canvas/Header/Towers"), "0");
  // The values sit around the points where the format changes. 9960 is 9.96 thousand and rounds up
  // to 10.0k; 99949 still keeps its decimal, while 99950 would round to 100.0 and so drops it.
  // 98765432 reads 98m, without a decimal and not rounded up to 99.
  struct Case {
    int gold;
    const char* text;
  } cases[] = {{999, "999"},      {1000, "1.0k"},    {9390, "9.4k"},      {9960, "10.0k"},
               {14049, "14.0k"},  {99949, "99.9k"},  {99950, "100k"},     {123456, "123k"},
               {1234567, "1.2m"}, {98765432, "98m"}, {1234567890, "1.2b"}};
  for (auto& c : cases) {
    Int("GoldOwn").Set(c.gold);
    EXPECT_EQ(Text("Canvas/Header/Gold"), c.text);
  }
  Int("Towers").Set(3);
  EXPECT_EQ(Text("Canvas/Header/Towers"), "3");
}

TEST_F(MatchHudTest, GoldLeadNamesTheLeaderInItsColour) {
  auto& lead = Get<MatchLeadWI>("Canvas/Lead");
  auto amount = [&] { return Get<LocalizationParams>("Canvas/Lead/Text").GetParameterValue("AMOUNT"); };
  auto leader = [&] { return Get<LocalizationParams>("Canvas/Lead/Text").GetParameterValue("TEAM"); };
  auto match = std::make_shared<model::MatchMetadata>();
  // Each pair holds a pointer to one of the match's team slots, so the loop fills both teams in
  // place. The tags differ so that the TEAM parameter tells which side leads.
  for (auto [team, tag] : {std::pair{&match->teamBlue, "OWN"}, std::pair{&match->teamRed, "OPP"}}) {
    *team = std::make_shared<model::Team>();
    (*team)->tag = tag;
  }
  rt->assets().Find<MatchMetadataGlobalVariable>("Match")->Set(match);
  EXPECT_EQ(Get<Localize>("Canvas/Lead/Text").GetTerm(), "Match/Header/GoldEven");
  EXPECT_FLOAT_EQ(Get<Image>("Canvas/Lead/Bar").fillAmount, 0.5f) << "no gold yet: an even split, not 0/0";
  Int("GoldOwn").Set(15000);
  Int("GoldTheirs").Set(5000);
  // The bar is the own share of all gold: 15000 / (15000 + 5000) = 0.75. The text carries the
  // difference, 10000.
  EXPECT_FLOAT_EQ(Get<Image>("Canvas/Lead/Bar").fillAmount, 0.75f);
  EXPECT_EQ(Get<Localize>("Canvas/Lead/Text").GetTerm(), "Match/Header/GoldLead");
  EXPECT_EQ(amount(), "10.0k");
  EXPECT_EQ(leader(), "OWN");
  EXPECT_EQ(Get<Label>("Canvas/Lead/Text").color, lead._ownColor);
  // The opponent now leads by 27345 - 15000 = 12345, shown without a sign; only the team tag and
  // the colour tell whose lead it is.
  Int("GoldTheirs").Set(27345);
  EXPECT_EQ(amount(), "12.3k") << "the lead's size, whoever holds it, in the counters' format";
  EXPECT_EQ(leader(), "OPP");
  EXPECT_EQ(Get<Label>("Canvas/Lead/Text").color, lead._opponentColor);
}

TEST_F(MatchHudTest, PhaseNameAndSpikeIconFollowThePhaseOnScreen) {
  Int("Phase").Set(3);
  EXPECT_EQ(Get<Localize>("Canvas/Header/Phase").GetTerm(), "Object/Phase/Mid2");
  EXPECT_EQ(Get<ImageFromAddressableWI>("Canvas/Header/Spike").LastUsedAddress(),
            "ChampionSpikes/Img_Gen_Powerspike_MID");
  // These must come after a valid phase, since the check is that the earlier name stays on screen.
  for (int n : {6, -1}) {
    Int("Phase").Set(n);
    EXPECT_EQ(Get<Localize>("Canvas/Header/Phase").GetTerm(), "Object/Phase/Mid2") << n << " changes nothing";
  }
  // The lookup does know -1, as picks and bans, although the header ignores it. The numbers next
  // to the range, 6 and -2, throw instead.
  EXPECT_EQ(MatchHeaderWI::PhaseNameFromPhaseNr(-1), proto::PHASE_NAME_PICKS_AND_BANS);
  EXPECT_EQ(MatchHeaderWI::MetaPhaseFromPhaseNr(-1), proto::META_PHASE_UNSPECIFIED);
  EXPECT_THROW(MatchHeaderWI::PhaseNameFromPhaseNr(6), std::out_of_range);
  EXPECT_THROW(MatchHeaderWI::MetaPhaseFromPhaseNr(-2), std::out_of_range);
}

TEST_F(MatchHudTest, OnlyTheOpponentCanShowOffline) {
  auto output = std::make_shared<proto::matchcalc::MatchOutput>();
  // Both sides are reported offline, so the different dot colours below can only come from the
  // side.
  output->mutable_online_status()->set_blue(false);
  output->mutable_online_status()->set_red(false);
  Named<MatchOutputGlobalVariable>("Output").Set(output);
  auto& header = Get<MatchHeaderWI>("Canvas/Header");
  EXPECT_EQ(Get<Image>("Canvas/Header/BlueDot").color, header._onlineColor) << "the own team is watching";
  EXPECT_EQ(Get<Image>("Canvas/Header/RedDot").color, header._offlineColor);
  // Were the two colours equal, the checks above could not tell online from offline.
  EXPECT_FALSE(header._onlineColor == header._offlineColor);
  EXPECT_EQ(Get<Localize>("Canvas/Header/RedState").GetTerm(), "Match/User/Offline");
}

TEST_F(MatchHudTest, CameraIgnoresSizesOfFiveOrLess) {
  auto& ortho = Named<FloatGlobalVariable>("Ortho");
  ortho.Set(60);
  EXPECT_EQ(Get<Camera>("Eye").size, 60);
  // 5 is the largest size still ignored. Setting 60 first shows that the camera does follow the
  // variable, so the unchanged 60 means the 5 was refused.
  ortho.Set(5);
  EXPECT_EQ(Get<Camera>("Eye").size, 60);
}

TEST_F(MatchHudTest, LoadingOverlayShowsBetweenNoneAndAllAndStepsItsTexts) {
  auto& overlay = Get<ModalLoadingScreenWI>("Canvas/Loading");
  overlay.Set(0.5f);
  EXPECT_TRUE(Find("Canvas/Loading")->ActiveSelf());
  EXPECT_FLOAT_EQ(Get<Image>("Canvas/Loading").fillAmount, 0.5f);
  // The text moves on at most once a second, through 0 to 5, and stays on 5.
  std::vector<std::string> seen;
  // Rounds 0 to 5 show texts 0 to 5, one step each; rounds 6 and 7 are there to show that the last
  // text stays.
  for (int i = 0; i < 8; ++i) {
    Frame(61);
    overlay.Set(0.6f);
    seen.push_back(Get<Localize>("Canvas/Loading/Text").GetTerm());
  }
  EXPECT_EQ(seen.front(), "Match/Report/Phases/Details/LoadingText/0");
  EXPECT_EQ(seen[5], "Match/Report/Phases/Details/LoadingText/5");
  EXPECT_EQ(seen.back(), "Match/Report/Phases/Details/LoadingText/5");

  overlay.Set(1);
  EXPECT_FALSE(Find("Canvas/Loading")->ActiveSelf());
  EXPECT_TRUE(overlay.LoadingDone());
  overlay.Set(1);
  EXPECT_TRUE(overlay.LoadingDone()) << "done once; a second completion plays nothing";

  // A new load shows the overlay again: its enable starts the texts over and waits for a new completion.
  Frame(61);
  // LoadingDone stays true after a completion until progress below 1 arrives, as here.
  overlay.Set(0.2f);
  EXPECT_TRUE(Find("Canvas/Loading")->ActiveSelf());
  EXPECT_FALSE(overlay.LoadingDone());
  EXPECT_EQ(Get<Localize>("Canvas/Loading/Text").GetTerm(), "Match/Report/Phases/Details/LoadingText/0");
}
