#pragma once
// The tutorial in the match scene: triggers that a step carries, each listening for moments of the replay
// (conditions and team bonus, bans, picks, phases, heartbeats, highlights, the victory, the results) while its step
// shows; components that pause and resume the replay while a step explains; and the relay that turns the replay's
// tutorial signals into those moments.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"
#include "engine/timeline/player.h"
#include "engine/timeline/timeline.h"
#include "features/tutorial/tutorial_controller.h"
#include "model/items.h"
#include "model/vars/items.h"

namespace tolva {

/// One step's reactions to the moments of the match view. Enabled, it listens; each moment runs its callbacks and,
/// where its flag says so, asks for the tutorial's next step once, however many triggers asked.
class TutorialMatchvisTrigger : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  static void OnConditionsStarted();
  static void OnConditionVisSpecific(int32_t conditionIndex);
  static void OnConditionsEnded();
  static void OnTeamBonusStarted();
  static void OnTeamBonusVisSpecific(int32_t teamBonusIndex);
  static void OnTeamBonusEnded();
  static void OnBansStarted();
  static void OnBanVisSpecific(int32_t banIndex);
  static void OnBansEnded();
  static void OnPicksStarted();
  static void OnPickVisSpecific(int32_t pickIndex);
  static void OnPicksEnded();
  /// A phase by its order index (`model::MatchPhase::OrderIndex`, 0 for EARLY1), heartbeats from 0. Triggers are
  /// authored from 1: the first phase is `matchPhase` 1, its first heartbeat `heartbeatIndex` 1.
  static void OnPhaseVis(int32_t matchPhaseBeginning);
  static void OnHeartbeatVis(int32_t heartbeatMatchPhase, int32_t heartbeatIndexBeginning);
  static void OnHighlightVis(int32_t highlightMatchPhase, int32_t highlightIndexBeginning);
  static void OnFinishedMatchVis();
  static void OnMatchResultsVis();
  /// The triggers listening now, in the order they were enabled.
  static const std::vector<Handle<TutorialMatchvisTrigger>>& ActiveTriggers();

  Callbacks OnConditionsStart;
  bool OnConditionsStartNextStepWhenDone = false;
  int32_t OnConditionVisIndex = 0;
  Callbacks OnConditionVis;
  bool OnConditionVisNextStepWhenDone = false;
  Callbacks OnConditionsEnds;
  bool OnConditionsEndsNextStepWhenDone = false;
  Callbacks OnTeamBonusStart;
  bool OnTeamBonusStartNextStepWhenDone = false;
  int32_t OnTeamBonusVisIndex = 0;
  Callbacks OnTeamBonusVis;
  bool OnTeamBonusVisNextStepWhenDone = false;
  Callbacks OnTeamBonusEnds;
  bool OnTeamBonusEndsNextStepWhenDone = false;
  Callbacks OnBansStart;
  bool OnBansStartNextStepWhenDone = false;
  int32_t OnBanVisIndex = 0;
  Callbacks OnBanVis;
  bool OnBanVisNextStepWhenDone = false;
  Callbacks OnBansEnd;
  bool OnBansEndNextStepWhenDone = false;
  Callbacks OnPicksStart;
  bool OnPicksNextStepWhenDone = false;
  int32_t OnPickVisIndex = 0;
  Callbacks OnPickVis;
  bool OnPickVisNextStepWhenDone = false;
  Callbacks OnPicksEnd;
  bool OnPicksEndNextStepWhenDone = false;
  int32_t matchPhase = 0;
  Callbacks OnPhaseStart;
  bool OnPhaseVisNextStepWhenDone = false;
  int32_t heartbeatPhase = 0, heartbeatIndex = 0;
  Callbacks OnHeartbeatStart;
  bool OnHeartbeatNextStepWhenDone = false;
  int32_t highlightPhase = 0, highlightHeartbeatIndex = 0;
  Callbacks OnHighligthStart;
  bool OnHighlightNextStepWhenDone = false;
  Callbacks OnVictory;
  bool OnVictoryNextStepWhenDone = false;
  Callbacks OnResultsVis;
  bool OnResultsNextStepWhenDone = false;
};

/// The replay's main player, once the relay has found it: the pause and resume of a step act on it.
Handle<TimelinePlayer>& TutorialMatchDirector();

/// Pauses the replay each time its object is enabled (its step shows).
class PauseMatchVis : public Component {
 public:
  void Describe(Fields& f) override { f("director", director); }
  void OnEnable() override;
  /// Unset: the replay's main player that the relay found.
  Handle<TimelinePlayer> director;
};

/// Resumes the replay each time its object is enabled.
class UnpauseMatchVis : public Component {
 public:
  void Describe(Fields& f) override { f("director", director); }
  void OnEnable() override;
  Handle<TimelinePlayer> director;
};

/// The tutorial team's showcase as its authors dressed it: the wardrobe it draws on and the showcase shown. It has no
/// behaviour of its own.
class TutorialTeamShowcaseGenerator : public Asset {
 public:
  void Describe(Fields& f) override { f("_showcaseWardrobe", _showcaseWardrobe)("showcase", showcase); }
  ShowcaseItemListReference _showcaseWardrobe;
  model::Ptr<model::Showcase> showcase;
};

/// The way home from the tutorial match: marks the return for the tutorial of the main scene, which goes on from
/// there (`ReturnFromTutorialMediator`), before the match scene is left.
class TutorialMatchReturn : public Component {
 public:
  void Describe(Fields& f) override { f.Op("MarkReturn", &TutorialMatchReturn::MarkReturn); }
  void MarkReturn();
};

/// Hears the tutorial signals of the replay's main timeline and raises the moments of the match view. It finds
/// the match scene's main player by its path once that scene is there, and keeps count of the phase, the heartbeat
/// within it and the bans and picks shown, which the signals themselves do not carry.
class TutorialMatchSignals : public Component, public TimelineReceiver {
 public:
  void Describe(Fields& f) override { f("director", director); }
  void OnEnable() override { WantUpdates(true); }
  void Update(float dt) override;
  void OnDestroy() override;
  void OnTimelineMarker(const std::string& track, const TimelineMarker& marker) override;
  /// Raises the moments of one signal, by the signal asset's name ("TutorialSignal_BANS_STARTING").
  void Relay(const std::string& signal);

  /// The match scene's main player: a path below a scene's root.
  TutorialTarget director;

 private:
  Handle<TimelinePlayer> bound_;
  int32_t phases_ = 0, heartbeats_ = 0, bans_ = 0, picks_ = 0;
};

}  // namespace tolva
