/*
 * Lays out the screen before the first phase as a run of stages: preload, bans, picks and the
 * change to the summary. WriteToTimeline derives the absolute start of each stage from the timing
 * data, while the steps inside a stage use the class's own delays and durations and do not stretch
 * with it. Keys at time 0 give the tracks their resting values, and the later fades start from the
 * values left by the stage before. The header switch and tutorial signals go to the main timeline,
 * the rest to the screen's own.
 */
#include "match/replay/convert/picks_and_bans.h"

#include "engine/scene/object.h"

namespace tolva::match {

namespace {

using Signal = TutorialSignalsConfig::TutorialSignal;

// The first entry for a slot wins when the scene lists it twice; null means the slot has none. The
// pointer reaches into the caller's data.
const BansTransitionSlotAnimationData* FirstSlotEntry(const PicksAndBansAnimationData& data, const std::string& slot) {
  for (auto& e : data.slotStartingPositions)
    if (e.slot == slot) return &e;
  return nullptr;
}

/// A stepped start value at `start`, a linear end value `duration` later.
void Fade(TimelineBuilder& b, const std::string& track, float start, float duration, float from, float to) {
  // The stepped key holds the start value until the fade begins. Without it the linear key would
  // ramp all the way from the previous key on the track, however long ago that was.
  b.SetTrackData(track, start, from, Tween::STEPPED);
  b.SetTrackData(track, start + duration, to, Tween::LINEAR);
}

}  // namespace

void MatchMetadataToPicksAndBansTimelineConverter::WriteToTimeline(
    const std::vector<pm::PickAndBanResult>& pickAndBanList, const PicksAndBansAnimationData& animationData,
    const pm::TimingData& timingData, TimelineBuilder& b, const TutorialSignalsConfig* signals, TimelineBuilder& main) {
  const float t0 = timingData.preload_duration(), bans = timingData.bans_duration();
  const float picks = timingData.picks_duration(), summary = timingData.match_intro_summary_duration();
  const float total = t0 + bans + picks + summary;
  // Two linear keys make the countdown, which reads total minus the current time. With 5 s
  // preload, 12 s bans, 40 s picks and 8 s summary it starts at 65 and shows 45 at 20 s.
  b.SetTrackData("TimeUntilMatchStart", 0.f, total, Tween::LINEAR);
  b.SetTrackData("TimeUntilMatchStart", total, 0.f, Tween::LINEAR);
  InitPicksBans(animationData, b);
  b.SetTrackData("ShowPickAndBans", 0.f, true, Tween::STEPPED);
  main.SetTrackData("ShowPickAndBansHeader", 0.f, true, Tween::STEPPED);
  WriteBansTransition(t0, animationData, b);
  // The bans wait for the slots to finish flying in. With a preload of 5 s and the default total
  // of 1 s, the first ban starts at 6 s.
  WriteBans(t0 + banTransitionTotalDuration, b, signals, main);
  WritePicksTransition(t0 + bans, b, signals, main);
  WritePicks(t0 + bans + pickTransitionTotalDuration, pickAndBanList, animationData, b, signals, main);
  // Placed by the timing data, not by where the last pick ended, so picks that run longer than
  // picks_duration are still hidden at this point.
  b.SetTrackData("ShowPickAndBans", t0 + bans + picks, false, Tween::STEPPED);
  WriteSummaryTransition(t0 + bans + picks + summaryTransitionDelay, animationData, b);
}

void MatchMetadataToPicksAndBansTimelineConverter::InitPicksBans(const PicksAndBansAnimationData& data,
                                                                 TimelineBuilder& b) {
  // Goes through the fixed player slots, so a slot without a pick result still gets its resting
  // values.
  for (pm::EntityId slot : kPlayerSlots) InitSinglePickBanUI(EntityName(slot), data, b);
  b.SetTrackData("BansTitleAlpha", 0.f, 1.f, Tween::STEPPED);
  b.SetTrackData("PicksTitleAlpha", 0.f, 0.f, Tween::STEPPED);
  b.SetTrackData("PickPreferenceSelection", 0.f, pickPreferenceSelectionAlphaStart, Tween::STEPPED);
  b.SetPositionTrackData("SummaryTransitionLeft", 0.f, WorldPositionOf(data.summaryTransitionStartPositionLeft.get()),
                         Tween::STEPPED);
  b.SetPositionTrackData("SummaryTransitionRight", 0.f, WorldPositionOf(data.summaryTransitionStartPositionRight.get()),
                         Tween::STEPPED);
}

void MatchMetadataToPicksAndBansTimelineConverter::InitSinglePickBanUI(const std::string& slot,
                                                                       const PicksAndBansAnimationData& data,
                                                                       TimelineBuilder& b) {
  // A slot the scene gives no flight keeps its place: no start key rather than a jump to the origin.
  if (const auto* entry = FirstSlotEntry(data, slot))
    b.SetPositionTrackData(slot + "BansTransitionPosition", 0.f, WorldPositionOf(entry->startPosition.get()),
                           Tween::STEPPED);
  // The overlay rests at the value from which the first ban fade starts, so the stepped key of
  // that fade causes no visible jump. The same goes for the ban champion, list champion and
  // selection frame.
  b.SetTrackData(slot + "BanOverlay", 0.f, banPortraitOverlayAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "BanChampion", 0.f, banChampionAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "BanListChampion", 0.f, banListChampionAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "BanSelectionFrame", 0.f, banSelectionFrameAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "PlayerPower", 0.f, pickTransitionPlayerPowerAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "PickPreferences", 0.f, pickPreferencesAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "PickChampion", 0.f, pickChampionAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "PickProficiencyFrame", 0.f, pickProficiencyFrameAlphaStart, Tween::STEPPED);
  b.SetTrackData(slot + "PickRarityGradient", 0.f, false, Tween::STEPPED);
  // The portrait shows from the start and fades in again once the picks are done.
  b.SetTrackData(slot + "PickPlayer", 0.f, 1.f, Tween::STEPPED);
  b.SetTrackData(slot + "PickPlayerSiblingIndex", 0.f, pickPlayerSiblingIndexStart, Tween::STEPPED);
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteBansTransition(float t, const PicksAndBansAnimationData& data,
                                                                       TimelineBuilder& b) {
  for (size_t i = 0; i < data.slotStartingPositions.size(); ++i) {
    // Slots leave in pairs, by their place in the list: entries 0 and 1 at t, 2 and 3 at t + 0.1,
    // 8 and 9 at t + 0.4. With a flight of 0.3 s ten slots have landed at t + 0.7, inside the 1 s
    // that WriteToTimeline allows. Reordering the scene's list changes the pairs.
    if (i % 2 == 0 && i != 0) t += banTransitionOffset;
    const auto& e = data.slotStartingPositions[i];
    const std::string track = e.slot + "BansTransitionPosition";
    // Repeats the start position so that the slot stays put until its own turn; the flight would
    // otherwise stretch back to the key at time 0.
    b.SetPositionTrackData(track, t, WorldPositionOf(e.startPosition.get()), Tween::STEPPED);
    b.SetPositionTrackData(track, t + banTransitionDuration, WorldPositionOf(e.endPosition.get()), Tween::LINEAR);
  }
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteBans(float t, TimelineBuilder& b,
                                                             const TutorialSignalsConfig* signals,
                                                             TimelineBuilder& main) {
  const float d = banOffset;
  PlaceTutorialSignal(main, signals, Signal::BANS_STARTING, t);
  WriteSingleBan("BlueTop", t, b);
  WriteSingleBan("RedTop", t + d, b);
  // Falls at the end of the second ban, once both top slots have had theirs.
  PlaceTutorialSignal(main, signals, Signal::CHAMPION_BANNED, t + 2 * d);
  // Always this order, whatever the pick-and-ban list holds.
  static const char* const kOrder[] = {"BlueJng", "RedJng", "BlueMid", "RedMid",
                                       "BlueBot", "RedBot", "BlueSup", "RedSup"};
  // The two top bans above took steps 0 and 1, so these eight run from step 2 to step 9 and the
  // closing signal comes at step 10.
  for (int i = 0; i < 8; ++i) WriteSingleBan(kOrder[i], t + static_cast<float>(i + 2) * d, b);
  PlaceTutorialSignal(main, signals, Signal::BANS_ENDING, t + 10 * d);
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteSingleBan(const std::string& slot, float s,
                                                                  TimelineBuilder& b) {
  // From the start of a ban at s, the overlay clears by s + 0.3 while the frame comes in, the
  // champion shows from s + 0.5 to s + 0.7, and the list entry from s + 0.8 to s + 1.
  Fade(b, slot + "BanOverlay", s, banPortraitOverlayDuration, banPortraitOverlayAlphaStart, banPortraitOverlayAlphaEnd);
  Fade(b, slot + "BanChampion", s + banChampionDelay, banChampionDuration, banChampionAlphaStart, banChampionAlphaEnd);
  Fade(b, slot + "BanListChampion", s + banListChampionDelay, banListChampionDuration, banListChampionAlphaStart,
       banListChampionAlphaEnd);
  Fade(b, slot + "BanSelectionFrame", s + banSelectionFrameDelay, banSelectionFrameDuration,
       banSelectionFrameAlphaStart, banSelectionFrameAlphaEnd);
  // Second fade on the frame's track. Its stepped start key keeps the frame fully shown between
  // the two fades, so it has to come after the first one has ended.
  Fade(b, slot + "BanSelectionFrame", s + banSelectionFrameOutDelay, banSelectionFrameOutDuration,
       banSelectionFrameOutAlphaStart, banSelectionFrameOutAlphaEnd);
}

void MatchMetadataToPicksAndBansTimelineConverter::WritePicksTransition(float t, TimelineBuilder& b,
                                                                        const TutorialSignalsConfig* signals,
                                                                        TimelineBuilder& main) {
  for (pm::EntityId slot : kPlayerSlots) WriteSinglePicksTransition(EntityName(slot), t, b);
  // The titles take turns rather than crossing: the bans title is gone at t + 0.25, and only then
  // does the picks title come in, until t + 0.5.
  Fade(b, "BansTitleAlpha", t, pickTransitionBansTitleDuration, 1, 0);
  Fade(b, "PicksTitleAlpha", t + pickTransitionPicksTitleDelay, pickTransitionPicksTitleDuration, 0, 1);
  PlaceTutorialSignal(main, signals, Signal::PICKS_STARTING, t + pickTransitionPicksTitleDelay);
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteSinglePicksTransition(const std::string& slot, float t,
                                                                              TimelineBuilder& b) {
  // The ban cleared this overlay, so it jumps back to cover the portrait until the slot's pick
  // clears it again.
  b.SetTrackData(slot + "BanOverlay", t, pickTransitionOverlayAlphaEnd, Tween::STEPPED);
  // Starts from the value the ban left, so the banned champion fades out without a jump. The list
  // champion has its own track and is not touched here.
  Fade(b, slot + "BanChampion", t, pickTransitionBanChampDuration, banChampionAlphaEnd, 0);
  Fade(b, slot + "PlayerPower", t, pickTransitionPlayerPowerDuration, pickTransitionPlayerPowerAlphaStart,
       pickTransitionPlayerPowerAlphaEnd);
}

void MatchMetadataToPicksAndBansTimelineConverter::WritePicks(float t, const std::vector<pm::PickAndBanResult>& list,
                                                              const PicksAndBansAnimationData& data, TimelineBuilder& b,
                                                              const TutorialSignalsConfig* signals,
                                                              TimelineBuilder& main) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Tested before t moves on, so the signal marks the start of this pick, whatever its place in
    // the list.
    if (list[i].entity() == pm::ENTITY_ID_BLUE_SUP) PlaceTutorialSignal(main, signals, Signal::CHAMPION_PICKED, t);
    WriteSinglePick(EntityName(list[i].entity()), t, data, b);
    t += pickOffset;
    // By now t has moved on by pickOffset, so the signal comes as the second pick would start.
    if (i == 0) PlaceTutorialSignal(main, signals, Signal::AFTER_FIRST_PICK, t);
  }
  // The portraits come back together once the last pick has had its time: ten picks put them 30 s
  // after the first. An empty list leaves t unchanged, and the portraits then start at once.
  for (pm::EntityId slot : kPlayerSlots) WritePickPlayerPortrait(EntityName(slot), t, b);
  // With the default duration this is t + 0.49, just short of the end of the portrait fade.
  PlaceTutorialSignal(main, signals, Signal::PICKS_ENDING, t + pickPortraitDuration - 0.01f);
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteSinglePick(const std::string& slot, float s,
                                                                   const PicksAndBansAnimationData& data,
                                                                   TimelineBuilder& b) {
  // A pick reuses the overlay and selection frame tracks of the bans, so the picks must start
  // after the last ban has finished with them.
  Fade(b, slot + "BanOverlay", s, pickPortraitOverlayDuration, pickPortraitOverlayAlphaStart,
       pickPortraitOverlayAlphaEnd);
  Fade(b, slot + "BanSelectionFrame", s + pickSelectionFrameDelay, pickSelectionFrameDuration,
       pickSelectionFrameAlphaStart, pickSelectionFrameAlphaEnd);
  Fade(b, slot + "PickPreferences", s + pickPreferencesDelay, pickPreferencesDuration, pickPreferencesAlphaStart,
       pickPreferencesAlphaEnd);
  const float sel = s + pickPreferenceSelectionDelay;
  // This track has no slot in its name: the picks share it and must not overlap. The curve shapes
  // the rise from sel to sel + 0.8, which is s + 1 to s + 1.8.
  b.SetTrackData("PickPreferenceSelection", data.pickPreferenceSelectionCurve, sel,
                 sel + pickPreferenceSelectionDuration, pickPreferenceSelectionAlphaStart,
                 pickPreferenceSelectionAlphaEnd);
  Fade(b, slot + "PickChampion", s + pickChampionDelay, pickChampionDuration, pickChampionAlphaStart,
       pickChampionAlphaEnd);
  // Runs in step with the champion's fade, and the selection frame goes out over the same 0.2 s.
  Fade(b, slot + "PickProficiencyFrame", s + pickProficiencyFrameDelay, pickProficiencyFrameDuration,
       pickProficiencyFrameAlphaStart, pickProficiencyFrameAlphaEnd);
  Fade(b, slot + "BanSelectionFrame", s + pickSelectionFrameOutDelay, pickSelectionFrameOutDuration,
       pickSelectionFrameOutAlphaStart, pickSelectionFrameOutAlphaEnd);
  // Takes the shared track back to its start value for the next pick. The extra 0.01 s puts the
  // reset at s + 1.81, after the curve's end at s + 1.8, so the two keys do not fall on the same
  // time.
  b.SetTrackData("PickPreferenceSelection", s + pickPreferenceSelectionOutDelay + 0.01f,
                 pickPreferenceSelectionAlphaStart, Tween::STEPPED);
}

void MatchMetadataToPicksAndBansTimelineConverter::WritePickPlayerPortrait(const std::string& slot, float t,
                                                                           TimelineBuilder& b) {
  // The gradient and the sibling index switch at once while the portrait fades, and with the
  // default delays of 0 the three begin together.
  b.SetTrackData(slot + "PickRarityGradient", t + pickPortraitDelay, true, Tween::STEPPED);
  b.SetTrackData(slot + "PickPlayerSiblingIndex", t + pickPlayerSiblingIndexDelay, pickPlayerSiblingIndexEnd,
                 Tween::STEPPED);
  Fade(b, slot + "PickPlayer", t + pickPortraitDelay, pickPortraitDuration, pickPortraitAlphaStart,
       pickPortraitAlphaEnd);
}

void MatchMetadataToPicksAndBansTimelineConverter::WriteSummaryTransition(float t,
                                                                          const PicksAndBansAnimationData& data,
                                                                          TimelineBuilder& b) {
  // Both delays count from the start of the slide: with the defaults the panels arrive at t + 0.25
  // and are back at t + 0.5.
  const float back = t + summaryTransitionOutDelay + summaryTransitionOutDuration;
  auto slide = [&](const std::string& track, const Handle<Object>& from, const Handle<Object>& to) {
    b.SetPositionTrackData(track, t, WorldPositionOf(from.get()), Tween::STEPPED);
    b.SetPositionTrackData(track, t + summaryTransitionDuration, WorldPositionOf(to.get()), Tween::LINEAR);
    // No key holds the end position, so the way back begins on arrival; a longer out delay makes
    // the return slower instead of later.
    b.SetPositionTrackData(track, back, WorldPositionOf(from.get()), Tween::LINEAR);
  };
  slide("SummaryTransitionLeft", data.summaryTransitionStartPositionLeft, data.summaryTransitionEndPositionLeft);
  slide("SummaryTransitionRight", data.summaryTransitionStartPositionRight, data.summaryTransitionEndPositionRight);
  // The title fades out over the same time as the panels move in.
  Fade(b, "PicksTitleAlpha", t, summaryTransitionDuration, 1, 0);
}

}  // namespace tolva::match
