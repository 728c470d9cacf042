/*
 * Holds what the scene supplies for the picks and bans screen and the converter that turns it into
 * timeline keys. The converter's public fields are its script: delays count from the start of the
 * ban, pick or transition they belong to, and an alpha pair gives the two ends of a fade. Fields
 * for successive fades of one track depend on each other, so a change to one often calls for a
 * change to its neighbours. The private writers take absolute timeline times and keep no state
 * between calls.
 */
#pragma once
// The picks and bans before the first phase: the countdown, the ban slots flying in, ten bans in fixed slot
// order, the picks in the order of the match output, the portraits and the transition into the intro summary.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "match/replay/convert/convert_common.h"

namespace tolva {
// The handles below need only the name; the source file includes the full type to read positions.
class Object;
}

namespace tolva::match {

/// Where one ban slot flies in from and to.
struct BansTransitionSlotAnimationData {
  // It is used as the prefix of the slot's track names, so it has to match the entity name to the
  // letter.
  std::string slot;  // the player slot's entity name, "BlueTop"
  Handle<Object> startPosition;
  Handle<Object> endPosition;
  void Describe(Fields& f) { f("slot", slot)("startPosition", startPosition)("endPosition", endPosition); }
};

/// The scene's positions and the selection curve of the picks and bans screen.
struct PicksAndBansAnimationData {
  // The order counts: the slots fly in two at a time as listed.
  std::vector<BansTransitionSlotAnimationData> slotStartingPositions;
  // The start position is where a panel rests, and also where it returns after the slide.
  Handle<Object> summaryTransitionStartPositionLeft, summaryTransitionEndPositionLeft;
  Handle<Object> summaryTransitionStartPositionRight, summaryTransitionEndPositionRight;
  // Shapes the rise of the preference selection between its start and end alpha.
  Curve pickPreferenceSelectionCurve;
  void Describe(Fields& f) {
    f("slotStartingPositions", slotStartingPositions);
    f("summaryTransitionStartPositionLeft", summaryTransitionStartPositionLeft);
    f("summaryTransitionEndPositionLeft", summaryTransitionEndPositionLeft);
    f("summaryTransitionStartPositionRight", summaryTransitionStartPositionRight);
    f("summaryTransitionEndPositionRight", summaryTransitionEndPositionRight);
    f("pickPreferenceSelectionCurve", pickPreferenceSelectionCurve);
  }
};

/// Writes the picks-and-bans timeline and the main timeline's header switch around it.
class MatchMetadataToPicksAndBansTimelineConverter {
 public:
  // The list is played in the order given, one pick every pickOffset seconds. The signals
  // configuration is handed on to the signal placement as it is.
  void WriteToTimeline(const std::vector<proto::matchcalc::PickAndBanResult>& pickAndBanList,
                       const PicksAndBansAnimationData& animationData, const proto::matchcalc::TimingData& timingData,
                       TimelineBuilder& timelineBuilder, const TutorialSignalsConfig* tutorialSignalConfig,
                       TimelineBuilder& mainTimelineBuilder);

  // Timing (seconds) and alphas.
  float banTransitionTotalDuration = 1, banTransitionDuration = 0.3f, banTransitionOffset = 0.1f, banOffset = 1;
  float banTransitionIconsDuration = 0.5f, banTransitionIconsOffset = 0.1f;
  float banPortraitOverlayDuration = 0.3f, banPortraitOverlayAlphaStart = 0.5f, banPortraitOverlayAlphaEnd = 0;
  // Delay plus duration must stay below banSelectionFrameOutDelay, here 0.3 against 0.8, or the
  // frame's two fades run into each other.
  float banSelectionFrameDelay = 0, banSelectionFrameDuration = 0.3f, banSelectionFrameAlphaStart = 0,
        banSelectionFrameAlphaEnd = 1;
  float banChampionDelay = 0.5f, banChampionDuration = 0.2f, banChampionAlphaStart = 0, banChampionAlphaEnd = 1;
  // This fade and the frame's way out end last, at 0.8 + 0.2 = 1 s. That equals banOffset, so a
  // ban is over just as the next begins; a smaller offset would let them overlap.
  float banListChampionDelay = 0.8f, banListChampionDuration = 0.2f, banListChampionAlphaStart = 0,
        banListChampionAlphaEnd = 1;
  // The start alpha has to equal banSelectionFrameAlphaEnd, or the frame jumps when it starts to
  // go out.
  float banSelectionFrameOutDelay = 0.8f, banSelectionFrameOutDuration = 0.2f, banSelectionFrameOutAlphaStart = 1,
        banSelectionFrameOutAlphaEnd = 0;
  // The total is the wait before the first pick and has to cover the fades of the transition. The
  // overlay value matches pickPortraitOverlayAlphaStart, so the pick takes over without a jump.
  float pickTransitionDuration = 0.5f, pickTransitionTotalDuration = 0.5f, pickTransitionBanChampDuration = 0.5f,
        pickTransitionOverlayAlphaEnd = 0.5f;
  float pickTransitionPlayerPowerDuration = 0.5f, pickTransitionPlayerPowerAlphaStart = 0,
        pickTransitionPlayerPowerAlphaEnd = 1;
  // The picks title waits as long as the bans title needs to go, and ends at 0.25 + 0.25 = 0.5 s,
  // right at the total above.
  float pickTransitionBansTitleDuration = 0.25f, pickTransitionPicksTitleDelay = 0.25f,
        pickTransitionPicksTitleDuration = 0.25f;
  // Counted from the end of the picks, and negative so that the panels arrive first: -0.26 + 0.25
  // puts them in place 0.01 s before the screen is switched off. They are back 0.24 s after it.
  float summaryTransitionDelay = -0.26f, summaryTransitionDuration = 0.25f, summaryTransitionOutDelay = 0.25f,
        summaryTransitionOutDuration = 0.25f;
  // The steps of a pick end after 2 s, which leaves 1 s to look at the result. Ten picks with
  // transition and portraits need 0.5 + 30 + 0.5 = 31 s.
  float pickOffset = 3;
  float pickPortraitOverlayDuration = 0.1f, pickPortraitOverlayAlphaStart = 0.5f, pickPortraitOverlayAlphaEnd = 0;
  float pickSelectionFrameDelay = 0.1f, pickSelectionFrameDuration = 0.3f, pickSelectionFrameAlphaStart = 0,
        pickSelectionFrameAlphaEnd = 1;
  float pickPreferencesDelay = 0.1f, pickPreferencesDuration = 0.9f, pickPreferencesAlphaStart = 0,
        pickPreferencesAlphaEnd = 1;
  // Delay plus duration equals the out delay, 1 + 0.8 = 1.8. The reset follows 0.01 s after the
  // out delay, so a longer curve needs a later out delay or it is cut off.
  float pickPreferenceSelectionDelay = 1, pickPreferenceSelectionDuration = 0.8f, pickPreferenceSelectionAlphaStart = 0,
        pickPreferenceSelectionAlphaEnd = 1, pickPreferenceSelectionOutDelay = 1.8f,
        pickPreferenceSelectionOutAlphaEnd = 0;
  // The champion appears at the moment the selection curve ends.
  float pickChampionDelay = 1.8f, pickChampionDuration = 0.2f, pickChampionAlphaStart = 0, pickChampionAlphaEnd = 1;
  float pickProficiencyFrameDelay = 1.8f, pickProficiencyFrameDuration = 0.2f, pickProficiencyFrameAlphaStart = 0,
        pickProficiencyFrameAlphaEnd = 1;
  float pickSelectionFrameOutDelay = 1.8f, pickSelectionFrameOutDuration = 0.2f, pickSelectionFrameOutAlphaStart = 1,
        pickSelectionFrameOutAlphaEnd = 0;
  // The portrait is already visible, so a start alpha of 0 makes it vanish for an instant before
  // it fades in.
  float pickPortraitDelay = 0, pickPortraitDuration = 0.5f, pickPortraitAlphaStart = 0, pickPortraitAlphaEnd = 1;
  float pickPlayerSiblingIndexDelay = 0;
  int pickPlayerSiblingIndexStart = 0, pickPlayerSiblingIndexEnd = 3;

 private:
  // Writes the keys at time 0, before any stage is written.
  void InitPicksBans(const PicksAndBansAnimationData& data, TimelineBuilder& b);
  void InitSinglePickBanUI(const std::string& slot, const PicksAndBansAnimationData& data, TimelineBuilder& b);
  // Here t is moved on inside as the pairs leave; it is a copy, so the caller's time does not
  // change.
  void WriteBansTransition(float t, const PicksAndBansAnimationData& data, TimelineBuilder& b);
  void WriteBans(float t, TimelineBuilder& b, const TutorialSignalsConfig* signals, TimelineBuilder& main);
  void WriteSingleBan(const std::string& slot, float s, TimelineBuilder& b);
  void WritePicksTransition(float t, TimelineBuilder& b, const TutorialSignalsConfig* signals, TimelineBuilder& main);
  void WriteSinglePicksTransition(const std::string& slot, float t, TimelineBuilder& b);
  // Also brings the portraits back, as only this method knows when the last pick ends.
  void WritePicks(float t, const std::vector<proto::matchcalc::PickAndBanResult>& list,
                  const PicksAndBansAnimationData& data, TimelineBuilder& b, const TutorialSignalsConfig* signals,
                  TimelineBuilder& main);
  void WriteSinglePick(const std::string& slot, float s, const PicksAndBansAnimationData& data, TimelineBuilder& b);
  void WritePickPlayerPortrait(const std::string& slot, float t, TimelineBuilder& b);
  void WriteSummaryTransition(float t, const PicksAndBansAnimationData& data, TimelineBuilder& b);
};

}  // namespace tolva::match
