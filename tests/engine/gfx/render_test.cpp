#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/palette.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/gfx/text.h"

using namespace tolva;

namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba At(const Bitmap& img, int x, int y) {
  uint32_t p = img.Pixel(x, y);
  return {int(p >> 24), int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
}

void ExpectNear(Rgba got, Rgba want, int tolerance = 3) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

QuadCmd Solid(Rect r, Color c, float radius = 0) {
  QuadCmd q;
  q.rect = r;
  q.color = c;
  q.radius = radius;
  return q;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    renderer = SdlRenderer::Headless(64, 64, &error);
    ASSERT_TRUE(renderer) << error;
  }
  Bitmap Draw(const DrawList& list, Color clear = {0, 0, 0, 0}) {
    renderer->Draw(list, clear);
    return renderer->ReadPixels();
  }
  std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace

TEST_F(RenderTest, RoundedQuadIsTransparentInTheCornerAndFilledInside) {
  DrawList list;
  list.Quad(Solid({8, 8, 48, 48}, Color::Hex(0x3366cc), 16));
  Bitmap img = Draw(list);
  ASSERT_EQ(img.width, 64);
  ExpectNear(At(img, 9, 9), {0, 0, 0, 0});  // inside the rect, outside the rounded corner
  ExpectNear(At(img, 32, 32), {0x33, 0x66, 0xcc, 255});
  ExpectNear(At(img, 32, 8), {0x33, 0x66, 0xcc, 255});  // the straight top edge is solid
  int edge = At(img, 12, 12).a;                         // on the arc: partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

TEST_F(RenderTest, RoundedQuadBetweenPixelsHasNoSeamsBetweenItsPieces) {
  // Edges between pixels, as a layout at a scale of two thirds gives them: every pixel off the corners is full.
  for (float offset : {0.f, 0.3f, 0.5f, 0.7f}) {
    DrawList list;
    Rect r{8 + offset, 9 + offset, 40.4f, 37.6f};
    list.Quad(Solid(r, Color::Hex(0x3366cc), 8));
    Bitmap img = Draw(list);
    for (int y = int(std::ceil(r.y)) + 1; y < int(r.y + r.h) - 1; ++y)
      for (int x = int(std::ceil(r.x)) + 1; x < int(r.Right()) - 1; ++x) {
        bool corner = (x < r.x + 9 || x > r.Right() - 10) && (y < r.y + 9 || y > r.y + r.h - 10);
        if (!corner) ASSERT_EQ(At(img, x, y).a, 255) << "pixel " << x << ", " << y << " at offset " << offset;
      }
  }
}

TEST_F(RenderTest, OutlineLeavesTheMiddleEmpty) {
  DrawList list;
  QuadCmd q = Solid({8, 8, 48, 48}, {1, 1, 1, 1}, 8);
  q.border = 3;
  list.Quad(q);
  Bitmap img = Draw(list);
  ExpectNear(At(img, 32, 9), {255, 255, 255, 255});
  ExpectNear(At(img, 32, 32), {0, 0, 0, 0});
  ExpectNear(At(img, 32, 12), {0, 0, 0, 0});
}

TEST_F(RenderTest, GradientsRunAcrossTheRect) {
  DrawList list;
  QuadCmd q = Solid({0, 0, 64, 32}, {1, 0, 0, 1});
  q.color2 = {0, 0, 1, 1};
  q.gradient = GradientDir::Horizontal;
  list.Quad(q);
  QuadCmd v = Solid({0, 32, 64, 32}, {0, 0, 0, 1});
  v.gradient = GradientDir::Corners;
  v.corners[0] = v.corners[1] = {0, 0, 0, 1};
  v.corners[2] = v.corners[3] = {0, 1, 0, 1};
  list.Quad(v);
  Bitmap img = Draw(list);
  EXPECT_GT(At(img, 2, 16).r, 240);
  EXPECT_GT(At(img, 61, 16).b, 240);
  EXPECT_NEAR(At(img, 32, 16).r, 128, 12);
  EXPECT_LT(At(img, 32, 33).g, 20);
  EXPECT_GT(At(img, 32, 62).g, 235);
}

TEST_F(RenderTest, ClipsIntersectAndPop) {
  DrawList list;
  list.PushClip({0, 0, 32, 64});
  list.PushClip({16, 0, 48, 32});  // intersected: x 16..32, y 0..32
  list.Quad(Solid({0, 0, 64, 64}, {1, 0, 0, 1}));
  list.PopClip();
  list.PopClip();
  list.Quad(Solid({0, 60, 4, 4}, {0, 1, 0, 1}));
  Bitmap img = Draw(list);
  ExpectNear(At(img, 20, 10), {255, 0, 0, 255});
  ExpectNear(At(img, 8, 10), {0, 0, 0, 0});   // outside the inner clip
  ExpectNear(At(img, 40, 10), {0, 0, 0, 0});  // outside the outer clip
  ExpectNear(At(img, 20, 40), {0, 0, 0, 0});
  ExpectNear(At(img, 1, 62), {0, 255, 0, 255});  // after both pops
}

TEST_F(RenderTest, LayerIsCompositedWithItsAlpha) {
  DrawList list;
  list.BeginLayer();
  list.Quad(Solid({0, 0, 32, 32}, {1, 0, 0, 1}));
  list.Quad(Solid({16, 0, 16, 32}, {0, 0, 1, 1}));  // overlaps inside the layer: blue replaces red, not mixed
  list.EndLayer(0.5f);
  Bitmap img = Draw(list, {1, 1, 1, 1});
  ExpectNear(At(img, 4, 4), {255, 128, 128, 255}, 4);
  ExpectNear(At(img, 20, 4), {128, 128, 255, 255}, 4);
  ExpectNear(At(img, 50, 50), {255, 255, 255, 255});
}

TEST_F(RenderTest, BlurredLayerStartsWithASoftCopyOfTheFrame) {
  DrawList list;
  list.Quad(Solid({0, 0, 32, 64}, {0, 0, 0, 1}));
  list.BeginLayer(8);
  list.EndLayer(1);
  Bitmap img = Draw(list, {1, 1, 1, 1});
  EXPECT_LT(At(img, 2, 32).r, 40);    // far from the edge: still dark
  EXPECT_GT(At(img, 61, 32).r, 215);  // far on the other side: still light
  int mid = At(img, 32, 32).r;        // at the edge: smoothed
  EXPECT_GT(mid, 60);
  EXPECT_LT(mid, 200);
}

TEST_F(RenderTest, FillsCutTheQuad) {
  struct Case {
    FillMethod fill;
    float amount;
    bool reverse;
    Vec2 shown, hidden;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0.25f, false, {4, 32}, {40, 32}},
      {FillMethod::Horizontal, 0.25f, true, {60, 32}, {20, 32}},
      {FillMethod::Vertical, 0.25f, false, {32, 60}, {32, 20}},
      {FillMethod::Radial360, 0.25f, false, {48, 16}, {16, 16}},  // clockwise from the top: top-right quarter
      {FillMethod::Radial360, 0.75f, false, {16, 48}, {16, 16}},  // three quarters: all but top-left
      {FillMethod::Radial360, 0.25f, true, {16, 16}, {48, 16}},
  };
  for (const Case& c : cases) {
    DrawList list;
    QuadCmd q = Solid({0, 0, 64, 64}, {1, 1, 1, 1});
    q.fill = c.fill, q.fillAmount = c.amount, q.fillReverse = c.reverse;
    list.Quad(q);
    Bitmap img = Draw(list);
    SCOPED_TRACE(testing::Message() << int(c.fill) << " " << c.amount << " " << c.reverse);
    EXPECT_EQ(At(img, int(c.shown.x), int(c.shown.y)).a, 255);
    EXPECT_EQ(At(img, int(c.hidden.x), int(c.hidden.y)).a, 0);
  }
}

TEST_F(RenderTest, TexturedQuadRotatesAndSlices) {
  Bitmap tex{4, 4, std::vector<uint8_t>(64, 255)};
  for (int i = 0; i < 4; ++i) tex.rgba[(i * 4 + 0) * 4 + 1] = 0;  // left column magenta
  TextureId id = renderer->Upload(tex);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(renderer->TextureSize(id), (Vec2{4, 4}));
  DrawList list;
  QuadCmd q = Solid({0, 0, 64, 32}, {1, 1, 1, 1});
  q.texture = id;
  q.slice = {1, 1, 1, 1};
  q.sliceScale = 4;  // the left texture column covers 4 window pixels, the middle stretches
  list.Quad(q);
  QuadCmd r = Solid({16, 40, 32, 8}, {0, 1, 0, 1});
  r.rotation = 90;  // stands upright: 8 wide, 32 high about (32, 44)
  list.Quad(r);
  Bitmap img = Draw(list);
  ExpectNear(At(img, 2, 16), {255, 0, 255, 255});
  ExpectNear(At(img, 6, 16), {255, 255, 255, 255});
  ExpectNear(At(img, 32, 56), {0, 255, 0, 255});
  ExpectNear(At(img, 20, 44), {0, 0, 0, 0});
  renderer->Release(id);
  EXPECT_EQ(renderer->TextureSize(id), (Vec2{}));
}

TEST_F(RenderTest, AQuadWithAPaletteDrawsItsArtAsTheRecolouredPictureDraws) {
  // Grey-scale art: the level runs left to right, the weight of the second row top to bottom, of the third along
  // the diagonal; a transparent corner.
  Bitmap art{16, 16, std::vector<uint8_t>(16 * 16 * 4)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &art.rgba[(y * 16 + x) * 4];
      p[0] = uint8_t(x * 17), p[1] = uint8_t(y * 17), p[2] = uint8_t((x + y) * 8), p[3] = x + y < 3 ? 0 : 255;
    }
  const PaletteRow red = *PaletteFromStops({"#200000", "#f04040@180", "#ffffff"});
  const PaletteRow blue = *PaletteFromStops({"#000020", "#4040f0"});
  SetPaletteRow("RenderTest_Red", red);
  SetPaletteRow("RenderTest_Blue", blue);
  const PaletteId r = PaletteIdOf("RenderTest_Red"), b = PaletteIdOf("RenderTest_Blue");
  TextureId paletted = renderer->Upload(art, true);
  ASSERT_NE(paletted, 0u);
  auto drawn = [&](TextureId id, QuadPalette palette) {
    DrawList list;
    QuadCmd q = Solid({0, 0, 64, 64}, {1, 1, 1, 0.8f});
    q.texture = id;
    q.palette = palette;
    list.Quad(q);
    return Draw(list, {0.1f, 0.2f, 0.3f, 1});
  };
  struct Case {
    const char* what;
    QuadPalette palette;
    std::array<const PaletteRow*, 3> rows;
  } cases[] = {
      {"one row", {{r, 0, 0}, false}, {&red, nullptr, nullptr}},
      {"three rows", {{r, b, r}, false}, {&red, &blue, &red}},
      {"greyed", {{b, r, 0}, true}, {&blue, &red, nullptr}},
      {"a row not loaded", {{PaletteIdOf("RenderTest_None"), b, 0}, false}, {nullptr, &blue, nullptr}},
  };
  const Bitmap plain = drawn(paletted, {});
  for (const Case& c : cases) {
    auto rows = c.rows;
    TextureId pre = renderer->Upload(Recolour(art, rows.data(), c.palette.greyed));
    Bitmap want = drawn(pre, {}), got = drawn(paletted, c.palette);
    EXPECT_EQ(got.rgba, want.rgba) << c.what;
    EXPECT_NE(got.rgba, plain.rgba) << c.what << ": the palette is applied";
    renderer->Release(pre);
  }
  // Art uploaded without its pixels draws as it stands whatever the quad's palette.
  TextureId bare = renderer->Upload(art);
  EXPECT_EQ(drawn(bare, cases[1].palette).rgba, plain.rgba);
  // The recoloured textures past the bound that a draw does not use go, and all of them with their art.
  renderer->SetPaletteCacheLimit(1);
  drawn(paletted, cases[0].palette);
  const size_t one = renderer->PaletteCacheBytes();
  EXPECT_EQ(one, art.rgba.size()) << "the draw keeps what it used";
  renderer->Release(paletted);
  EXPECT_EQ(renderer->PaletteCacheBytes(), 0u);
  renderer->Release(bare);
}

TEST_F(RenderTest, TextRunsDrawTintedGlyphsFromACache) {
  TextStyle style;
  style.size = 24;
  style.color = {1, 0, 0, 1};
  auto layout = TextEngine::Get().Layout("HH", style, {}, false);
  ASSERT_EQ(layout->runs.size(), 1u);
  DrawList list;
  for (const auto& p : layout->runs) list.Text({p.origin + Vec2{4, 4}, p.run});
  Bitmap img = Draw(list);
  int red = 0, other = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgba c = At(img, x, y);
      if (c.a > 200) (c.r > 200 && c.g < 30 && c.b < 30 ? red : other)++;
    }
  EXPECT_GT(red, 30);
  EXPECT_LT(red, layout->runs[0].run->width * layout->runs[0].run->height / 2);  // glyphs, not a filled box
  EXPECT_EQ(other, 0);
  size_t bytes = renderer->TextCacheBytes();
  EXPECT_GT(bytes, 0u);
  Draw(list);
  EXPECT_EQ(renderer->TextCacheBytes(), bytes);  // the second frame reuses the texture
  renderer->SetTextCacheLimit(0);
  EXPECT_LE(renderer->TextCacheBytes(), bytes);
}

// The bold cut of a face is a texture of its own: a bold run drawn after the same text in the regular cut has more ink.
TEST_F(RenderTest, TheSameTextInBoldIsNotDrawnFromTheRegularCutsTexture) {
  auto ink = [&](bool bold) {
    TextStyle style;
    style.size = 24;
    style.bold = bold;
    auto layout = TextEngine::Get().Layout("HH", style, {}, false);
    DrawList list;
    for (const auto& p : layout->runs) list.Text({p.origin + Vec2{4, 4}, p.run});
    Bitmap img = Draw(list);
    int lit = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) lit += At(img, x, y).a > 128;
    return lit;
  };
  const int regular = ink(false);
  EXPECT_GT(ink(true), regular + regular / 8);
}

// Past the bound, a text the last draw did not use goes; every text of the draw under way stays, however many.
TEST_F(RenderTest, TextsNoLongerDrawnLeaveTheCachePastItsBound) {
  renderer->SetTextCacheLimit(1);
  TextStyle style;
  style.size = 24;
  auto list = [&](std::initializer_list<const char*> texts) {
    DrawList l;
    for (const char* t : texts) {
      auto layout = TextEngine::Get().Layout(t, style, {}, false);
      for (const auto& p : layout->runs) l.Text({p.origin, p.run});
    }
    return l;
  };
  Draw(list({"kept"}));
  size_t kept = renderer->TextCacheBytes();
  Draw(list({"kept", "left behind"}));
  auto other = SdlRenderer::Headless(64, 64);
  other->Draw(list({"left behind"}), {});
  EXPECT_EQ(renderer->TextCacheBytes(), kept + other->TextCacheBytes());  // the draw that shows both keeps both
  Draw(list({"kept"}));
  EXPECT_EQ(renderer->TextCacheBytes(), kept);
}
