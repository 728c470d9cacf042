#pragma once
// Backend requests: the shared envelope (POST, session and state-version headers), the common reading of
// status codes and the exceptions it raises.
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/game_state.h"
#include "backend/transport.h"
#include "engine/services/json.h"
#include "model/message_text.h"

namespace tolva::backend {

/// The paths of the request classes the client builds (`EmptyRequest`, `BodyRequest`), each listed once when its
/// class is first instantiated, so that a check can ask the server's routes for each.
const std::vector<std::string>& RequestPaths();
/// Lists a request class's path; returns true for the class's static member that calls it.
bool ListRequestPath(const char* path);

/// The rewards a request earned; the requests that show them take them out of the state.
extern const StatePart<RefArray<model::EffectResult>> kLastRewardsPart;

/// The family of backend failures. `ClassName` is data: queues, logs and filters compare it.
class ApiException : public std::runtime_error {
 public:
  explicit ApiException(const std::string& message = "") : std::runtime_error(message) {}
  virtual const char* ClassName() const { return "ApiException"; }
};

#define TOLVA_API_EXCEPTION_(Name)                           \
  class Name : public ApiException {                         \
   public:                                                   \
    using ApiException::ApiException;                        \
    const char* ClassName() const override { return #Name; } \
  };
TOLVA_API_EXCEPTION_(ReloginException)
TOLVA_API_EXCEPTION_(TournamentNotFoundException)
TOLVA_API_EXCEPTION_(RequestCancelledException)
TOLVA_API_EXCEPTION_(MatchInProgressException)
TOLVA_API_EXCEPTION_(AccountAlreadyLinkedException)
TOLVA_API_EXCEPTION_(AccountLinkImpossibleException)
TOLVA_API_EXCEPTION_(AccountNotFoundException)
TOLVA_API_EXCEPTION_(AccountVerificationFailedException)
#undef TOLVA_API_EXCEPTION_

class ClientOutdatedException : public ApiException {
 public:
  using ApiException::ApiException;
  const char* ClassName() const override { return "ClientOutdatedException"; }
  std::string requiredVersion;
};

/// The body of a 503 answer.
struct MaintenanceExplanation {
  Ptr<model::MessageText> title;
  Ptr<model::MessageText> content;
  void Describe(Fields& f) { f("title", title)("content", content); }
  /// "MAINTENANCE_TITLE" and "MAINTENANCE_CONTENT", with the default texts; none for other names.
  std::optional<std::string> GetParameterValue(std::string_view name) const;
};

class BackendDownException : public ApiException {
 public:
  explicit BackendDownException(Ptr<MaintenanceExplanation> e = nullptr) : explanation(std::move(e)) {}
  const char* ClassName() const override { return "BackendDownException"; }
  Ptr<MaintenanceExplanation> explanation;
};

class RestartAppException : public ApiException {
 public:
  explicit RestartAppException(std::optional<ApiResponse> r = std::nullopt, const std::string& message = "",
                               std::exception_ptr inner = nullptr)
      : ApiException(message), response(std::move(r)), innerException(inner) {}
  const char* ClassName() const override { return "RestartAppException"; }
  std::optional<ApiResponse> response;
  std::exception_ptr innerException;
};

/// Not of the family: the API client passes these on as they are.
class NoMatchException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class TacticsChangeFailedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Progress of the running platform request. A retry after the end simply starts again from 0.
class ProgressData {
 public:
  void StartRequest(const std::string& url);
  void EndRequest();
  float Progress() const;

 private:
  bool current_ = false;
  bool completed_ = false;
};

/// The base of every backend request.
class TolvaHttpRequest : public IHttpRequest {
 public:
  std::string BaseUrl;
  std::string Endpoint;
  std::optional<std::string> SessionId;
  std::optional<std::string> StateVersion;
  /// The local server's socket, when the backend runs inside the app.
  std::string UnixSocket;
  bool suppressRewardAnimations = false;

  HttpRequestTimings& Timings() override { return timings_; }
  HttpRequest GetWebRequest() override;
  void WebRequestHasBeenDisposed() override { progress_.EndRequest(); }
  void ProcessResponse(const ApiResponse& response) override { HandleCommonErrorsAndResponses(response); }

  virtual bool ReturnsGameState() const { return true; }
  virtual bool IgnoreUnknownErrors() const { return false; }
  /// The parsed state with a version (its rewards dropped when suppressed); otherwise the empty document.
  virtual Ptr<FullGameState> StateChanges();
  bool ReturnedStateDelta() const { return stateChangesFromResponse_ != nullptr; }
  float Progress() const { return progress_.Progress(); }

 protected:
  virtual HttpRequest CreateWebRequest() = 0;
  void HandleCommonErrorsAndResponses(const ApiResponse& response);

  HttpRequest GetEmptyPostRequest(const std::string& endpoint);
  HttpRequest GetRawPostRequest(const std::string& endpoint, std::string bytes, std::string contentType);
  template <class T>
  HttpRequest GetJsonPostRequest(const std::string& endpoint, const T& payload) {
    return GetRawPostRequest(endpoint, model::WriteRecord(payload), "application/json");
  }
  /// Reads the answer into a fresh record the wire's way: none for no body or `null`; JsonError on a bad body.
  template <class T>
  static Ptr<T> Read(const ApiResponse& r) {
    if (IsNullBody(r.Text())) return nullptr;
    return model::ReadRecord<T>(r.Text());
  }
  /// True for a body that is empty, blank or the JSON `null`.
  static bool IsNullBody(std::string_view text);

 private:
  void AddHeaders(HttpRequest& r) const;
  HttpRequestTimings timings_;
  ProgressData progress_;
  Ptr<FullGameState> stateChangesFromResponse_;
};

}  // namespace tolva::backend
