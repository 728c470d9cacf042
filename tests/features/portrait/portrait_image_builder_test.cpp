// The sections of a portrait image: their sprites and palettes in its layers and material, each placed by the
// first frame of its atlas description, and a section's export record.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/portrait/portrait_image_builder.h"

using namespace tolva;

namespace {
std::string Frame(int x, int y, int w, int h, int W, int H) {
  return R"({"frames": [{"spriteSourceSize": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
         R"(, "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) +
         R"(}, "sourceSize": {"x": 0, "y": 0, "w": )" + std::to_string(W) + R"(, "h": )" + std::to_string(H) + "}}]}";
}
}  // namespace

TEST(PortraitSectionTest, AFramePlacesItsSectionInsideTheSource) {
  struct Case {
    std::string json;
    Vec2 offset, scale;
  } cases[] = {
      {Frame(0, 0, 512, 512, 512, 512), {0, 0}, {1, 1}},
      {Frame(0, 0, 256, 512, 512, 512), {0, 0}, {2, 1}},
      {Frame(16, 32, 64, 96, 128, 256), {-0.125f, 1.f - 128.f / 256.f}, {2, 1.f / (96.f / 256.f)}},
  };
  for (auto& c : cases) {
    auto p = PlaceSection(c.json);
    ASSERT_TRUE(p) << c.json;
    EXPECT_EQ(p->offset, c.offset) << c.json;
    EXPECT_EQ(p->scale, c.scale) << c.json;
  }
  std::string two = Frame(0, 0, 256, 512, 512, 512);
  std::string second = Frame(0, 0, 512, 512, 512, 512);
  two.insert(two.rfind(']'), "," + second.substr(second.find('[') + 1, second.rfind(']') - second.find('[') - 1));
  ASSERT_TRUE(PlaceSection(two)) << two;
  EXPECT_EQ(PlaceSection(two)->scale, (Vec2{2, 1})) << "only the first frame counts";
  for (const std::string& none : {std::string(), std::string("{\"frames\": []}"), std::string("not json"),
                                  Frame(0, 0, 10, 10, 0, 512), Frame(0, 0, 0, 10, 512, 512)})
    EXPECT_FALSE(PlaceSection(none)) << none;
}

TEST(PortraitSectionTest, TheBuilderWritesSpritesPalettesAndPlacementsAndSkipsWhatItLacks) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& o = rt.AddScene("S").Root().AddChild("Portrait");
  auto& image = o.Add<LayeredImage>();
  auto& builder = o.Add<PortraitImageBuilder>();
  builder.headSprite = "Portrait/Small/Head/Atlas[Head_01]";
  builder.headPalette = "Jersey/Skin_01";
  builder.headJson = Frame(0, 0, 256, 512, 512, 512);
  builder.hairSprite = "Portrait/Small/HairFront/Atlas[Hair_01]";  // no description: scaled away
  builder.Apply();
  EXPECT_TRUE(builder.Material().empty()) << "without an icon nothing is written";

  builder.icon = Handle<LayeredImage>(&image);
  builder.Apply();
  const auto& m = builder.Material();
  EXPECT_EQ(m.at("_head"), (MaterialProperty{builder.headSprite, {0, 0}, {2, 1}}));
  EXPECT_EQ(m.at("_head_palette"), (MaterialProperty{"Jersey/Skin_01", {0, 0}, {1, 1}}));
  EXPECT_EQ(m.at("_hair").scale, (Vec2{0, 0})) << "a sprite without a description ends scaled away";
  EXPECT_EQ(m.at("_face"), (MaterialProperty{"", {0, 0}, {0, 0}})) << "no sprite: no texture";
  EXPECT_EQ(m.size(), 16u);
  ASSERT_EQ(image.Layers().size(), 8u);
  EXPECT_EQ(image.Layers()[0].sprite.address, builder.headSprite);
  EXPECT_EQ(image.Layers()[0].palette, (std::vector<std::string>{"Jersey/Skin_01"}));
  EXPECT_EQ(image.Layers()[2].sprite.address, builder.hairSprite);
  EXPECT_TRUE(image.Layers()[1].sprite.address.empty());

  // An offset once placed stays where an empty description leaves it.
  builder.SetVector("_head", Frame(16, 32, 64, 96, 128, 256));
  builder.SetVector("_head", "");
  EXPECT_EQ(m.at("_head").offset, (Vec2{-0.125f, 0.5f}));
  EXPECT_EQ(m.at("_head").scale, (Vec2{0, 0}));
}

TEST(PortraitSectionTest, ASectionIsExportedWithThreeDecimals) {
  auto c = PortraitImageBuilder::CreateSection("Head_01", "Skin_01", {1, 0.5f}, {-0.1245f, 0.0625f});
  EXPECT_EQ(c.image, "Head_01");
  EXPECT_EQ(c.palette, "Skin_01");
  EXPECT_EQ(c.scale, (std::vector<std::string>{"1.000", "0.500"}));
  EXPECT_EQ(c.offset, (std::vector<std::string>{"-0.125", "0.063"})) << "halves away from zero";
  struct Case {
    float value;
    const char* text;
  } cases[] = {{9.9996f, "10.000"}, {-0.0004f, "0.000"}, {123.4564f, "123.456"}, {0, "0.000"}};
  for (auto& k : cases)
    EXPECT_EQ(PortraitImageBuilder::CreateSection("", "", {k.value, 0}, {0, 0}).scale[0], k.text) << k.value;
}
