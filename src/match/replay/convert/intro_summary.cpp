/*
 * Lays the intro summary out as three sections, bonus, composition and odds, that follow one
 * another once the preload, picks and bans are over. WriteToTimeline computes that start, has
 * InitIntroSummary write resting values at time 0, and then gives each section its absolute start
 * time, to which the section adds the delays held in the class's fields. Nearly everything goes to
 * the summary's own builder; hiding the picks and bans header and the tutorial signal go to the
 * main one.
 */
#include "match/replay/convert/intro_summary.h"

#include "engine/scene/object.h"

namespace tolva::match {

namespace {

// Writes a held key where the ramp begins and a linear key where it ends. The first is needed
// because a linear key ramps from the key before it: with only the time 0 value there, the fade
// would creep up from the beginning of the timeline. With t 20, delay 0.1 and duration 0.3 the
// ramp runs from 20.1 to 20.4.
void Fade(TimelineBuilder& b, const std::string& track, float t, float delay, float duration, float from, float to) {
  b.SetTrackData(track, t + delay, from, Tween::STEPPED);
  b.SetTrackData(track, t + delay + duration, to, Tween::LINEAR);
}

// Reads the marker's world position during conversion, so the keys hold the place it had then.
Vec3 Pos(const Handle<Object>& o) { return WorldPositionOf(o.get()); }

}  // namespace

void MatchMetadataToIntroSummaryTimelineConverter::WriteToTimeline(const IntroSummaryAnimationData& data,
                                                                   const pm::TimingData& timing,
                                                                   const TutorialSignalsConfig* signals,
                                                                   TimelineBuilder& b, TimelineBuilder& main) {
  // With 3 s of preload, 40 s of picks and 20 s of bans, ti is 63: the bonus starts at 63, the
  // composition at 64.5 and the odds at 67.
  const float ti = timing.preload_duration() + timing.picks_duration() + timing.bans_duration();
  const float s = timing.match_intro_summary_duration();
  InitIntroSummary(data, b);
  b.SetTrackData("ShowMatchIntroSummary", 0.f, false, Tween::STEPPED);
  b.SetTrackData("ShowMatchIntroSummary", ti, true, Tween::STEPPED);
  // The view closes by the configured duration, not by the sections' lengths. With the default
  // fields the last odds key lies 5 s after ti, so s must be at least 4.7 for the count to finish
  // in view.
  b.SetTrackData("ShowMatchIntroSummary", ti + s + 0.3f, false, Tween::STEPPED);
  // Same moment as the summary's own end, but on the main timeline, so the two disappear together.
  main.SetTrackData("ShowPickAndBansHeader", ti + s + 0.3f, false, Tween::STEPPED);
  Fade(b, "SummaryTitleAlpha", ti, 0, summaryTitleDuration, 0, 1);
  WriteBonusAnimation(ti, data, b);
  WriteCompositionAnimation(ti + bonusDuration, data, b);
  WriteOddsAnimation(ti + bonusDuration + compositionDuration, data, b);
  PlaceTutorialSignal(main, signals, TutorialSignalsConfig::TutorialSignal::AFTER_MATCH_INTRO, ti + s - 1);
}

// Gives the animated tracks a value from time 0 on, so that each has something to show before its
// section begins. The values are the same start fields and markers the sections animate from,
// which avoids a jump at the first section key.
void MatchMetadataToIntroSummaryTimelineConverter::InitIntroSummary(const IntroSummaryAnimationData& d,
                                                                    TimelineBuilder& b) {
  b.SetTrackData("SummaryTitleAlpha", 0.f, 0.f, Tween::STEPPED);
  b.SetTrackData("BonusTeamplayLabelAlpha", 0.f, bonusTeamplayLabelAlphaStart, Tween::STEPPED);
  b.SetTrackData("BonusConditionLabelAlpha", 0.f, bonusConditionLabelAlphaStart, Tween::STEPPED);
  b.SetPositionTrackData("BonusSplitterLeftPosition", 0.f, Pos(d.bonusSplitterLeftStart), Tween::STEPPED);
  b.SetPositionTrackData("BonusSplitterRightPosition", 0.f, Pos(d.bonusSplitterRightStart), Tween::STEPPED);
  b.SetTrackData("BonusFillAlpha", 0.f, bonusFillBarsAlphaStart, Tween::STEPPED);
  b.SetTrackData("BonusTeamplayFill", 0.f, 0.f, Tween::STEPPED);
  b.SetTrackData("BonusConditionFill", 0.f, 0.f, Tween::STEPPED);
  b.SetTrackData("BonusAmountTextAlpha", 0.f, bonusAmountTextAlphaStart, Tween::STEPPED);
  b.SetPositionTrackData("CompositionLabelBluePosition", 0.f, Pos(d.compositionLabelBlueStart), Tween::STEPPED);
  b.SetPositionTrackData("CompositionLabelRedPosition", 0.f, Pos(d.compositionLabelRedStart), Tween::STEPPED);
  b.SetPositionTrackData("CompositionChampsBluePosition", 0.f, Pos(d.compositionChampsBlueStart), Tween::STEPPED);
  b.SetPositionTrackData("CompositionChampsRedPosition", 0.f, Pos(d.compositionChampsRedStart), Tween::STEPPED);
  const float v = compositionVersusScaleStart;
  b.SetScaleTrackData("CompositionVersusTextScale", 0.f, Vec3{v, v, v}, Tween::STEPPED);
  b.SetTrackData("CompositionVersusTextAlpha", 0.f, compositionVersusAlphaStart, Tween::STEPPED);
  b.SetTrackData("OddsTeamPowerAlpha", 0.f, oddsTeamPowerAlphaStart, Tween::STEPPED);
  b.SetTrackData("OddsOddsAlpha", 0.f, oddsOddsAlphaStart, Tween::STEPPED);
  b.SetTrackData("OddsProgress", 0.f, 0.f, Tween::STEPPED);
}

// With the default fields the labels come first, the splitters slide from 0.5 to 0.7, the bars
// appear by 0.8, fill until 1.1, and the amount is fully visible at 1.4, just inside the 1.5 s
// section.
void MatchMetadataToIntroSummaryTimelineConverter::WriteBonusAnimation(float t, const IntroSummaryAnimationData& d,
                                                                       TimelineBuilder& b) {
  Fade(b, "BonusTeamplayLabelAlpha", t, bonusTeamplayLabelDelay, bonusTeamplayLabelDuration,
       bonusTeamplayLabelAlphaStart, bonusTeamplayLabelAlphaEnd);
  Fade(b, "BonusConditionLabelAlpha", t, bonusConditionLabelDelay, bonusConditionLabelDuration,
       bonusConditionLabelAlphaStart, bonusConditionLabelAlphaEnd);
  Fade(b, "BonusFillAlpha", t, bonusFillBarsDelay, bonusFillBarsDuration, bonusFillBarsAlphaStart,
       bonusFillBarsAlphaEnd);
  Fade(b, "BonusAmountTextAlpha", t, bonusAmountTextDelay, bonusAmountTextDuration, bonusAmountTextAlphaStart,
       bonusAmountTextAlphaEnd);
  // The start position is keyed again here so that the slide begins at split and not at the time 0
  // key.
  const float split = t + bonusSplitterDelay;
  b.SetPositionTrackData("BonusSplitterLeftPosition", split, Pos(d.bonusSplitterLeftStart), Tween::STEPPED);
  b.SetPositionTrackData("BonusSplitterLeftPosition", split + bonusSplitterDuration, Pos(d.bonusSplitterLeftEnd),
                         Tween::LINEAR);
  b.SetPositionTrackData("BonusSplitterRightPosition", split, Pos(d.bonusSplitterRightStart), Tween::STEPPED);
  b.SetPositionTrackData("BonusSplitterRightPosition", split + bonusSplitterDuration, Pos(d.bonusSplitterRightEnd),
                         Tween::LINEAR);
  // Both fills run from 0 to 1 as progress and start, by default, when the bars have become
  // opaque.
  Fade(b, "BonusTeamplayFill", t, bonusTeamplayFillDelay, bonusTeamplayFillDuration, 0, 1);
  Fade(b, "BonusConditionFill", t, bonusConditionFillDelay, bonusConditionFillDuration, 0, 1);
}

void MatchMetadataToIntroSummaryTimelineConverter::WriteCompositionAnimation(float t,
                                                                             const IntroSummaryAnimationData& d,
                                                                             TimelineBuilder& b) {
  // One row per sliding element. The references point into the animation data, so &it.curve below
  // is the address of the scene's curve and not of a copy that dies with this table.
  struct Item {
    const char* track;
    const Handle<Object>& start;
    const Handle<Object>& end;
    const Curve& curve;
    float delay, duration;
  };
  // Label and champions of a side use separate fields with equal defaults, and so move together:
  // blue from 0.1 to 1.1, red from 0.8 to 1.8.
  const Item items[] = {
      {"CompositionLabelBluePosition", d.compositionLabelBlueStart, d.compositionLabelBlueEnd, d.compositionLabelCurve,
       compositionLabelBlueDelay, compositionLabelBlueDuration},
      {"CompositionLabelRedPosition", d.compositionLabelRedStart, d.compositionLabelRedEnd, d.compositionLabelCurve,
       compositionLabelRedDelay, compositionLabelRedDuration},
      {"CompositionChampsBluePosition", d.compositionChampsBlueStart, d.compositionChampsBlueEnd,
       d.compositionChampsCurve, compositionChampsBlueDelay, compositionChampsBlueDuration},
      {"CompositionChampsRedPosition", d.compositionChampsRedStart, d.compositionChampsRedEnd, d.compositionChampsCurve,
       compositionChampsRedDelay, compositionChampsRedDuration},
  };
  for (const Item& it : items) {
    const Vec3 from = Pos(it.start), to = Pos(it.end);
    // Placed 0.01 s ahead so that it does not share a time with the start of the curve: for t 64.5
    // and delay 0.1 it sits at 64.59 and the slide starts at 64.6.
    b.SetPositionTrackData(it.track, t + it.delay - 0.01f, from, Tween::STEPPED);
    // Only x slides; y and z keep the stepped start key.
    b.SetPositionTrackData(it.track, t + it.delay, t + it.delay + it.duration, &it.curve, from.x, to.x, nullptr, 0, 0,
                           nullptr, 0, 0);
  }
  // By default the mark fades in from 1.9 to 2.1 at its large scale and shrinks only afterwards,
  // from 2.1 to 2.3.
  Fade(b, "CompositionVersusTextAlpha", t, compositionVersusAlphaDelay, compositionVersusAlphaDuration,
       compositionVersusAlphaStart, compositionVersusAlphaEnd);
  const float vs = t + compositionVersusDelay, a = compositionVersusScaleStart, e = compositionVersusScaleEnd;
  b.SetScaleTrackData("CompositionVersusTextScale", vs, Vec3{a, a, a}, Tween::STEPPED);
  b.SetScaleTrackData("CompositionVersusTextScale", vs + compositionVersusDuration, Vec3{e, e, e}, Tween::LINEAR);
}

// Needs no scene markers, since it animates only values. By default the team power shows first,
// then the odds from 0.3 to 0.5.
void MatchMetadataToIntroSummaryTimelineConverter::WriteOddsAnimation(float t, const IntroSummaryAnimationData&,
                                                                      TimelineBuilder& b) {
  Fade(b, "OddsTeamPowerAlpha", t, oddsTeamPowerDelay, oddsTeamPowerDuration, oddsTeamPowerAlphaStart,
       oddsTeamPowerAlphaEnd);
  Fade(b, "OddsOddsAlpha", t, oddsOddsDelay, oddsOddsDuration, oddsOddsAlphaStart, oddsOddsAlphaEnd);
  // A progress from 0 to 1, not the odds themselves; by default it starts as the odds' fade ends.
  Fade(b, "OddsProgress", t, oddsOddsCountUpDelay, oddsOddsCountUpDuration, 0, 1);
}

}  // namespace tolva::match
