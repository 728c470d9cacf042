// A picture holds the sprite it resolved, and a kept draw list keeps what it drew: it draws what a list built anew
// draws, its textures stay while the list holds them, and a change of the catalogue or of the picture's address
// draws it anew.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/build_paths.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/ui/image.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/new_list_check.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

const std::string kContent = (build_paths::SourceDir() / "content").string();

// Thirty rows of 100 units with two pictures each, one of them sliced, in a list 1000 high, under a picture that
// keeps its proportions and a stack of layers that code fills.
constexpr const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Banner, anchor: top, size: [600, 200], image: {sprite: "Misc/Img_Loadingscreen_1"}}
    - {name: Stack, anchor: top-left, size: [200, 200], layeredImage: {}}
    - name: List
      anchor: bottom
      height: 1000
      image: {raycast: true}
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 16}
          children:
            - repeat: 30
              name: "Row{=index}"
              height: 100
              row: {gap: 16, align: center}
              image: {}
              children:
                - {name: Coin, size: [80, 80], image: {sprite: "Icons/Atlas[Coin]"}}
                - {name: Title, layout: {grow: 1}, label: {text: "Row {=number}", size: 30}}
                - {name: Crest, size: [120, 90], image: {sprite: "Emblem/Fox", type: sliced}}
)";

/// The textures the list's quads draw, in order.
std::vector<TextureId> Textures(const DrawList& list) {
  std::vector<TextureId> out;
  list.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Quad && c.quad.texture) out.push_back(c.quad.texture);
  });
  return out;
}

class PictureFrameTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::Headless(540, 1080);
    ASSERT_TRUE(renderer);
    Renderer::SetCurrent(renderer.get());
    Prepare(kScene);
    SpriteCatalogue::Get().Load(kContent);
    Build();
    UiSystem::Get().BuildDrawList(kept, true);
  }
  void TearDown() override {
    kept.Clear();
    SceneFixture::TearDown();
    SpriteCatalogue::Get().Flush();
    SpriteCatalogue::Get().SetCacheLimit(4u << 20);
    Renderer::SetCurrent(nullptr);
  }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  /// Scrolls by `dy` units `n` times, building the kept list each frame.
  void Steps(float dy, int n) {
    for (int i = 0; i < n; ++i) {
      list().SetOffset({0, std::clamp(list().Offset().y + dy, 0.f, list().MaxOffset().y)});
      Frame();
      UiSystem::Get().BuildDrawList(kept, true);
    }
  }
  /// Checks, command by command, that the kept list draws what a list drawn anew draws now, from textures the
  /// renderer holds.
  void ExpectAsANewList(const std::string& after) {
    auto near = [](Rect x, Rect y) {
      return std::abs(x.x - y.x) < 1e-3f && std::abs(x.y - y.y) < 1e-3f && x.w == y.w && x.h == y.h;
    };
    tolva::testing::CompareWithNewList(kept, after, [&](const DrawCmd& a, const DrawCmd& b, size_t i) {
      if (a.kind != DrawCmd::Kind::Quad) return;
      const QuadCmd &p = a.quad, &q = b.quad;
      EXPECT_TRUE(near(p.rect, q.rect) && p.texture == q.texture && p.slice == q.slice) << after << ", quad " << i;
      EXPECT_EQ(p.palette, q.Palette()) << after << ", quad " << i << " in other palette rows";
      if (p.texture)
        EXPECT_GT(renderer->TextureSize(p.texture).y, 0) << after << ", quad " << i << " drawn from a texture let go";
    });
  }

  std::unique_ptr<SdlRenderer> renderer;
  DrawList kept;
};

}  // namespace

TEST_F(PictureFrameTest, AStillListKeepsItsPicturesAndDrawsAsANewOne) {
  Steps(7, 2);
  ExpectAsANewList("a list scrolled");
  size_t pictures = Textures(kept).size();
  ASSERT_GT(pictures, 10u) << "the banner and the rows in view draw their pictures";
  // The first still build after a scroll step looks at the list again; the next sees the canvas alone.
  UiSystem::Get().BuildDrawList(kept, true);
  uint64_t visited = UiSystem::Get().VisitedCount();
  UiSystem::Get().BuildDrawList(kept, true);
  EXPECT_LT(UiSystem::Get().VisitedCount() - visited, pictures) << "a still build draws no picture anew";
  Steps(-5, 3);
  visited = UiSystem::Get().VisitedCount();
  Steps(9, 1);
  EXPECT_LT(UiSystem::Get().VisitedCount() - visited, pictures) << "a scroll step draws no picture anew";
  ExpectAsANewList("a scroll step");
  Steps(120, 12);
  ExpectAsANewList("rows scrolled into view");
}

TEST_F(PictureFrameTest, ACatalogueOrAddressChangeDrawsThePicturesAnew) {
  auto& catalogue = SpriteCatalogue::Get();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool anew;  // told to draw again, the list draws new textures; else it keeps those it held
  } cases[] = {
      {"the textures dropped for a new scale", [&] { catalogue.Flush(); }, true},
      {"the catalogue loaded again", [&] { catalogue.Load(kContent); }, true},
      {"other art past the cache's bound",
       [&] {
         catalogue.SetCacheLimit(1);
         Frame();
         ASSERT_TRUE(catalogue.Resolve("Icons/Atlas[Trophy]", 100));
         catalogue.Release();
       },
       false},
      {"a picture given another address",
       [&] { Get<Image>("Canvas/List/Content/Row3/Coin").SetSprite("Icons/Atlas[Trophy]"); }, true},
      {"the window doubled", [&] { UiSystem::Get().SetViewport({1080, 2160}); }, true},
  };
  Steps(7, 2);
  for (auto& c : cases) {
    std::vector<TextureId> before = Textures(kept);
    c.change();
    Frame();
    bool built = UiSystem::Get().BuildDrawList(kept);
    if (c.anew) EXPECT_TRUE(built) << c.what;
    UiSystem::Get().BuildDrawList(kept, true);
    ExpectAsANewList(c.what);
    if (c.anew)
      EXPECT_NE(Textures(kept), before) << c.what;
    else
      EXPECT_EQ(Textures(kept), before) << c.what << ": the pictures on show keep their textures";
    Steps(-3, 2);
    ExpectAsANewList(std::string(c.what) + ", then scrolled");
  }
}

TEST_F(PictureFrameTest, ALayeredPictureIsKeptAsAPictureIs) {
  auto& stack = Get<LayeredImage>("Canvas/Stack");
  auto layer = [](const char* address) {
    ImageLayer l;
    l.sprite.address = address;
    return l;
  };
  stack.SetLayer(0, layer("Icons/Atlas[Coin]"));
  stack.SetLayer(1, layer("Icons/Atlas[Trophy]"));
  Steps(7, 2);
  ExpectAsANewList("a layered picture drawn");
  UiSystem::Get().BuildDrawList(kept, true);
  uint64_t visited = UiSystem::Get().VisitedCount();
  UiSystem::Get().BuildDrawList(kept, true);
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 1u) << "a still build looks at the canvas alone";
  std::vector<TextureId> before = Textures(kept);
  stack.SetLayer(1, layer("Emblem/Fox"));
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  ExpectAsANewList("a layer given another picture");
  EXPECT_NE(Textures(kept), before);
}

// A picture in palette rows given other rows keeps what it drew: its commands carry the new rows, nothing counts as
// a change and the kept list draws them as a list drawn anew. Taking rows or losing them holds another sprite, so
// that is drawn anew.
TEST_F(PictureFrameTest, APictureInOtherPaletteRowsKeepsWhatItDrew) {
  auto& coin = Get<Image>("Canvas/List/Content/Row3/Coin");
  auto rows = [&](std::initializer_list<std::string_view> names, bool grey = false) {
    coin.SetPalette(std::vector<std::string_view>(names), grey);
  };
  auto coinQuad = [&] {
    QuadPalette found;
    kept.ForEach([&](const DrawCmd& c) {
      if (c.kind == DrawCmd::Kind::Quad && !c.quad.Palette().Empty()) found = c.quad.Palette();
    });
    return found;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool anew;
    QuadPalette drawn;
  } cases[] = {
      {"rows taken",
       [&] { rows({"Base", "Red", "Blue"}); },
       true,
       {{PaletteIdOf("Base"), PaletteIdOf("Red"), PaletteIdOf("Blue")}, false}},
      {"one row changed",
       [&] { rows({"Base", "Green", "Blue"}); },
       false,
       {{PaletteIdOf("Base"), PaletteIdOf("Green"), PaletteIdOf("Blue")}, false}},
      {"greyed out",
       [&] { rows({"Base", "Green", "Blue"}, true); },
       false,
       {{PaletteIdOf("Base"), PaletteIdOf("Green"), PaletteIdOf("Blue")}, true}},
      {"fewer rows", [&] { rows({"Skin"}); }, false, {{PaletteIdOf("Skin"), 0, 0}, false}},
      {"rows dropped", [&] { rows({}); }, true, {}},
  };
  Steps(7, 2);
  for (auto& c : cases) {
    UiSystem::Get().BuildDrawList(kept, true);
    const uint64_t changes = Object::Changes(), visited = UiSystem::Get().VisitedCount();
    c.change();
    Frame();
    EXPECT_TRUE(UiSystem::Get().BuildDrawList(kept)) << c.what << ": the new rows are drawn";
    EXPECT_EQ(Object::Changes() != changes, c.anew) << c.what;
    if (!c.anew) EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 0u) << c.what << ": nothing is looked at";
    EXPECT_EQ(coinQuad(), c.drawn) << c.what;
    ExpectAsANewList(c.what);
  }
}

// Rows given with the ids their caller found are carried by the quads as given: nothing is looked up by name, and
// the kept list draws what a list drawn anew draws.
TEST_F(PictureFrameTest, RowsGivenWithTheirIdsAreNotLookedUpByName) {
  auto& coin = Get<Image>("Canvas/List/Content/Row3/Coin");
  const std::vector<std::string_view> first{"Base", "Red", "Blue"}, next{"Base", "Gold", "Blue"};
  coin.SetPalette(first, false);
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  const std::vector<PaletteId> ids{PaletteIdOf("Base"), PaletteIdOf("Gold"), PaletteIdOf("Blue")};
  const uint64_t lookups = PaletteLookups(), changes = Object::Changes();
  coin.SetPalette(next, ids, false);
  Frame();
  EXPECT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(Object::Changes(), changes) << "new rows of the same art are no change";
  QuadPalette drawn;
  kept.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Quad && !c.quad.Palette().Empty()) drawn = c.quad.Palette();
  });
  EXPECT_EQ(drawn, (QuadPalette{{ids[0], ids[1], ids[2]}, false}));
  ExpectAsANewList("rows given with their ids");
  EXPECT_EQ(PaletteLookups(), lookups) << "no row is looked up by name";
}

// Pictures drawn with one shared palette take new rows written there once: nothing counts as a change, the canvas
// alone is looked at, and the kept list draws each in the new rows with its own grey-out, a filled one too, as a
// list drawn anew does. One that leaves the shared rows is drawn anew in its own and no longer follows them.
TEST_F(PictureFrameTest, PicturesDrawnWithASharedPaletteTakeItsRowsWrittenOnce) {
  auto shared = std::make_shared<SharedPalette>();
  const PaletteId first[] = {PaletteIdOf("Base"), PaletteIdOf("Red"), PaletteIdOf("Blue")};
  const PaletteId next[] = {PaletteIdOf("Base"), PaletteIdOf("Gold"), PaletteIdOf("Blue")};
  shared->Set(first);
  Image* coins[] = {&Get<Image>("Canvas/List/Content/Row1/Coin"), &Get<Image>("Canvas/List/Content/Row2/Coin"),
                    &Get<Image>("Canvas/List/Content/Row3/Coin")};
  coins[1]->SetPalette({}, true);
  coins[2]->type = ImageType::Filled;
  coins[2]->fillAmount = 0.5f;
  for (Image* coin : coins) coin->DrawWith(shared);
  auto drawn = [&] {
    std::vector<QuadPalette> out;
    kept.ForEach([&](const DrawCmd& c) {
      if (c.kind == DrawCmd::Kind::Quad && !c.quad.Palette().Empty()) out.push_back(c.quad.Palette());
    });
    return out;
  };
  Steps(7, 2);
  const uint64_t changes = Object::Changes(), visited = UiSystem::Get().VisitedCount();
  shared->Set(next);
  Frame();
  EXPECT_TRUE(UiSystem::Get().BuildDrawList(kept)) << "the new rows are drawn";
  EXPECT_EQ(Object::Changes(), changes) << "new shared rows are no change";
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 0u) << "nothing is looked at: the list is handed on";
  const QuadPalette plain{{next[0], next[1], next[2]}, false}, grey{{next[0], next[1], next[2]}, true};
  EXPECT_EQ(drawn(), (std::vector<QuadPalette>{plain, grey, plain}));
  ExpectAsANewList("new shared rows");

  coins[0]->DrawWith(nullptr);
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  EXPECT_NE(Object::Changes(), changes) << "a picture leaving the shared rows is drawn anew";
  shared->Set(first);
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  EXPECT_EQ(drawn(),
            (std::vector<QuadPalette>{{{first[0], first[1], first[2]}, true}, {{first[0], first[1], first[2]}, false}}))
      << "the picture in its own rows (none) no longer follows";
  ExpectAsANewList("a picture left the shared rows");
}
