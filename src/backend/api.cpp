/*
 * Sends requests to the backend and turns each kind of failure into an alert, a new login, a
 * resend or an exception for the caller. A queued request passes through ExecuteQueued, which
 * chains it behind the last one issued, then ExecuteAfter, which waits its turn and reports the
 * outcome to its successor, and then Run, which loops until the request is answered or given up.
 * Run fills in the session and state version on each pass and hands a successful answer to the
 * receivers. Alerts are built as data and raised through an event, and their buttons come back
 * through the click handlers, which is how requests held while the backend is down go on.
 */
#include "backend/api.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "model/model_vars.h"

namespace tolva::backend {

// "1.24.3" has its dots at 1 and 4, so the minor part is 4 - 1 - 1 = 2 characters and the result
// is "1-24". "1.0" has no second dot and takes the rest, giving "1-0"; a version without a dot
// comes back unchanged.
std::string TolvaAPIEnvironment::VersionPrefix(std::string_view version) {
  auto first = version.find('.');
  if (first == version.npos) return std::string(version);
  auto second = version.find('.', first + 1);
  std::string major(version.substr(0, first));
  std::string minor(version.substr(first + 1, second == version.npos ? version.npos : second - first - 1));
  return major + "-" + minor;
}

// Built at the first call and kept, so hostUrl and appVersion must be set before the first
// request. Nothing is put between the two parts: hostUrl has to bring its own closing slash.
const std::string& TolvaAPIEnvironment::GetEnvironmentBaseUrl() {
  if (baseUrlCached_.empty()) baseUrlCached_ = hostUrl + VersionPrefix(appVersion);
  return baseUrlCached_;
}

namespace {
// Rethrowing is how the type behind an exception_ptr is reached. The name travels to the next
// request as a plain value, so a failure is logged there instead of being thrown into it.
std::string FailureName(std::exception_ptr failure) {
  if (!failure) return "";
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    return e.ClassName();
  } catch (...) {
    return "Exception";
  }
}
}  // namespace

void TolvaAPI::FetchFullGameState() {
  // The version is dropped at once, not when the request's turn comes, so a request that Run
  // prepares meanwhile goes out without one too.
  stateVersion_.reset();
  struct StateGet : TolvaHttpRequest {
    std::string Name() const override { return "StateGetRequest"; }
    bool IsBlockingInput() const override { return false; }
    HttpRequest CreateWebRequest() override { return GetEmptyPostRequest("/state/get"); }
  };
  Execute(std::make_shared<StateGet>());
}

// An unlinked variable, a missing value and an empty string all count as logged out; Relogin then
// sends no login.
bool TolvaAPI::IsLoggedIn() const {
  if (!sessionId) return false;
  auto v = sessionId->Value();
  return v && !v->empty();
}

void TolvaAPI::Describe(Fields& f) {
  f("_sessionId", _sessionId)("_backendDownTitle", _backendDownTitle);
  f("_backendDownExplanation", _backendDownExplanation)("_requireAppRestartEvent", _requireAppRestartEvent);
  f("_closeAlertModalEvent", _closeAlertModalEvent)("_openAlertModalEvent", _openAlertModalEvent);
  f("_openUrlEvent", _openUrlEvent);
}

void TolvaAPI::OnEnable() {
  // An empty link leaves the pointer as it is, so one set from code survives.
  auto take = [](auto*& own, auto& link) {
    if (link) own = link.get();
  };
  take(sessionId, _sessionId);
  take(backendDownTitle, _backendDownTitle);
  take(backendDownExplanation, _backendDownExplanation);
  take(requireAppRestartEvent, _requireAppRestartEvent);
  take(openAlertModalEvent, _openAlertModalEvent);
  take(closeAlertModalEvent, _closeAlertModalEvent);
  take(openUrlEvent, _openUrlEvent);
}
TOLVA_ASSET(TolvaAPI);

HttpRequestSystem& TolvaAPI::Transport() {
  // Looked up at the first send unless the constructor was given a sender, so a runtime must be
  // current by then. The pointer is kept for later sends.
  if (!http_) http_ = &Runtime::Current().Service<BackendTransport>().requests;
  return *http_;
}

Task<void> TolvaAPI::ExecuteQueued(std::shared_ptr<TolvaHttpRequest> request) {
  Completion<std::string> done;
  // The exchange makes this request the new tail and yields the old one: with A, B and C issued in
  // turn, B waits on A and C on B. The first request gets an empty task.
  Task<std::string> previous = std::exchange(lastRequestTask_, done.task());  // stored before anything can run
  co_await ExecuteAfter(std::move(request), std::move(previous), done);
}

Task<void> TolvaAPI::ExecuteAfter(std::shared_ptr<TolvaHttpRequest> request, Task<std::string> previous,
                                  Completion<std::string> done) {
  std::string name = request->Name();
  // Listed before the wait, so the queue shows waiting requests as well as the one being sent.
  queued_.push_back(name);
  if (previous.Valid() && !previous.IsDone()) {
    if (onRequestStarted) onRequestStarted(request);
    // The player taps faster than the backend answers: the queue is there for it.
    log::Info("There is still a request in progress, waiting for it to complete first");
    std::string failed = co_await previous;
    if (!failed.empty()) log::Warn(fmt::format("Previous request failed with {}, executing next now", failed));
  }
  previous = {};  // the finished predecessor is not kept
  std::exception_ptr failure;
  // The failure is held back until the name is popped and `done` is set; leaving here with the
  // exception would keep the successor waiting.
  try {
    co_await Run(request, true);
  } catch (...) {
    failure = std::current_exception();
  }
  std::string popped = queued_.empty() ? "" : queued_.front();
  if (!queued_.empty()) queued_.pop_front();
  if (popped != name) log::Error("Popped " + popped + " but expected " + name);
  // Set after the pop, so whoever goes on from it no longer finds this request listed, and before
  // the rethrow, which concerns this request's own caller only.
  done.SetResult(FailureName(failure));
  if (failure) std::rethrow_exception(failure);
}

Task<void> TolvaAPI::Run(std::shared_ptr<TolvaHttpRequest> request, bool allowRelogin) {
  for (;;) {
    // Filled in on each pass, because a relogin or a long wait may have changed the session or the
    // state version since the last send.
    request->BaseUrl = environment_->GetEnvironmentBaseUrl();
    request->UnixSocket = environment_->unixSocket;
    request->SessionId = sessionId ? sessionId->Value() : std::nullopt;
    request->StateVersion = stateVersion_;
    ApiResponse response;
    // A coroutine cannot co_await inside a catch block, so the handler only notes what happened
    // and the alert is awaited after it. `next` below serves the same end.
    std::exception_ptr noAnswer;
    bool unreadable = false;
    try {
      response = co_await Transport().Send(request);
    } catch (const NetworkException& e) {
      noAnswer = std::current_exception();
      unreadable = e.unreadable;
    }
    if (noAnswer && unreadable) {  // what comes back cannot be read, and asking again will not change that
      ShowRestartAppErrorPopup(std::nullopt, noAnswer);
      throw RestartAppException(std::nullopt, "Couldn't read the response", noAnswer);
    }
    if (noAnswer) {  // the server cannot be reached: as when it is down, the player sends the request again
      co_await ShowBackendDownPopup(nullptr);
      allowRelogin = true;
      continue;
    }
    enum class Next { Relogin, BackendDown } next;
    Ptr<MaintenanceExplanation> explanation;
    try {
      request->ProcessResponse(response);
      // With IgnoreUnknownErrors an error answer still ends the request normally, but its state
      // changes are not applied.
      if (request->IgnoreUnknownErrors() || response.IsSuccessful()) {
        if (response.IsSuccessful()) ApplyGameState(*request->StateChanges(), receivers, stateVersion_);
        if (reportResponseTime) reportResponseTime(request->Endpoint, request->Timings().RoundTripTimeMs());
        co_return;
      }
      log::Error(fmt::format("Unexpected {} error on {}, requesting app restart", response.responseCode, response.url));
      // Thrown inside the try, so the RestartAppException handler below catches it and shows the
      // alert.
      throw RestartAppException(response);
    } catch (const ReloginException&) {
      if (!allowRelogin) {
        log::Error("Session still expired after relogin. Need to restart app.");
        if (requireAppRestartEvent) requireAppRestartEvent->Invoke();
        // Thrown from a handler, so the handlers beside it do not see it: this path raises the
        // event but opens no restart alert.
        throw RestartAppException(response);
      }
      next = Next::Relogin;
    } catch (const RestartAppException& e) {
      ShowRestartAppErrorPopup(e.response, nullptr);
      throw;
    } catch (const BackendDownException& e) {
      explanation = e.explanation;
      next = Next::BackendDown;
    } catch (const ClientOutdatedException&) {
      ShowClientOutdatedErrorPopup();
      throw RestartAppException(std::nullopt, "Client Outdated", std::current_exception());
    } catch (const TournamentNotFoundException&) {
      ShowTournamentNotFoundErrorPopup();
      // Ends normally: the caller gets no exception and the queue records a success.
      co_return;
    } catch (const JsonError&) {
      ShowRestartAppErrorPopup(response, std::current_exception());
      throw RestartAppException(std::nullopt, "Couldn't parse response JSON", std::current_exception());
    }
    if (next == Next::Relogin) {
      log::Warn("Session seems to be expired. Trying to relogin.");
      co_await Relogin();
      // One renewal for each expiry: if the resent request is refused as expired again, it fails
      // instead of looping through logins.
      allowRelogin = false;
    } else {
      co_await ShowBackendDownPopup(explanation);
      allowRelogin = true;  // a retry after the backend was down may renew the session again
    }
  }
}

Task<void> TolvaAPI::Relogin() {
  // The login must go past the queue: the request that needs it still holds its place there, and a
  // queued login would wait for that request forever. A failure of the login leaves Run uncaught
  // and ends the request.
  if (IsLoggedIn() && loginByAuthId) co_await loginByAuthId();
}

Task<void> TolvaAPI::ShowBackendDownPopup(Ptr<MaintenanceExplanation> explanation) {
  // Without an explanation, as when no answer came, the title and content are empty strings.
  MaintenanceExplanation e = explanation ? *explanation : MaintenanceExplanation{};
  std::string title = e.GetParameterValue("MAINTENANCE_TITLE").value_or("");
  std::string content = e.GetParameterValue("MAINTENANCE_CONTENT").value_or("");
  if (backendDownTitle) backendDownTitle->Set(title);
  if (backendDownExplanation) backendDownExplanation->Set(content);
  if (reportErrorShown) reportErrorShown("Modal/Error/BackendDown/Title");
  // Not a coroutine: no frame holds the completion, only the waiting list and the alert's button do. When the
  // client goes with the alert unanswered, the last copy goes and the wait ends as cancelled, not never.
  Completion<void> pressed;
  // Taken before the completion is moved into the list.
  Task<void> retried = pressed.task();
  backendDownWaits_->push_back(std::move(pressed));
  auto waits = backendDownWaits_;
  auto retryAll = [waits] {
    // The list is emptied before any wait ends, because a resumed request may find the backend
    // still down and add a new wait. That one must stay for the next press and not join the vector
    // being walked.
    auto all = std::move(*waits);
    waits->clear();
    for (auto& w : all) w.SetResult();
  };
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromRawString(title);
  a->content = model::MessageText::FromRawString(content);
  a->buttons.push_back(
      Button("Nav/Button/Retry", std::make_shared<BackendDownRetryClickHandler>(closeAlertModalEvent, retryAll)));
  OpenAlert(a);
  return retried;
}

void BasicClientClickHandler::OnButtonPressed() {
  // The event is held as a plain pointer and must outlive the alert.
  if (_closeAlertModalEvent) _closeAlertModalEvent->Invoke();
}

void UpdateClientClickHandler::OnButtonPressed() {
  BasicClientClickHandler::OnButtonPressed();
  if (_openUrlEvent) _openUrlEvent->Invoke(_storeUrl);
}

void RestartClientClickHandler::OnButtonPressed() {
  BasicClientClickHandler::OnButtonPressed();
  if (_restart && _restartCallback) _restartCallback();
}

void BackendDownRetryClickHandler::OnButtonPressed() {
  // Closing comes first: a resent request may open a new alert, which a later close would take
  // away.
  BasicClientClickHandler::OnButtonPressed();
  if (_retry) _retry();
}

AlertModalButton TolvaAPI::Button(const std::string& captionKey,
                                  std::shared_ptr<AlertModalButton::AlertModalResponseHandler> response) {
  return AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, captionKey, std::move(response));
}

void TolvaAPI::OpenAlert(std::shared_ptr<AlertModalData> alert) {
  if (openAlertModalEvent) openAlertModalEvent->Invoke(alert);
}

void TolvaAPI::ShowClientOutdatedErrorPopup() {
  auto params = std::make_shared<model::LocaParams>(model::LocaParams{{"VERSION", environment_->appVersion}});
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey("Modal/Error/ClientMismatch/Title");
  a->content = model::MessageText::FromLocaKey("Modal/Error/ClientMismatch/Content");
  a->titleParams = params;
  a->contentParams = params;
  a->buttons.push_back(Button("Nav/Button/OpenGooglePlayStore", std::make_shared<UpdateClientClickHandler>(
                                                                    closeAlertModalEvent, openUrlEvent, storeUrl)));
  OpenAlert(a);
}

void TolvaAPI::ShowTournamentNotFoundErrorPopup() {
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey("Modal/Error/CriticalError/Title");
  a->content = model::MessageText::FromRawString(model::Translate("Modal/Error/TournamentSignUp/Ended/Content"));
  a->buttons.push_back(Button("Nav/Button/OK", std::make_shared<BasicClientClickHandler>(closeAlertModalEvent)));
  OpenAlert(a);
}

std::string TolvaAPI::RestartContent(const std::optional<ApiResponse>& response, std::exception_ptr error) {
  bool isJson = false;
  std::string message;
  // Without an error nothing is thrown and the message stays empty. JsonError is caught ahead of
  // the general handler because handlers are tried in order.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const JsonError& e) {
    isJson = true;
    message = e.what();
  } catch (const std::exception& e) {
    message = e.what();
  }
  // Bodies may hold an account's credentials or session: only their masked form is shown.
  auto body = [&] { return MaskJson(response->Text(), DefaultSecretMembers()); };
  if (detailedBackendErrorPopups) {
    // The body is asked for only when there is a response, since the lambda dereferences it.
    std::string s = response ? fmt::format("\n{} returned {} {}", response->url, response->responseCode, body())
                             : "response was null";
    if (error) s += (isJson ? "\n\nJson Error: " : "\n\nException: ") + message;
    return s;
  }
  std::string s = model::Translate("Modal/Error/CriticalError/Content");
  if (!response) return s;
  std::string path = response->url;
  const std::string& base = environment_->GetEnvironmentBaseUrl();
  if (path.starts_with(base)) path = path.substr(base.size());
  // The length is that of the unmasked body: 99 bytes are still shown, while an error with 100
  // falls through to the last line, with path and status only.
  if (!response->IsSuccessful() && response->Text().size() <= 99)
    return s + fmt::format("\n{} returned {} {}", path, response->responseCode, body());
  // A successful status gets here when handling the answer failed, so the text blames the content
  // and not the status.
  if (response->IsSuccessful())
    return s + (isJson ? fmt::format("\n{} returned invalid JSON", path)
                       : fmt::format("\nAn unknown error occured while handling {} response", path));
  return s + fmt::format("\n{} returned {}", path, response->responseCode);
}

void TolvaAPI::ShowRestartAppErrorPopup(const std::optional<ApiResponse>& response, std::exception_ptr error) {
  std::string content = RestartContent(response, error);
  // Analytics hears the path and status only, never a body.
  if (reportErrorShown)
    reportErrorShown(response ? fmt::format("{} returned {}", response->url, response->responseCode) : "no response");
  // The team id is added only when a receiver of that name exists and holds a team.
  if (auto* own = receivers.Find<TeamGlobalVariable>("OwnTeam"))
    if (auto ownTeam = own->Value()) content += fmt::format("\n\nTeam Id: {}", ownTeam->teamId);
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey("Modal/Error/CriticalError/Title");
  a->content = model::MessageText::FromRawString(content);
  a->buttons.push_back(
      Button("Nav/Button/Ignore", std::make_shared<RestartClientClickHandler>(closeAlertModalEvent, nullptr, false)));
  if (restartApp)
    a->buttons.push_back(Button("Nav/Button/Restart",
                                std::make_shared<RestartClientClickHandler>(closeAlertModalEvent, restartApp, true)));
  OpenAlert(a);
}

}  // namespace tolva::backend
