#pragma once
// A scene of the game's own content for a frame benchmark: the content's folders linked into a temporary data
// folder beside the benchmark's one scene file, a runtime on a manual clock (and, where pictures must be rasterised
// once before the timing, a headless renderer), the library loaded and the column's viewport set. `Populate` builds
// the scene once the benchmark has set the variables it shows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/asset.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/fake_text.h"

namespace tolva::bench {

struct ContentScene {
  enum class Pictures { Skipped, Rasterised };

  ContentScene(std::string name, const char* sceneYaml, Pictures pictures = Pictures::Skipped)
      : scene(std::move(name)) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("tolva-bench-" + scene + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    const fs::path content = build_paths::SourceDir() / "content";
    for (const char* part : {"theme.yaml", "templates", "assets", "art", "vendor", "loca"})
      fs::create_symlink(content / part, dir / part);
    std::ofstream(dir / "scenes" / (scene + ".yaml")) << sceneYaml;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    if (pictures == Pictures::Rasterised) {
      renderer = SdlRenderer::Headless(1080, 2160);
      Renderer::SetCurrent(renderer.get());
    }
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
  }
  ContentScene(const ContentScene&) = delete;
  ContentScene& operator=(const ContentScene&) = delete;
  ~ContentScene() {
    lib.reset();
    renderer.reset();
    rt.reset();
    std::filesystem::remove_all(dir);
  }

  template <class T>
  T& Asset(const char* name) {
    T* a = rt->assets().Find<T>(name);
    if (!a) throw std::runtime_error(std::string("content has no asset ") + name);
    return *a;
  }
  /// Builds the scene and lets its first frames settle.
  Object& Populate() {
    lib->Populate(rt->AddScene(scene), scene);
    for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
    return rt->FindScene(scene)->Root();
  }

  fakes::FakeText text;
  std::string scene;
  std::filesystem::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<ContentLibrary> lib;
};

}  // namespace tolva::bench
