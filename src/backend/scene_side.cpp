/*
 * Carries the transport's callbacks into the scene and shows their effect to the player.
 * TransportEvents forwards them to event assets; LoadingOverlaySystem listens to started and
 * finished requests and merges them with the match-data and video flags into `_isLoading`.
 * NetworkLoadingOverlay plays its transition from a loading variable, KeepAlive gives its ping
 * loop one too, and ConnectionNotice follows the lost, restored and given-up events. Listeners are
 * attached in OnEnable and detached in OnDisable, and since events are handed the address of a
 * member, detaching must come before the object goes away.
 */
#include "backend/scene_side.h"

#include <algorithm>

#include "engine/core/scheduler.h"
#include "engine/ui/label.h"

namespace tolva::backend {

TOLVA_ASSET(HttpRequestEvent);

// Transport signals.

void TransportEvents::Describe(Fields& f) {
  f("_api", _api)("_featureToggleSystem", _featureToggleSystem);
  f("_requestStartedEvent", _requestStartedEvent)("_requestFinishedEvent", _requestFinishedEvent);
  f("_connectionLostEvent", _connectionLostEvent)("_connectionRestoredEvent", _connectionRestoredEvent);
  f("_connectionGivenUpEvent", _connectionGivenUpEvent);
}

// Each callback is a single slot, so assigning replaces what was there. The lambdas hold copies of
// the handles and not `this`, so they do not reach back into this object.
void TransportEvents::OnEnable() {
  auto& t = Runtime::Current().Service<BackendTransport>().requests;
  Handle<HttpRequestEvent> started = _requestStartedEvent, finished = _requestFinishedEvent;
  Handle<GlobalGameEvent> lost = _connectionLostEvent, restored = _connectionRestoredEvent,
                          givenUp = _connectionGivenUpEvent;
  // Makes a callback for one event; an event that is not assigned is skipped when the callback
  // runs.
  auto raise = [](Handle<HttpRequestEvent> e) {
    return [e](const RequestPtr& r) {
      if (e) e->Invoke(r);
    };
  };
  t.onRequestStarted = raise(started);
  t.onRequestFinished = raise(finished);
  t.onConnectionLost = [lost] {
    if (lost) lost->Invoke();
  };
  t.onConnectionRestored = [restored] {
    if (restored) restored->Invoke();
  };
  t.onConnectionGivenUp = [givenUp] {
    if (givenUp) givenUp->Invoke();
  };
  // Read once per enabling: a toggle that changes later has no effect until the next one.
  if (_featureToggleSystem) t.fullBodyLogs = _featureToggleSystem->HasFeature(FeatureToggleBase::FullHttpRequestLogs);
  // The API client raises the same started event as the transport. A request announced by both
  // reaches listeners twice, which AddRequest allows for.
  if (_api) _api->onRequestStarted = raise(started);
  hooked_ = true;
}

void TransportEvents::OnDisable() {
  // An instance that never hooked in must not clear callbacks set by another, and at shutdown the
  // runtime may already be gone.
  if (!hooked_ || !Runtime::HasCurrent()) return;
  auto& t = Runtime::Current().Service<BackendTransport>().requests;
  t.onRequestStarted = t.onRequestFinished = nullptr;
  t.onConnectionLost = t.onConnectionRestored = t.onConnectionGivenUp = nullptr;
  if (_api) _api->onRequestStarted = nullptr;
  hooked_ = false;
}
TOLVA_ASSET(TransportEvents);

// The combined is-loading flag.

void LoadingOverlaySystem::Describe(Fields& f) {
  f("_requestStartedEvent", _requestStartedEvent)("_requestFinishedEvent", _requestFinishedEvent);
  f("_isLoadingMatchdata", _isLoadingMatchdata)("_isLoadingVideo", _isLoadingVideo)("_isLoading", _isLoading);
  f.Op("SetLoadingMatchdata", &LoadingOverlaySystem::SetLoadingMatchdata);
  f.Op("SetLoadingVideo", &LoadingOverlaySystem::SetLoadingVideo);
}

// The handlers are set before subscribing, so an event never meets a listener without one.
void LoadingOverlaySystem::OnEnable() {
  onStarted_.handler = [this](const RequestPtr& r) { AddRequest(r); };
  onFinished_.handler = [this](const RequestPtr& r) { RemoveRequest(r); };
  if (_requestStartedEvent) _requestStartedEvent->Subscribe(&onStarted_);
  if (_requestFinishedEvent) _requestFinishedEvent->Subscribe(&onFinished_);
}

void LoadingOverlaySystem::OnDisable() {
  if (_requestStartedEvent) _requestStartedEvent->Unsubscribe(&onStarted_);
  if (_requestFinishedEvent) _requestFinishedEvent->Unsubscribe(&onFinished_);
}

// Requests are compared by pointer and held once, however often they are announced.
// IsBlockingInput is asked again on removal, so it must give the same answer throughout a
// request's life, or the request would stay in the list and keep the flag on.
void LoadingOverlaySystem::AddRequest(const RequestPtr& request) {
  if (!request || !request->IsBlockingInput()) return;
  if (std::find(active_.begin(), active_.end(), request) != active_.end()) return;
  active_.push_back(request);
  UpdateLoadingState();
}

void LoadingOverlaySystem::RemoveRequest(const RequestPtr& request) {
  if (!request || !request->IsBlockingInput()) return;
  // std::remove moves the kept entries forward and returns the new end: removing B from A, B, C
  // leaves A, C and points at index 2. If nothing matched it returns end(), and the flag needs no
  // update.
  auto gone = std::remove(active_.begin(), active_.end(), request);
  if (gone == active_.end()) return;
  active_.erase(gone, active_.end());
  UpdateLoadingState();
}

void LoadingOverlaySystem::SetLoadingMatchdata(bool value) {
  if (_isLoadingMatchdata) _isLoadingMatchdata->Set(value);
  UpdateLoadingState();
}

void LoadingOverlaySystem::SetLoadingVideo(bool value) {
  if (_isLoadingVideo) _isLoadingVideo->Set(value);
  UpdateLoadingState();
}

// One source is enough: with no active request but the video flag on, this is true. A variable
// that is missing or has no value counts as off.
bool LoadingOverlaySystem::IsLoading() {
  auto on = [](Handle<BoolGlobalVariable>& v) { return v && v->Value().value_or(false); };
  return !active_.empty() || on(_isLoadingVideo) || on(_isLoadingMatchdata);
}

void LoadingOverlaySystem::UpdateLoadingState() {
  if (_isLoading) _isLoading->Set(IsLoading());
}
TOLVA_ASSET(LoadingOverlaySystem);

// Heartbeats.

void KeepAlive::Describe(Fields& f) {
  f("secondsBetweenPings", secondsBetweenPings)("_api", _api)("_isLoading", _isLoading);
  f("_requestFinishedEvent", _requestFinishedEvent);
}

// Builds a new loop each time, with the interval as it is now; a later change of
// secondsBetweenPings does not reach the running loop. Without an API client nothing is started.
void KeepAlive::OnEnable() {
  if (!_api) return;
  loop_ = std::make_unique<KeepAliveLoop>(*_api);
  loop_->secondsBetweenPings = secondsBetweenPings;
  loop_->isLoading = [this] { return _isLoading.Value().value_or(false); };
  onFinished_.handler = [this](const RequestPtr& r) {
    // OnDisable drops the loop, so the handler checks that there still is one.
    if (loop_) loop_->OnRequestFinished(r);
  };
  if (_requestFinishedEvent) _requestFinishedEvent->Subscribe(&onFinished_);
  loop_->Enable();
}

void KeepAlive::OnDisable() {
  if (_requestFinishedEvent) _requestFinishedEvent->Unsubscribe(&onFinished_);
  loop_.reset();  // ends the loop at its next check
}
TOLVA_COMPONENT(KeepAlive);

// The loading overlay.

void NetworkLoadingOverlay::Describe(Fields& f) { f("_isLoading", _isLoading)("_modalTransition", _modalTransition); }

// Without an assigned transition, the one on the same object is used. A variable with no value
// counts as loading here, unlike in IsLoading, and it calls Show each time because the check for
// an unchanged value needs a value.
void NetworkLoadingOverlay::OnValueChanged() {
  if (!_modalTransition) _modalTransition = Handle<ModalTransition>(object().Get<ModalTransition>());
  std::optional<bool> loading = _isLoading.Value();
  if (loading && *loading == _isLoadingAlready) return;
  if (!loading || *loading)
    Show();
  else
    Hide();
}

void NetworkLoadingOverlay::Show() {
  _isLoadingAlready = true;
  if (_modalTransition) _modalTransition->PlayInIgnoreCanvasOptimization();
}

void NetworkLoadingOverlay::Hide() {
  _isLoadingAlready = false;
  if (_modalTransition) _modalTransition->PlayOutIgnoreCanvasOptimization();
}
TOLVA_COMPONENT(NetworkLoadingOverlay);

// The connection notice.

void ConnectionNotice::Describe(Fields& f) {
  f("_connectionLostEvent", _connectionLostEvent)("_connectionRestoredEvent", _connectionRestoredEvent);
  f("_connectionGivenUpEvent", _connectionGivenUpEvent);
  f("_text", _text)("_transition", _transition)("_restoredSeconds", _restoredSeconds);
}

void ConnectionNotice::OnEnable() {
  onLost_.handler = [this] {
    // Outdates a Restored that is still waiting, so it cannot hide the notice during the new loss.
    ++generation_;
    if (_text) _text->SetTerm("Notice/ConnectionLost");
    // A repeated loss only renews the text; the transition is not played again while the notice is
    // up.
    if (!shown_ && _transition) _transition->PlayIn();
    shown_ = true;
  };
  onRestored_.handler = [this] {
    if (_text) _text->SetTerm("Notice/ConnectionRestored");
    Restored();
  };
  // Given up: the alert that follows says what happened, and nothing is tried until the player answers it.
  onGivenUp_.handler = [this] {
    // If Restored waits with generation 3, this makes it 4, and the notice is not played out a
    // second time after the wait.
    ++generation_;
    if (shown_ && _transition) _transition->PlayOut();
    shown_ = false;
  };
  if (_connectionLostEvent) _connectionLostEvent->Subscribe(&onLost_);
  if (_connectionRestoredEvent) _connectionRestoredEvent->Subscribe(&onRestored_);
  if (_connectionGivenUpEvent) _connectionGivenUpEvent->Subscribe(&onGivenUp_);
}

void ConnectionNotice::OnDisable() {
  if (_connectionLostEvent) _connectionLostEvent->Unsubscribe(&onLost_);
  if (_connectionRestoredEvent) _connectionRestoredEvent->Unsubscribe(&onRestored_);
  if (_connectionGivenUpEvent) _connectionGivenUpEvent->Unsubscribe(&onGivenUp_);
}

// Shows the notice for _restoredSeconds and then hides it, unless another event came in between.
// Two restorations in a row get numbers 1 and 2: the first wakes, sees 2 and leaves, so the time
// counts from the latest one. It also plays the notice in when no loss was shown before.
Task<void> ConnectionNotice::Restored() {
  uint64_t mine = ++generation_;
  if (!shown_ && _transition) _transition->PlayIn();
  shown_ = true;
  co_await wait::RealSeconds{_restoredSeconds};
  if (mine != generation_) co_return;  // lost again meanwhile: the notice stays
  shown_ = false;
  if (_transition) _transition->PlayOut();
}
TOLVA_COMPONENT(ConnectionNotice);

}  // namespace tolva::backend
