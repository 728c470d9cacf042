/*
 * Builds the envelope shared by backend posts and turns status codes into exceptions or a kept
 * game state. GetWebRequest lets the derived class build its request, usually through
 * GetRawPostRequest, and marks progress as started. The answer later passes through
 * HandleCommonErrorsAndResponses, which throws or stores the state that StateChanges hands out.
 * The address, socket, session and state version must be set before the request is built, since
 * they are copied into it then.
 */
#include "backend/request.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace tolva::backend {

namespace {
/// Header values come from JSON: a line break or NUL would forge further headers.
bool SafeHeaderValue(std::string_view v) { return v.find_first_of(std::string_view("\r\n\0", 3)) == v.npos; }

/// Bounds of one attempt at a backend request: the largest game state is a small fraction of the size, and the
/// bundled or a hosted server answers within a second or two.
constexpr size_t kMaxAnswerBytes = 16u << 20;
constexpr double kAnswerSeconds = 20;

// A missing message and a message without text both give none; an empty text counts as present and
// suppresses the default.
std::optional<std::string> TextOf(const Ptr<model::MessageText>& m) {
  if (!m || !m->text) return std::nullopt;
  return *m->text;
}
}  // namespace

// Title and content fall back separately: an answer with only a content shows it under the
// translated default title.
std::optional<std::string> MaintenanceExplanation::GetParameterValue(std::string_view name) const {
  if (name == "MAINTENANCE_TITLE") return TextOf(title).value_or(model::Translate("Modal/Error/BackendDown/Title"));
  if (name == "MAINTENANCE_CONTENT")
    return TextOf(content).value_or(model::Translate("Modal/Error/BackendDown/Content"));
  return std::nullopt;
}

// A second start during a running request is logged but not refused; progress goes back to 0
// either way.
void ProgressData::StartRequest(const std::string& url) {
  if (current_) log::Error("A web request has been started more than once: " + url);
  current_ = true;
  completed_ = false;
}

void ProgressData::EndRequest() {
  current_ = false;
  completed_ = true;
}

// Has no steps between: 0 until EndRequest, then 1.
float ProgressData::Progress() const { return completed_ ? 1.f : 0.f; }

// For " null\n" first is 1 and last is 4, so the four characters between them match. A quoted
// "null" is a JSON string and does not.
bool TolvaHttpRequest::IsNullBody(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == text.npos) return true;
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1) == "null";
}

// Progress starts after the request is built, because the URL is known only then and a throw while
// building leaves progress untouched.
HttpRequest TolvaHttpRequest::GetWebRequest() {
  HttpRequest r = CreateWebRequest();
  progress_.StartRequest(r.url);
  return r;
}

// An absent value adds no header. A refused one is dropped, its value kept out of the log, and the
// request still goes out.
void TolvaHttpRequest::AddHeaders(HttpRequest& r) const {
  auto add = [&](const char* name, const std::optional<std::string>& value) {
    if (!value) return;
    if (SafeHeaderValue(*value))
      r.headers.emplace_back(name, *value);
    else
      log::Error(fmt::format("Refusing a {} header with a line break", name));
  };
  add("VD-Auth", SessionId);
  add("TQ-State-Version", StateVersion);
}

HttpRequest TolvaHttpRequest::GetEmptyPostRequest(const std::string& endpoint) {
  return GetRawPostRequest(endpoint, "", "");
}

HttpRequest TolvaHttpRequest::GetRawPostRequest(const std::string& endpoint, std::string bytes,
                                                std::string contentType) {
  Endpoint = endpoint;
  HttpRequest r{.method = HttpMethod::Post, .url = BaseUrl + endpoint};
  r.timeoutSeconds = kAnswerSeconds;
  r.maxBodyBytes = kMaxAnswerBytes;
  r.body = std::move(bytes);
  r.contentType = std::move(contentType);
  r.unixSocket = UnixSocket;
  AddHeaders(r);
  return r;
}

const StatePart<RefArray<model::EffectResult>> kLastRewardsPart{"lastRewards"};

namespace {
// A static inside a function exists from its first use. Request classes list their paths during
// static initialization, whose order across source files is not fixed, so a plain global might not
// be constructed yet.
std::vector<std::string>& ListedPaths() {
  static std::vector<std::string> paths;
  return paths;
}
}  // namespace

const std::vector<std::string>& RequestPaths() { return ListedPaths(); }

bool ListRequestPath(const char* path) {
  auto& paths = ListedPaths();
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.emplace_back(path);
  return true;
}

// Changes the kept document itself, so once suppressed the rewards are gone for later callers too.
Ptr<FullGameState> TolvaHttpRequest::StateChanges() {
  if (!stateChangesFromResponse_) return FullGameState::Empty();
  if (suppressRewardAnimations) (*stateChangesFromResponse_)[kLastRewardsPart] = nullptr;
  return stateChangesFromResponse_;
}

// The order matters: 502, 503 and 504 must be tested before the general test for 500 and above,
// which would demand a restart. Other refusals, such as 409, do not throw by status and go on to
// the state.
void TolvaHttpRequest::HandleCommonErrorsAndResponses(const ApiResponse& response) {
  int64_t code = response.responseCode;
  auto logged = [&] {
    log::Error(fmt::format("Backend returned error {} {}", code, MaskJson(response.Text(), SecretMembers())));
  };
  if (code == 401) throw ReloginException();
  if (code == 418) {
    logged();
    throw ClientOutdatedException();
  }
  if (code == 502 || code == 504) {
    logged();
    throw BackendDownException();
  }
  if (code == 503) {
    Ptr<MaintenanceExplanation> e;
    try {
      e = Read<MaintenanceExplanation>(response);
    } catch (const JsonError&) {
    }
    throw BackendDownException(e);
  }
  if (code >= 500) {
    log::Error(fmt::format("Critical Backend Error requires app restart: Error {} - {}", code, response.error));
    throw RestartAppException(response);
  }
  // Requests without a game state return here even for a 404, so derived classes must check the
  // status before they read a body.
  if (!ReturnsGameState()) return;
  // Clears what an earlier answer to the same request object left behind.
  stateChangesFromResponse_ = nullptr;
  try {
    auto state = Read<FullGameState>(response);
    // A document without a version is not kept, and ReturnedStateDelta then stays false.
    if (state && state->stateVersion && !state->stateVersion->empty()) stateChangesFromResponse_ = state;
  } catch (const JsonError& e) {
    // A success that cannot be read is not one: the API client fails the request with the restart alert. The
    // body of a refusal only adds to what its status says.
    if (response.IsSuccessful()) throw;
    log::Error(e.what());
  }
}

}  // namespace tolva::backend
