#pragma once
// The API client: every backend request runs through one queue, strictly in issue order, and its failures
// become modals, a transparent relogin, a wait while the backend is down, or an offer to restart.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/request.h"
#include "backend/transport.h"
#include "engine/scene/asset.h"
#include "engine/scene/runtime.h"
#include "engine/services/http.h"
#include "framework/game_event.h"
#include "variables/alert_modal.h"

namespace tolva::backend {

/// The API base URL: host URL, then the first two components of the app version joined by "-".
class TolvaAPIEnvironment {
 public:
  std::string hostUrl = "https://localhost/";
  std::string appVersion = "1.0";
  /// Set when the backend runs inside the app.
  std::string unixSocket;
  const std::string& GetEnvironmentBaseUrl();
  static std::string VersionPrefix(std::string_view version);

 private:
  std::string baseUrlCached_;
};

/// Answers of the client's own alerts. Each closes the alert first.
class BasicClientClickHandler : public AlertModalButton::AlertModalResponseHandler {
 public:
  explicit BasicClientClickHandler(GlobalGameEvent* closeAlertModalEvent)
      : _closeAlertModalEvent(closeAlertModalEvent) {}
  void OnButtonPressed() override;
  GlobalGameEvent* _closeAlertModalEvent;
};
/// Then opens the store page.
class UpdateClientClickHandler : public BasicClientClickHandler {
 public:
  UpdateClientClickHandler(GlobalGameEvent* close, StringEvent* openUrlEvent, std::string storeUrl)
      : BasicClientClickHandler(close), _openUrlEvent(openUrlEvent), _storeUrl(std::move(storeUrl)) {}
  void OnButtonPressed() override;
  StringEvent* _openUrlEvent;
  std::string _storeUrl;
};
/// Then, with `_restart`, calls the callback (restart or quit); without, only closes ("Ignore").
class RestartClientClickHandler : public BasicClientClickHandler {
 public:
  RestartClientClickHandler(GlobalGameEvent* close, std::function<void()> restartCallback, bool restart)
      : BasicClientClickHandler(close), _restartCallback(std::move(restartCallback)), _restart(restart) {}
  void OnButtonPressed() override;
  std::function<void()> _restartCallback;
  bool _restart;
};
/// The backend-down alert's button: ends every wait for the backend, so that each waiting request is resent.
class BackendDownRetryClickHandler : public BasicClientClickHandler {
 public:
  BackendDownRetryClickHandler(GlobalGameEvent* close, std::function<void()> retry)
      : BasicClientClickHandler(close), _retry(std::move(retry)) {}
  void OnButtonPressed() override;
  std::function<void()> _retry;
};

/// The runtime's road to the backend: one HTTP client and the retrying sender on it.
class BackendTransport : public RuntimeService {
 public:
  explicit BackendTransport(Runtime& runtime) : http(runtime), requests(http) {}
  Http http;
  HttpRequestSystem requests;
};

/// An asset, so that scenes and systems link it as `$TolvaAPI`; made by content, it sends through the
/// runtime's `BackendTransport` and its own environment.
class TolvaAPI : public Asset {
 public:
  TolvaAPI() : environment_(&ownEnvironment_) {}
  TolvaAPI(HttpRequestSystem& http, TolvaAPIEnvironment& environment) : http_(&http), environment_(&environment) {}

  TolvaAPIEnvironment& Environment() { return *environment_; }

  /// Queued: sent after every request issued before it, whatever became of those.
  template <class T>
  Task<std::shared_ptr<T>> Execute(std::shared_ptr<T> request) {
    co_await ExecuteQueued(request);
    co_return request;
  }
  /// Sent at once, beside the queue (the login of a relogin, the time request).
  template <class T>
  Task<std::shared_ptr<T>> ExecuteIgnoreQueue(std::shared_ptr<T> request, bool allowRelogin) {
    co_await Run(request, allowRelogin);
    co_return request;
  }
  /// Forgets the state version, so that the backend answers with the whole state.
  void FetchFullGameState();
  bool IsLoggedIn() const;
  const std::optional<std::string>& StateVersion() const { return stateVersion_; }
  /// Class names of the queued requests not yet finished, oldest first.
  const std::deque<std::string>& QueuedRequests() const { return queued_; }

  void Describe(Fields& f) override;
  /// Takes the linked variables and events below, when content links them.
  void OnEnable() override;

  /// Where the parts of every applied game state go.
  StateReceivers receivers;
  StringGlobalVariable* sessionId = nullptr;
  StringGlobalVariable* backendDownTitle = nullptr;
  StringGlobalVariable* backendDownExplanation = nullptr;
  /// Raised early for a request that has to wait in the queue.
  std::function<void(const RequestPtr&)> onRequestStarted;
  GlobalGameEvent* requireAppRestartEvent = nullptr;
  AlertModalDataEvent* openAlertModalEvent = nullptr;
  GlobalGameEvent* closeAlertModalEvent = nullptr;
  StringEvent* openUrlEvent = nullptr;
  /// Restarts the app; the restart alert offers it only when set.
  std::function<void()> restartApp;
  std::string storeUrl;
  /// Renews the session (sent past the queue, relogin not allowed).
  std::function<Task<void>()> loginByAuthId;
  std::function<void(const std::string& endpoint, float ms)> reportResponseTime;
  std::function<void(const std::string& message)> reportErrorShown;
  bool detailedBackendErrorPopups = false;

 private:
  Task<void> ExecuteQueued(std::shared_ptr<TolvaHttpRequest> request);
  /// `done` ends with the class name of the failure, empty on success: the queue only waits on it.
  Task<void> ExecuteAfter(std::shared_ptr<TolvaHttpRequest> request, Task<std::string> previous,
                          Completion<std::string> done);
  Task<void> Run(std::shared_ptr<TolvaHttpRequest> request, bool allowRelogin);
  Task<void> Relogin();
  Task<void> ShowBackendDownPopup(Ptr<MaintenanceExplanation> explanation);
  void ShowClientOutdatedErrorPopup();
  void ShowTournamentNotFoundErrorPopup();
  void ShowRestartAppErrorPopup(const std::optional<ApiResponse>& response, std::exception_ptr error);
  std::string RestartContent(const std::optional<ApiResponse>& response, std::exception_ptr error);
  void OpenAlert(std::shared_ptr<AlertModalData> alert);
  AlertModalButton Button(const std::string& captionKey,
                          std::shared_ptr<AlertModalButton::AlertModalResponseHandler> response);

  HttpRequestSystem& Transport();

  Handle<StringGlobalVariable> _sessionId, _backendDownTitle, _backendDownExplanation;
  Handle<GlobalGameEvent> _requireAppRestartEvent, _closeAlertModalEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<StringEvent> _openUrlEvent;

  HttpRequestSystem* http_ = nullptr;
  TolvaAPIEnvironment ownEnvironment_;
  TolvaAPIEnvironment* environment_;
  std::optional<std::string> stateVersion_;
  Task<std::string> lastRequestTask_;
  std::deque<std::string> queued_;
  /// Every wait for the backend-down button; one press ends them all.
  std::shared_ptr<std::vector<Completion<void>>> backendDownWaits_ = std::make_shared<std::vector<Completion<void>>>();
};

}  // namespace tolva::backend
