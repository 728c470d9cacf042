/*
 * Runs HTTP transfers on libcurl's multi interface as a runtime stage. `Start` wraps a request in
 * a `Transfer`, launches it and returns its task and progress; `Run` then drives the transfers and
 * lets `Finish` turn curl's result into an outcome or a redirected launch. Failures are only
 * recorded in the `Transfer`, and its task completes later, from `Run` or the destructor. The list
 * of transfers and the curl multi handle are the shared state, and the stage sleeps while that
 * list is empty.
 */
#include "engine/services/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/services/format.h"

namespace tolva {

namespace {

// One more redirect after these is not followed and ends as an `HttpError` with its 3xx status.
constexpr int kMaxRedirects = 5;

// curl's global setup is meant to happen once per process, however many clients are made.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view a, std::string_view b) { return text::AsciiLower(a) == text::AsciiLower(b); }

bool IsLoopback(const std::string& host) {
  return SameName(host, "localhost") || host.starts_with("127.") || host == "[::1]" || host == "::1";
}

/// Checks scheme and host before any byte is sent; returns an error text or "".
std::string Vet(const HttpRequest& r) {
  CURLU* u = curl_url();
  std::string error;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, r.url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    error = "not a usable URL";
  } else if (!SameName(scheme, "https") && !SameName(scheme, "http")) {
    error = std::string("unsupported scheme ") + scheme;
  } else if (SameName(scheme, "http") && !r.allowInsecure && r.unixSocket.empty() && !IsLoopback(host)) {
    error = "plain http is only allowed to this machine; use https";
  }
  // Either pointer may still be null when parsing failed; `curl_free` accepts that.
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return error;
}

}  // namespace

// Returns the first match, ignoring case. A missing header and an empty one both give "".
std::string HttpResponse::Header(std::string_view name) const {
  for (auto& [k, v] : headers)
    if (SameName(k, name)) return v;
  return "";
}

// One request from `Start` to its completion, across redirects. curl holds raw pointers to it and
// to its buffers, so it must stay at one address; that is why the list stores `unique_ptr`s.
struct Http::Transfer {
  HttpRequest request;
  Completion<HttpResponse> done;
  // Shared with the returned `HttpCall`, so the caller can still read it after the transfer is
  // gone.
  std::shared_ptr<HttpProgress> progress = std::make_shared<HttpProgress>();
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool overLimit = false;
  // Marks the transfer for collection by `Run`, which then completes the task.
  bool finished = false;
  // Not reset by redirects, so the timeout covers the whole chain.
  double startedAt = 0;
  int redirects = 0;
  char errorText[CURL_ERROR_SIZE] = {};

  // Leaves the status, headers and body received so far in the response.
  void Fail(HttpOutcome outcome, std::string error) {
    response.outcome = outcome;
    response.error = std::move(error);
    finished = true;
  }

  // The handle leaves the multi handle before its cleanup, and the header list is freed last
  // because the handle refers to it. A second call does nothing, as both pointers are reset.
  void Release(CURLM* multi) {
    if (easy) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    curl_slist_free_all(headers);
    headers = nullptr;
  }

  static size_t OnBody(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t bytes = size * n;
    // Checked before appending, so the stored body never exceeds the limit. `Finish` reports the
    // resulting write error as a `DataError`.
    if (t->response.body.size() + bytes > t->request.maxBodyBytes) {
      t->overLimit = true;
      return 0;  // makes curl stop with a write error
    }
    t->response.body.append(data, bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, size * n);
    if (line.starts_with("HTTP/")) t->response.headers.clear();  // a new response (after 100 Continue)
    size_t colon = line.find(':');
    // Lines without a colon, such as the blank one that ends the headers, are skipped.
    if (colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      size_t a = value.find_first_not_of(" \t"), b = value.find_last_not_of(" \t\r\n");
      value = a == std::string_view::npos ? "" : value.substr(a, b - a + 1);
      t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    // Anything but the full size would make curl abort the transfer.
    return size * n;
  }

  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto& p = *static_cast<Transfer*>(self)->progress;
    // curl passes the download counts first, but `HttpProgress` is filled with the upload counts
    // first.
    p = {static_cast<uint64_t>(ulNow), static_cast<uint64_t>(ulTotal), static_cast<uint64_t>(dlNow),
         static_cast<uint64_t>(dlTotal)};
    return 0;
  }
};

Http::Http(Runtime& runtime) : runtime_(runtime) {
  InitCurl();
  multi_ = curl_multi_init();
  runtime_.AddStage(this);
}

Http::~Http() {
  // Leaves the runtime first, then detaches every handle before the multi handle is destroyed. The
  // tasks complete last, since that may resume waiting code.
  runtime_.RemoveStage(this);
  auto pending = std::move(transfers_);
  for (auto& t : pending) t->Release(multi_);
  curl_multi_cleanup(multi_);
  for (auto& t : pending) {
    t->Fail(HttpOutcome::ConnectionError, "the client was shut down");
    t->done.SetResult(std::move(t->response));
  }
}

HttpCall Http::Start(HttpRequest request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->startedAt = runtime_.clock().RealTime();
  // A launch failure only sets `finished`; the next `Run` completes the task, so a caller is not
  // resumed inside `Start`.
  Launch(*t);
  // Built before the `Transfer` is moved into the list, which leaves `t` null.
  HttpCall call{t->done.task(), t->progress};
  transfers_.push_back(std::move(t));
  // `Run` puts the stage to sleep when nothing is in flight, so a new transfer has to wake it.
  runtime_.WakeStage(this);
  return call;
}

void Http::Launch(Transfer& t) {
  const HttpRequest& r = t.request;
  if (std::string error = Vet(r); !error.empty()) return t.Fail(HttpOutcome::ConnectionError, error);
  CURL* e = t.easy = curl_easy_init();
  if (!e) return t.Fail(HttpOutcome::ConnectionError, "cannot start a transfer");
  // Lets `Run` find the `Transfer` again from the handle in a curl message.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed here, to drop credentials
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Rounded up so that a tiny positive timeout does not become 0, which curl reads as its default.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(r.connectTimeout * 1000)));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Aborts when less than one byte per second arrives for this long. At least 1, because 0 turns
  // the check off.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1, r.stallSeconds)));
  // Refuses a declared length above the limit early; `OnBody` catches bodies that declare none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  // curl calls the progress function only when this is off.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  if (!r.unixSocket.empty()) curl_easy_setopt(e, CURLOPT_UNIX_SOCKET_PATH, r.unixSocket.c_str());
  if (r.method == HttpMethod::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl does not copy the body, so it must stay untouched in `t.request` until the handle is
    // released. The explicit size allows NUL bytes in it.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  for (auto& [k, v] : r.headers) t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
  if (!r.contentType.empty()) t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
  t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip before a body
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) t.Fail(HttpOutcome::ConnectionError, "cannot queue a transfer");
}

void Http::Finish(Transfer& t, int code) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = static_cast<int>(status);
  char* location = nullptr;
  // The target is already resolved to an absolute URL. The text belongs to the easy handle, so it
  // is copied into `r.url` before `Release`.
  curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  if (code == CURLE_OK && t.request.followRedirects && status >= 300 && status < 400 && location &&
      t.redirects < kMaxRedirects) {
    HttpRequest& r = t.request;
    r.url = location;
    // Dropped on each redirect, even when it stays on the same host.
    std::erase_if(r.headers, [](auto& h) { return SameName(h.first, "VD-Auth"); });
    // Only 307 and 308 repeat the method and body; other redirects continue as a GET without
    // either.
    if (status != 307 && status != 308) {
      r.method = HttpMethod::Get;
      r.body.clear();
      r.contentType.clear();
    }
    // Must come before `Launch`, which overwrites the handle and appends to the header list.
    t.Release(multi_);
    t.response = HttpResponse{};
    ++t.redirects;
    return Launch(t);
  }
  // Stays negative when the server declares no length, and the comparison below is then skipped.
  curl_off_t length = -1;
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::string detail = t.errorText[0] ? t.errorText : curl_easy_strerror(static_cast<CURLcode>(code));
  switch (code) {
    case CURLE_OK:
      if (length >= 0 && static_cast<uint64_t>(length) != t.response.body.size())
        t.Fail(HttpOutcome::DataError, "the body was cut short");
      else if (status >= 200 && status < 300)
        t.finished = true, t.response.outcome = HttpOutcome::Success;
      else
        t.Fail(HttpOutcome::HttpError, "HTTP status " + std::to_string(status));
      break;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
      t.Fail(HttpOutcome::DataError, "the body is larger than " + std::to_string(t.request.maxBodyBytes) + " bytes");
      break;
    case CURLE_PARTIAL_FILE: t.Fail(HttpOutcome::DataError, "the body was cut short"); break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:  // the scheme was vetted: this is a reply that is not HTTP
    case CURLE_BAD_CONTENT_ENCODING: t.Fail(HttpOutcome::DataError, "the reply is not valid HTTP: " + detail); break;
    default: t.Fail(HttpOutcome::ConnectionError, detail);
  }
  t.Release(multi_);
}

void Http::Run(float) {
  if (transfers_.empty()) return runtime_.SleepStage(this);  // nothing in flight: until a start, no frame runs it
  int running = 0;
  // Does the work that is possible now and returns without waiting for the network.
  curl_multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
    // The result is passed by value because `Finish` removes the handle, which invalidates the
    // message. A redirect launched here makes progress from the next `Run` on.
    if (t) Finish(*t, m->data.result);
  }
  double now = runtime_.clock().RealTime();
  // Ends transfers that exceed their total time, counted from `Start`. Those over a Unix socket
  // are exempt, and only the connect and stall limits apply to them.
  for (auto& t : transfers_)
    if (!t->finished && t->easy && t->request.unixSocket.empty() && now - t->startedAt >= t->request.timeoutSeconds) {
      t->Fail(HttpOutcome::ConnectionError, fmt::format("no whole answer within {} s", t->request.timeoutSeconds));
      t->Release(multi_);
    }
  // Completing may resume code that sends again, so finished transfers leave the list first.
  std::vector<std::unique_ptr<Transfer>> done;
  for (auto& t : transfers_)
    if (t->finished) done.push_back(std::move(t));
  // Collected entries were moved out and are null now.
  std::erase(transfers_, nullptr);
  if (transfers_.empty()) runtime_.SleepStage(this);  // a completion that sends again wakes it
  for (auto& t : done) t->done.SetResult(std::move(t->response));
}

bool Http::Busy() const { return !transfers_.empty(); }

// Also counts transfers that failed at launch and still wait for `Run` to complete them.
size_t Http::InFlight() const { return transfers_.size(); }

}  // namespace tolva
