// The club emblems as the game's art draws them: one outline for every club, so that a table or a match card
// reads as a row of badges and the figure alone tells the clubs apart.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/build_paths.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"

using namespace tolva;

namespace {

constexpr int kSide = 64;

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
