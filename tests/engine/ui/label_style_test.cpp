// The text style a label resolves from the theme is kept while what it was resolved from stands: each way that
// style can change (a field of the label's, a theme loaded again, another library made current or gone, a new
// scale) shows in what it draws next, as a label made afresh would draw it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTheme = R"(
colors:
  text: "#ffffff"
  quiet: "#808080"
text:
  body: {font: medium, size: 30, color: text}
  caption: {font: bold, size: 24, color: quiet, upper: true, tracking: 2}
)";

/// The theme loaded again: the body's type larger and its text colour another.
constexpr const char* kThemeAgain = R"(
colors:
  text: "#ff0000"
  quiet: "#808080"
text:
  body: {font: medium, size: 40, color: text}
  caption: {font: bold, size: 24, color: quiet, upper: true, tracking: 2}
)";

constexpr const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Text, anchor: top, label: {text: Abcd, style: body, wrap: false}}
)";

class LabelStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Folder("tolva-label-style-", kTheme);
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({540, 1080});
    lib->Populate(rt->AddScene("Menu"), "Menu");
    rt->Frame(1 / 60.f);
    label = rt->FindScene("Menu")->Root().Find("Canvas/Text")->Get<Label>();
  }
  void TearDown() override {
    lib.reset();
    rt.reset();
    for (const fs::path& d : folders) fs::remove_all(d);
  }
  /// A content folder with `theme` and the scene.
  fs::path Folder(const char* name, const char* theme) {
    fs::path d = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "scenes");
    std::ofstream(d / "theme.yaml") << theme;
    std::ofstream(d / "scenes/Menu.yaml") << kScene;
    folders.push_back(d);
    return d;
  }
  /// The style the label's text is drawn in, from a list drawn anew.
  TextStyle Drawn() {
    rt->Frame(1 / 60.f);
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    for (auto& c : list.Commands())
      if (c.kind == DrawCmd::Kind::Text && c.text.run) return c.text.run->style;
    ADD_FAILURE() << "the label is not drawn";
    return {};
  }

  fakes::FakeText text;
  std::vector<fs::path> folders;
  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  Label* label = nullptr;
};

Color Hex(uint32_t rgb) { return Color::Hex(rgb); }

TEST_F(LabelStyleTest, EachWayTheStyleChangesShowsInTheNextDraw) {
  struct Case {
    const char* change;
    std::function<void()> apply;
    float size;  // in units
    Color color;
    FontFace face;
    bool upper;
    float tracking;  // in units
  };
  // Each case's change is made on top of the ones before it, and the label marked as the code that makes such a
  // change marks it.
  auto marked = [&](std::function<void()> f) {
    return [this, f] {
      f();
      label->object().MarkLayoutDirty();
    };
  };
  const Case cases[] = {
      {"as loaded", [] {}, 30, Hex(0xffffff), FontFace::Medium, false, 0},
      // The fields as loaded, the style they name drawn just now: only the theme tells the new style from it.
      {"the theme loaded again", marked([&] {
         std::ofstream(dir / "theme.yaml") << kThemeAgain;
         lib->LoadAll();
       }),
       40, Hex(0xff0000), FontFace::Medium, false, 0},
      {"another style", marked([&] { label->style = "caption"; }), 24, Hex(0x808080), FontFace::Bold, true, 2},
      {"a size of its own", marked([&] { label->size = 50; }), 50, Hex(0x808080), FontFace::Bold, true, 2},
      {"a colour of its own", marked([&] {
         label->color = Hex(0x00ff00);
         label->colorSet = true;
       }),
       50, Hex(0x00ff00), FontFace::Bold, true, 2},
      {"the style's colour again", marked([&] { label->colorSet = false; }), 50, Hex(0x808080), FontFace::Bold, true,
       2},
      {"the first style, its size", marked([&] {
         label->style = "body";
         label->size = 0;
       }),
       40, Hex(0xff0000), FontFace::Medium, false, 0},
      {"upper case of its own", marked([&] { label->upper = true; }), 40, Hex(0xff0000), FontFace::Medium, true, 0},
      {"a face of its own, where the style names none", marked([&] {
         label->upper = false;
         label->style = "";
         label->font = FontFace::Bold;
       }),
       32, Hex(0x00ff00), FontFace::Bold, false, 0},
      {"a new window: another scale", [&] { UiSystem::Get().SetViewport({1080, 2160}); }, 32, Hex(0x00ff00),
       FontFace::Bold, false, 0},
  };
  float scale = 0;
  for (const Case& c : cases) {
    c.apply();
    scale = UiSystem::Get().Scale();
    const TextStyle st = Drawn();
    EXPECT_EQ(st.size, c.size * scale) << c.change;
    EXPECT_EQ(st.color, c.color) << c.change;
    EXPECT_EQ(st.face, c.face) << c.change;
    EXPECT_EQ(st.upper, c.upper) << c.change;
    EXPECT_EQ(st.letterSpacing, c.tracking * scale) << c.change;
  }
  EXPECT_EQ(scale, 1) << "the last case draws at the new window's scale, the others at half of it";
}

TEST_F(LabelStyleTest, ALibraryMadeCurrentOrGoneGivesItsOwnTheme) {
  EXPECT_EQ(Drawn().size, 15);
  {
    // Another library, whose body type is larger, made current over the first (as a check of content does).
    ContentLibrary other(Folder("tolva-label-style-other-", kThemeAgain).string());
    other.LoadAll();
    label->object().MarkLayoutDirty();
    EXPECT_EQ(Drawn().size, 20);
    EXPECT_EQ(Drawn().color, Hex(0xff0000));
  }
  label->object().MarkLayoutDirty();
  EXPECT_EQ(Drawn().size, 15) << "the first library's theme again once the other went";
  EXPECT_EQ(Drawn().color, Hex(0xffffff));
}

}  // namespace
