#pragma once
// The tutorial's bridge to the rest of the game: the set of completed checkpoints kept whole, the completion of the
// whole tutorial, and the mediator that turns the tutorial's notifications into the controller's calls, resumes
// after a start and begins the screens' own tutorials.
#include <cstdint>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "features/tutorial/tutorial_controller.h"
#include "features/tutorial/tutorial_notifications.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "variables/alert_modal.h"

namespace tolva {

class AnalyticsSystem;
class HomeSystem;
class MatchSystem;

/// Raised with the key of a screen's own tutorial; the mediator in the tutorial's scene hears it.
class TutorialSequenceIdEvent : public GlobalGameEventOf<Handle<TutorialSequenceData>> {};

/// The completed checkpoints as the game keeps them: 0 always; every fixed one for a team past the tutorial; 300,
/// 400 and 500 with 299, 399 and 499. No order.
std::vector<int32_t> SanitizeCheckpoints(const std::vector<int32_t>& ids, bool teamInTutorial);

/// The tutorial's service: the completed set, and the end of the tutorial with the backend.
class TutorialSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Stores 299, ends the tutorial with the backend, then tells the tutorial.
  void Complete();
  Task<void> CompleteAsync();
  void CompleteCheckpoints(std::vector<int32_t> ids);
  /// One checkpoint, as content passes it (the developer panel's way into the tutorial match).
  void CompleteCheckpoint(int32_t id) { CompleteCheckpoints({id}); }
  void CompleteCheckpointsLocally(const std::vector<int32_t>& ids);
  /// The same for the backend's list as the game state carries it.
  void CompleteRemoteCheckpoints(model::Array<int32_t> ids) {
    if (ids) CompleteCheckpointsLocally(*ids);
  }
  /// The platform's push-notification question; the desktop game has none to ask.
  void DisableNotifications() {}

  Handle<backend::TolvaAPI> _api;
  Handle<IntListGlobalVariable> _checkpointsCompleted;
  TeamReference _ownTeam;
  Handle<MatchMetadataGlobalVariable> _currentMatch;
  Handle<AnalyticsSystem> _analyticsSystem;
  /// Home's fixtures, fetched again once the team is out of the tutorial (the start skipped them for it).
  Handle<HomeSystem> _home;
  /// Fetches the league match home kept again once the tutorial has ended: the season it waited for begins then.
  Handle<MatchSystem> _matchSystem;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> t);
  std::vector<Task<void>> running_;
};

/// Sits beside the controller: its notifications become the controller's calls; it resumes the tutorial once home
/// has loaded, begins the screens' own tutorials, and completes the tutorial for a team that has grown past it.
class TutorialTriggerMediator : public ComponentMediator<TutorialTriggerMediator>,
                                public IValueChangedListener,
                                public IGameEventListenerOf<Handle<TutorialSequenceData>> {
 public:
  static constexpr const char* kName = "TutorialTriggerMediator";
  void Describe(Fields& f) override;
  void BeforeRegister() override;
  /// The tutorial's scene loads after home's: the tutorial resumes from here.
  void Start() override { InitTutorialAfterMainSceneLoad(); }
  void OnDestroy() override;
  void OnValueChanged() override;
  /// A screen asks for its tutorial.
  void Invoke(const Handle<TutorialSequenceData>& key) override { BeginFeatureTutorial(key); }

  void HandleTutorial(TutorialNotification& n);
  void HandleResume(ResumeTutorialNotification&) { ResumeTutorial(); }
  void HandleReturn(ReturnFromTutorialNotification&) { OnReturnFromTutorialMatch(); }
  void HandleComplete(TutorialCompleteNotification& n) { OnTutorialComplete(n); }

  /// Once home has loaded: resumes for a team in the tutorial.
  void InitTutorialAfterMainSceneLoad();
  void ResumeTutorial();
  /// Begins a screen's own tutorial unless it is done or running now.
  void BeginFeatureTutorial(Handle<TutorialSequenceData> key);
  void OnStartLocalTutorialMatch();
  void OnReturnFromTutorialMatch();
  void OnTutorialComplete(TutorialCompleteNotification& n);
  void OnCheckpointComplete(const std::vector<int32_t>& ids);

  Handle<TutorialController> controller;
  Handle<GlobalGameEvent> _tutorialCompleteEvent;
  Handle<IntListGlobalVariable> _checkpointsCompleted;
  TeamReference _ownTeam;
  Handle<BoolGlobalVariable> hasTutorialMatch;
  Handle<BoolGlobalVariable> isTutorialMatchActive;
  Handle<AnalyticsSystem> _AnalyticsSystem;
  Handle<TutorialSystem> _tutorialSystem;
  Handle<GlobalGameEvent> joinTutorialMatchEvent;
  Handle<NavigationScreenEvent> openScreenEvent;
  Handle<MatchMetadataGlobalVariable> currentMatch;
  Handle<TutorialSequenceData> sequenceToStartAfterMatch;
  Handle<TutorialSequenceIdEvent> _featureTutorialEvent;
  bool isLoadingCheckpoint = false;

 private:
  /// Applies the completed set to the tree; false when there is none.
  bool InitCheckpoints();
  void LoadCheckpoint(TutorialCheckpoint& checkpoint);
  void SetMatchFlags(bool has, bool active);
  bool armed_ = false;
  Tween returnScreen_;
};

/// A button that ends the tutorial for good, once the player has confirmed it; shown only to a team in the
/// tutorial.
class SkipTutorialButton : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { HideIfNotTutorialTeam(); }
  void HideIfNotTutorialTeam();
  /// Asks first; a yes completes the tutorial.
  void AskToSkip();
  void SkipFirstTwoTutorialMatches() {}

  TeamReference _ownTeam;
  Handle<GlobalGameEvent> _tutorialCompleteEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
};

/// Begins its screen's tutorial when asked (a screen's first opening), unless its condition holds false.
class FeatureTutorial : public Component {
 public:
  void Describe(Fields& f) override;
  void Begin();
  /// Begins when the screen shown is `_screen` (the first showing of the screen the tutorial explains).
  void BeginOnScreen(Handle<NavigationScreen> shown);
  Handle<TutorialSequenceData> _sequenceId;
  Handle<TutorialSequenceIdEvent> _event;
  BoolReference _condition;
  Handle<NavigationScreen> _screen;
};

/// On the way back from a tutorial match: tells the tutorial which match was left.
class ReturnFromTutorialMediator : public Component {
 public:
  void Start() override;
};

}  // namespace tolva
