#include "app/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"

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
