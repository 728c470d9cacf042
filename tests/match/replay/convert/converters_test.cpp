// The per-log converters on small hand-made logs: the cases where the timing or an index could go wrong.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "engine/world/camera.h"
#include "match/replay/convert/combat_log.h"
#include "match/replay/convert/highlight.h"
#include "match/replay/convert/intro_summary.h"
#include "match/replay/convert/phase_log.h"
#include "match/replay/convert/picks_and_bans.h"
#include "match/replay/convert/play_log.h"
#include "match/replay/convert/play_selection.h"
#include "tests/match/replay/convert/convert_fixture.h"

namespace tolva::match {
namespace {

using testing::DeclaredTimelines;
using testing::KeyTimes;
using testing::TimesAre;
using testing::ValueAt;

pm::TimingData ExampleTiming() {
  pm::TimingData t;
  t.set_preload_duration(2);
  t.set_bans_duration(12);
  t.set_picks_duration(33);
  t.set_match_intro_summary_duration(10);
  t.set_combat_round_duration(1);
  return t;
}

TEST(PicksAndBansTimeline, FollowsTheExampleScheduleWithBansInSlotOrder) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.picksAndBans), main(tl.main);
  std::vector<pm::PickAndBanResult> picks(10);
  // The support picks third: its champion-picked moment follows it, not the list position.
  const pm::EntityId order[] = {pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_BLUE_SUP};
  for (int i = 0; i < 3; ++i) picks[i].set_entity(order[i]);
  for (int i = 3; i < 10; ++i) picks[i].set_entity(pm::ENTITY_ID_RED_SUP);
  MatchMetadataToPicksAndBansTimelineConverter c;
  c.WriteToTimeline(picks, {}, ExampleTiming(), b, nullptr, main);
  b.BuildTimeline();
  main.BuildTimeline();
  EXPECT_FLOAT_EQ(ValueAt(tl.picksAndBans, "TimeUntilMatchStart", 0), 57);
  EXPECT_FLOAT_EQ(ValueAt(tl.picksAndBans, "TimeUntilMatchStart", 57), 0);
  // Bans fall one a second from 3 s in the fixed slot order, whatever the list holds.
  const char* bans[] = {"BlueTop", "RedTop",  "BlueJng", "RedJng",  "BlueMid",
                        "RedMid",  "BlueBot", "RedBot",  "BlueSup", "RedSup"};
  for (int i = 0; i < 10; ++i)
    EXPECT_FLOAT_EQ(KeyTimes(tl.picksAndBans, std::string(bans[i]) + "BanOverlay").at(1), 3.f + i) << bans[i];
  EXPECT_EQ(ValueAt(tl.picksAndBans, "ShowPickAndBans", 46.9f), 1);
  EXPECT_EQ(ValueAt(tl.picksAndBans, "ShowPickAndBans", 47), 0);
  EXPECT_FLOAT_EQ(KeyTimes(tl.picksAndBans, "SummaryTransitionLeft").at(1), 46.74f);
  // The first pick at 14.5, the portraits one pick offset after the tenth.
  EXPECT_FLOAT_EQ(KeyTimes(tl.picksAndBans, "RedTopPickPreferences").at(1), 14.6f);
  EXPECT_FLOAT_EQ(KeyTimes(tl.picksAndBans, "BlueJngPickPlayer").at(1), 14.5f + 30);
  EXPECT_EQ(ValueAt(tl.main, "ShowPickAndBansHeader", 1), 1);
}

TEST(IntroSummaryTimeline, FollowsTheExampleSchedule) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.introSummary), main(tl.main);
  MatchMetadataToIntroSummaryTimelineConverter c;
  c.WriteToTimeline({}, ExampleTiming(), nullptr, b, main);
  b.BuildTimeline();
  main.BuildTimeline();
  EXPECT_THAT(KeyTimes(tl.introSummary, "ShowMatchIntroSummary"), TimesAre(std::vector<float>{0, 47, 57.3f}));
  EXPECT_EQ(ValueAt(tl.introSummary, "ShowMatchIntroSummary", 50), 1);
  EXPECT_THAT(KeyTimes(tl.introSummary, "BonusTeamplayFill"), TimesAre(std::vector<float>{0, 47.8f, 48.1f}));
  EXPECT_THAT(KeyTimes(tl.introSummary, "OddsProgress"), TimesAre(std::vector<float>{0, 51.5f, 52}));
  EXPECT_NEAR(ValueAt(tl.introSummary, "CompositionVersusTextScale", 50.7f, 2), 1.9f, 1e-4);
  EXPECT_EQ(ValueAt(tl.main, "ShowPickAndBansHeader", 57.3f), 0);
}

pm::PlayLog Play(float start, float duration, pm::EntityId playmaker, int playNr) {
  pm::PlayLog p;
  p.set_start_time(start);
  p.set_duration(duration);
  p.set_playmaker(playmaker);
  p.set_play_nr(playNr);
  p.set_side(EntityUtils::GetSideFromEntityId(playmaker));
  p.set_name(proto::PLAY_NAME_GANK);
  return p;
}

// A highlight hides the map between the header and the footer: from the cut in to the cut out the map camera must
// see its tile there and nothing beyond its edge, while it follows (at its pace) a fight that runs off the tile,
// whatever the window's shape (a tall phone, a shorter one, a landscape window whose UI column is narrower than the
// window) and whether the map had drawn before the conversion or not. The tile is the game's, at a location on the
// map's edge.
TEST(HighlightConversion, TheHighlightViewStaysInsideItsTileAtEveryWindowShape) {
  testing::MatchContent content(tolva::build_paths::SourceDir() / "content");
  const MapLocationConfig& map = *content.scene.context.mapLocationConfig;
  const Vec3 tileSize = map._highlightTileSize;
  const Vec3 tile = *map.GetHighlightTilePosition(pm::LOCATION_B11);
  pm::PlayLog play = Play(100, 12, pm::ENTITY_ID_BLUE_TOP, 0);
  play.set_location(pm::LOCATION_B11);
  play.mutable_success_data()->set_show_highlight(true);
  play.mutable_success_data()->mutable_combat()->set_start_time(104);
  play.mutable_success_data()->mutable_combat()->set_duration(4);
  pm::TimingData timing;
  timing.set_highlight_intro_duration(1);
  timing.set_highlight_outro_duration(1);
  const float cutIn = 103.25f, cutOut = 108.75f;
  // The fight centre swings from far beyond one corner of the tile to far beyond the opposite one.
  std::vector<TimedPosition> fight;
  for (float t = 103; t < 109; t += 0.05f) {
    const float side = t < 106 ? -1.f : 1.f;
    fight.push_back({t, tile + Vec3{side * tileSize.x, 0, -side * tileSize.z}});
  }

  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}})
    for (bool drawn : {false, true}) {
      SCOPED_TRACE(std::to_string(int(window.x)) + " x " + std::to_string(int(window.y)) +
                   (drawn ? ", map drawn" : ", map not drawn yet"));
      UiSystem::Get().SetViewport(window);
      const float columnWidth = UiSystem::Get().Scale() * 1080;
      const Rect column{(window.x - columnWidth) / 2, 0, columnWidth, window.y};
      Object eye("Eye");
      Camera& cam = eye.Add<Camera>();
      if (drawn) cam.SetTarget(column);
      MatchCameraConfig camera;
      camera.UIcam = Handle<Camera>(&cam);
      camera.CalculateLayout();
      ConvertContext context = content.scene.context;
      context.matchCameraConfig = &camera;
      DeclaredTimelines tl;
      TimelineBuilder b(tl.main);
      HighlightToTimelineConverter().WriteToTimeline(play, timing, context, fight, b, nullptr);
      b.BuildTimeline();

      std::vector<float> times{cutIn};
      for (float t : KeyTimes(tl.main, "MapCameraPosition"))
        if (t > cutIn && t < cutOut) times.push_back(t);
      ASSERT_GT(times.size(), 10u) << "the camera follows the fight";
      float west = 0, east = 0;  // how far the camera went either way from where it cut in
      for (float t : times) {
        eye.EditTransform().position = {ValueAt(tl.main, "MapCameraPosition", t, 0), 10,
                                        ValueAt(tl.main, "MapCameraPosition", t, 2)};
        cam.size = ValueAt(tl.main, "MapCameraOrthoSize", t);
        // The part of the view between header and footer, in world units from its lower-left corner.
        const Vec3 a = cam.ScreenToWorld({column.x, camera.TopUIPosition()}, column);
        const Vec3 c = cam.ScreenToWorld({column.Right(), camera.BottomUIPosition()}, column);
        const Rect seen{a.x, c.z, c.x - a.x, a.z - c.z};
        EXPECT_GE(seen.x, tile.x - tileSize.x / 2 - 0.01f) << t;
        EXPECT_LE(seen.Right(), tile.x + tileSize.x / 2 + 0.01f) << t;
        EXPECT_GE(seen.y, tile.z - tileSize.z / 2 - 0.01f) << t;
        EXPECT_LE(seen.Top(), tile.z + tileSize.z / 2 + 0.01f) << t;
        EXPECT_GT(std::max(seen.w / tileSize.x, seen.h / tileSize.z), 0.85f) << "the tile, not a corner of it";
        const float moved = eye.transform().position.x - ValueAt(tl.main, "MapCameraPosition", cutIn, 0);
        west = std::min(west, moved);
        east = std::max(east, moved);
      }
      EXPECT_LT(west, -100) << "the camera follows the fight towards one side";
      EXPECT_GT(east, 0) << "and back towards the other";
    }
}

// An attack's effect runs from 0 to 1; an entity that has not fought yet (a tower far from every fight) must not
// show one in a highlight.
TEST(CombatEffectsTimeline, AnEntityThatHasNotFoughtShowsNoAttack) {
  DeclaredTimelines tl;
  for (const char* entity : {"BlueTop", "RedSup", "TowerB13", "RedCore", "Dragon", "BlueMinionwave"})
    for (const char* suffix : {"", "1"})
      EXPECT_LT(ValueAt(tl.main, std::string(entity) + "CombatFXAnimPercent" + suffix, 100), 0) << entity << suffix;
}

TEST(PhaseLogConversion, FloatingTextsCountDownFromTwentyOnePerPlay) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  pm::PhaseLog phase;
  phase.set_start_time(100);
  phase.set_duration(100);
  for (int i = 0; i < 25; ++i) {
    pm::PlayLog p = Play(100 + 4 * i, 4, pm::ENTITY_ID_BLUE_MID, i);
    if (i == 1)
      p.mutable_canceled_data();  // reason Unspecified: no text, still a number
    else if (i == 2)
      p.mutable_canceled_data()->set_reason(pm::PLAY_CANCEL_REASON_OUTNUMBERED);
    else
      p.mutable_success_data();
    *phase.add_plays() = p;
  }
  ConvertContext ctx;
  ctx.hasText = [](std::string_view term) { return term == "Match/PlayFloatyText/Early/Gank/Good/Blue"; };
  PhaseLogToTimelineConverter c;
  c.SetFloaties(phase, b, ctx);
  b.BuildTimeline();
  EXPECT_THAT(KeyTimes(tl.main, "FloatTextAlpha20"), TimesAre(std::vector<float>{102.5f, 102.8f, 106.5f, 107}));
  EXPECT_TRUE(KeyTimes(tl.main, "FloatTextAlpha19").empty());
  EXPECT_EQ(KeyTimes(tl.main, "FloatTextAlpha18").front(), 108.f) << "a cancelled play shows from its start";
  // The 25th play reads track -4; the last successful play ends its text at the phase end.
  EXPECT_THAT(KeyTimes(tl.main, "FloatTextAlpha-4"), TimesAre(std::vector<float>{198.5f, 198.8f, 200, 200.5f}));
  EXPECT_EQ(PhaseLogToTimelineConverter::FloatyTextKey(4, phase.plays(0)), "Match/PlayFloatyText/Late/Gank/Good/Blue");
}

TEST(PhaseLogConversion, PortraitsSlideForwardAndANewcomerEntersFromTheFirstSlot) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  MatchPlaySelectionConfig config;
  for (int i = 0; i < 10; ++i) config._timelineChampionRectsMatch.push_back(Vec4{100.f * i, 0, 0, 0});
  pm::PhaseLog phase;
  auto add = [&](float start, int nr, std::vector<pm::EntityId> order) {
    pm::PlayLog p = Play(start, 5, order[0], nr);
    for (size_t i = 1; i < order.size(); ++i) p.add_remaining_playlist_at_start()->set_playmaker(order[i]);
    *phase.add_plays() = p;
  };
  add(10, 0, {pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_BLUE_MID});
  add(20, 1, {pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_RED_JNG});
  PhaseLogToTimelineConverter c;
  c.SetChampionTimeline(phase, b, &config);
  b.BuildTimeline();
  // The first play moves nobody; at the second each stays on its place in the bar.
  EXPECT_EQ(ValueAt(tl.main, "MatchTimelineBlueMid", 9), 200);
  EXPECT_EQ(ValueAt(tl.main, "MatchTimelineBlueMid", 10), 200);
  EXPECT_EQ(ValueAt(tl.main, "MatchTimelineBlueMid", 20), 200);
  // Absent before, the jungler slides in from the bar's first slot (its slot before the bar would be -1).
  EXPECT_EQ(ValueAt(tl.main, "MatchTimelineRedJng", 19), 0);
  EXPECT_EQ(ValueAt(tl.main, "MatchTimelineRedJng", 20), 300);
}

TEST(PlayLogConversion, PlayGoodnessBySideAndRoll) {
  struct Case {
    pm::DiceRollOutcome roll;
    bool playing, other;
  };
  for (Case k : {Case{pm::DICE_ROLL_OUTCOME_GOOD, true, false}, Case{pm::DICE_ROLL_OUTCOME_BAD, false, true},
                 Case{pm::DICE_ROLL_OUTCOME_NEUTRAL, false, false}}) {
    pm::PlayLog p = Play(0, 5, pm::ENTITY_ID_RED_TOP, 0);
    p.mutable_success_data()->mutable_dice_roll()->set_outcome(k.roll);
    EXPECT_EQ(PlayLogToTimelineConverter::IsPlayGood(p, proto::SIDE_RED), k.playing);
    EXPECT_EQ(PlayLogToTimelineConverter::IsPlayGood(p, proto::SIDE_BLUE), k.other);
  }
}

TEST(PlayLogConversion, PowerBarFlashesOnlyWhenPowerGrew) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  auto play = [&](float start, float scaling) {
    pm::PlayLog p = Play(start, 5, pm::ENTITY_ID_BLUE_TOP, 0);
    auto* s = p.mutable_success_data()->add_players_at_start();
    s->set_entity_id(pm::ENTITY_ID_BLUE_TOP);
    s->set_scaling(scaling);
    s->set_hp(1);
    PlayLogToTimelineConverter::InitPlayers(p, b);
  };
  play(10, 4);  // no earlier power: set at once
  play(20, 6);  // grew from 0.4 to 0.6: flash
  play(30, 6);  // stayed: set at once
  b.BuildTimeline();
  EXPECT_THAT(KeyTimes(tl.main, "BlueTopBorderFlashPower"), TimesAre(std::vector<float>{10, 20, 20.5f, 21, 30}));
  EXPECT_FLOAT_EQ(ValueAt(tl.main, "BlueTopColorPower", 20.5f), 0.4f);
  EXPECT_FLOAT_EQ(ValueAt(tl.main, "BlueTopColorPower", 21), 0.6f);
}

TEST(CombatLogConversion, EventsAreStaggeredByParticipantAndSafeForStrangers) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  pm::PlayLog play = Play(50, 10, pm::ENTITY_ID_BLUE_MID, 0);
  pm::CombatLog combat;
  combat.set_start_time(51);
  combat.set_duration(6);
  for (auto e : {pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_RED_MID, pm::ENTITY_ID_RED_JNG})
    combat.add_participants()->set_id(e);
  auto event = [&](int round, pm::EntityId actor, pm::EntityId target) {
    while (combat.rounds_size() <= round) combat.add_rounds();
    auto* e = combat.mutable_rounds(round)->add_events();
    e->set_actor(actor);
    e->set_target(target);
    return e;
  };
  auto* kill = event(2, pm::ENTITY_ID_RED_JNG, pm::ENTITY_ID_BLUE_MID);
  auto* delta = kill->add_player_outcome();
  delta->set_entity_id(pm::ENTITY_ID_BLUE_MID);
  delta->set_hp_value(0);
  delta->set_kills_value(3);
  event(2, pm::ENTITY_ID_RED_JNG, pm::ENTITY_ID_BLUE_MID);
  event(3, pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_RED_JNG);  // not a participant
  auto* again = event(3, pm::ENTITY_ID_RED_MID, pm::ENTITY_ID_BLUE_MID)->add_player_outcome();
  again->set_entity_id(pm::ENTITY_ID_BLUE_MID);
  again->set_hp_value(-1);

  CombatLogToTimelineConverter c;
  CombatTiming timing;
  DeathTiming deaths;
  std::map<pm::EntityId, MonsterDeathSide> monsters;
  const int errors = log::ErrorCount();
  c.TimeEvents(combat, play, {}, b, timing, deaths, monsters);
  EXPECT_EQ(log::ErrorCount(), errors + 1) << "a second death in the play is reported once";
  const auto& jng = timing.at(pm::ENTITY_ID_RED_JNG);
  ASSERT_EQ(jng.size(), 2u);
  EXPECT_FLOAT_EQ(jng[0].startTime, 51 + 2 + 2.f / 3);
  EXPECT_EQ(jng[1].intraRoundIndex, 1);
  EXPECT_EQ(jng[1].startTime, jng[0].startTime);
  EXPECT_FLOAT_EQ(deaths.at(pm::ENTITY_ID_BLUE_MID), jng[0].startTime + 1) << "the first death time stays";
  EXPECT_FLOAT_EQ(timing.at(pm::ENTITY_ID_DRAGON).at(0).startTime, 54) << "a stranger opens its round";
  b.BuildTimeline();
  EXPECT_EQ(ValueAt(tl.main, "BlueMidKills", 60), 3);

  // Nobody listed as a participant: no division by zero.
  pm::CombatLog empty;
  empty.set_start_time(10);
  empty.add_rounds()->add_events()->set_actor(pm::ENTITY_ID_BLUE_TOP);
  CombatTiming t2;
  DeathTiming d2;
  c.TimeEvents(empty, play, {}, b, t2, d2, monsters);
  EXPECT_FLOAT_EQ(t2.at(pm::ENTITY_ID_BLUE_TOP).at(0).startTime, 10);
}

TEST(CombatLogConversion, TheSupportLinksTheBotLanerOnlyDuringEachOwnEvent) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  pm::PlayLog play = Play(0, 10, pm::ENTITY_ID_BLUE_SUP, 0);
  MovementPaths paths;
  paths[pm::ENTITY_ID_BLUE_SUP] = {{0, {0, 0, 0}}, {10, {0, 0, 0}}};
  paths[pm::ENTITY_ID_BLUE_MID] = {{0, {5, 0, 0}}, {10, {5, 0, 0}}};
  paths[pm::ENTITY_ID_BLUE_BOT] = {{0, {10, 0, 0}}, {10, {20, 0, 0}}};
  paths[pm::ENTITY_ID_RED_BOT] = {{0, {1, 0, 0}}, {10, {1, 0, 0}}};  // nearest, but an enemy
  CombatTiming timing;
  for (float start : {2.f, 5.f}) {
    TimedCombatEvent e;
    e.entityId = pm::ENTITY_ID_BLUE_SUP;
    e.combatEvent.set_event_type(pm::COMBAT_EVENT_TYPE_ATTACK_HIT);
    e.startTime = start;
    e.duration = 1;
    timing[pm::ENTITY_ID_BLUE_SUP].push_back(e);
  }
  CombatLogToTimelineConverter c;
  c.WriteAllyEffects(paths, timing, {}, {}, play, b);
  b.BuildTimeline();
  const auto times = KeyTimes(tl.main, "BlueSupAllyFXTarget");
  ASSERT_FALSE(times.empty());
  for (float t : times) {
    EXPECT_TRUE((t >= 2 && t < 2.9f) || (t >= 5 && t < 5.9f)) << t << " lies outside both links";
    EXPECT_GE(ValueAt(tl.main, "BlueSupAllyFXTarget", t), 10) << "linked to the bot laner at " << t;
  }
  EXPECT_EQ(KeyTimes(tl.main, "BlueSupAllyFXAnimPercent"), (std::vector<float>{2, 2.9f, 5, 5.9f}));
}

TEST(CombatLogConversion, MonsterDeathBannerOnlyWithoutHighlight) {
  for (bool highlight : {false, true}) {
    DeclaredTimelines tl;
    TimelineBuilder b(tl.main);
    pm::PlayLog play = Play(50, 10, pm::ENTITY_ID_BLUE_JNG, 0);
    play.mutable_success_data()->set_show_highlight(highlight);
    CombatLogToTimelineConverter c;
    c.WriteCombatDeathsToTimeline(play, {{pm::ENTITY_ID_DRAGON, 55}}, b);
    c.WriteMonsterDeathSidesToTimeline({{pm::ENTITY_ID_DRAGON, {55, proto::SIDE_RED}}}, b);
    b.BuildTimeline();
    EXPECT_THAT(KeyTimes(tl.main, "DragonDeathAnimPercent"), TimesAre(std::vector<float>{55, 55.9f}));
    EXPECT_EQ(KeyTimes(tl.main, "DragonDeathAnimUIAlpha").empty(), highlight);
    EXPECT_EQ(ValueAt(tl.main, "DragonDeathSide", 56), 2);
  }
}

TEST(CombatLogConversion, BothCoresFallingShowTheEndScreenFromTheBlueCore) {
  DeclaredTimelines tl;
  TimelineBuilder b(tl.main);
  CombatLogToTimelineConverter c;
  c.WriteMatchEndScreen({{pm::ENTITY_ID_BLUE_CORE, 80}, {pm::ENTITY_ID_RED_CORE, 70}}, proto::SIDE_RED, {}, b);
  b.BuildTimeline();
  EXPECT_THAT(KeyTimes(tl.main, "MatchEndScreen"), TimesAre(std::vector<float>{80.9f, 81.2f, 86.2f, 86.5f}));
  EXPECT_EQ(ValueAt(tl.main, "ShowMatchEndSummary", 81.2f), 1);
  EXPECT_EQ(ValueAt(tl.main, "MatchEndScreenBannerBackground", 81.2f), 1) << "red won";
}

TEST(PlaySelectionTimeline, EqualKeysKeepSlotOrderAndTheAdvantageGoesFirst) {
  auto out = testing::CalculatedMatch(17, 0);
  auto catalogue = server::match::testing::ShippedCatalogue();
  PlaySelectionTimelineConverter c;
  auto order = c.PlayOrder(catalogue, *out, -1);
  ASSERT_EQ(order.size(), 10u);
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_LE(order[i - 1].key, order[i].key);
    if (order[i - 1].key == order[i].key) EXPECT_LT(order[i - 1].entity, order[i].entity) << "stable";
  }
}

// After the phase's last play the map stands still until the next choice's intro: the wait counts its seconds
// down from that play's end, whichever play of the list it is, and is nothing before it.
TEST(PlaySelectionTimeline, TheWaitAfterThePhasesLastPlayCountsDownToTheNextIntro) {
  DeclaredTimelines tl;
  TimelineBuilder main(tl.main);
  pm::PhaseLog phase;
  phase.set_start_time(100);
  phase.set_duration(100);
  *phase.add_plays() = Play(140, 20, pm::ENTITY_ID_BLUE_MID, 1);
  *phase.add_plays() = Play(100, 30, pm::ENTITY_ID_RED_TOP, 0);
  PlaySelectionTimelineConverter::WriteWaitForChoice(&phase, 201, main);
  main.BuildTimeline();
  for (auto [t, left] : {std::pair{120.f, 0.f}, {159.9f, 0.f}, {160.f, 41.f}, {180.5f, 20.5f}, {201.f, 0.f}})
    EXPECT_NEAR(ValueAt(tl.main, "NextChoiceIn", t), left, 1e-3) << "at " << t;

  // Plays up to the intro leave no wait; nor does the choice before the first phase.
  DeclaredTimelines busy;
  TimelineBuilder busyMain(busy.main);
  *phase.add_plays() = Play(180, 21, pm::ENTITY_ID_BLUE_TOP, 2);
  PlaySelectionTimelineConverter::WriteWaitForChoice(&phase, 201, busyMain);
  PlaySelectionTimelineConverter::WriteWaitForChoice(nullptr, 60, busyMain);
  busyMain.BuildTimeline();
  EXPECT_TRUE(KeyTimes(busy.main, "NextChoiceIn").empty());
}

}  // namespace
}  // namespace tolva::match
