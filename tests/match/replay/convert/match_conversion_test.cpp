// Whole calculated matches through the conversion, and the frame it writes around each phase.
#include "engine/core/build_paths.h"
#include "match/replay/convert/match_log.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/match/replay/convert/convert_fixture.h"

namespace tolva::match {
namespace {

using namespace std::chrono_literals;
using testing::CalculatedMatch;
using testing::DeclaredTimelines;
using testing::KeyTimes;
using testing::MarkerTimes;
using testing::TimesAre;
using testing::ValueAt;

// Members are built in declaration order, so timelines has to come before scene, which is a
// reference into it. MatchContent names its temporary folder after the process id and empties it
// when it starts, so keep just one Conversion alive at a time in a process.
struct Conversion {
  testing::MatchContent timelines{tolva::build_paths::SourceDir() / "content"};
  MatchLogToTimelineConverter converter;
  MatchTimelineScene& scene = timelines.scene;
  AlgorithmSettingsPtr catalogue = server::match::testing::ShippedCatalogue();

  /// Creates the timelines with the pre-match part, then adds every phase the way the scene does: cut at the
  /// refresh time, then convert the next phase.
  void Replay(const std::shared_ptr<const pm::MatchOutput>& out, bool localClock,
              std::chrono::milliseconds latency = 0ms) {
    // Phase -1 asks for the pre-match part alone. The loop below then adds phases 0, 1, 2 and so
    // on.
    converter.CreateTimeline(out, scene, -1, localClock, latency, catalogue);
    // The cut trails the phases by one step. With three phases the clears run at the pre-match
    // load time, then at the load times of phases 0 and 1.
    float cut = out->match().pre_match_phase_load_time();
    for (int phase = 0; phase < out->match().phases_size(); ++phase) {
      // The clear has to come before the update, at the load time the previous step ended on.
      // Cutting afterwards would also act on the keys the update has just written.
      converter.ClearTimelineBeforeTime(cut);
      converter.UpdateTimeline(out, phase, localClock, latency, catalogue);
      cut = out->match().phases(phase).phase_load_time();
    }
  }
};

// Plays whole matches on the local clock and compares the timeline's final values with the totals
// in the output itself, so no figures are hard-coded and other seeds can be added freely.
TEST(MatchConversion, AWholeMatchEndsWithTheOutputsKillsTowersAndEndScreen) {
  for (uint64_t seed : {3, 11, 29}) {
    SCOPED_TRACE(seed);
    auto out = CalculatedMatch(seed);
    ASSERT_NE(out->winner(), proto::SIDE_UNSPECIFIED);
    Conversion c;
    // The count is a running total, so it is read after the content has loaded. Only errors logged
    // by the replay make a difference.
    const int errors = log::ErrorCount();
    c.Replay(out, true);
    EXPECT_EQ(log::ErrorCount(), errors);
    // Champions walk and the camera follows the fights.
    EXPECT_GT(KeyTimes(c.timelines.main, "BlueTopPosition").size(), 10u);
    EXPECT_GT(KeyTimes(c.timelines.main, "MapCameraPosition").size(), 10u);
    const auto& last = out->match().phases(out->match().phases_size() - 1);
    // The totals are read at the moment the last phase ends, because kills and towers of that
    // phase are still being counted up before it.
    const float end = last.start_time() + last.duration();
    for (auto& p : out->match().players_at_end())
      EXPECT_EQ(ValueAt(c.timelines.main, EntityName(p.entity_id()) + "Kills", end), p.kills())
          << EntityName(p.entity_id());
    for (auto& t : out->match().teams_at_end())
      EXPECT_EQ(ValueAt(c.timelines.main, SideName(t.side()) + "TeamTowerKills", end), t.tower_kills());
    EXPECT_EQ(ValueAt(c.timelines.main, "ShowMatchEndSummary", end + 10), 1);
    // Displayed phase numbers start at 0, so a match of five phases ends on 4.
    EXPECT_EQ(ValueAt(c.timelines.main, "CurrentDisplayedPhaseNumber", end), out->match().phases_size() - 1);
    // The last update of a finished match places no signals: the pair of the phase before stays.
    EXPECT_EQ(MarkerTimes(c.timelines.main, "RefreshDataSignal").size(), 2u);
    EXPECT_TRUE(c.timelines.main.DroppedKeys().empty());
  }
}

// Nothing is cleared between these calls, so the updates themselves have to remove the older
// markers. Three calls that each left a pair would give six markers instead of two.
TEST(MatchConversion, EveryUpdateWithSignalsLeavesTheNewestCommitAndRefresh) {
  auto out = CalculatedMatch(5, 2);  // two phases, no winner yet: a live match
  Conversion c;
  c.converter.CreateTimeline(out, c.scene, -1, false, 1200ms, c.catalogue);
  c.converter.UpdateTimeline(out, 0, false, 1200ms, c.catalogue);
  c.converter.UpdateTimeline(out, 1, false, 1200ms, c.catalogue);
  const auto& phase = out->match().phases(1);
  // Latency moves the commit forward but not the refresh. With a transmission time of 100 s and
  // 1.2 s of latency the commit lands at 98.8 s, while the refresh stays at the phase load time.
  EXPECT_THAT(MarkerTimes(c.timelines.main, "RefreshDataSignal"),
              TimesAre(std::vector<float>{phase.play_transmission_time() - 1.2f, phase.phase_load_time()}));
}

TEST(MatchConversion, LatencyCompensationStartsAboveHalfASecondAndStopsAtThree) {
  struct Case {
    std::chrono::milliseconds latency;
    float seconds;
  };
  // The threshold is exclusive, so exactly 500 ms still gives 0. Above it the whole latency counts
  // and not just the excess: 1200 ms gives 1.2 s, not 0.7 s. From 3 s on the result is capped, so
  // 5000 ms gives 3.
  for (Case k : {Case{400ms, 0}, Case{500ms, 0}, Case{1200ms, 1.2f}, Case{5000ms, 3}})
    EXPECT_FLOAT_EQ(LatencyCompensation(k.latency), k.seconds) << k.latency.count();
}

TEST(MatchConversion, PreMatchUpdateWritesOnlyTheFirstPlaySelection) {
  auto out = CalculatedMatch(8, 0);
  Conversion c;
  c.converter.CreateTimeline(out, c.scene, -1, false, 0ms, c.catalogue);
  const auto& log = out->match();
  // Time 0 holds the initial 0, so the -1 lands 0.05 s later.
  EXPECT_EQ(KeyTimes(c.timelines.main, "CurrentDisplayedPhaseNumber").at(1), 0.05f);
  EXPECT_EQ(ValueAt(c.timelines.main, "CurrentDisplayedPhaseNumber", 0.05f), -1);
  // By the time the selection intro starts, the number has moved from -1 to 0, the phase being
  // chosen for.
  EXPECT_EQ(ValueAt(c.timelines.main, "CurrentDisplayedPhaseNumber", log.pre_match_play_select_intro_time()), 0);
  EXPECT_EQ(ValueAt(c.timelines.main, "ShowMatch", 1), 0) << "no phase: no section keys at 0";
  EXPECT_EQ(ValueAt(c.timelines.playSelection, "ShowPlaySelect", log.pre_match_play_select_intro_time()), 1);
  EXPECT_EQ(MarkerTimes(c.timelines.main, "RefreshDataSignal").back(), log.pre_match_phase_load_time());
}

// The running play is derived from the play number, and only a change of that number shows a play. Before the
// first phase the number was already 0, so that phase's first play showed nowhere: no play runs while a choice
// is made, and each phase's first play is a new number.
TEST(MatchConversion, NoPlayRunsDuringAChoiceSoEveryPhaseStartsWithANewPlayNumber) {
  auto out = CalculatedMatch(5, 3);
  const auto& log = out->match();
  Conversion c;
  c.converter.CreateTimeline(out, c.scene, -1, false, 0ms, c.catalogue);
  EXPECT_EQ(ValueAt(c.timelines.main, "CurrentPlayNumber", log.pre_match_play_select_intro_time()), -1);
  // The same steps as Replay, written out because the values have to be read after each update and
  // not just at the end.
  float cut = log.pre_match_phase_load_time();
  for (int phase = 0; phase < log.phases_size(); ++phase) {
    SCOPED_TRACE(phase);
    c.converter.ClearTimelineBeforeTime(cut);
    c.converter.UpdateTimeline(out, phase, false, 0ms, c.catalogue);
    const auto& p = log.phases(phase);
    EXPECT_EQ(ValueAt(c.timelines.main, "CurrentPlayNumber", cut), -1) << "the choice before the phase";
    EXPECT_EQ(ValueAt(c.timelines.main, "CurrentPlayNumber", p.start_time()), 0);
    // Play numbers start at 0 in each phase, so a phase with three plays ends on 2 and then drops
    // to -1 for the next choice.
    EXPECT_EQ(ValueAt(c.timelines.main, "CurrentPlayNumber", p.start_time() + p.duration()), p.plays_size() - 1);
    EXPECT_EQ(ValueAt(c.timelines.main, "CurrentPlayNumber", p.play_select_time()), -1) << "the next choice";
    cut = p.phase_load_time();
  }
}

// A phase lasts well beyond its last play. Each play faded the champions out at its end, so for the rest of the
// phase (up to the next choice) the map showed no champion at all.
TEST(MatchConversion, TheChampionsStayOnTheMapFromAPhasesLastPlayToItsEnd) {
  auto out = CalculatedMatch(5, 3);
  const auto& log = out->match();
  Conversion c;
  // Every phase is replayed before the first one is checked, so the values of phase 0 are read
  // after all later clears and updates.
  c.Replay(out, false);
  for (int phase = 0; phase < log.phases_size(); ++phase) {
    SCOPED_TRACE(phase);
    const auto& p = log.phases(phase);
    const pm::PlayLog* last = nullptr;
    // Plays without success data are passed over, since the list of champions to check comes from
    // that data.
    for (auto& play : p.plays())
      if (play.has_success_data()) last = &play;
    ASSERT_NE(last, nullptr);
    const float lastEnd = last->start_time() + last->duration(), phaseEnd = p.start_time() + p.duration();
    // Keeps the sample at lastEnd + 1 inside the phase. If the last play ends at 90 s and the
    // phase at 100 s, the champions are checked at 90, 91 and 100 s.
    ASSERT_GT(phaseEnd, lastEnd + 1) << "the phase outlasts its plays";
    for (auto& player : last->success_data().players_at_start())
      for (float t : {lastEnd, lastEnd + 1, phaseEnd})
        EXPECT_EQ(ValueAt(c.timelines.main, EntityName(player.entity_id()) + "Alpha", t), 1)
            << EntityName(player.entity_id()) << " at " << t;
  }
}

TEST(MatchConversion, ALiveUpdateCarryingTheWinnerEndsTheMatchWithoutSelectionOrError) {
  auto out = CalculatedMatch(13);
  ASSERT_NE(out->winner(), proto::SIDE_UNSPECIFIED);
  Conversion c;
  const int last = out->match().phases_size() - 1;
  const int errors = log::ErrorCount();
  // Creates the timelines directly at the final phase, as when joining late. No earlier update has
  // placed signals, so the refresh track must be empty here, whereas a full replay keeps the pair
  // of the phase before.
  c.converter.CreateTimeline(out, c.scene, last, false, 0ms, c.catalogue);
  EXPECT_EQ(log::ErrorCount(), errors);
  EXPECT_TRUE(MarkerTimes(c.timelines.main, "RefreshDataSignal").empty());
  EXPECT_TRUE(KeyTimes(c.timelines.playSelection, "PlaySelectionTimeLeft").empty());
}

TEST(MatchConversion, AWinnerBeforeTheLastPhaseOfALiveMatchIsReported) {
  auto whole = CalculatedMatch(13);
  // Phase 0 must not be the last one, or the winner would be legitimate and nothing would be
  // reported.
  ASSERT_GT(whole->match().phases_size(), 1);
  Conversion c;
  const int errors = log::ErrorCount();
  c.converter.CreateTimeline(whole, c.scene, 0, false, 0ms, c.catalogue);
  EXPECT_EQ(log::ErrorCount(), errors + 1);
}

TEST(MatchConversion, APhaseTheOutputLacksIsRefusedAndTheSharedPlayKeepsItsOutput) {
  auto out = CalculatedMatch(21, 1);
  Conversion c;
  c.converter.CreateTimeline(out, c.scene, 0, false, 0ms, c.catalogue);
  const int errors = log::ErrorCount();
  // The output holds phase 0 only, so 4 is past its end, and -2 lies below -1, the pre-match part.
  // Each call logs exactly one error.
  c.converter.UpdateTimeline(out, 4, false, 0ms, c.catalogue);
  c.converter.UpdateTimeline(out, -2, false, 0ms, c.catalogue);
  EXPECT_EQ(log::ErrorCount(), errors + 2);

  // The play is taken before the converter receives another output, and its number is copied to
  // compare with later. After the next update and the reset, neither the converter's current
  // output nor this test's pointer refers to the old match.
  auto play = c.converter.SharedPlayLog(0, 0);
  ASSERT_TRUE(play);
  const int nr = play->play_nr();
  c.converter.UpdateTimeline(CalculatedMatch(22, 1), 0, false, 0ms, c.catalogue);
  out.reset();
  EXPECT_EQ(play->play_nr(), nr) << "the play keeps the output it came from alive";
  EXPECT_FALSE(c.converter.SharedPlayLog(0, 999));
}

}  // namespace
}  // namespace tolva::match

namespace tolva::match {
namespace {

using namespace std::chrono_literals;
using testing::CalculatedMatch;
using testing::KeyTimes;
using testing::ValueAt;

TEST(PlaySelectionTimeline, LatencyShortensTheSelectionOnlyOnTheServersClock) {
  auto out = CalculatedMatch(8, 0);
  const auto& log = out->match();
  const float D = out->timing_data().play_select_duration();
  for (bool localClock : {true, false}) {
    SCOPED_TRACE(localClock);
    testing::MatchContent content(tolva::build_paths::SourceDir() / "content");
    MatchLogToTimelineConverter c;
    c.CreateTimeline(out, content.scene, -1, localClock, 1200ms, server::match::testing::ShippedCatalogue());
    // On the local clock the latency of 1.2 s is ignored. On the server's clock a selection of 30
    // s would last 28.8 s, and its last countdown key and the return to the map come 1.2 s earlier
    // too.
    const float e = localClock ? 0 : 1.2f;
    EXPECT_NEAR(ValueAt(content.playSelection, "PlaySelectionDuration", 0), D - e, 1e-4);
    EXPECT_NEAR(KeyTimes(content.playSelection, "PlaySelectionTimeLeft").back(),
                log.pre_match_play_transmission_time() - e, 1e-4);
    EXPECT_NEAR(KeyTimes(content.main, "ShowMap").back(), log.pre_match_play_transmission_time() - e, 1e-4);
  }
}

TEST(PlaySelectionTimeline, TheInitiativeMarkerFliesOnlyToASideHoldingTheAdvantage) {
  struct Case {
    pm::TeamScalingAdvantage advantage;
    size_t keys;
    bool blueGoal;
  };
  for (Case k :
       {Case{pm::TEAM_SCALING_ADVANTAGE_NEUTRAL, 1, false}, Case{pm::TEAM_SCALING_ADVANTAGE_UNSPECIFIED, 1, false},
        Case{pm::TEAM_SCALING_ADVANTAGE_VERY_BLUE, 3, true}, Case{pm::TEAM_SCALING_ADVANTAGE_RED, 3, false}}) {
    SCOPED_TRACE(k.advantage);
    // CalculatedMatch hands out a const output, so the advantage is changed on a copy.
    auto edited = std::make_shared<pm::MatchOutput>(*CalculatedMatch(8, 0));
    edited->mutable_match()->set_team_scaling_advantage_for_first_phase(k.advantage);
    testing::MatchContent content(tolva::build_paths::SourceDir() / "content");
    MatchLogToTimelineConverter c;
    c.CreateTimeline(edited, content.scene, -1, true, 0ms, server::match::testing::ShippedCatalogue());
    const auto times = KeyTimes(content.playSelection, "PositionInitiative");
    // One key means that the marker rests where it is, three that it flies to a goal. This has to
    // be an assertion, because the last key is read below.
    ASSERT_EQ(times.size(), k.keys);
    if (k.keys == 3) {
      const auto* config = content.scene.context.playSelectionConfig;
      // The configured goal is converted to a world position before the comparison, since the
      // timeline's keys are in world space. Component 0 is x.
      const Vec3 goal = WorldPositionOf(k.blueGoal ? config->GetInitiativeGoalBlue() : config->GetInitiativeGoalRed());
      EXPECT_FLOAT_EQ(ValueAt(content.playSelection, "PositionInitiative", times.back(), 0), goal.x);
    }
  }
}

}  // namespace
}  // namespace tolva::match
