/*
 * Holds the tuning of the intro summary: scene markers and curves in a data struct, and seconds,
 * alphas and scales as plain fields of the converter. The converter's one public method turns both
 * into keys, and the private ones each write the resting values or one section.
 */
#pragma once
// The intro summary between the picks and bans and the first phase: title, bonus bars, the two team compositions
// with a versus mark, and the odds.
#include "engine/anim/curve.h"
#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "match/replay/convert/convert_common.h"

namespace tolva::match {

/// The scene's positions and curves of the intro summary.
struct IntroSummaryAnimationData {
  // Each moving element has a pair of markers, and its slide runs from the start marker's position
  // to the end marker's.
  Handle<Object> bonusSplitterLeftStart, bonusSplitterLeftEnd, bonusSplitterRightStart, bonusSplitterRightEnd;
  Handle<Object> compositionLabelBlueStart, compositionLabelBlueEnd, compositionLabelRedStart, compositionLabelRedEnd;
  Handle<Object> compositionChampsBlueStart, compositionChampsBlueEnd, compositionChampsRedStart,
      compositionChampsRedEnd;
  Curve compositionChampsCurve, compositionLabelCurve, defaultCurve;
  // Lists the fields by name for code that works through Fields; a field added to the struct stays
  // unknown to that code until it is added here too.
  void Describe(Fields& f) {
    f("bonusSplitterLeftStart", bonusSplitterLeftStart)("bonusSplitterLeftEnd", bonusSplitterLeftEnd);
    f("bonusSplitterRightStart", bonusSplitterRightStart)("bonusSplitterRightEnd", bonusSplitterRightEnd);
    f("compositionLabelBlueStart", compositionLabelBlueStart)("compositionLabelBlueEnd", compositionLabelBlueEnd);
    f("compositionLabelRedStart", compositionLabelRedStart)("compositionLabelRedEnd", compositionLabelRedEnd);
    f("compositionChampsBlueStart", compositionChampsBlueStart)("compositionChampsBlueEnd", compositionChampsBlueEnd);
    f("compositionChampsRedStart", compositionChampsRedStart)("compositionChampsRedEnd", compositionChampsRedEnd);
    f("compositionChampsCurve", compositionChampsCurve)("compositionLabelCurve", compositionLabelCurve);
    f("defaultCurve", defaultCurve);
  }
};

// The public fields may be changed before WriteToTimeline is called; keys already written do not
// follow later changes. Delays count from the start of their own section, except that the title
// has none and fades in at the summary's start.
class MatchMetadataToIntroSummaryTimelineConverter {
 public:
  void WriteToTimeline(const IntroSummaryAnimationData& animationData, const pm::TimingData& timingData,
                       const TutorialSignalsConfig* tutorialSignalConfig, TimelineBuilder& timelineBuilder,
                       TimelineBuilder& mainTimelineBuilder);

  // bonusDuration is also the composition's offset. Keep it above the last bonus key, at 1.1 + 0.3
  // = 1.4 s, or the sections overlap.
  float summaryTitleDuration = 0.5f, bonusDuration = 1.5f;
  float bonusTeamplayLabelDelay = 0, bonusTeamplayLabelDuration = 0.3f, bonusTeamplayLabelAlphaStart = 0,
        bonusTeamplayLabelAlphaEnd = 1;
  float bonusConditionLabelDelay = 0.1f, bonusConditionLabelDuration = 0.3f, bonusConditionLabelAlphaStart = 0,
        bonusConditionLabelAlphaEnd = 1;
  float bonusSplitterDelay = 0.5f, bonusSplitterDuration = 0.2f;
  float bonusFillBarsDelay = 0.7f, bonusFillBarsDuration = 0.1f, bonusFillBarsAlphaStart = 0, bonusFillBarsAlphaEnd = 1;
  float bonusTeamplayFillDelay = 0.8f, bonusTeamplayFillDuration = 0.3f;
  float bonusConditionFillDelay = 0.8f, bonusConditionFillDuration = 0.3f;
  float bonusAmountTextDelay = 1.1f, bonusAmountTextDuration = 0.3f, bonusAmountTextAlphaStart = 0,
        bonusAmountTextAlphaEnd = 1;
  // Decides when the odds start; the last composition key, the versus scale, ends at 2.1 + 0.2 =
  // 2.3 s.
  float compositionDuration = 2.5f;
  // Red starts at 0.8 while blue still moves until 1.1, so the two sides overlap by 0.3 s.
  float compositionLabelBlueDelay = 0.1f, compositionLabelBlueDuration = 1;
  float compositionLabelRedDelay = 0.8f, compositionLabelRedDuration = 1;
  float compositionChampsBlueDelay = 0.1f, compositionChampsBlueDuration = 1;
  float compositionChampsRedDelay = 0.8f, compositionChampsRedDuration = 1;
  float compositionVersusDelay = 2.1f, compositionVersusDuration = 0.2f, compositionVersusScaleStart = 2.8f,
        compositionVersusScaleEnd = 1;
  float compositionVersusAlphaDelay = 1.9f, compositionVersusAlphaDuration = 0.2f, compositionVersusAlphaStart = 0,
        compositionVersusAlphaEnd = 1;
  float oddsDuration = 2;
  float oddsTeamPowerDelay = 0, oddsTeamPowerDuration = 0.2f, oddsTeamPowerAlphaStart = 0, oddsTeamPowerAlphaEnd = 1;
  float oddsOddsDelay = 0.3f, oddsOddsDuration = 0.2f, oddsOddsAlphaStart = 0, oddsOddsAlphaEnd = 1;
  // Begins at 0.3 + 0.2 = 0.5 s, when the odds have faded in; move it along if those two change.
  float oddsOddsCountUpDelay = 0.5f, oddsOddsCountUpDuration = 0.5f;

 private:
  void InitIntroSummary(const IntroSummaryAnimationData& data, TimelineBuilder& b);
  // Here and in the two methods below, t is the section's absolute time on the timeline, not an
  // offset.
  void WriteBonusAnimation(float t, const IntroSummaryAnimationData& data, TimelineBuilder& b);
  void WriteCompositionAnimation(float t, const IntroSummaryAnimationData& data, TimelineBuilder& b);
  void WriteOddsAnimation(float t, const IntroSummaryAnimationData& data, TimelineBuilder& b);
};

}  // namespace tolva::match
