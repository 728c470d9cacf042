/*
 * Keeps a local trail of log lines and exception reports, each stamped with the current UTC time.
 * Initialize builds the reporter only after consent and hands it to the log utility; OnDisable,
 * which the destructor also runs, takes it back.
 */
#include "services/analytics/crash_reports.h"

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "services/analytics/analytics_event.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

TOLVA_ASSET(CrashReportSystem);

namespace {
Ticks Now() { return Runtime::HasCurrent() ? Runtime::Current().clock().UtcNow() : SystemClock().UtcNow(); }
}  // namespace

void LocalCrashReporter::Log(std::string_view line) { trail_.Append(IsoUtc(Now()) + " " + std::string(line)); }

void LocalCrashReporter::RecordException(const std::exception& e) {
  AnalyticsEvent report("exception");
  report.Add("message", e.what());
  reports_.Append(report.ToJsonLine(Now()));
}

Task<void> CrashReportSystem::Initialize() {
  if (reporter_) co_return;
  if (!AnalyticsSystem::ConsentGiven()) {
    log::Info("Crash reports stay off: no data consent");
    co_return;
  }
  reporter_ = std::make_unique<LocalCrashReporter>(files::DataDir() / "crash", static_cast<size_t>(_maxFileBytes));
  LogUtils::SetCrashReporter(reporter_.get());
}

void CrashReportSystem::OnDisable() {
  if (!reporter_) return;
  // The log utility got a bare pointer, so it is cleared before the reporter behind it is
  // destroyed.
  LogUtils::SetCrashReporter(nullptr);
  reporter_.reset();
}

}  // namespace tolva
