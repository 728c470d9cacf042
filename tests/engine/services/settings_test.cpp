/*
 * Checks the settings store through its file: typed values and defaults, the save when a store is
 * destroyed or a tick finds it due, recovery from a damaged file, and what reaches the log. Each
 * test works in its own temporary folder and usually opens a second store on the same path to see
 * what was kept.
 */
#include "engine/services/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "temp_dir.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

/// Collects log lines for one test.
struct LogCapture {
  log::Session session;  // the test's own error count and console level, gone with it
  std::vector<LogEntry> lines;
  int token;
  int Errors() const { return session.errors; }
  LogCapture() {
    log::SetConsoleLevel(LogLevel::Exception);
    // The callback holds this object's address, so a capture must stay where it was built until
    // its destructor unsubscribes.
    token = log::Subscribe([this](const LogEntry& e) { lines.push_back(e); });
  }
  ~LogCapture() { log::Unsubscribe(token); }
  std::string All() const {
    std::string s;
    for (auto& l : lines) s += l.text + "\n";
    return s;
  }
};

}  // namespace

TEST(Settings, ValuesDefaultsAndPersistence) {
  // Declared before any store, so it is destroyed last and the folder still exists when a store
  // saves from its destructor.
  test::TempDir t;
  fs::path file = t.path / "settings.json";
  {
    Settings s(file);
    EXPECT_EQ(s.GetText("Language", "en"), "en");
    s.SetText("Language", "de");
    s.SetInt("Volume", 9007199254740993);
    s.SetInt("Gone", 1);
    s.Delete("Gone");
    EXPECT_EQ(s.GetInt("Language", -1), -1);  // the other type reads as the default
    EXPECT_TRUE(s.Has("Volume"));
    EXPECT_FALSE(s.Has("Gone"));
    EXPECT_FALSE(files::Exists(file));  // nothing written before a save
  }
  struct stat st;
  // The scope above had to close first, since the store's destructor is what writes the file.
  ASSERT_EQ(::stat(file.c_str(), &st), 0);  // saved at the end
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Settings again(file);
  EXPECT_EQ(again.GetText("Language"), "de");
  EXPECT_EQ(again.GetInt("Volume"), 9007199254740993);
  EXPECT_FALSE(again.Has("Gone"));
}

TEST(Settings, AutosavesOneSecondAfterTheFirstChange) {
  test::TempDir t;
  fs::path file = t.path / "settings.json";
  Settings s(file);
  s.Tick(10.0);
  s.SetInt("a", 1);
  s.Tick(10.5);
  s.SetInt("b", 2);
  // The save falls due one second after the tick at 10.5, the first to run after a change: nothing
  // at 11.4, a file at 11.5.
  s.Tick(11.4);
  EXPECT_FALSE(files::Exists(file));
  s.Tick(11.5);
  ASSERT_TRUE(files::Exists(file));
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(files::ReadText(file), R"({"a":1,"b":2})");
}

TEST(Settings, CrashLeftoversAndBrokenFiles) {
  test::TempDir t;
  fs::path file = t.path / "settings.json";
  {
    Settings s(file);
    s.SetText("Name", "old");
  }
  // A crash mid-write leaves only a temporary file beside the intact old one.
  std::ofstream(t.path / ".settings.json.tmp-1-1") << R"({"Name": "ha)";
  EXPECT_EQ(Settings(file).GetText("Name"), "old");

  std::ofstream(file, std::ios::trunc) << R"({"Name": "tru)";
  // With broken-1 taken, the damaged file must move to the next number, broken-2, and leave the
  // earlier one as it was.
  std::ofstream(t.path / "settings.json.broken-1") << "earlier";
  LogCapture logs;
  {
    Settings s(file);
    EXPECT_FALSE(s.Has("Name"));
    EXPECT_EQ(logs.Errors(), 1);
    EXPECT_FALSE(files::Exists(file));
    EXPECT_EQ(files::ReadText(t.path / "settings.json.broken-2"), R"({"Name": "tru)");
    EXPECT_EQ(files::ReadText(t.path / "settings.json.broken-1"), "earlier");
  }
  EXPECT_FALSE(files::Exists(file));  // an empty untouched store writes nothing
}

TEST(Settings, SecretsStayOutOfTheLog) {
  test::TempDir t;
  fs::path file = t.path / "settings.json";
  std::ofstream(file) << R"({"AuthToken": {"v": "hunter2"}, "Plain": [1]})";
  // Must exist before the store, which logs while it loads. Both entries hold neither text nor an
  // integer; finding "Plain" proves that something was logged, so the absence of "AuthToken" means
  // it was held back.
  LogCapture logs;
  Settings s(file);
  EXPECT_EQ(logs.All().find("AuthToken"), std::string::npos);
  EXPECT_EQ(logs.All().find("hunter2"), std::string::npos);
  EXPECT_NE(logs.All().find("Plain"), std::string::npos);
  EXPECT_TRUE(Settings::IsSecretKey("sessionId"));
  EXPECT_FALSE(Settings::IsSecretKey("Language"));
}
