#pragma once
// The crash reporter's local stand-in: the trail of log lines and the non-fatal reports go to bounded files in
// the data folder, and only once the player has given data consent.
#include <memory>

#include "framework/initializable.h"
#include "framework/log_utils.h"
#include "services/analytics/bounded_file.h"

namespace tolva {

/// Writes trail lines to "crash/trail.log" and reports (one JSON line each) to "crash/reports.jsonl".
class LocalCrashReporter : public ICrashReporter {
 public:
  LocalCrashReporter(files::Path folder, size_t maxBytes)
      : trail_(folder / "trail.log", maxBytes), reports_(folder / "reports.jsonl", maxBytes) {}
  void Log(std::string_view line) override;
  void RecordException(const std::exception& e) override;
  const BoundedFile& Trail() const { return trail_; }
  const BoundedFile& Reports() const { return reports_; }

 private:
  BoundedFile trail_, reports_;
};

/// Installs the local reporter at boot when consent was given; the log's crash-report gate (opened by the
/// sign-in service's start-up) still decides when lines flow.
class CrashReportSystem : public InitializableSystem {
 public:
  ~CrashReportSystem() override { OnDisable(); }
  void Describe(Fields& f) override { f("_maxFileBytes", _maxFileBytes); }
  void OnDisable() override;
  Task<void> Initialize() override;
  bool Installed() const { return reporter_ != nullptr; }
  int32_t _maxFileBytes = 256 << 10;

 private:
  std::unique_ptr<LocalCrashReporter> reporter_;
};

}  // namespace tolva
