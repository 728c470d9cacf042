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

/// One button of an alert the app shell shows.
struct AlertButton {
  std::string textKey;
  std::function<void()> onPressed;
};
/// An alert for the app shell: keys are localisation terms; raw content is shown as it is.
struct AlertRequest {
  std::string titleKey;
  std::string content;
  bool contentIsRaw = false;
  std::map<std::string, std::string> params;
  std::vector<AlertButton> buttons;
};
class AlertRequestEvent : public GlobalGameEventOf<std::shared_ptr<AlertRequest>> {};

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

  GameStateTargets targets;
  StringGlobalVariable* sessionId = nullptr;
  StringGlobalVariable* backendDownTitle = nullptr;
  StringGlobalVariable* backendDownExplanation = nullptr;
  /// Raised early for a request that has to wait in the queue.
  std::function<void(const RequestPtr&)> onRequestStarted;
  GlobalGameEvent* requireAppRestartEvent = nullptr;
  CallbackGameEvent* backendDownEvent = nullptr;
  AlertRequestEvent* openAlertModalEvent = nullptr;
  GlobalGameEvent* closeAlertModalEvent = nullptr;
  std::function<void(const std::string&)> openUrl;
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
  void CloseAlert();
  void OpenAlert(std::shared_ptr<AlertRequest> alert);

  HttpRequestSystem& Transport();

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
