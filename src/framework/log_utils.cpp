/*
 * Writes messages to the engine log and passes warnings, errors and exceptions on to the crash
 * reporter. ToReporter is the single way to the reporter; what arrives before one is installed and
 * marked ready is dropped, not queued.
 */
#include "framework/log_utils.h"

#include "engine/core/log.h"
#include "engine/scene/runtime.h"

namespace tolva::LogUtils {

namespace {
/// The crash-report trail of the running game: each runtime starts with the gate closed and no reporter.
struct State : RuntimeService {
  // A raw pointer used at later calls, so the reporter must stay alive until it is replaced or set
  // to null.
  ICrashReporter* reporter = nullptr;
  bool ready = false;
};
// Looked up at each call, so a reporter installed outside a runtime is not seen inside one.
State& state() {
  static State outside;  // for code that runs without a runtime
  return Runtime::HasCurrent() ? Runtime::Current().Service<State>() : outside;
}

// Failures go straight to the engine log. LogException would lead back here and call the failing
// reporter again.
template <class Fn>
void ToReporter(Fn&& fn) {
  State& s = state();
  if (!s.ready || !s.reporter) return;
  try {
    fn(*s.reporter);
  } catch (const std::exception& e) {
    log::Exception(e, "the crash reporter");
  } catch (...) {
    log::Exception(std::current_exception(), "the crash reporter");
  }
}
}  // namespace

void SetCrashReporter(ICrashReporter* reporter) { state().reporter = reporter; }
void SetCrashReportReady() { state().ready = true; }
bool CrashReportReady() { return state().ready; }

void Log(std::string_view) {}
void LogFormat(std::string_view, std::initializer_list<FormatArg>) {}

void LogInfo(const FormatArg& s) { log::Info(s.Text("")); }
void LogInfoFormat(std::string_view s, std::initializer_list<FormatArg> args) { log::Info(Format(s, args)); }

void LogWarning(std::string_view s) {
  log::Warn(s);
  LogCrashReportLog(s);
}
void LogWarningFormat(std::string_view s, std::initializer_list<FormatArg> args) { LogWarning(Format(s, args)); }

void LogError(std::string_view s) {
  log::Error(s);
  LogCrashReportLog(s);
}
void LogErrorFormat(std::string_view s, std::initializer_list<FormatArg> args) { LogError(Format(s, args)); }

void LogException(const std::exception& ex) {
  log::Exception(ex, "LogUtils");
  LogCrashReportException(ex);
}

void LogCrashReportLog(std::string_view s) {
  ToReporter([&](ICrashReporter& r) { r.Log(s); });
}
void LogCrashReportException(const std::exception& ex) {
  ToReporter([&](ICrashReporter& r) { r.RecordException(ex); });
}

}  // namespace tolva::LogUtils
