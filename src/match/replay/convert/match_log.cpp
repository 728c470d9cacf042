/*
 * Converts a match output into keys on four timelines. CreateTimeline makes the builders, writes
 * what appears once and finishes the picks and bans and intro summary timelines; it then passes
 * the output to UpdateTimeline, which adds one phase with the choice that follows it and builds
 * the main and play selection timelines. CreateTimeline has to succeed first, as the builders and
 * the scene it stores are what later calls work with. The last accepted output is kept so that
 * single plays can be handed out from it.
 */
#include "match/replay/convert/match_log.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace tolva::match {

namespace {
using Signal = TutorialSignalsConfig::TutorialSignal;
}

MatchLogToTimelineConverter::MatchLogToTimelineConverter() = default;

MatchLogToTimelineConverter::~MatchLogToTimelineConverter() = default;

// Both indexes are checked against the held output, so phase -1, which stands for the time before
// the first phase, gives null like one past the end.
std::shared_ptr<const pm::PlayLog> MatchLogToTimelineConverter::SharedPlayLog(int phaseNr, int playIndex) const {
  if (!output_ || phaseNr < 0 || phaseNr >= output_->match().phases_size()) return nullptr;
  const auto& phase = output_->match().phases(phaseNr);
  if (playIndex < 0 || playIndex >= phase.plays_size()) return nullptr;
  // The aliasing constructor points at the play but shares ownership of the whole output, so the
  // play stays valid after a newer output has replaced output_.
  return std::shared_ptr<const pm::PlayLog>(output_, &phase.plays(playIndex));
}

void MatchLogToTimelineConverter::CreateTimeline(std::shared_ptr<const pm::MatchOutput> output,
                                                 const MatchTimelineScene& scene, int phaseNr, bool isTutorial,
                                                 std::chrono::milliseconds maxLatency,
                                                 const AlgorithmSettingsPtr& settings) {
  // Tested before any member changes, so a refused call leaves earlier timelines as they were.
  if (!output || !scene.mainAsset || !scene.picksAndBansAsset || !scene.introSummaryAsset ||
      !scene.playSelectionAsset) {
    log::Error("Match timelines need an output and four timelines");
    return;
  }
  _matchTimelineBuilder = std::make_unique<TimelineBuilder>(*scene.mainAsset);
  _picksAndBansTimelineBuilder = std::make_unique<TimelineBuilder>(*scene.picksAndBansAsset);
  _introSummaryTimelineBuilder = std::make_unique<TimelineBuilder>(*scene.introSummaryAsset);
  _playSelectionTimelineBuilder = std::make_unique<TimelineBuilder>(*scene.playSelectionAsset);
  // UpdateTimeline reads the context and the two signals from this copy on later calls. It copies
  // pointers and not the configurations, which must therefore live on.
  scene_ = scene;
  const ConvertContext& ctx = scene_.context;
  SetInitialTrackValues(ctx.matchCameraConfig);
  _phaseLogToTimelineConverter.InitMapEntityTracks(nullptr, *_matchTimelineBuilder);
  const std::vector<pm::PickAndBanResult> picks(output->picks_and_bans().begin(), output->picks_and_bans().end());
  // Static, so that addresses taken from these empty defaults, such as those of the curves, stay
  // valid after this call.
  static const PicksAndBansAnimationData kNoPicksAnimation;
  static const IntroSummaryAnimationData kNoSummaryAnimation;
  _matchMetadataToPicksAndBansTimelineConverter.WriteToTimeline(
      picks, scene_.picksAndBansAnimationData ? *scene_.picksAndBansAnimationData : kNoPicksAnimation,
      output->timing_data(), *_picksAndBansTimelineBuilder, ctx.tutorialSignalConfig, *_matchTimelineBuilder);
  _matchMetadataToIntroSummaryTimelineConverter.WriteToTimeline(
      scene_.introSummaryAnimationData ? *scene_.introSummaryAnimationData : kNoSummaryAnimation, output->timing_data(),
      ctx.tutorialSignalConfig, *_introSummaryTimelineBuilder, *_matchTimelineBuilder);
  // Only these two are complete now. The main timeline has received keys from both converters but
  // is built at the end of UpdateTimeline.
  _picksAndBansTimelineBuilder->BuildTimeline();
  _introSummaryTimelineBuilder->BuildTimeline();
  UpdateTimeline(std::move(output), phaseNr, isTutorial, maxLatency, settings);
}

// Uses the main builder without a check, so it may be called only once CreateTimeline has made it.
void MatchLogToTimelineConverter::SetInitialTrackValues(const MatchCameraConfig* camera) {
  TimelineBuilder& b = *_matchTimelineBuilder;
  b.SetTrackData("MapCameraOrthoSize", 0.f, camera ? camera->GetDefaultOrthSize() : 0.f, Tween::LINEAR);
  b.SetTrackData("ShowMatchEndSummary", 0.f, false, Tween::STEPPED);
  for (const char* t : {"MatchTransition", "PlaySelectTransitionText", "PlayTransmissionTransitionText"})
    b.SetTrackData(t, 0.f, 0.f, Tween::LINEAR);
  b.SetTrackData("ShowMatchHeader", 0.f, false, Tween::STEPPED);
  b.SetTrackData("ShowMatchTimeline", 0.f, false, Tween::STEPPED);
  b.SetTrackData("CurrentPlayNumber", 0.f, 0, Tween::STEPPED);
  for (const char* side : {"Blue", "Red"})
    for (const char* t : {"TeamGold", "TeamDragons", "TeamHydra", "TeamTowerKills"})
      b.SetTrackData(std::string(side) + t, 0.f, 0, Tween::STEPPED);
  for (pm::EntityId e : kPlayerSlots) b.SetTrackData(EntityName(e) + "Kills", 0.f, 0, Tween::STEPPED);
  b.SetTrackData("CurrentDisplayedPhaseNumber", 0.f, 0, Tween::STEPPED);
  for (int i = 1; i <= 10; ++i) b.SetTrackData("FloatTextAlpha" + std::to_string(i), 0.f, 0, Tween::STEPPED);
}

// Writes four keys with ramps of 0.3 s on each side: timeStart 50 and timeStay 0.3 give 50, 50.3,
// 50.6 and 50.9. The first key is stepped so that the rise does not begin at an earlier key. It
// needs the main builder.
void MatchLogToTimelineConverter::FadeInAndOut(const std::string& track, float timeStart, float timeStay, float from,
                                               float to) {
  TimelineBuilder& b = *_matchTimelineBuilder;
  b.SetTrackData(track, timeStart, from, Tween::STEPPED);
  b.SetTrackData(track, timeStart + 0.3f, to, Tween::LINEAR);
  b.SetTrackData(track, timeStart + 0.3f + timeStay, to, Tween::LINEAR);
  b.SetTrackData(track, timeStart + 0.3f + timeStay + 0.3f, from, Tween::LINEAR);
}

void MatchLogToTimelineConverter::UpdateTimeline(std::shared_ptr<const pm::MatchOutput> output, int phaseNr,
                                                 bool isTutorial, std::chrono::milliseconds maxLatency,
                                                 const AlgorithmSettingsPtr& settings) {
  if (!HasTimelines() || !output) return;
  const pm::MatchLog& log = output->match();
  const pm::TimingData& timing = output->timing_data();
  const int phaseCount = log.phases_size();
  // -1 is valid and means the choice before the first phase.
  if (phaseNr < -1 || phaseNr >= phaseCount) {
    log::Error(fmt::format("Match output has no phase {} (it holds {})", phaseNr, phaseCount));
    return;
  }
  // Set only after the range check, so a refused output does not replace the one that plays are
  // handed out from.
  output_ = output;
  const ConvertContext& ctx = scene_.context;
  TimelineBuilder& main = *_matchTimelineBuilder;
  TimelineBuilder& selection = *_playSelectionTimelineBuilder;
  // Null for phaseNr -1; the times below then come from the log's pre-match fields and start is 0.
  const pm::PhaseLog* phase = phaseNr >= 0 ? &log.phases(phaseNr) : nullptr;
  const float start = phase ? phase->start_time() : 0.f;
  const float select = phase ? phase->play_select_time() : log.pre_match_play_select_time();
  const float intro =
      phase ? phase->play_select_time() - timing.play_select_intro_duration() : log.pre_match_play_select_intro_time();
  const float transmission = phase ? phase->play_transmission_time() : log.pre_match_play_transmission_time();
  const float load = phase ? phase->phase_load_time() : log.pre_match_phase_load_time();
  const float gap = timing.play_transmission_duration() + timing.phase_load_duration();
  // Moves the commit signal and the cover over it to an earlier time, while the load time stays as
  // it is.
  const float e = LatencyCompensation(maxLatency);
  const proto::Side winner = output->winner();

  if (phase) {
    for (const char* t : {"ShowMatch", "ShowMap", "ShowMatchHeader", "ShowMatchTimeline"})
      main.SetTrackData(t, start, true, Tween::STEPPED);
    _phaseLogToTimelineConverter.WriteToTimeline(*phase, timing, ctx, main, winner);
  }
  main.SetTrackData("CurrentDisplayedPhaseNumber", start, phaseNr, Tween::STEPPED);
  selection.SetTrackData("ShowPlaySelect", start, false, Tween::STEPPED);

  const bool hasWinner = winner != proto::SIDE_UNSPECIFIED;
  // A live match gets a choice while there is no winner. A tutorial's output may name the winner
  // from the start, so there each phase but the last gets one: with five phases, 0 to 3 do and 4
  // does not.
  const bool beforeLast = phaseNr < phaseCount - 1;
  if (!hasWinner || (isTutorial && beforeLast)) {
    main.SetTrackData("CurrentDisplayedPhaseNumber", intro, phaseNr + 1, Tween::STEPPED);
    // No play runs while the choice is made. The next phase's first play then sets the play number anew, also
    // where the number was 0 before (the first phase): otherwise nothing would show that play, whose data
    // arrives only after the phase number changed.
    main.SetTrackData("CurrentPlayNumber", intro, -1, Tween::STEPPED);
    // With no stay the text peaks exactly at intro. The transition below is full from intro - 0.25
    // to intro + 0.05, so the phase number changes behind it.
    FadeInAndOut("PlaySelectTransitionText", intro - 0.3f, 0, 0, 1);
    FadeInAndOut("MatchTransition", intro - 0.55f, 0.3f, -0.01f, 1.01f);
    // Covers the wait for the next phase: for transmission 100, e 1 and gap 3 it starts at 98.65,
    // is full at 98.95, just ahead of the commit at 99, holds until 103 and is gone at 103.3.
    FadeInAndOut("MatchTransition", transmission - e - 0.35f, gap + e + 0.05f, -0.01f, 1.01f);
    FadeInAndOut("PlayTransmissionTransitionText", transmission - e - 0.35f, gap + e + 0.05f, 0, 1);
    PlaceTutorialSignal(main, ctx.tutorialSignalConfig, Signal::CONTEXT_SCREEN, intro + 0.5f);
    PlaceTutorialSignal(main, ctx.tutorialSignalConfig, Signal::PLAYSELECT_STARTING, select + 0.5f);
    _playSelectionTimelineConverter.WriteToTimeline(timing, log, phaseNr, selection, ctx.playSelectionConfig,
                                                    ctx.tutorialSignalConfig, main, settings, *output, maxLatency,
                                                    isTutorial);
  } else if (beforeLast) {
    // Reached outside tutorials when a winner is set before the last phase. It only logs: no
    // choice is written, and the signals below are still placed.
    log::Error(fmt::format(
        "Backend has sent winner before last phase! Winner: {} current Phase: {} last Phase in data (must match with "
        "current phase): {}",
        SideName(winner), phaseNr, phaseCount - 1));
  }

  // With no phases at all and phaseNr -1 this can hold too, which is why t falls back to 0 for a
  // null phase.
  if (hasWinner && phaseCount == phaseNr + 1) {
    // The end of a finished match: the phase converter places the end screen; no more signals.
    const float t = phase ? phase->start_time() : 0.f;
    for (const char* track : {"ShowMatchHeader", "ShowMatchTimeline", "ShowMatch", "ShowMap"})
      main.SetTrackData(track, t, true, Tween::STEPPED);
    main.SetTrackData("ShowMatchEndSummary", t, false, Tween::STEPPED);
  } else {
    // The commit is brought forward by e and the refresh waits for the load time, which leaves the
    // span between them for the new data.
    main.SetSignalData("RefreshDataSignal", transmission - e, scene_.commitPlaySelectionAsset, true);
    main.SetSignalData("RefreshDataSignal", load, scene_.refreshDataAsset, false);
  }
  // Built last, because the play selection converter writes to both builders.
  selection.BuildTimeline();
  main.BuildTimeline();
}

// CreateTimeline makes all four builders together, so checking the main one is enough for the
// rest.
void MatchLogToTimelineConverter::ClearTimelineBeforeTime(float time) {
  if (!HasTimelines()) return;
  _playSelectionTimelineBuilder->ClearTimelineBeforeTime(time);
  _picksAndBansTimelineBuilder->ClearTimelineBeforeTime(time);
  _introSummaryTimelineBuilder->ClearTimelineBeforeTime(time);
  _matchTimelineBuilder->ClearTimelineBeforeTime(time);
}

// Empties the timelines but keeps the builders, the scene and the output, so HasTimelines stays
// true. The initial values are not written again; only CreateTimeline does that.
void MatchLogToTimelineConverter::ClearTimeline() {
  if (!HasTimelines()) return;
  _picksAndBansTimelineBuilder->ClearTimeline();
  _introSummaryTimelineBuilder->ClearTimeline();
  _playSelectionTimelineBuilder->ClearTimeline();
  _matchTimelineBuilder->ClearTimeline();
}

}  // namespace tolva::match
