/*
 * Sends requests to the backend and repeats them until an answer comes, the time limit is reached
 * or the app quits. Send brackets the whole effort with the started and finished signals,
 * SendUntilAnswered handles pauses and retries, and SendOnce makes a single attempt and logs it
 * with secrets masked. A NetworkException from SendOnce is what triggers a retry; other exceptions
 * go straight to the caller. The `lost_` flag is shared by all requests of the system, so an
 * outage is announced once and not per request.
 */
#include "backend/transport.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/json.h"

namespace tolva::backend {

namespace {
constexpr size_t kMaxLoggedBody = 30000;

// A prefix test, so that "application/json; charset=utf-8" matches too.
bool IsJson(std::string_view contentType) { return contentType.starts_with("application/json"); }
}  // namespace

const std::vector<std::string>& DefaultSecretMembers() {
  // Credentials and sessions, and what players typed: a club's name, tag and coach, and an opponent's name.
  static const std::vector<std::string> names = {"authId",      "token",     "idToken",
                                                 "userToken",   "signature", "salt",
                                                 "session",     "password",  "passwordConfirmation",
                                                 "email",       "uid",       "code",
                                                 "name",        "tag",       "coachName",
                                                 "opponentName"};
  return names;
}

const std::vector<std::string>& IHttpRequest::SecretMembers() const { return DefaultSecretMembers(); }

// Masking works on JSON members, so of other data only the size and type are shown, such as "[120
// bytes of image/png data]".
std::string LoggableBody(std::string_view body, std::string_view contentType, const std::vector<std::string>& secrets) {
  if (body.empty()) return "";
  if (!IsJson(contentType)) return fmt::format("[{} bytes of {} data]", body.size(), contentType);
  return MaskJson(body, secrets);
}

// Doubles from 0.25 s: 0.25, 0.5, 1, 2, then 4 from attempt 4 on. Capping the exponent at 5 keeps
// the shift valid however long the retries go on.
double RetryPause(int64_t attempt) {
  return std::min(4.0, 0.25 * static_cast<double>(1LL << std::min<int64_t>(attempt, 5)));
}

Task<ApiResponse> HttpRequestSystem::Send(RequestPtr request) {
  Raise(onRequestStarted, request);
  std::exception_ptr failure;
  ApiResponse response;
  try {
    response = co_await SendUntilAnswered(request);
  } catch (...) {
    // Held back until the finished signal is out, so each started request is also reported
    // finished when it fails; LoadingOverlaySystem takes the two as a pair.
    failure = std::current_exception();
  }
  Raise(onRequestFinished, request);
  if (failure) std::rethrow_exception(failure);
  co_return response;
}

Task<ApiResponse> HttpRequestSystem::SendUntilAnswered(RequestPtr request) {
  const double first = CurrentRealTime();
  request->Timings().sendTime = first;
  std::optional<NetworkException> failed;  // the last attempt's
  // Starts at -1 so that the first attempt goes out without a pause; from 0 on, `failed` is set,
  // as only a NetworkException leads back here.
  for (int64_t retry = -1;; ++retry) {
    if (retry >= 0) {
      if (isQuitting && isQuitting()) throw std::runtime_error("Stop sending request because Application Quit");
      // A refused connection answers at once: pause so that an offline device does not spin.
      double pause = RetryPause(retry);
      // The coming pause counts too: with a limit of 30 s, 27 s gone and a pause of 4 s, it gives
      // up now instead of waiting in vain.
      if (CurrentRealTime() + pause - first > giveUpSeconds) {
        log::Warn(fmt::format("No answer from the server for {} after {} attempts: {}", request->Name(), retry + 1,
                              failed->what()));
        lost_ = false;  // the next try, at the player's word, starts afresh
        if (onConnectionGivenUp) onConnectionGivenUp();
        throw *failed;
      }
      co_await wait::RealSeconds{pause};
      log::Info(fmt::format("Connection error, trying again...{}", retry));
    }
    try {
      ApiResponse response = co_await SendOnce(request);
      if (lost_) {
        log::Info("Connection success! Sending connection restored event");
        lost_ = false;
        if (onConnectionRestored) onConnectionRestored();
      }
      co_return response;
    } catch (const NetworkException& e) {
      failed = e;
    }
    // An attempt cut short as the app quits (its transfers end with it) is no lost connection.
    if (isQuitting && isQuitting()) throw std::runtime_error("Stop sending request because Application Quit");
    // `lost_` is still false only at the first failure of an outage, so later attempts neither
    // warn nor signal again.
    if (!lost_) log::Warn(std::string("Connection to the server lost, trying again: ") + failed->what());
    if (!lost_ && onConnectionLost) onConnectionLost();
    lost_ = true;
  }
}

Task<ApiResponse> HttpRequestSystem::SendOnce(RequestPtr request) {
  // Built anew for each attempt, as sending moves it away; the URL is copied first because the
  // logs and the response need it afterwards.
  HttpRequest platform = request->GetWebRequest();
  // Used again after the wait, so the list must live until the answer is logged; the default one
  // is static.
  const auto& secrets = request->SecretMembers();
  std::string url = platform.url;
  log::Info(fmt::format("SEND {} [t{}]: {}", url, platform.stallSeconds,
                        LoggableBody(platform.body, platform.contentType, secrets)));
  double start = CurrentRealTime();
  // Overwrites the time of earlier attempts, so the timings cover only the attempt that was
  // answered, without retries and pauses.
  request->Timings().sendTime = start;
  HttpResponse answer;
  // A set `sender` takes the place of the platform's HTTP, and progress is then not watched.
  if (sender) {
    answer = co_await sender(std::move(platform));
  } else {
    HttpCall call = http_.Start(std::move(platform));
    request->WatchProgress(call.progress);
    answer = co_await ExtensionMethods::GetAwaiter(call);
  }
  // An HTTP error such as 500 is an answer and goes back to the caller without a retry; status 0
  // means that no server replied.
  bool answered =
      (answer.outcome == HttpOutcome::Success || answer.outcome == HttpOutcome::HttpError) && answer.status != 0;
  if (!answered) {
    log::Info(fmt::format("Error connecting to {}: {}", url, answer.error));
    request->WebRequestHasBeenDisposed();
    throw NetworkException(answer.error, answer.outcome == HttpOutcome::DataError);
  }
  double end = CurrentRealTime();
  std::string type = answer.Header("Content-Type");
  // JSON is masked even with `fullBodyLogs`, which lifts only the length limit: without it, a body
  // of 40000 bytes appears as its size.
  std::string shown = answer.body.size() > kMaxLoggedBody && !fullBodyLogs
                          ? fmt::format("{} bytes", answer.body.size())
                          : (answer.body.empty() ? ""
                             : IsJson(type)      ? MaskJson(answer.body, secrets)
                                                 : fmt::format("{} bytes", answer.body.size()));
  log::Info(
      fmt::format("RECV {} {} after {}ms: {}", url, answer.status, static_cast<int64_t>((end - start) * 1000), shown));
  request->Timings().receiveTime = end;
  request->WebRequestHasBeenDisposed();
  co_return ApiResponse{.url = url,
                        .responseCode = answer.status,
                        .data = std::move(answer.body),
                        .error = std::move(answer.error),
                        .method = "POST"};
}

}  // namespace tolva::backend
