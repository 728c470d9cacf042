#pragma once
// A test's scene over the game's own assets: a runtime on a manual clock, every asset file loaded into it, and an
// active scene whose root the test builds its templates under. A fixture that wires more calls this SetUp first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/runtime.h"
#include "tests/game_assets.h"

namespace tolva::testing {

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    root = &s.Root();
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameAssets> game;
  Object* root = nullptr;
};

}  // namespace tolva::testing
