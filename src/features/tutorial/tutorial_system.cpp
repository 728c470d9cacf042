#include "features/tutorial/tutorial_system.h"

#include <algorithm>
#include <set>

#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "features/tutorial/tutorial_analytics.h"
#include "features/tutorial/tutorial_requests.h"
#include "match/prep/match/match_system.h"
#include "shell/navigation/home.h"

namespace tolva {

namespace {

bool Has(const std::set<int32_t>& s, int32_t id) { return s.contains(id); }

std::vector<int32_t> Ids(const Handle<IntListGlobalVariable>& set) {
  auto v = set ? set->Value() : nullptr;
  return v ? *v : std::vector<int32_t>{};
}

}  // namespace

std::vector<int32_t> SanitizeCheckpoints(const std::vector<int32_t>& ids, bool teamInTutorial) {
  std::set<int32_t> s(ids.begin(), ids.end());
  s.insert(0);
  if (!teamInTutorial) s.insert({0, 99, 299, 300, 399, 400, 499, 500, 599});
  for (auto [done, follows] : {std::pair{299, 300}, {399, 400}, {499, 500}})
    if (Has(s, done) && !Has(s, follows)) {
      // Each lesson's end opens the next this way on the way through, so it is no fault: told at the verbose level.
      log::Info("Complete checkpoint " + std::to_string(follows) + " because " + std::to_string(done) + " is complete");
      s.insert(follows);
    }
  return {s.begin(), s.end()};
}

TutorialProxy& TheTutorialProxy() {
  auto& facade = AppFacade::Instance();
  if (auto p = facade.GetProxy<TutorialProxy>()) return *p;
  auto made = std::make_shared<TutorialProxy>();
  facade.RegisterProxy(made);
  return *made;
}

// ---- system

void TutorialSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_checkpointsCompleted", _checkpointsCompleted)("_ownTeam", _ownTeam);
  f("_currentMatch", _currentMatch)("_analyticsSystem", _analyticsSystem)("_home", _home)("_matchSystem", _matchSystem);
  f.Op("Complete", &TutorialSystem::Complete).Op("CompleteCheckpoints", &TutorialSystem::CompleteCheckpoints);
  f.Op("CompleteCheckpointsLocally", &TutorialSystem::CompleteRemoteCheckpoints);
  f.Op("CompleteCheckpoint", &TutorialSystem::CompleteCheckpoint);
  f.Op("DisableNotifications", &TutorialSystem::DisableNotifications);
}

void TutorialSystem::Keep(Task<void> t) {
  std::erase_if(running_, [](const Task<void>& r) { return r.IsDone(); });
  if (!t.IsDone()) running_.push_back(std::move(t));
}

void TutorialSystem::CompleteCheckpointsLocally(const std::vector<int32_t>& ids) {
  std::vector<int32_t> all = Ids(_checkpointsCompleted);
  all.insert(all.end(), ids.begin(), ids.end());
  // A state applies its checkpoints before its team: a team not known yet is not taken for one past the tutorial,
  // whose fixed checkpoints would end the lessons it has still to play.
  auto team = _ownTeam.Value();
  _checkpointsCompleted->Set(
      std::make_shared<std::vector<int32_t>>(SanitizeCheckpoints(all, !team || team->IsInTutorial())));
}

void TutorialSystem::CompleteCheckpoints(std::vector<int32_t> ids) {
  if (ids.empty()) return;
  CompleteCheckpointsLocally(ids);
  auto body = [](TutorialSystem* self, std::vector<int32_t> ids) -> Task<void> {
    co_await self->send(self->_api, std::make_shared<backend::TutorialCheckpointsCompleteRequest>(ids, false));
  };
  Keep(body(this, std::move(ids)));
}

void TutorialSystem::Complete() { Keep(CompleteAsync()); }

Task<void> TutorialSystem::CompleteAsync() {
  // The tutorial's own match goes with it; a league match that home shows stays.
  if (auto m = _currentMatch ? _currentMatch->Value() : nullptr; m && (m->matchId == -1 || m->type == "TUTORIAL"))
    _currentMatch->Set(nullptr);
  co_await send(_api, std::make_shared<backend::TutorialCheckpointsCompleteRequest>(std::vector<int32_t>{299}, false));
  co_await send(_api, std::make_shared<backend::TutorialCompleteRequest>());
  // The league match kept is the season's first, whose season begins now: it is fetched again at its new time.
  if (_matchSystem && _currentMatch && _currentMatch->Value()) _matchSystem->Refetch();
  // The tutorial's lesson ends before home refetches: a screen opened meanwhile may begin its own tutorial, which
  // the end of this one must not take with it.
  DisableNotifications();
  TutorialCompleteNotification n;
  n.success = true;
  AppFacade::Instance().SendNotification(n);
  if (_analyticsSystem) _analyticsSystem->Raise<analytics::OnTutorialComplete>();
  // The club's first season begins now: home shows its first match and its league.
  if (_home) co_await _home->RefreshHomeData();
}

// ---- mediator

void TutorialTriggerMediator::Describe(Fields& f) {
  f.Required("controller", controller)("_tutorialCompleteEvent", _tutorialCompleteEvent);
  f.Required("_checkpointsCompleted", _checkpointsCompleted)("_ownTeam", _ownTeam);
  f("hasTutorialMatch", hasTutorialMatch)("isTutorialMatchActive", isTutorialMatchActive);
  f("_AnalyticsSystem", _AnalyticsSystem)("_tutorialSystem", _tutorialSystem);
  f("joinTutorialMatchEvent", joinTutorialMatchEvent)("openScreenEvent", openScreenEvent);
  f("currentMatch", currentMatch)("sequenceToStartAfterMatch", sequenceToStartAfterMatch);
  f("_featureTutorialEvent", _featureTutorialEvent);
  f.Op("InitTutorialAfterMainSceneLoad", &TutorialTriggerMediator::InitTutorialAfterMainSceneLoad);
  f.Op("ResumeTutorial", &TutorialTriggerMediator::ResumeTutorial);
  f.Op("BeginFeatureTutorial", &TutorialTriggerMediator::BeginFeatureTutorial);
  f.Op("OnStartLocalTutorialMatch", &TutorialTriggerMediator::OnStartLocalTutorialMatch);
  f.Op("OnReturnFromTutorialMatch", &TutorialTriggerMediator::OnReturnFromTutorialMatch);
}

void TutorialTriggerMediator::BeforeRegister() {
  RegisterNotification(&TutorialTriggerMediator::HandleTutorial);
  RegisterNotification(&TutorialTriggerMediator::HandleResume);
  RegisterNotification(&TutorialTriggerMediator::HandleReturn);
  RegisterNotification(&TutorialTriggerMediator::HandleComplete);
  SetMatchFlags(false, false);
  armed_ = true;
  _ownTeam.Subscribe(this);
  if (_featureTutorialEvent) _featureTutorialEvent->Subscribe(this);
}

void TutorialTriggerMediator::OnDestroy() {
  if (armed_) _ownTeam.Unsubscribe(this);
  armed_ = false;
  if (_featureTutorialEvent) _featureTutorialEvent->Unsubscribe(this);
  ComponentMediator::OnDestroy();
}

void TutorialTriggerMediator::SetMatchFlags(bool has, bool active) {
  if (hasTutorialMatch) hasTutorialMatch->Set(has);
  if (isTutorialMatchActive) isTutorialMatchActive->Set(active);
}

void TutorialTriggerMediator::OnValueChanged() {
  auto team = _ownTeam.Value();
  if (!armed_ || !team || !team->IsInTutorial() || !team->fame || team->fame->level <= 3) return;
  // Unsubscribing while notified: the change event re-reads its list, and the flag keeps a second call out.
  armed_ = false;
  _ownTeam.Unsubscribe(this);
  if (_tutorialCompleteEvent) _tutorialCompleteEvent->Invoke();
}

void TutorialTriggerMediator::HandleTutorial(TutorialNotification& n) {
  Handle<TutorialSequenceData> target = controller->CurrentSequence;
  if (auto* seq = dynamic_cast<TutorialSequence*>(n.sender.get())) target = seq->Id;
  const std::string& a = n.action;
  if (a == "EndSequence") {
    if (!target) return;
    controller->EndSequence(target);
    TheTutorialProxy().completedSequences.push_back(target);
  } else if (a == "ShowNextStep") {
    controller->ShowNextStep(target);
  } else if (a == "BlockInput") {
    controller->SetInputBlocked(true);
  } else if (a == "UnblockInput") {
    controller->SetInputBlocked(false);
  } else if (a == "UpdateOverlay") {
    auto* step = dynamic_cast<TutorialStep*>(n.sender.get());
    if (!step) throw std::invalid_argument("UpdateOverlay is sent by a step");
    controller->SetDarkOverlay(step->HasDarkOverlay);
  } else if (a == "ShowMatchStartButton") {
    if (isTutorialMatchActive) isTutorialMatchActive->Set(true);
  } else {
    log::Error("Unknown TutorialNotification action " + a);
  }
}

void TutorialTriggerMediator::InitTutorialAfterMainSceneLoad() {
  auto team = _ownTeam.Value();
  // The start set the backend's list as it came, before this scene could hear it: it is kept whole first.
  if (_tutorialSystem && _checkpointsCompleted->Value()) _tutorialSystem->CompleteCheckpointsLocally({});
  // Past the tutorial match with no lesson authored after it, the tutorial has nothing left to teach: it ends, and
  // the club's first season begins (also when the game was closed on the way home).
  auto done = _checkpointsCompleted ? _checkpointsCompleted->Value() : nullptr;
  if (team && team->IsInTutorial() && !sequenceToStartAfterMatch && done &&
      std::ranges::find(*done, 299) != done->end()) {
    if (_tutorialCompleteEvent) _tutorialCompleteEvent->Invoke();
    return;
  }
  // Back from the tutorial match, the lesson after it has begun already.
  if (controller->CurrentSequence) return;
  if (team && team->IsInTutorial()) {
    ResumeTutorialNotification n;
    SendNotification(n);
  } else if (_tutorialSystem) {
    _tutorialSystem->DisableNotifications();
  }
}

bool TutorialTriggerMediator::InitCheckpoints() {
  auto v = _checkpointsCompleted->Value();
  if (!v) {
    log::Error("_checkpointsCompleted not set on TutorialTriggerMediator");
    return false;
  }
  std::vector<int32_t> ids = *v;
  ids.push_back(0);
  controller->CompleteCheckpointsLocally(ids);
  return true;
}

void TutorialTriggerMediator::LoadCheckpoint(TutorialCheckpoint& checkpoint) {
  isLoadingCheckpoint = true;
  SetMatchFlags(checkpoint.HasTutorialMatch, checkpoint.IsTutorialMatchActive);
  if (openScreenEvent && checkpoint.OpenScreen) openScreenEvent->Invoke(checkpoint.OpenScreen);
  if (TutorialStep* step = checkpoint.StepToEnable.get()) {
    auto* seq = step->object().Parent() ? step->object().Parent()->Get<TutorialSequence>() : nullptr;
    if (seq) controller->SkipToStep(seq->Id, step->Number());
  }
  isLoadingCheckpoint = false;
}

void TutorialTriggerMediator::ResumeTutorial() {
  // A lesson that ends as the tutorial is skipped asks to go on: past the tutorial there is nothing to go on with.
  if (auto team = _ownTeam.Value(); team && !team->IsInTutorial()) return;
  InitCheckpoints();
  TutorialSequence* seq = controller->FindIncompleteSequence();
  if (!seq) return;
  TutorialCheckpoint* cp = seq->LastCompleteCheckpoint();
  if (!cp) return;
  LoadCheckpoint(*cp);
  if (!_AnalyticsSystem) return;
  if (cp->UniqueId == 0) {
    _AnalyticsSystem->Raise<analytics::OnTutorialStart>();
  } else if (TutorialStep* step = cp->StepToEnable.get()) {
    _AnalyticsSystem->Raise<analytics::OnTutorialResume>(step->Sequence ? step->Sequence->Id() : seq->Id->Id(),
                                                         step->Number());
  }
}

void TutorialTriggerMediator::BeginFeatureTutorial(Handle<TutorialSequenceData> key) {
  // Asked again while it runs (the screen shown anew): it goes on as it is.
  if (!key || controller->CurrentSequence == key) return;
  InitCheckpoints();
  TutorialSequence* seq = controller->GetSequence(key);
  if (!seq) return;
  auto& list = seq->Checkpoints();
  if (list.size() > 1)
    log::Warn("Feature tutorial sequence " + seq->object().name + " has " + std::to_string(list.size()) +
              " checkpoints. It should have only one.");
  if (!list.empty() && !list.back()->Completed) controller->BeginSequence(key);
}

void TutorialTriggerMediator::OnStartLocalTutorialMatch() {
  if (joinTutorialMatchEvent) joinTutorialMatchEvent->Invoke();
}

void TutorialTriggerMediator::OnReturnFromTutorialMatch() {
  SetMatchFlags(false, false);
  // The tutorial match goes; the league match fetched as it ended stays, which home and the header show.
  if (auto m = currentMatch ? currentMatch->Value() : nullptr; m && (m->matchId == -1 || m->type == "TUTORIAL"))
    currentMatch->Set(nullptr);
  // With no lesson after the match the tutorial ends with it, and the club's first season begins.
  if (!sequenceToStartAfterMatch) {
    if (_tutorialCompleteEvent) _tutorialCompleteEvent->Invoke();
    return;
  }
  InitCheckpoints();
  controller->BeginSequenceIfNotDoneYet(sequenceToStartAfterMatch, TheTutorialProxy().completedSequences);
  Handle<TutorialSequenceData> key = sequenceToStartAfterMatch;
  Handle<TutorialController> c = controller;
  Handle<NavigationScreenEvent> open = openScreenEvent;
  returnScreen_ = TweenSystem::Get().DelayedCall(this, 0.1f, [key, c, open] {
    TutorialSequence* seq = c ? c->GetSequence(key) : nullptr;
    if (!seq || !open || seq->Checkpoints().empty()) return;
    if (auto& screen = seq->Checkpoints().front()->OpenScreen) open->Invoke(screen);
  });
}

void TutorialTriggerMediator::OnTutorialComplete(TutorialCompleteNotification& n) {
  SetMatchFlags(false, false);
  // Finished or skipped: nothing of the tutorial stays on screen.
  if (n.success && controller->CurrentSequence) controller->EndSequence(controller->CurrentSequence);
  if (!n.success) throw std::runtime_error("Tutorial Adopt failed");
  auto team = _ownTeam.Value();
  if (team && team->IsInTutorial()) throw std::runtime_error("Tutorial team not adopted");
}

void TutorialTriggerMediator::OnCheckpointComplete(const std::vector<int32_t>& ids) {
  auto v = _checkpointsCompleted->Value();
  if (!v) return;
  auto next = std::make_shared<std::vector<int32_t>>(*v);
  next->insert(next->end(), ids.begin(), ids.end());
  _checkpointsCompleted->Set(next);
}

// ---- the screens' pieces

void SkipTutorialButton::Describe(Fields& f) {
  f("_ownTeam", _ownTeam).Required("_tutorialCompleteEvent", _tutorialCompleteEvent);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Op("HideIfNotTutorialTeam", &SkipTutorialButton::HideIfNotTutorialTeam)
      .Op("AskToSkip", &SkipTutorialButton::AskToSkip);
  f.Op("SkipFirstTwoTutorialMatches", &SkipTutorialButton::SkipFirstTwoTutorialMatches);
}

void SkipTutorialButton::HideIfNotTutorialTeam() {
  auto team = _ownTeam.Value();
  if (team && !team->IsInTutorial()) object().SetActive(false);
}

namespace {

/// Closes the question, then ends the tutorial.
class SkipResponse : public AlertModalButton::AlertModalResponseHandler {
 public:
  SkipResponse(Handle<GlobalGameEvent> close, Handle<GlobalGameEvent> complete)
      : close_(std::move(close)), complete_(std::move(complete)) {}
  void OnButtonPressed() override {
    if (close_) close_->Invoke();
    if (complete_) complete_->Invoke();
  }

 private:
  Handle<GlobalGameEvent> close_, complete_;
};

}  // namespace

void SkipTutorialButton::AskToSkip() {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Tutorial/Skip/Title");
  data->content = model::MessageText::FromLocaKey("Tutorial/Skip/Text");
  data->buttons.push_back(AlertModalUtils::Button(
      AlertModalButton::ModalButtonStyle::Normal, "Tutorial/Skip/Stay",
      std::make_shared<AlertModalButton::CloseAlertModalResponse>(false, std::nullopt, _closeAlertModalEvent.get())));
  data->buttons.push_back(
      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Warning, "Tutorial/Skip/Confirm",
                              std::make_shared<SkipResponse>(_closeAlertModalEvent, _tutorialCompleteEvent)));
  _openAlertModalEvent->Invoke(data);
}

void FeatureTutorial::Describe(Fields& f) {
  f.Required("_sequenceId", _sequenceId).Required("_event", _event)("_condition", _condition)("_screen", _screen);
  f.Op("Begin", &FeatureTutorial::Begin).Op("BeginOnScreen", &FeatureTutorial::BeginOnScreen);
}

void FeatureTutorial::BeginOnScreen(Handle<NavigationScreen> shown) {
  if (shown && shown == _screen) Begin();
}

void FeatureTutorial::Begin() {
  auto v = _condition.Value();
  if (v && !*v) return;
  _event->Invoke(_sequenceId);
}

void ReturnFromTutorialMediator::Start() {
  TutorialProxy& proxy = TheTutorialProxy();
  if (!proxy.justReturnedFromMatch) return;
  proxy.justReturnedFromMatch = false;
  ReturnFromMatchvisNotification back;
  back.matchTypeReturnedFrom = proxy.justReturnedFromMatchType;
  if (proxy.justReturnedFromTutorialMatchIndex >= 0) {
    ReturnFromTutorialNotification n;
    n.tutorialMatchIndex = proxy.justReturnedFromTutorialMatchIndex;
    proxy.justReturnedFromTutorialMatchIndex = -1;
    AppFacade::Instance().SendNotification(n);
  }
  AppFacade::Instance().SendNotification(back);
}

TOLVA_ASSET(TutorialSystem);
TOLVA_ASSET(TutorialSequenceIdEvent);
TOLVA_COMPONENT(TutorialTriggerMediator);
TOLVA_COMPONENT(SkipTutorialButton);
TOLVA_COMPONENT(FeatureTutorial);
TOLVA_COMPONENT(ReturnFromTutorialMediator);

}  // namespace tolva
