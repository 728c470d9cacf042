#pragma once
// A UI scene from YAML, with its own assets and templates, in a temporary content folder, on a manual clock, with
// a text engine that needs no fonts.
// The window is 540 x 1080 pixels: half a pixel per reference unit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/library.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/fake_text.h"

namespace tolva::testing {

/// An asset that records what scene-wired calls hand it: `{call: $Probe.Bool}` and so on.
struct Probe : Asset {
  std::vector<bool> bools;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<Vec2> positions;
  int count = 0;
  void Describe(Fields& f) override {
    f.Op("Bool", &Probe::Bool).Op("Number", &Probe::Number).Op("Text", &Probe::Text);
    f.Op("Position", &Probe::Position).Op("Count", &Probe::Count).Op("Kill", &Probe::Kill);
  }
  void Bool(bool b) { bools.push_back(b); }
  void Number(double d) { numbers.push_back(d); }
  void Text(std::string t) { texts.push_back(std::move(t)); }
  void Position(Vec2 p) { positions.push_back(p); }
  void Count() { ++count; }
  /// Destroys an object at once, as a script reacting to a control might.
  void Kill(Object* o) {
    ++count;
    if (o) o->DestroyImmediate();
  }
};

/// The opening of a scene with a map: the camera "Eye" of size 100, and a canvas filling the window whose child
/// "Map" views 1000 x 500 units through it. The scene goes on with the map's children, indented eight spaces,
/// then with the canvas's other children, indented four.
inline const std::string kMapScene = R"(
- name: Eye
  camera: {size: 100}
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Map
      size: [1000, 500]
      worldView: {camera: "@Eye"}
      children:)";

class SceneFixture : public ::testing::Test {
 protected:
  /// Writes the scene (and optional asset and template files), loads it and runs one frame.
  void Load(const std::string& scene, const std::string& assets = {}, const std::string& templates = {}) {
    Prepare(scene, assets, templates);
    Build();
  }
  /// Writes the content and loads the library without building the scene, so that a test can set assets first.
  void Prepare(const std::string& scene, const std::string& assets = {}, const std::string& templates = {}) {
    dir_ = std::filesystem::temp_directory_path() /
           ("tolva-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"scenes", "assets", "templates"}) std::filesystem::create_directories(dir_ / sub);
    std::ofstream(dir_ / "assets/test.yaml") << "Probe: Probe\n" << assets;
    std::ofstream(dir_ / "templates/test.yaml") << templates;
    std::ofstream(dir_ / "scenes/Test.yaml") << scene;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir_.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({540, 1080});
  }
  /// Builds the prepared scene "Test" and runs one frame.
  void Build() {
    lib->Populate(rt->AddScene("Test"), "Test");
    Frame();
  }
  void TearDown() override {
    lib.reset();
    rt.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  Probe& probe() { return *rt->assets().Find<Probe>("Probe"); }
  Object* Find(std::string_view path) { return rt->FindScene("Test")->Root().Find(path); }
  template <class T>
  T& Get(std::string_view path) {
    Object* o = Find(path);
    if (!o || !o->Get<T>()) throw std::runtime_error("no such component at " + std::string(path));
    return *o->Get<T>();
  }
  /// Whether the object at the path exists and is active itself.
  bool Active(std::string_view path) {
    Object* o = Find(path);
    return o && o->ActiveSelf();
  }
  /// The asset of that name and class.
  template <class T>
  T& Named(const char* name) {
    T* a = rt->assets().Find<T>(name);
    if (!a) throw std::runtime_error(std::string("no such asset: ") + name);
    return *a;
  }
  /// The centre of an object's rectangle in window pixels.
  Vec2 Centre(std::string_view path) {
    UiSystem::Get().LayoutNow();
    const Rect& r = Find(path)->WorldRect();
    return UiSystem::Get().ToPixels({r.x + r.w / 2, r.y + r.h / 2});
  }

  void Pointer(InputEvent::Type type, Vec2 pos) {
    InputEvent e{};
    e.type = type;
    e.pos = pos;
    UiSystem::Get().Post(e);
    Frame();
  }
  void Down(Vec2 p) { Pointer(InputEvent::Type::PointerDown, p); }
  void Up(Vec2 p) { Pointer(InputEvent::Type::PointerUp, p); }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  /// Moves the pressed pointer from `from` by `by` pixels in `steps` moves, one a frame; returns where it ends.
  Vec2 Drag(Vec2 from, Vec2 by, int steps) {
    for (int i = 1; i <= steps; ++i) Pointer(InputEvent::Type::PointerMove, from + by * (float(i) / steps));
    return from + by;
  }

  fakes::FakeText text;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;

 private:
  std::filesystem::path dir_;
};

}  // namespace tolva::testing
