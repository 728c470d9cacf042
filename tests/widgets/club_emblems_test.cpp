// The club emblems as the game's art draws them: one outline for every club, so that a table or a match card
// reads as a row of badges and the figure alone tells the clubs apart.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/build_paths.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"

using namespace tolva;

namespace {

constexpr int kSide = 64;
/// The theme's panel, behind a table row's emblem.
constexpr Color kPanel{0x15 / 255.f, 0x1c / 255.f, 0x33 / 255.f, 1};

/// The pixels the emblem covers, drawn on a clear square.
std::vector<bool> Silhouette(SdlRenderer& renderer, const std::string& address) {
  std::vector<bool> covered;
  auto info = SpriteCatalogue::Get().Resolve(address, kSide);
  if (!info) return covered;
  DrawList list;
  QuadCmd q;
  q.rect = {0, 0, kSide, kSide};
  q.texture = info->texture;
  list.Quad(q);
  renderer.Draw(list, {0, 0, 0, 0});
  Bitmap px = renderer.ReadPixels();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) covered.push_back((px.Pixel(x, y) & 0xff) > 128);
  return covered;
}

/// The emblem as the game paints it for a club of colours A and B, on the panel colour of a table row.
Bitmap Painted(SdlRenderer& renderer, const std::string& address, const char* colorA, const char* colorB) {
  PaletteKey key;
  key.rows[0] = "Emblem/Emblem_BaseColours";
  key.rows[1] = std::string("Emblem/") + colorA;
  key.rows[2] = std::string("Emblem/") + colorB;
  auto info = SpriteCatalogue::Get().Resolve(address, kSide, key);
  if (!info) return {};
  DrawList list;
  QuadCmd q;
  q.rect = {0, 0, kSide, kSide};
  q.texture = info->texture;
  list.Quad(q);
  renderer.Draw(list, kPanel);
  return renderer.ReadPixels();
}

/// Relative luminance, 0 for black to 1 for white.
double Luminance(uint32_t rgba) {
  auto channel = [](uint32_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgba >> 24) + 0.7152 * channel((rgba >> 16) & 255) + 0.0722 * channel((rgba >> 8) & 255);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace

TEST(ClubEmblems, EveryClubEmblemHasTheSameOutline) {
  auto renderer = SdlRenderer::Headless(kSide, kSide);
  ASSERT_TRUE(renderer);
  Renderer::SetCurrent(renderer.get());
  SpriteCatalogue::Get().Load((tolva::build_paths::SourceDir() / "content").string());
  const auto first = Silhouette(*renderer, "Emblem/Icons/Atlas[Emblem_01]");
  ASSERT_EQ(first.size(), size_t(kSide * kSide));
  for (int n = 2; n <= 12; ++n) {
    std::string address = fmt::format("Emblem/Icons/Atlas[Emblem_{:02}]", n);
    auto other = Silhouette(*renderer, address);
    ASSERT_EQ(other.size(), first.size()) << address;
    int differ = 0;
    for (size_t i = 0; i < first.size(); ++i) differ += first[i] != other[i];
    EXPECT_LE(differ, kSide * kSide / 50) << address << " has an outline of its own";
  }
  SpriteCatalogue::Get().Flush();
  Renderer::SetCurrent(nullptr);
}

// The darkest team colours, chosen by a club or dealt to a generated one, still give a badge that stands out
// from the panel and a figure that stands out from its shield.
TEST(ClubEmblems, TheDarkestColoursStillReadOnTheirPanel) {
  auto renderer = SdlRenderer::Headless(kSide, kSide);
  ASSERT_TRUE(renderer);
  Renderer::SetCurrent(renderer.get());
  SpriteCatalogue::Get().Load((tolva::build_paths::SourceDir() / "content").string());
  const double panel = Luminance(0x151c33ff);
  const std::pair<const char*, const char*> pairs[] = {{"Emblem_Gradient_24", "Emblem_Gradient_22"},
                                                       {"Emblem_Gradient_22", "Emblem_Gradient_24"},
                                                       {"Emblem_Gradient_24", "Emblem_Gradient_13"}};
  for (auto [a, b] : pairs) {
    Bitmap px = Painted(*renderer, "Emblem/Icons/Atlas[Emblem_07]", a, b);
    ASSERT_FALSE(px.Empty());
    std::vector<double> lum;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (uint32_t p = px.Pixel(x, y); p != px.Pixel(0, 0)) lum.push_back(Luminance(p));
    ASSERT_GT(lum.size(), size_t(kSide * kSide / 4)) << a << " " << b;
    std::sort(lum.begin(), lum.end());
    const double dark = lum[lum.size() / 10], light = lum[lum.size() * 9 / 10];
    EXPECT_GE(Contrast(light, panel), 3.0) << a << " on " << b << ": the badge is lost on its panel";
    EXPECT_GE(Contrast(light, dark), 3.0) << a << " under " << b << ": the figure is lost on its shield";
  }
  SpriteCatalogue::Get().Flush();
  Renderer::SetCurrent(nullptr);
}
