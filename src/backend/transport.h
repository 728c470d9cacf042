#pragma once
// The HTTP transport of backend and content requests: sends a request object until any HTTP answer arrives.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/services/http.h"

namespace tolva::backend {

/// Real-time stamps (seconds since start) of a request's last attempt.
struct HttpRequestTimings {
  double sendTime = 0;
  double receiveTime = 0;
  int32_t numAttempts = 0;
  float RoundTripTimeMs() const { return static_cast<float>((receiveTime - sendTime) * 1000.0); }
  float OneWayLatencyMs() const { return RoundTripTimeMs() * 0.5f; }
};

/// One HTTP answer. Only 200 is successful.
struct ApiResponse {
  std::string url;
  int64_t responseCode = 0;
  std::string data;
  std::string error;
  std::string method = "POST";
  const std::string& Text() const { return data; }
  bool IsSuccessful() const { return responseCode == 200; }
};

/// No HTTP answer arrived: the connection failed, or what came back could not be read as one. An attempt throws it
/// and the transport tries again; once its bounds are spent the last attempt's passes on to the caller. The text is
/// the platform's error.
class NetworkException : public std::runtime_error {
 public:
  explicit NetworkException(const std::string& error, bool unreadable = false)
      : std::runtime_error(error), unreadable(unreadable) {}
  /// Bytes came back, but no answer could be read from them: not HTTP, cut short, too large.
  bool unreadable;
};

/// What the transport needs of a request object.
class IHttpRequest {
 public:
  virtual ~IHttpRequest() = default;
  /// The class name, for queues and logs.
  virtual std::string Name() const = 0;
  virtual bool IsBlockingInput() const = 0;
  virtual HttpRequestTimings& Timings() = 0;
  /// Builds the platform request of one attempt.
  virtual HttpRequest GetWebRequest() = 0;
  virtual void WebRequestHasBeenDisposed() = 0;
  /// The bytes moved by the attempt in flight, from the moment it starts; requests that show progress keep it.
  virtual void WatchProgress(std::shared_ptr<const HttpProgress>) {}
  virtual void ProcessResponse(const ApiResponse& response) = 0;
  /// JSON members whose values never reach a log.
  virtual const std::vector<std::string>& SecretMembers() const;
};
using RequestPtr = std::shared_ptr<IHttpRequest>;

/// The members masked in every logged body: account credentials, platform proofs and the session.
const std::vector<std::string>& DefaultSecretMembers();
/// A body as it may be logged: JSON with secrets masked (withheld when it does not parse), others by size.
std::string LoggableBody(std::string_view body, std::string_view contentType, const std::vector<std::string>& secrets);

/// Pause before the n-th retry (0-based) of a request that got no answer: growing, capped.
double RetryPause(int64_t attempt);

/// Sends a request until an answer arrives, for a bounded time. Raises the app-wide request and connection signals.
class HttpRequestSystem {
 public:
  explicit HttpRequestSystem(Http& http) : http_(http) {}

  /// Any HTTP status is an answer. An attempt without one is repeated after a pause (`RetryPause`) until
  /// `giveUpSeconds` have passed since the first began; then it fails with the last attempt's `NetworkException`.
  /// It also fails when building the request fails or the app quits.
  Task<ApiResponse> Send(RequestPtr request);

  std::function<void(const RequestPtr&)> onRequestStarted, onRequestFinished;
  /// Lost: an attempt got no answer while the connection was fine. Restored: an answer came after that. Given up:
  /// a request stopped trying; the caller tells the player.
  std::function<void()> onConnectionLost, onConnectionRestored, onConnectionGivenUp;
  /// Real seconds after a request's first attempt began past which no further attempt starts.
  double giveUpSeconds = 30;
  /// True once the app is quitting: retries then stop.
  std::function<bool()> isQuitting;
  /// Logs answers above 30,000 bytes in full (still masked).
  bool fullBodyLogs = false;
  /// When set, sends each attempt in place of the HTTP client (a developer's in-process mock backend).
  std::function<Task<HttpResponse>(HttpRequest)> sender;

 private:
  Task<ApiResponse> SendUntilAnswered(RequestPtr request);
  /// One attempt: the answer, whatever its status; `NetworkException` when none came.
  Task<ApiResponse> SendOnce(RequestPtr request);
  static void Raise(const std::function<void(const RequestPtr&)>& f, const RequestPtr& r) {
    if (f) f(r);
  }
  Http& http_;
  bool lost_ = false;
};

}  // namespace tolva::backend
