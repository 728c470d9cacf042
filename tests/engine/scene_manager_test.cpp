/*
 * Loads small YAML scenes from a temp folder through the SceneManager service of a real Runtime
 * and checks what is left after each load. The fixture writes the files and fills the
 * ContentLibrary before a test body runs; the manager is then fetched with rt.Service. Load gives
 * back the built scene at once, while LoadAsync gives a handle whose work moves on only as Frames
 * runs the runtime. The last tests look at what a load leaves in the art, text and font caches and
 * in the library.
 */
#include "engine/content/scene_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/gfx/draw_caches.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/gfx/text.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;
namespace fs = std::filesystem;

class SceneManagerTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running side by side apart, and the
  // first remove_all clears what an earlier run with the same id left. The scene files must be
  // written before LoadAll reads the folder.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolva-scenes-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (auto sub : {"templates", "assets", "scenes"}) fs::create_directories(dir / sub);
    Write("theme.yaml", "colors: {panel: \"#151c33\"}\n");
    Write("scenes/Boot.yaml", "- name: Loader\n- name: Backdrop\n");
    Write("scenes/Modals.yaml", "- name: ModalRoot\n");
    Write("scenes/Main.yaml", "- name: HomeScreen\n");
    // The YAML itself parses; it is the unknown component that makes this scene fail.
    Write("scenes/Broken.yaml", "- name: Bad\n  NoSuchComponent: {}\n");
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
  }
  // The library goes first, while its folder is still there.
  void TearDown() override {
    lib.reset();
    fs::remove_all(dir);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(0.016f);
  }

  Runtime rt{std::make_unique<ManualClock>()};
  fs::path dir;
  std::unique_ptr<ContentLibrary> lib;
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
  auto& scenes = rt.Service<SceneManager>();
  std::vector<std::string> heard;
  scenes.OnSceneLoaded([&](const std::string& name, LoadSceneMode) { heard.push_back(name); });
  Scene& boot = scenes.Load("Boot", LoadSceneMode::Single);
  // Loader is marked before the next single load, which would otherwise take it away with Boot;
  // Backdrop is left unmarked.
  SceneManager::KeepAcrossLoads(*boot.Root().Find("Loader"));

  auto modals = scenes.LoadAsync("Modals", LoadSceneMode::Single);
  EXPECT_FALSE(modals->done) << "the work starts on the next frame";
  Frames(1);
  // One frame brings the load to 0.9, not to 1: the scene is not finished until a later frame.
  EXPECT_FLOAT_EQ(modals->progress, 0.9f);
  // Queued while Modals is still under way. Three more frames finish both, and the names heard
  // show that they ended in the order they were asked for.
  auto main = scenes.LoadAsync("Main", LoadSceneMode::Additive);
  Frames(3);
  EXPECT_TRUE(modals->done && main->done);
  EXPECT_FLOAT_EQ(main->progress, 1);

  EXPECT_FALSE(scenes.IsLoaded("Boot"));
  EXPECT_TRUE(rt.Persistent().Root().Find("Loader")) << "kept objects survive the single load";
  EXPECT_TRUE(scenes.IsLoaded("Modals") && scenes.IsLoaded("Main"));
  // The scene loaded last is the active one, though it was added to Modals and did not replace it.
  EXPECT_EQ(scenes.ActiveSceneName(), "Main");
  EXPECT_EQ(heard, (std::vector<std::string>{"Boot", "Modals", "Main"}));
}

TEST_F(SceneManagerTest, FailedLoadsEndWithAnErrorAndLeaveNoScene) {
  auto& scenes = rt.Service<SceneManager>();
  auto missing = scenes.LoadAsync("Nowhere", LoadSceneMode::Additive);
  auto broken = scenes.LoadAsync("Broken", LoadSceneMode::Additive);
  // Taken after both calls and before the first frame, so the difference of 2 counts just the
  // errors logged while the frames run, one for each failed load.
  int before = log::ErrorCount();
  Frames(3);
  EXPECT_TRUE(missing->done && broken->done);
  EXPECT_NE(missing->error.find("Nowhere"), std::string::npos);
  EXPECT_FALSE(broken->error.empty());
  EXPECT_EQ(log::ErrorCount() - before, 2);
  EXPECT_FALSE(scenes.IsLoaded("Broken"));
}

// What drew the scenes a single load replaces (rasterised art, text textures, open fonts) is released before the
// new scene is built; an additive load keeps it.
TEST_F(SceneManagerTest, SingleLoadReleasesWhatDrewTheReplacedScenesBeforeBuilding) {
  // A headless renderer gives the text cache something real to hold without a window. It is a
  // local, so it is taken out as the current one before the test ends, or the global pointer would
  // outlive it.
  auto renderer = SdlRenderer::Headless(64, 64);
  ASSERT_TRUE(renderer);
  Renderer::SetCurrent(renderer.get());
  auto& art = SpriteCatalogue::Get();
  art.Load((build_paths::SourceDir() / "content").string());
  auto& scenes = rt.Service<SceneManager>();
  std::vector<std::array<size_t, 3>> heard;
  // Fills all three stores: resolving a sprite rasterises art, and laying out and drawing a text
  // opens a font and makes a texture.
  auto drawOldScene = [&] {
    ASSERT_TRUE(art.Resolve("Icons/Atlas[Coin]", 100));
    DrawList list;
    auto layout = TextEngine::Get().Layout("Home", TextStyle{}, {}, false);
    for (const auto& p : layout->runs) list.Text({p.origin, p.run});
    renderer->Draw(list, {});
    Frames(1);
    renderer->Draw(DrawList{}, {});  // the loading screen's frame, which shows none of it
  };
  scenes.Load("Boot", LoadSceneMode::Single);
  drawOldScene();
  // Registered after Boot is loaded, so nothing from that first load is in the list. The sizes are
  // read inside the callback, since after Load returns the new scene could have filled the caches
  // again.
  scenes.OnScenesRemoved([&] { heard.push_back({art.CacheBytes(), renderer->TextCacheBytes(), OpenFontCount()}); });
  scenes.Load("Modals", LoadSceneMode::Additive);
  EXPECT_TRUE(heard.empty());
  EXPECT_GT(art.CacheBytes(), 0u);
  EXPECT_GT(OpenFontCount(), 0u);

  scenes.Load("Main", LoadSceneMode::Single);
  // One entry means the callback ran once, for the single load only, and the three zeros mean that
  // art, text and fonts were already gone by then.
  EXPECT_EQ(heard, (std::vector<std::array<size_t, 3>>{{0, 0, 0}}));
  art.Flush();
  Renderer::SetCurrent(nullptr);
}

// A built scene keeps nothing of its parsed file in the library (the match scene's is the largest): a later load
// reads the file again.
TEST_F(SceneManagerTest, ALoadedSceneLeavesNoParsedFileBehind) {
  // The file changes on disk between two loads of the same name. The single load of Modals drops
  // the first Main, so finding HomeAgain shows that the second load went back to the file and not
  // to a kept parse.
  auto& scenes = rt.Service<SceneManager>();
  scenes.Load("Main", LoadSceneMode::Single);
  Write("scenes/Main.yaml", "- name: HomeAgain\n");
  scenes.Load("Modals", LoadSceneMode::Single);
  Scene& again = scenes.Load("Main", LoadSceneMode::Additive);
  EXPECT_TRUE(again.Root().Find("HomeAgain"));
  EXPECT_FALSE(again.Root().Find("HomeScreen"));
}
