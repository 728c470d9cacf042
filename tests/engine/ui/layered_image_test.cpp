#include "engine/ui/layered_image.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "engine/gfx/palette.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"

using namespace tolva;

namespace {
/// A catalogue of two sprites, a square and one twice as wide as high, that remembers the palettes asked for.
class TwoSprites : public SpriteCatalogue {
 public:
  // The catalogue in force is read before this one replaces it, and the destructor puts it back.
  // Nested instances must therefore go in the reverse of the order they were made, as locals do.
  TwoSprites() : before_(&SpriteCatalogue::Get()) { Install(this); }
  ~TwoSprites() override { Install(before_); }
  void Load(const std::string&) override {}
  bool Exists(std::string_view a) const override { return a == "Square" || a == "Wide"; }
  // An unknown name returns before anything is recorded, so `asks` counts found sprites only.
  // `asked` keeps just the last key for each name, since a later request overwrites the earlier
  // one.
  std::optional<SpriteInfo> Resolve(std::string_view a, float, const PaletteKey& key) override {
    if (!Exists(a)) return std::nullopt;
    asked[std::string(a)] = key;
    ++asks;
    SpriteInfo info;
    info.texture = a == "Square" ? 1 : 2;
    info.aspect = a == "Square" ? 1 : 2;
    return info;
  }
  void Flush() override {}
  const std::vector<std::string>& Errors() const override { return errors_; }
  size_t CacheBytes() const override { return 0; }
  void SetCacheLimit(size_t) override {}
  void Release() override {}
  std::map<std::string, PaletteKey> asked;
  int asks = 0;

 private:
  SpriteCatalogue* before_;
  std::vector<std::string> errors_;
};
}  // namespace

TEST(LayeredImageTest, DrawsEachLayerInOrderWithItsOwnPaletteTintAndProportions) {
  Runtime rt(std::make_unique<ManualClock>());
  TwoSprites catalogue;
  auto& image = rt.AddScene("S").Root().AddChild("Portrait").Add<LayeredImage>();
  // Layer 1 is never set, which makes it the empty layer that must draw nothing.
  image.Resize(4);
  image.SetLayer(0, {{"Wide"}, {"Skin"}, false, {1, 1, 1, 1}});
  image.SetLayer(2, {{"Square"}, {"Base", "Red", "Blue"}, true, {1, 0.5f, 1, 0.5f}});
  image.SetLayer(3, {{"Missing"}, {}, false, {1, 1, 1, 1}});
  image.color = {1, 1, 1, 0.5f};
  DrawList list;
  DrawContext ctx{list, {10, 20, 100, 100}, 1, 0.8f};
  image.Draw(ctx);
  ASSERT_EQ(list.Size(), 2u) << "the empty layer and the missing sprite draw nothing";
  const QuadCmd& wide = list.Commands()[0].quad;
  const QuadCmd& square = list.Commands()[1].quad;
  EXPECT_EQ(wide.texture, 2u);
  // At aspect 2 the 100-wide box gives a height of 50, and half of the 50 left over moves y from
  // 20 to 45.
  EXPECT_EQ(wide.rect, (Rect{10, 45, 100, 50})) << "a wide sprite is centred at its own height";
  EXPECT_FLOAT_EQ(wide.color.a, 0.4f);
  EXPECT_EQ(square.texture, 1u);
  EXPECT_EQ(square.rect, (Rect{10, 20, 100, 100}));
  EXPECT_FLOAT_EQ(square.color.g, 0.5f);
  // Three alphas multiply: the layer's 0.5, the image's 0.5 and the context's 0.8 give 0.2. The
  // wide layer, opaque itself, comes to 0.4.
  EXPECT_FLOAT_EQ(square.color.a, 0.2f);
  EXPECT_EQ(catalogue.asked["Wide"].rows[0], "Skin");
  EXPECT_FALSE(catalogue.asked["Wide"].greyed);
  EXPECT_EQ(catalogue.asked["Square"].rows[2], "Blue");
  EXPECT_TRUE(catalogue.asked["Square"].greyed);
}

TEST(LayeredImageTest, ALayersRevisionChangesWithTheLayerAlone) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& image = rt.AddScene("S").Root().AddChild("Portrait").Add<LayeredImage>();
  auto& other = rt.AddScene("T").Root().AddChild("Portrait").Add<LayeredImage>();
  image.Resize(2);
  other.Resize(2);
  const uint64_t first = image.Revision(0), second = image.Revision(1);
  EXPECT_NE(first, second);
  EXPECT_NE(other.Revision(0), first) << "unique among images";
  image.SetLayer(0, {{"Square"}, {"Skin"}, false, {1, 1, 1, 1}});
  const uint64_t set = image.Revision(0), whole = image.Revision();
  EXPECT_NE(set, first);
  EXPECT_EQ(whole, set) << "the image's revision follows each layer's";
  image.SetLayer(0, {{"Square"}, {"Skin"}, false, {1, 1, 1, 1}});
  EXPECT_EQ(image.Revision(0), set) << "the same layer again changes nothing";
  EXPECT_EQ(image.Revision(), whole);
  image.SetLayer(0, {{"Square"}, {"Hair"}, false, {1, 1, 1, 1}});
  EXPECT_NE(image.Revision(0), set) << "another palette is another layer";
  EXPECT_EQ(image.Revision(1), second);
  // An index past the two layers gives 0 instead of failing.
  EXPECT_EQ(image.Revision(5), 0u);
  const uint64_t two = image.Revision();
  image.Resize(1);
  EXPECT_NE(image.Revision(), two) << "a layer fewer changes the image";
}

TEST(LayeredImageTest, APictureInNewColoursKeepsItsSpriteAndCarriesTheRows) {
  Runtime rt(std::make_unique<ManualClock>());
  TwoSprites catalogue;
  auto& image = rt.AddScene("S").Root().AddChild("Icon").Add<Image>();
  image.SetSprite("Square");
  std::deque<DrawList> lists;  // the lists hold what they drew, as a kept list does
  auto draw = [&] {
    // A deque's `emplace_back` leaves its earlier elements where they are, so each list stays
    // alive and in place through the later draws.
    DrawList& list = lists.emplace_back();
    DrawContext ctx{list, {0, 0, 64, 64}, 1, 1};
    image.Draw(ctx);
    // Any count other than one command gives a default quad, which the texture and palette
    // comparisons below would then show.
    return list.Size() == 1 ? list.Commands()[0].quad : QuadCmd{};
  };
  QuadCmd plain = draw();
  EXPECT_TRUE(plain.palette.Empty());
  EXPECT_FALSE(catalogue.asked["Square"].paletted) << "art in no palette is drawn as it stands";
  image.palette = {"Base", "Red", "Blue"};
  QuadCmd red = draw();
  EXPECT_TRUE(catalogue.asked["Square"].paletted && catalogue.asked["Square"].Empty())
      << "art in palette rows is held as it stands, for the rasteriser to recolour";
  EXPECT_EQ(red.palette, (QuadPalette{{PaletteIdOf("Base"), PaletteIdOf("Red"), PaletteIdOf("Blue")}, false}));
  // Counted after the first palette draw, because going from no palette to palette rows changes
  // the key asked for; only the change from one set of rows to another must ask nothing.
  const int asks = catalogue.asks;
  image.palette[1] = "Green";
  image.greyed = true;
  QuadCmd green = draw();
  EXPECT_EQ(catalogue.asks, asks) << "new colours keep the sprite held";
  EXPECT_EQ(green.texture, red.texture);
  EXPECT_EQ(green.palette, (QuadPalette{{PaletteIdOf("Base"), PaletteIdOf("Green"), PaletteIdOf("Blue")}, true}));
  image.palette.clear();
  image.greyed = false;
  EXPECT_TRUE(draw().palette.Empty());
  // The last key recorded had `paletted` set, so finding it unset shows that the sprite was
  // resolved again once the rows were cleared.
  EXPECT_FALSE(catalogue.asked["Square"].paletted);
}
