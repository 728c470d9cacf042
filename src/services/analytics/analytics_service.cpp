/*
 * Queues events as JSON lines in memory and moves them to a size-limited file, gated by two flags.
 * `Start` must come first: until it sets `started_`, events are dropped, and once `RecordConsent`
 * sets `refused_`, none is held or written again. `Upload` empties the queue into the file; it
 * runs when the queue is full, when called from outside and on destruction. Nothing here locks, so
 * callers must not use one service from several threads at once.
 */
#include "services/analytics/analytics_service.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/services/ids.h"

namespace tolva {

namespace {
files::Path DefaultFile() { return files::DataDir() / "analytics" / "events.jsonl"; }

/// The region of $LANG ("de_DE.UTF-8" -> "DE"), empty when it names none.
std::string CountryFromLang() {
  const char* lang = std::getenv("LANG");
  std::string_view l = lang ? lang : "";
  l = l.substr(0, l.find_first_of(".@"));
  auto sep = l.find('_');
  return sep == std::string_view::npos ? std::string() : std::string(l.substr(sep + 1));
}

/// The language of $LANG ("de_DE.UTF-8" -> "de"), empty when unset.
std::string LanguageFromLang() {
  const char* lang = std::getenv("LANG");
  std::string_view l = lang ? lang : "";
  l = l.substr(0, l.find_first_of("._@"));
  return l == "C" || l == "POSIX" ? std::string() : std::string(l);
}

/// The install's analytics user id, made once from the secure random source and kept beside the events.
std::string LoadOrCreateUserId(const files::Path& folder) {
  files::Path file = folder / "user_id";
  try {
    if (files::Exists(file)) {
      std::string id = files::ReadText(file);
      // A file whose text is not a GUID is ignored and overwritten with a new id.
      if (ids::IsGuid(id)) return id;
    }
    std::string id = ids::NewGuid();
    files::CreateDirs(folder);
    files::WriteAtomic(file, id, true);
    return id;
  } catch (const FileError& e) {
    log::Warn(std::string("Analytics user id not stored: ") + e.what());
    return ids::NewGuid();
  }
}
}  // namespace

// `file_` is built from `options_`, so `options_` must stay declared before it in the class.
LocalAnalyticsService::LocalAnalyticsService(Options options)
    : options_(std::move(options)),
      file_(options_.file.empty() ? DefaultFile() : options_.file, options_.maxFileBytes) {}

LocalAnalyticsService::~LocalAnalyticsService() {
  try {
    Upload();
  } catch (...) {
    // Nothing may escape a destructor; the held events are lost.
  }
}

Ticks LocalAnalyticsService::Now() const {
  if (options_.now) return options_.now();
  if (Runtime::HasCurrent()) return Runtime::Current().clock().UtcNow();
  return SystemClock().UtcNow();
}

void LocalAnalyticsService::RecordConsent(bool dataUse, bool dataExport) {
  // Full consent changes nothing, so it does not lift an earlier refusal.
  if (dataUse && dataExport) return;
  refused_ = true;
  held_.clear();
}

void LocalAnalyticsService::Start(const AnalyticsServiceConfiguration&) {
  if (started_ || refused_) return;
  started_ = true;
  userId_ = LoadOrCreateUserId(file_.Path().parent_path());
  sessionId_ = ids::NewGuid();
  if (logLevel_ >= AnalyticsLogLevel::Info) log::Info("Analytics started, events go to " + file_.Path().string());
}

void LocalAnalyticsService::NewSession() {
  sessionId_ = ids::NewGuid();
  auto listeners = sessionListeners_;  // a listener may subscribe another
  for (auto& cb : listeners) cb();
}

void LocalAnalyticsService::Resumed(double secondsAway) {
  // The limit itself counts: with the default 1800, 1800 seconds away begins a new session and
  // 1799 does not.
  if (started_ && !refused_ && secondsAway >= options_.sessionTimeoutSeconds) NewSession();
}

void LocalAnalyticsService::RecordEvent(const AnalyticsEvent& event) {
  if (!started_ || refused_) return;
  held_.push_back(event.ToJsonLine(Now()));
  if (logLevel_ >= AnalyticsLogLevel::Debug) log::Info("Analytics event " + event.Name());
  if (held_.size() >= options_.maxHeldEvents) Upload();
}

void LocalAnalyticsService::Upload() {
  if (!started_ || refused_) return held_.clear();
  std::vector<std::string> lines;
  // The swap empties the queue before writing, so a line the file does not take is dropped rather
  // than retried at the next upload.
  lines.swap(held_);
  for (auto& line : lines)
    if (!file_.Append(line)) log::Warn("Analytics event over the file bound dropped");
}

AnalyticsDeviceInfo LocalAnalyticsService::DeviceInfo() const {
  return {.languageCode = LanguageFromLang(),
          .countryCode = CountryFromLang(),
          .manufacturer = "",
          .model = "",
          .deviceType = "DESKTOP",
          .platform = "Linux"};
}

}  // namespace tolva
