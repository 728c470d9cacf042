/*
 * Loads one scene with a monster icon, floating texts, a fight panel, an interstitial card and two
 * highlight tiles, and checks how each reacts to the match variables. The scene text binds widget
 * fields to the assets by "$" names and to other objects by "@" paths. A test sets a variable or a
 * whole play record and then reads the sprites, terms, parameters and active flags that result.
 * The scene is loaded anew for each test, but within a test the widgets keep their state, and
 * several checks depend on what an earlier step left behind.
 */
#include <gtest/gtest.h>

#include "match/viewer/map/map_effects.h"
#include "model/model_vars.h"
#include "tests/engine/log_lines.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;
using proto::matchcalc::PlayLog;
using tolva::testing::kMapScene;
using tolva::testing::SceneFixture;

namespace {

// The key of each entry is the name by which the scene binds the variable, as in $Progress, and by
// which a test fetches it with Named. Renaming one means changing all three places.
const char* kAssets = R"(
Progress: {FloatGlobalVariable: {}}
Zoom: {FloatGlobalVariable: {}}
Side: {IntGlobalVariable: {}}
Phase: {IntGlobalVariable: {}}
Heartbeat: {IntGlobalVariable: {}}
Location: {IntGlobalVariable: {}}
Play: {PlayLogGlobalVariable: {}}
Output: {MatchOutputGlobalVariable: {}}
Meta: {MatchMetadataGlobalVariable: {}}
)";

// The map camera looks at (500, 300); the dragon lies on it, at the centre of the map view (pixel (270, 540)).
const std::string kScene = kMapScene + R"(
        - {name: DragonSpot}
        - name: TileB21
          worldSprite: {}
          HighlightTileWI: {_currentLocation: $Location, _location: B21, _addressReference: "Match/Tiles/B21"}
        - name: TileO1
          worldSprite: {}
          HighlightTileWI: {_currentLocation: $Location, _location: O1, _addressReference: "Match/Tiles/O1"}
    - name: BlueScore
      anchor: top-left
      pos: [100, -100]
      size: [40, 40]
    - name: RedScore
      anchor: top-right
      pos: [-100, -100]
      size: [40, 40]
    - name: Icon
      size: [60, 60]
      MonsterEntityDeathParticleWI:
        _entityId: Dragon
        _mapCamera: "@Eye"
        _animPercent: $Progress
        _mapCameraOrthoSize: $Zoom
        _defaultOrthoSize: 100
        _deathBorderSide: $Side
        _blueMonsterUI: "@Canvas/BlueScore"
        _redMonsterUI: "@Canvas/RedScore"
        _monsterMapWorldPosition: "@Canvas/Map/DragonSpot"
    - name: Texts
      FloatingTextsWI:
        _currentPhaseNumber: $Phase
        _currentPlay: $Play
        _params: ["@Canvas/Texts/T0", "@Canvas/Texts/T1"]
        _texts: ["@Canvas/Texts/T0", "@Canvas/Texts/T1"]
      children:
        - {name: T0, label: {}, Localize: {}, LocalizationParams: {}}
        - {name: T1, label: {}, Localize: {}, LocalizationParams: {}}
    - name: Fight
      FightUIWI:
        _match: $Meta
        _currentPlay: $Play
        _currentHeartbeatNumber: $Heartbeat
        _statsElements: "@Canvas/Fight/Stats"
        _bypassObjects: ["@Canvas/Fight/Bypass"]
        _bypassLocalize: "@Canvas/Fight/Bypass"
        _bypassLocalizeParamsManager: "@Canvas/Fight/Bypass"
        _line: "@Canvas/Fight/Line"
        _blueSideColor: "#0000ff"
        _redSideColor: "#ff0000"
      children:
        - {name: Stats}
        - {name: Bypass, label: {}, Localize: {}, LocalizationParams: {}}
        - {name: Line, polyline: {}}
    - name: Card
      HighlightInterstitialWI: {_matchMetaData: $Meta, _currentPlay: $Play, _locaParams: "@Canvas/Card/Text", _loca: "@Canvas/Card/Text", _playerWI: "@Canvas/Card/Player"}
      children:
        - {name: Text, label: {}, Localize: {}, LocalizationParams: {}}
        - {name: Player, HighlightInterstitialPlayerWI: {_matchOutput: $Output}}
)";

// Builds a play that succeeded as a record, whatever its dice outcome says. Place and playmaker
// are fixed at B21 and Red Mid even for another side, so a test that needs something else
// overwrites it before SetPlay.
std::shared_ptr<PlayLog> Success(proto::Side side, proto::matchcalc::DiceRollOutcome outcome) {
  auto play = std::make_shared<PlayLog>();
  play->set_side(side);
  play->set_location(proto::matchcalc::LOCATION_B21);
  play->set_name(static_cast<proto::PlayName>(1));
  play->set_playmaker(proto::matchcalc::ENTITY_ID_RED_MID);
  play->mutable_success_data()->mutable_dice_roll()->set_outcome(outcome);
  return play;
}

}  // namespace

class MapEffectsTest : public SceneFixture {
 protected:
  void SetUp() override { Load(kScene, kAssets); }
  // The variable shares the record with the test. To change a play, the tests set a modified copy,
  // so that the widgets receive a new record.
  void SetPlay(std::shared_ptr<PlayLog> p) { Named<PlayLogGlobalVariable>("Play").Set(std::move(p)); }
  // Runs a frame first, so the centre is read after the last change has been carried through.
  Vec2 IconCentre() {
    Frame();
    return Centre("Canvas/Icon");
  }
  std::string Term(const char* path) { return Get<Localize>(path).GetTerm(); }
  std::optional<std::string> Param(const char* path, const char* name) {
    return Get<LocalizationParams>(path).GetParameterValue(name);
  }
};

// The icon travels in a straight line between the monster's place on the map and a team's counter,
// with progress 0 at the map and 1 at the counter. Side 1 leads to the Blue counter.
TEST_F(MapEffectsTest, MonsterIconFliesFromTheMapToTheKillersScore) {
  tolva::testing::LogLines log;
  auto& progress = Named<FloatGlobalVariable>("Progress");
  progress.Set(0);  // the timeline's start, before the monster has died: no side yet, and nothing wrong
  EXPECT_EQ(log.Count("Monster death side invalid"), 0);
  Named<IntGlobalVariable>("Side").Set(1);
  progress.Set(0);
  Vec2 start = IconCentre();
  EXPECT_NEAR(start.x, 270, 0.01) << "starts on the dragon's spot of the map";
  EXPECT_NEAR(start.y, 540, 0.01);
  progress.Set(1);
  Vec2 end = IconCentre();
  EXPECT_NEAR(end.x, Centre("Canvas/BlueScore").x, 0.01) << "ends on the own team's counter";
  EXPECT_NEAR(end.y, Centre("Canvas/BlueScore").y, 0.01);
  progress.Set(0.5f);
  Vec2 half = IconCentre();
  EXPECT_NEAR(half.x, (start.x + end.x) / 2, 0.01);
  // The flag is a plain field and announces nothing, so progress is set again to have the icon
  // placed anew. Reversed, the offset from the start changes its sign: with d from start to end,
  // progress 0.5 gives start - d/2 instead of start + d/2.
  Get<MonsterEntityDeathParticleWI>("Canvas/Icon")._reverseDirection = true;
  progress.Set(0.5f);
  EXPECT_NEAR(IconCentre().x, start.x - (end.x - start.x) / 2, 0.01) << "half the way on the far side of the start";

  Get<MonsterEntityDeathParticleWI>("Canvas/Icon")._reverseDirection = false;
  Named<IntGlobalVariable>("Side").Set(3);
  progress.Set(1);
  EXPECT_NEAR(IconCentre().x, Centre("Canvas/RedScore").x, 0.01) << "an invalid side flies to the opponent";
  // The count covers the whole test, so this also confirms that the start without a side and the
  // flights with side 1 logged no warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Monster death side invalid"), 1) << "a flight without a side is a fault";
}

// The size is the authored size times the default camera size over the current one: 60 * 100 / 50
// = 120. The authored 60 has to be remembered apart from the displayed size.
TEST_F(MapEffectsTest, IconKeepsItsSizeRelativeToTheMapAcrossEnables) {
  auto& zoom = Named<FloatGlobalVariable>("Zoom");
  zoom.Set(50);
  EXPECT_EQ(Find("Canvas/Icon")->transform().sizeDelta, (Vec2{120, 120})) << "half the camera size: twice the icon";
  // Hiding and showing the icon while zoomed must not make the zoomed size the new authored size.
  for (int i = 0; i < 3; ++i) {
    Find("Canvas/Icon")->SetActive(false);
    Find("Canvas/Icon")->SetActive(true);
  }
  EXPECT_EQ(Find("Canvas/Icon")->transform().sizeDelta, (Vec2{120, 120}));
  zoom.Set(100);
  EXPECT_EQ(Find("Canvas/Icon")->transform().sizeDelta, (Vec2{60, 60}));
  // Zero cannot be used as a divisor, so the widget must ignore it and keep the last size.
  zoom.Set(0);
  EXPECT_EQ(Find("Canvas/Icon")->transform().sizeDelta, (Vec2{60, 60})) << "a zero size changes nothing";
}

// The play number picks the text slot, so play 1 writes T1 and play 0 writes T0. A successful play
// builds its term from the playmaker's role, the play's name, the outcome and the side.
TEST_F(MapEffectsTest, FloatingTextsNameOutcomeOrCancelReason) {
  Named<IntGlobalVariable>("Phase").Set(3);
  auto play = Success(proto::SIDE_RED, proto::matchcalc::DICE_ROLL_OUTCOME_BAD);
  play->set_play_nr(1);
  SetPlay(play);
  std::string name = proto::TextName(play->name());
  EXPECT_EQ(Term("Canvas/Texts/T1"), "Match/PlayFloatyText/Mid/" + name + "/Bad/Red");
  EXPECT_EQ(Param("Canvas/Texts/T1", "PLAYMAKER"), "Match/PlayerRole/Short/Mid/Enemy");
  EXPECT_EQ(Param("Canvas/Texts/T1", "LOCATION"), "Match/MapLocationShort/B21");

  auto cancelled = std::make_shared<PlayLog>();
  cancelled->set_side(proto::SIDE_BLUE);
  cancelled->set_play_nr(0);
  // An unavailable entity alone does not say why the play was cancelled; the term is only written
  // once a reason is present too.
  cancelled->mutable_canceled_data()->set_unavailable_entity(proto::matchcalc::ENTITY_ID_BLUE_TOP);
  SetPlay(cancelled);
  EXPECT_EQ(Term("Canvas/Texts/T0"), "") << "a cancel without a reason changes nothing";
  cancelled = std::make_shared<PlayLog>(*cancelled);
  cancelled->mutable_canceled_data()->set_reason(proto::matchcalc::PLAY_CANCEL_REASON_OUTNUMBERED);
  SetPlay(cancelled);
  EXPECT_EQ(Term("Canvas/Texts/T0"), "Match/PlayCancelReason/Outnumbered/Blue/Short");
  EXPECT_EQ(Param("Canvas/Texts/T0", "ENTITY"), "Match/Entity/BlueTop");

  // With two slots, 2 is the first number past the end, 25 lies far beyond and -1 lies before the
  // start. T1 must keep its earlier text through all three.
  for (int n : {2, 25, -1}) {
    auto extra = std::make_shared<PlayLog>(*play);
    extra->set_play_nr(n);
    SetPlay(extra);  // more plays than slots: no text, no fault
  }
  EXPECT_EQ(Term("Canvas/Texts/T1"), "Match/PlayFloatyText/Mid/" + name + "/Bad/Red");
}

// A dice roll with a bypass replaces the stats by a text, and a roll without one brings the stats
// back. The line takes the colour of the side that the result favours: a bad roll of Red gives
// blue, a good one gives red.
TEST_F(MapEffectsTest, FightPanelShowsABypassFromTheOwnTeamsSide) {
  auto meta = std::make_shared<model::MatchMetadata>();
  meta->teamRed = std::make_shared<model::Team>();
  // Only the Red team is filled in, which is enough for the opponent's tag in the text.
  meta->teamRed->tag = "RVN";
  Named<MatchMetadataGlobalVariable>("Meta").Set(meta);
  auto play = Success(proto::SIDE_RED, proto::matchcalc::DICE_ROLL_OUTCOME_BAD);
  play->mutable_success_data()->mutable_dice_roll()->set_bypass(proto::matchcalc::DICE_ROLL_BYPASS_TEAMPLAY);
  SetPlay(play);
  EXPECT_TRUE(Find("Canvas/Fight/Bypass")->ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Fight/Stats")->ActiveSelf());
  EXPECT_EQ(Term("Canvas/Fight/Bypass"), "Match/FightUI/Outcome/Teamplay/Bad/Red");
  EXPECT_EQ(Param("Canvas/Fight/Bypass", "OPPONENT_TAG"), "RVN");
  EXPECT_EQ(Get<PolylineGraphic>("Canvas/Fight/Line").color, (Color{0, 0, 1, 1})) << "the opponent failed: good";

  SetPlay(Success(proto::SIDE_RED, proto::matchcalc::DICE_ROLL_OUTCOME_GOOD));
  EXPECT_FALSE(Find("Canvas/Fight/Bypass")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Fight/Stats")->ActiveSelf());
  EXPECT_EQ(Get<PolylineGraphic>("Canvas/Fight/Line").color, (Color{1, 0, 0, 1})) << "a Red play's colour";

  Named<IntGlobalVariable>("Heartbeat").Set(4);
  auto& points = Get<PolylineGraphic>("Canvas/Fight/Line").points;
  // Four heartbeats give 17 points. Indices 5 and 8 sample the inside of the line, and the last
  // point shows how far it has grown.
  ASSERT_EQ(points.size(), 17u);
  EXPECT_EQ(points[5], (Vec2{6, -15}));
  EXPECT_EQ(points[8], (Vec2{33.75f, -15}));
  EXPECT_EQ(points.back(), (Vec2{39.75f, -21}));
  // After one heartbeat the line ends far to the left, at -198.75 against 39.75 after four. The
  // function is static, so it can be asked for other counts without touching the panel.
  EXPECT_EQ(FightUIWI::LinePoints(1).back().x, -198.75f);
}

// The attacker is the side of the play, here Red, so TEAM_ATT comes from the Red tag and TEAM_DEF
// from the Blue one. Tags are shown with a capital first letter: "rvn" becomes "Rvn".
TEST_F(MapEffectsTest, InterstitialCardAndTiles) {
  auto meta = std::make_shared<model::MatchMetadata>();
  meta->teamBlue = std::make_shared<model::Team>();
  meta->teamBlue->tag = "own";
  meta->teamRed = std::make_shared<model::Team>();
  meta->teamRed->tag = "rvn";
  Named<MatchMetadataGlobalVariable>("Meta").Set(meta);
  auto play = Success(proto::SIDE_RED, proto::matchcalc::DICE_ROLL_OUTCOME_GOOD);
  // O1 counts as a monster pit, so the MONSTER parameter is written from this location.
  play->set_location(proto::matchcalc::LOCATION_O1);
  play->mutable_success_data()->set_show_highlight(true);
  play->mutable_success_data()->mutable_interstitial()->set_player(proto::matchcalc::ENTITY_ID_TOWER_R11);
  play->mutable_success_data()->mutable_interstitial()->set_loca_key("Match/Interstitial/Steal");
  SetPlay(play);
  EXPECT_EQ(Term("Canvas/Card/Text"), "Match/Interstitial/Steal");
  EXPECT_EQ(Param("Canvas/Card/Text", "TEAM_ATT"), "Rvn");
  EXPECT_EQ(Param("Canvas/Card/Text", "TEAM_DEF"), "Own");
  EXPECT_EQ(Param("Canvas/Card/Text", "MONSTER"), "Match/MapLocation/O1");
  EXPECT_FALSE(Find("Canvas/Card/Player")->ActiveSelf()) << "a tower is no champion to feature";

  auto elsewhere = std::make_shared<PlayLog>(*play);
  elsewhere->set_location(proto::matchcalc::LOCATION_B21);
  elsewhere->mutable_success_data()->mutable_interstitial()->set_player(proto::matchcalc::ENTITY_ID_RED_TOP);
  SetPlay(elsewhere);
  // The earlier O1 value is still there, because a play at B21 does not write the parameter. This
  // check depends on the first play having been shown before.
  EXPECT_EQ(Param("Canvas/Card/Text", "MONSTER"), "Match/MapLocation/O1") << "kept away from a monster pit";
  EXPECT_TRUE(Find("Canvas/Card/Player")->ActiveSelf()) << "no pick in the output: shown, without a portrait";

  // Red reads as Bad and an unspecified side as Neutral. Both flags true give Scrim and Top, both
  // false give Ranked and Bottom.
  EXPECT_EQ(HighlightInterstitialWI::BannerAddress(true, proto::SIDE_RED, true),
            "Match/MatchVisReactions/Img_MatchVis_InterstitialBanner_Scrim_Bad_Top");
  EXPECT_EQ(HighlightInterstitialWI::BannerAddress(false, proto::SIDE_UNSPECIFIED, false),
            "Match/MatchVisReactions/Img_MatchVis_InterstitialBanner_Ranked_Neutral_Bottom");

  // The variable holds a plain integer, so the location is cast. Each tile compares it with its
  // own location and shows or hides itself.
  Named<IntGlobalVariable>("Location").Set(static_cast<int>(proto::matchcalc::LOCATION_O1));
  EXPECT_TRUE(Get<WorldSprite>("Canvas/Map/TileO1").Enabled());
  EXPECT_EQ(Get<WorldSprite>("Canvas/Map/TileO1").sprite, "Match/Tiles/O1");
  EXPECT_FALSE(Get<WorldSprite>("Canvas/Map/TileB21").Enabled()) << "only the highlight's own tile shows";
}
