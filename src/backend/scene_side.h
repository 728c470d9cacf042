#pragma once
// The request road as scenes and assets see it: the transport's signals as events, the combined is-loading
// flag and its overlay, the heartbeat component and the connection notice.
#include <memory>
#include <vector>

#include "backend/api.h"
#include "backend/keep_alive.h"
#include "framework/binding.h"
#include "framework/feature_flags.h"
#include "framework/transitions.h"
#include "variables/state_rows.h"

namespace tolva {
class Label;
}

namespace tolva::backend {

/// An event that carries a request: started and finished.
class HttpRequestEvent : public GlobalGameEventOf<RequestPtr> {};

/// Raises the transport's and the API client's signals on event assets, for the whole run.
class TransportEvents : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  Handle<TolvaAPI> _api;
  Handle<FeatureToggleSystemBase> _featureToggleSystem;
  Handle<HttpRequestEvent> _requestStartedEvent, _requestFinishedEvent;
  Handle<GlobalGameEvent> _connectionLostEvent, _connectionRestoredEvent, _connectionGivenUpEvent;

 private:
  bool hooked_ = false;
};

/// Turns the started and finished requests into the combined is-loading flag: blocking requests running, or
/// match data or a video loading.
class LoadingOverlaySystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void AddRequest(const RequestPtr& request);
  void RemoveRequest(const RequestPtr& request);
  void SetLoadingMatchdata(bool value);
  void SetLoadingVideo(bool value);
  bool IsLoading();
  void UpdateLoadingState();
  const std::vector<RequestPtr>& ActiveRequests() const { return active_; }

  Handle<HttpRequestEvent> _requestStartedEvent, _requestFinishedEvent;
  Handle<BoolGlobalVariable> _isLoadingMatchdata, _isLoadingVideo, _isLoading;

 private:
  std::vector<RequestPtr> active_;
  InternalGameEventListenerOf<RequestPtr> onStarted_, onFinished_;
};

/// Fetches the state when no answer has brought one for `secondsBetweenPings` and nothing blocks input.
class KeepAlive : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  size_t HeartbeatsSent() const { return loop_ ? loop_->HeartbeatsSent() : 0; }

  float secondsBetweenPings = 60;
  Handle<TolvaAPI> _api;
  BoolReference _isLoading;
  Handle<HttpRequestEvent> _requestFinishedEvent;

 private:
  std::unique_ptr<KeepAliveLoop> loop_;
  InternalGameEventListenerOf<RequestPtr> onFinished_;
};

/// Shows its modal while the is-loading flag is true or has no value, and hides it otherwise.
class NetworkLoadingOverlay : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  void Show();
  void Hide();

  BoolReference _isLoading;
  Handle<ModalTransition> _modalTransition;
  bool _isLoadingAlready = false;
};

/// Tells the player that the connection dropped, and that it came back.
class ConnectionNotice : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  Handle<GlobalGameEvent> _connectionLostEvent, _connectionRestoredEvent, _connectionGivenUpEvent;
  Handle<Label> _text;
  Handle<ToastTransition> _transition;
  float _restoredSeconds = 2;

 private:
  Task<void> Restored();
  InternalGameEventListener onLost_, onRestored_, onGivenUp_;
  uint64_t generation_ = 0;
  bool shown_ = false;
};

}  // namespace tolva::backend
