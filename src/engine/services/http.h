#pragma once
// HTTP requests, polled once a frame on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/runtime.h"

namespace tolva {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url = {};
  HttpHeaders headers = {};
  std::string body = {};  // bytes
  std::string contentType = {};
  double connectTimeout = 10;
  /// The transfer is abandoned when it moves under 1 byte/s for this many seconds (whole seconds, at least 1).
  int stallSeconds = 20;
  /// The transfer is abandoned when it has not ended this many seconds after it started, on the runtime's clock,
  /// however steadily its bytes trickle in (a manual clock stands still while a transfer is in flight). Not through a
  /// Unix socket: that server is the program's own, bounded by the stall limit.
  double timeoutSeconds = 60;
  size_t maxBodyBytes = 32u << 20;
  /// Sends to a local server's Unix socket; the URL then only names the path ("http://localhost/status").
  std::string unixSocket = {};
  /// Allows plain http to hosts other than loopback. Certificates and host names are verified regardless.
  bool allowInsecure = false;
  /// Follows up to five redirects, dropping the VD-Auth header on each. Off by default.
  bool followRedirects = false;
};

enum class HttpOutcome { Pending, Success, HttpError, ConnectionError, DataError };

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Pending;
  int status = 0;  // 0 when no answer came
  std::string body;
  HttpHeaders headers;
  std::string error;  // for anything but Success
  /// The first header of that name, any case; empty when absent.
  std::string Header(std::string_view name) const;
};

/// Bytes moved so far; totals are 0 while unknown.
struct HttpProgress {
  uint64_t uploaded = 0, uploadTotal = 0, downloaded = 0, downloadTotal = 0;
};

struct HttpCall {
  Task<HttpResponse> response;
  std::shared_ptr<const HttpProgress> progress;
};

/// Makes a started transfer awaitable: `co_await ExtensionMethods::GetAwaiter(call)` resumes when the transfer
/// reports that it is done, while its progress stays readable by whoever watches it.
struct ExtensionMethods {
  static Task<HttpResponse>& GetAwaiter(HttpCall& call) { return call.response; }
};

/// The HTTP client: a frame stage at `stage::Input` that moves every transfer along without threads and is
/// busy while one is in flight. A request never completes inside `Send`: even one that cannot start fails on
/// the next poll. Headers are never logged.
class Http : public FrameStage {
 public:
  explicit Http(Runtime& runtime);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  Task<HttpResponse> Send(HttpRequest request) { return Start(std::move(request)).response; }
  /// As Send, with the progress readable while it runs.
  HttpCall Start(HttpRequest request);

  int Order() const override { return stage::Input; }
  void Run(float dt) override;
  bool Busy() const override;
  size_t InFlight() const;

  struct Transfer;

 private:
  void Finish(Transfer& t, int curlCode);
  void Launch(Transfer& t);

  Runtime& runtime_;
  void* multi_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace tolva
