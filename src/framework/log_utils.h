#pragma once
// The one logging front: the engine log, plus the crash reporter's trail once the reporter is ready.
#include <exception>
#include <initializer_list>
#include <string_view>

#include "framework/text_format.h"

namespace tolva {

/// The crash reporter's two operations that logging uses.
class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  /// Appends a line to the log sent with the next crash report.
  virtual void Log(std::string_view line) = 0;
  /// Records a non-fatal report.
  virtual void RecordException(const std::exception& e) = 0;
};

namespace LogUtils {
/// Installs the reporter (not owned; null removes it).
void SetCrashReporter(ICrashReporter* reporter);
/// Opens the gate; the reporter's start-up check calls it once it has succeeded. Nothing closes it.
void SetCrashReportReady();
bool CrashReportReady();

/// The debug level: writes nothing anywhere.
void Log(std::string_view s);
void LogFormat(std::string_view s, std::initializer_list<FormatArg> args);
/// Engine log only.
void LogInfo(const FormatArg& s);
void LogInfoFormat(std::string_view s, std::initializer_list<FormatArg> args);
/// Engine log, then one crash-report line with the same text. A bad format throws before anything is logged.
void LogWarning(std::string_view s);
void LogWarningFormat(std::string_view s, std::initializer_list<FormatArg> args);
void LogError(std::string_view s);
void LogErrorFormat(std::string_view s, std::initializer_list<FormatArg> args);
/// Engine log at exception level, then a non-fatal crash report.
void LogException(const std::exception& ex);
/// The crash reporter alone; a failure of the reporter is logged as an exception and goes no further.
void LogCrashReportLog(std::string_view s);
void LogCrashReportException(const std::exception& ex);
}  // namespace LogUtils

}  // namespace tolva
