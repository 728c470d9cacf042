/*
 * Builds a runnable scene from YAML text on top of the repository's real content and lets a test
 * look at it and tap it. Load makes a temporary content folder, fills the runtime from it and runs
 * two frames; the lookup and tap helpers use that runtime, so they need Load to have run. TearDown
 * releases the library and runtime before deleting the folder.
 */
#pragma once
// A scene of the shipped content built from a YAML text, in a temporary content folder, with taps through hit
// testing on a manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "model/record.h"

namespace tolva::modal_test {

class ModalScene : public ::testing::Test {
 protected:
  void Load(const std::string& sceneYaml) {
    namespace fs = std::filesystem;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes running at the same time apart; the folder is cleared
    // first in case an earlier run left one behind.
    dir = fs::temp_directory_path() / ("tolva-modals-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::path content = tolva::build_paths::SourceDir() / "content";
    // Only scenes is a real directory; the rest are links into the source tree. Deleting the
    // folder later removes the links and not their targets.
    for (const char* part : {"theme.yaml", "templates", "assets", "art", "vendor", "loca"})
      fs::create_symlink(content / part, dir / part);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadAll reads the folder.
    std::ofstream(dir / "scenes/Test.yaml") << sceneYaml;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/modals.csv").string());
    Loca::BuiltIn().SetLanguage("en");
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    model::SetLocalization(&lib->Loca());
    lib->Populate(rt->AddScene("Test"), "Test");
    UiSystem::Get().SetViewport({540, 1080});
    Frames(2);
  }
  void TearDown() override {
    lib.reset();
    rt.reset();
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
  }
  Object* Find(const std::string& path) { return rt->FindScene("Test")->Root().Find(path); }
  template <class T>
  T& Asset(const char* name) {
    T* a = rt->assets().Find<T>(name);
    if (!a) throw std::runtime_error(std::string("no asset ") + name);
    return *a;
  }
  std::string Text(const std::string& path) {
    Object* o = Find(path);
    return o && o->Get<Label>() ? o->Get<Label>()->text : "<none>";
  }
  bool Shown(const std::string& path) {
    Object* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(0.05f);
  }
  /// A tap at the centre of the object, through hit testing.
  void Tap(const std::string& path) {
    Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(*o);
  }
  // Layout runs first so that WorldRect is current. A rect at (100, 40) sized 60 by 20 is tapped
  // at (130, 50), converted to pixels. Press and release get a frame each.
  void Tap(Object& target) {
    auto& ui = UiSystem::Get();
    ui.LayoutNow();
    Object* o = &target;
    const Rect& r = o->WorldRect();
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.pos = ui.ToPixels({r.x + r.w / 2, r.y + r.h / 2});
    ui.Post(e);
    Frames(1);
    e.type = InputEvent::Type::PointerUp;
    ui.Post(e);
    Frames(1);
  }

  std::filesystem::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
};

}  // namespace tolva::modal_test
