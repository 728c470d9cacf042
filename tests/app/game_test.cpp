#include "app/game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/api.h"
#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "services/app/app_systems.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("tolva-game-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

/// The game's options for a scripted run on the bundled server, a club past the tutorial, in `data`.
Options ScriptedRun(const fs::path& data, bool headless = true) {
  Options o;
  o.headless = headless;
  o.script = "-";
  o.tutorial = false;
  o.dataDir = data.string();
  o.contentDir = (build_paths::SourceDir() / "content").string();
  return o;
}

/// A started game whose player has given consent, so that its first requests go out.
void StartConsented(Game& game) {
  ASSERT_TRUE(game.Start());
  game.runtime().assets().Find<GdprSystem>("Gdpr")->ConfirmGdpr();
}

}  // namespace

TEST(Game, StartSceneIsBootWhenThereIsOneElseTheFirst) {
  TempDir dir;
  ContentLibrary lib(dir.path.string());
  EXPECT_EQ(StartScene(lib), "");
  fs::create_directories(dir.path / "scenes");
  std::ofstream(dir.path / "scenes/Menu.yaml") << "[]\n";
  std::ofstream(dir.path / "scenes/Arena.yaml") << "[]\n";
  EXPECT_EQ(StartScene(lib), "Arena");
  std::ofstream(dir.path / "scenes/Boot.yaml") << "[]\n";
  EXPECT_EQ(StartScene(lib), kStartScene);
}

TEST(Game, IdleLoopSleepsUntilTheNextTimer) {
  struct Case {
    bool busy, dirty;
    double nextDue, want;
  };
  const Case cases[] = {
      {true, false, 5, 0},  {false, true, 5, 0},    {false, false, 2.5, 2.5},
      {false, false, 0, 0}, {false, false, -1, 60}, {false, false, 500, 60},
  };
  for (auto& c : cases)
    EXPECT_EQ(IdleTimeout(c.busy, c.dirty, c.nextDue), c.want) << c.busy << c.dirty << " " << c.nextDue;
}

// Between changes of scene memory goes back once the free bytes have grown a megabyte over their lowest since the
// last return: a level that stays free after a return (pieces between live objects) does not return again and
// again, and a screen's worth freed after its memory was taken again from what lay free does.
TEST(Game, FreedMemoryGoesBackWhenTheFreeBytesHaveGrown) {
  constexpr size_t M = FreedMemoryWatch::kGrowth;
  FreedMemoryWatch watch;
  watch.Returned(10 * M);
  struct Step {
    size_t freeBytes;
    bool due;
  };
  const Step steps[] = {{10 * M, false}, {11 * M, false}, {11 * M + 1, true},      // grown past the last return
                        {4 * M, false},  {5 * M, false},  {5 * M + M / 2, true}};  // taken, then freed again
  for (const Step& s : steps) {
    bool due = watch.Read(s.freeBytes);
    EXPECT_EQ(due, s.due) << s.freeBytes / double(M) << " MB free";
    if (due) watch.Returned(s.freeBytes);
  }
}

// The game's runtime logs into a session of its own: the console level of the options holds there, so a game
// started from a terminal shows no requests unless it is verbose.
TEST(Game, TheConsoleShowsWhatTheOptionsAllow) {
  for (bool verbose : {false, true}) {
    Options o;
    o.headless = true;
    o.verbose = verbose;
    o.contentDir = (build_paths::SourceDir() / "content").string();
    Game game(o);
    ::testing::internal::CaptureStderr();
    log::Info("SEND a request");
    log::Warn("a real warning");
    std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("SEND") != std::string::npos, verbose) << shown;
    EXPECT_NE(shown.find("a real warning"), std::string::npos);
  }
}

// A script in a window runs on the clock a headless one does: it stands while the bundled server answers, so a
// `wait` of the script counts game time, not the server's speed.
TEST(Game, AScriptInAWindowWaitsForTheBundledServerAsAHeadlessOneDoes) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "in a window");
    fs::path data = fs::temp_directory_path() / ("gc" + std::to_string(::getpid()));  // short, for the socket
    fs::remove_all(data);
    {
      Game game(ScriptedRun(data, headless));
      StartConsented(game);
      auto& http = game.runtime().Service<backend::BackendTransport>().http;
      int heldFrames = 0;
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // only against a broken build
      while (heldFrames < 20 && std::chrono::steady_clock::now() < giveUp) {
        bool inFlight = http.InFlight() > 0;
        double before = game.runtime().clock().GameTime();
        game.Frame(1.f / 60);
        if (!inFlight) continue;
        ++heldFrames;
        EXPECT_EQ(game.runtime().clock().GameTime(), before) << "a frame while a request was in flight";
      }
      EXPECT_EQ(heldFrames, 20);
    }
    fs::remove_all(data);
  }
}

// A game that ends while a request is on its way lets it go: the player who closes the window is not told that the
// connection was lost, and nothing tries to send it again.
TEST(Game, ARequestOnItsWayWhenTheGameEndsIsNotTakenForALostConnection) {
  fs::path data = fs::temp_directory_path() / ("ge" + std::to_string(::getpid()));  // short, for the socket
  fs::remove_all(data);
  tolva::testing::LogLines log;
  {
    Game game(ScriptedRun(data));
    StartConsented(game);
    auto& http = game.runtime().Service<backend::BackendTransport>().http;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // only against a broken build
    while (http.InFlight() == 0 && std::chrono::steady_clock::now() < giveUp) game.Frame(1.f / 60);
    ASSERT_GT(http.InFlight(), 0);
  }
  fs::remove_all(data);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Connection to the server lost"), 0);
  EXPECT_EQ(log.Count("trying again"), 0);
}
