/*
 * Draws one card with a headless renderer and checks a few pixels of the result. Quads, laid out
 * text and catalogue sprites go into a single draw list, later commands on top of earlier ones,
 * and the frame is read back as a bitmap. The renderer must be current before the catalogue and
 * text engine are used, and stays so until the catalogue is flushed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/build_paths.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/gfx/text.h"

using namespace tolva;

namespace {

// Each run's origin is relative to the layout's corner, so `at` moves the whole text.
void AddText(DrawList& list, const TextLayout& layout, Vec2 at) {
  for (const auto& p : layout.runs) list.Text({at + p.origin, p.run});
}

void AddSprite(DrawList& list, std::string_view address, Rect r, const PaletteKey& palette = {}) {
  auto s = SpriteCatalogue::Get().Resolve(address, r.h, palette);
  // A failed ASSERT leaves just this helper: the test is marked as failed but goes on to draw the
  // rest.
  ASSERT_TRUE(s) << address;
  QuadCmd q;
  q.rect = r;
  q.texture = s->texture;
  list.Quad(q);
}

}  // namespace

// A whole card as the UI would send it. With TOLVA_SNAPSHOT_DIR set, the frame is kept there for a look.
TEST(Card, DrawsRoundedGradientTextAndIcons) {
  auto renderer = SdlRenderer::Headless(540, 360);
  ASSERT_TRUE(renderer);
  Renderer::SetCurrent(renderer.get());
  auto& cat = SpriteCatalogue::Get();
  cat.Load((tolva::build_paths::SourceDir() / "content").string());

  DrawList list;
  QuadCmd card;
  card.rect = {30, 30, 480, 300};
  card.radius = 28;
  card.gradient = GradientDir::Vertical;
  card.color = Color::Hex(0x2b3a8c);
  card.color2 = Color::Hex(0x7a2d6b);
  list.Quad(card);
  // The copy shares the card's rectangle and radius, so the border of 3 follows its rounded edge.
  QuadCmd outline = card;
  outline.gradient = GradientDir::None;
  outline.color = Color::Hex(0xffffff, 0.5f);
  outline.border = 3;
  list.Quad(outline);
  QuadCmd bar;
  bar.rect = {60, 270, 420, 24};
  bar.radius = 12;
  bar.color = Color::Hex(0x000000, 0.35f);
  list.Quad(bar);
  // The same bar is drawn again in green over its dark track, filled to 0.62: 420 * 0.62 is about
  // 260, so green reaches from x = 60 to about 320.
  bar.color = Color::Hex(0x4ade80);
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.62f;
  list.Quad(bar);

  TextStyle title;
  title.face = FontFace::Display;
  title.size = 64;
  AddText(list, *TextEngine::Get().Layout("GRAND FINAL", title, {}, false), {60, 50});
  TextStyle body;
  body.size = 26;
  body.color = Color::Hex(0xe8ecff);
  // Turns the name in a sprite tag into a texture and its aspect, so HC is looked up as
  // Currency/HC. An unknown name gives nullopt.
  SpriteLookup lookup = [&](std::string_view name) -> std::optional<std::pair<TextureId, float>> {
    auto s = cat.Resolve(std::string("Currency/") + std::string(name), 26);
    if (!s) return std::nullopt;
    return std::pair{s->texture, s->aspect};
  };
  TextBox box;
  box.width = 300;
  // Without Escape, the angle brackets around the team's name would be open to being read as a
  // tag.
  auto text = TextEngine::Get().Layout(
      "<b>Prize</b> 2500 <sprite name=HC>  streak \u221e  <color=#ffd166>\u00a7 3</color>\n"
      "Team " +
          TextEngine::Escape("<Foxes>") + " <i>vs</i> Wolves",
      body, box, true, lookup);
  AddText(list, *text, {60, 140});
  PaletteKey crimson;
  crimson.rows[0] = "Crimson";
  AddSprite(list, "Emblem/Fox", {390, 110, 96, 96}, crimson);
  AddSprite(list, "Nav/League", {410, 50, 48, 48});

  renderer->Draw(list, Color::Hex(0x111318));
  Bitmap img = renderer->ReadPixels();
  if (const char* dir = std::getenv("TOLVA_SNAPSHOT_DIR"))
    EXPECT_TRUE(WritePng(img, std::string(dir) + "/gfx-check.png"));

  // The corner's arc is centred on (58, 58) with radius 28. This pixel is about 37 away, so it
  // lies within the rectangle but outside the card.
  EXPECT_EQ(img.Pixel(32, 32), 0x111318ffu);  // the rounded corner shows the background
  // Both points avoid the outline, the text and the bar. Pixels are packed with red in the top
  // byte, which the shift by 24 picks out.
  uint32_t top = img.Pixel(270, 36), bottom = img.Pixel(270, 250);
  EXPECT_LT(top >> 24, bottom >> 24);           // red grows down the gradient
  EXPECT_EQ(img.Pixel(100, 282), 0x4ade80ffu);  // filled part of the bar
  EXPECT_NE(img.Pixel(470, 282), 0x4ade80ffu);  // the rest
  // Flushed while the renderer is still current and alive. The current pointer is then cleared, as
  // it would dangle once the local renderer is destroyed.
  cat.Flush();
  Renderer::SetCurrent(nullptr);
}
