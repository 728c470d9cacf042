/*
 * Checks layout, hit testing, the list of visible items and the draw list on one small menu, then
 * the tie between a runtime and its UI. Each fixture test writes the menu and an asset to a
 * temporary directory, loads them through the content library and runs a frame, so positions are
 * settled when the test body starts. Taps are aimed in pixels with y going down, taken from the
 * visible list, while world rectangles are in canvas units with y going up. Clicks come back
 * through an asset's counter that the scene's buttons call by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/content/library.h"
#include "engine/scene/asset.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

struct Tally : Asset {
  int clicks = 0;
  // The scene's $Clicks.Count reaches the counter through this name, so it has to match the text
  // in the YAML.
  void Describe(Fields& f) override { f.Op("Count", &Tally::Count); }
  void Count() { ++clicks; }
};
TOLVA_ASSET(Tally);

}  // namespace

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's files; what an
    // earlier run left there is removed first.
    dir = fs::temp_directory_path() / ("tolva-ui-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "assets/tally.yaml") << "Clicks: Tally\n";
    std::ofstream(dir / "scenes/Menu.yaml") << R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      anchor: top
      column: {gap: 20, pad: [40, 24], fit: true}
      image: {color: "#151c33"}
      children:
        - name: Title
          label: {text: Hello, size: 40}
        - name: Go
          size: [300, 100]
          image: {raycast: true}
          button: {onClick: [{call: $Clicks.Count}]}
        - name: Covered
          size: [300, 100]
          image: {raycast: true}
          button: {onClick: [{call: $Clicks.Count}]}
        - name: Lid
          layout: {ignore: true}
          anchor: bottom
          height: 140
          image: {raycast: true, color: "#000000"}
)";
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    // UiSystem::Get() gives the current runtime's UI, so this comes after the runtime is made. 540
    // x 1080 pixels hold a canvas of 1080 x 2160 units, half a pixel a unit.
    UiSystem::Get().SetViewport({540, 1080});
    lib->Populate(rt->AddScene("Menu"), "Menu");
    rt->Frame(1 / 60.f);
  }
  void TearDown() override {
    lib.reset();
    rt.reset();
    fs::remove_all(dir);
  }
  Object& Find(const char* path) { return *rt->FindScene("Menu")->Root().Find(path); }
  void Tap(Vec2 p) {
    InputEvent e{};
    e.pos = p;
    e.type = InputEvent::Type::PointerDown;
    UiSystem::Get().Post(e);
    rt->Frame(1 / 60.f);
    e.type = InputEvent::Type::PointerUp;
    UiSystem::Get().Post(e);
    rt->Frame(1 / 60.f);
  }
  Vec2 Centre(const char* path) {
    for (auto& v : UiSystem::Get().Visible())
      if (v.path == path) return {v.rect.x + v.rect.w / 2, v.rect.y + v.rect.h / 2};
    ADD_FAILURE() << path << " is not visible";
    return {};
  }

  // Declared first, so it stands before the runtime is made and goes after the runtime is gone.
  fakes::FakeText text;
  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
};

TEST_F(UiTest, ColumnStacksChildrenFromTheTopAndFitsItsHeight) {
  Rect list = Find("Canvas/List").WorldRect();
  Rect title = Find("Canvas/List/Title").WorldRect();
  Rect go = Find("Canvas/List/Go").WorldRect();
  EXPECT_FLOAT_EQ(list.w, 1080);
  EXPECT_FLOAT_EQ(list.Top(), 2160) << "anchored to the top of a 1080 x 2160 column";
  EXPECT_FLOAT_EQ(title.Top(), 2160 - 40) << "padding";
  EXPECT_FLOAT_EQ(title.x, 24);
  EXPECT_FLOAT_EQ(go.Top(), title.y - 20) << "gap";
  EXPECT_FLOAT_EQ(list.h, 40 + 48 + 20 + 100 + 20 + 100 + 40) << "fits: one line of 40 at spacing 1.2";
}

TEST_F(UiTest, TapsReachButtonsThroughHitTestingOnly) {
  auto* clicks = rt->assets().Find<Tally>("Clicks");
  Tap(Centre("Canvas/List/Go"));
  EXPECT_EQ(clicks->clicks, 1);
  // The lid covers the lowest 140 units of the list and comes last among the children; Covered
  // lies at 40 to 140, wholly under it, while Go starts at 160.
  Tap(Centre("Canvas/List/Covered"));
  EXPECT_EQ(clicks->clicks, 1) << "the lid takes the tap";
  Find("Canvas/List/Go").Get<Button>()->SetInteractable(false);
  Tap(Centre("Canvas/List/Go"));
  EXPECT_EQ(clicks->clicks, 1) << "a disabled button does not click";
}

TEST_F(UiTest, ATapFollowsAButtonThatSlidFromUnderTheFinger) {
  auto* clicks = rt->assets().Find<Tally>("Clicks");
  Vec2 at = Centre("Canvas/List/Go");
  auto press = [&](InputEvent::Type type, Vec2 p) {
    InputEvent e{};
    e.pos = p;
    e.type = type;
    UiSystem::Get().Post(e);
    rt->Frame(1 / 60.f);
  };
  // The list eases in: between the press and the release it moves further than the button is tall.
  press(InputEvent::Type::PointerDown, at);
  // 160 units are 80 pixels and the button is 50 tall. Its old centre, 158 units under the list's
  // top, now lies 2 units above the list, so the release lands on no part of it.
  Find("Canvas/List").EditTransform().position.y -= 160;
  rt->Frame(1 / 60.f);
  press(InputEvent::Type::PointerUp, at);
  EXPECT_EQ(clicks->clicks, 1) << "the press was the button's, and the finger stayed";
  // A finger that leaves a button before it lets go still takes the tap back.
  at = Centre("Canvas/List/Go");
  press(InputEvent::Type::PointerDown, at);
  press(InputEvent::Type::PointerUp, {at.x, at.y + 400});
  EXPECT_EQ(clicks->clicks, 1);
}

TEST_F(UiTest, VisibleListsTextAndTappability) {
  auto items = UiSystem::Get().Visible();
  auto find = [&](const std::string& path) -> const VisibleItem* {
    for (auto& v : items)
      if (v.path == path) return &v;
    return nullptr;
  };
  ASSERT_TRUE(find("Canvas/List/Title"));
  EXPECT_EQ(find("Canvas/List/Title")->text, "Hello");
  EXPECT_TRUE(find("Canvas/List/Go")->tappable);
  EXPECT_FALSE(find("Canvas/List/Covered")->tappable);
  EXPECT_FLOAT_EQ(find("Canvas/List")->rect.y, 0) << "pixels from the top";
}

TEST_F(UiTest, NothingChangedMeansNothingToDraw) {
  DrawList list;
  EXPECT_TRUE(UiSystem::Get().BuildDrawList(list));
  EXPECT_GT(list.Size(), 3u);
  rt->Frame(1 / 60.f);
  // The build above took the pending change and the frame added none. Below, SetText alone is
  // enough for a new build, without a frame in between.
  EXPECT_FALSE(UiSystem::Get().BuildDrawList(list));
  EXPECT_FALSE(rt->Busy());
  Find("Canvas/List/Title").Get<Label>()->SetText("Changed");
  EXPECT_TRUE(UiSystem::Get().BuildDrawList(list));
}

TEST_F(UiTest, ALabelRecolouredWithTheSameTextDrawsInItsNewColour) {
  auto colourOfTitle = [&] {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    for (auto& c : list.Commands())
      if (c.kind == DrawCmd::Kind::Text && c.text.run && c.text.run->text == "Hello") return c.text.color;
    ADD_FAILURE() << "the title is not drawn";
    return Color{};
  };
  auto* title = Find("Canvas/List/Title").Get<Label>();
  // Builds once with the old colour, so that anything kept from that build would show up in the
  // next one.
  colourOfTitle();
  title->color = Color{1, 0, 0, 1};
  title->colorSet = true;
  // The colour fields are written directly, so the object has to be marked by hand; the text
  // itself is not touched.
  title->object().MarkDrawDirty();
  Color now = colourOfTitle();
  EXPECT_EQ(now.r, 1);
  EXPECT_EQ(now.g, 0);
}

TEST(UiOfRuntime, EachRuntimeHasItsOwnUiAlsoOneMadeWhereAnOldOneStood) {
  // The optional holds the runtime in its own storage, so reset and emplace put the next one at
  // the same address; a UI looked up by address alone would be the old one.
  std::optional<Runtime> outer(std::in_place, std::make_unique<ManualClock>());
  UiSystem::Get().SetViewport({300, 600});
  {
    Runtime inner(std::make_unique<ManualClock>());
    EXPECT_NE(UiSystem::Get().Viewport(), (Vec2{300, 600})) << "a nested runtime has a UI of its own";
    UiSystem::Get().SetViewport({500, 1000});
  }
  EXPECT_EQ(UiSystem::Get().Viewport(), (Vec2{300, 600})) << "the outer runtime's UI again once the inner one went";
  // A runtime made in the room of one gone is a new runtime, at the same address: its UI is not the old one's.
  outer.reset();
  outer.emplace(std::make_unique<ManualClock>());
  EXPECT_NE(UiSystem::Get().Viewport(), (Vec2{300, 600}));
  UiSystem::Get().SetViewport({700, 1400});
  EXPECT_EQ(UiSystem::Get().Viewport(), (Vec2{700, 1400}));
}
