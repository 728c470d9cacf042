/*
 * Checks that lines logged through LogUtils reach both the engine's log and a crash reporter, and
 * that a log session keeps its console level and its error counts apart. The fixture records each
 * side in a vector, so a test logs a few lines and compares what arrived where. The reporter hears
 * nothing before SetCrashReportReady, so a test that needs it to be called opens that gate first.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "framework/log_utils.h"

using namespace tolva;

namespace {

struct FakeReporter : ICrashReporter {
  std::vector<std::string> lines;
  int exceptions = 0;
  bool fail = false;
  // Throws before it records, so a failing reporter leaves no line behind.
  void Log(std::string_view line) override {
    if (fail) throw std::runtime_error("reporter down");
    lines.emplace_back(line);
  }
  void RecordException(const std::exception&) override {
    if (fail) throw std::runtime_error("reporter down");
    ++exceptions;
  }
};

class LogUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogUtils::SetCrashReporter(&reporter);
    token = log::Subscribe([this](const LogEntry& e) { engine.push_back(e); });
    log::SetConsoleLevel(LogLevel::Exception);
  }
  // The callback holds this, so it has to go before the fixture and its engine vector do.
  void TearDown() override { log::Unsubscribe(token); }
  Runtime rt{std::make_unique<ManualClock>()};
  FakeReporter reporter;
  std::vector<LogEntry> engine;
  int token = 0;
};

}  // namespace

TEST_F(LogUtilsTest, TheGateKeepsEarlyLinesFromTheCrashReport) {
  LogUtils::LogError("early");
  LogUtils::SetCrashReportReady();
  EXPECT_TRUE(reporter.lines.empty()) << "lines are not kept for later";
  LogUtils::LogWarning("late");
  LogUtils::LogInfo(42);
  LogUtils::LogErrorFormat("count {0}", {5});
  LogUtils::LogException(std::runtime_error("boom"));
  EXPECT_EQ(reporter.lines, (std::vector<std::string>{"late", "count 5"}));
  EXPECT_EQ(reporter.exceptions, 1);
  // "early" is among the five: the gate holds lines back from the reporter only, which is why 42
  // sits at index 2.
  ASSERT_EQ(engine.size(), 5u);
  EXPECT_EQ(engine[2].text, "42");
  EXPECT_EQ(engine[2].level, LogLevel::Info);
  EXPECT_EQ(engine[3].text, "count 5");
  EXPECT_EQ(engine[4].level, LogLevel::Exception);
}

TEST_F(LogUtilsTest, AFailingReporterIsLoggedAndSwallowed) {
  LogUtils::SetCrashReportReady();
  reporter.fail = true;
  EXPECT_NO_THROW(LogUtils::LogError("bad"));
  // The line itself comes first, then the reporter's own failure at Exception level.
  ASSERT_EQ(engine.size(), 2u);
  EXPECT_EQ(engine[0].level, LogLevel::Error);
  EXPECT_EQ(engine[0].text, "bad");
  EXPECT_EQ(engine[1].level, LogLevel::Exception);
}

TEST_F(LogUtilsTest, DebugLinesGoNowhereAndBadFormatsFailBeforeLogging) {
  LogUtils::SetCrashReportReady();
  LogUtils::Log("debug");
  LogUtils::LogFormat("debug {0}", {1});
  // One argument fills only index 0, so {1} has nothing to show.
  EXPECT_THROW(LogUtils::LogErrorFormat("{1}", {5}), FormatError);
  EXPECT_TRUE(engine.empty());
  EXPECT_TRUE(reporter.lines.empty());
}

// The console's level set for a run holds for the runtimes made in it (a content check builds one of its own);
// each still counts its own errors.
TEST(LogSessionTest, ARuntimeMadeLaterKeepsTheConsolesLevel) {
  log::Session outer;
  log::SetConsoleLevel(LogLevel::Warning);
  log::Error("counted in the outer run");
  testing::internal::CaptureStderr();
  {
    Runtime rt{std::make_unique<ManualClock>()};
    log::Info("what the content did");
    EXPECT_EQ(log::ErrorCount(), 0);
  }
  log::Info("after it");
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "");
  // The inner runtime's count began at 0 and is gone with it, so the outer run's single error
  // shows again.
  EXPECT_EQ(log::ErrorCount(), 1);
}
