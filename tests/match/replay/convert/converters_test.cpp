// The per-log converters on small hand-made logs: the cases where the timing or an index could go wrong.
#include <gtest/gtest.h>

#include "engine/core/log.h"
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

// The game's map and camera layout (a 1080 x 2160 screen): a highlight at the map's centre is framed by its tile,
// wide enough for the fight's spots and the champions in it, drawn at twice their map size (100 units).
TEST(HighlightConversion, AHighlightFramesTheFightAroundItsTile) {
  testing::MatchContent content(std::filesystem::path(TOLVA_SOURCE_DIR) / "content");
  const MapLocationConfig& map = *content.scene.context.mapLocationConfig;
  EXPECT_EQ(map._highlightTileSize.x, 500);
  EXPECT_EQ(map._highlightTileSize.z, 500);
  TimelineBuilder b(content.main);
  pm::PlayLog play = Play(100, 12, pm::ENTITY_ID_BLUE_MID, 0);
  play.set_location(pm::LOCATION_N2);
  play.mutable_success_data()->set_show_highlight(true);
  play.mutable_success_data()->mutable_combat()->set_start_time(104);
  play.mutable_success_data()->mutable_combat()->set_duration(4);
  pm::TimingData timing;
  timing.set_highlight_intro_duration(1);
  timing.set_highlight_outro_duration(1);
  HighlightToTimelineConverter().WriteToTimeline(play, timing, content.scene.context, {}, b, nullptr);
  b.BuildTimeline();
  // The fight is seen through 0.6 of the tile's width: 300 units across, on a screen twice as tall as wide a view
  // of half that height.
  const float size = ValueAt(content.main, "MapCameraOrthoSize", 105);
  EXPECT_FLOAT_EQ(size, 300);
  EXPECT_GE(size, 3 * 100.f) << "three highlighted champions side by side";
  EXPECT_FLOAT_EQ(ValueAt(content.main, "MapCameraPosition", 105, 0), 0) << "on the tile's centre";
  EXPECT_FLOAT_EQ(ValueAt(content.main, "MapCameraPosition", 105, 2), 0);
  EXPECT_FLOAT_EQ(ValueAt(content.main, "MapCameraOrthoSize", 99), content.camera.GetDefaultOrthSize());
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

}  // namespace
}  // namespace tolva::match
