#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/build_paths.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

const std::string kContent = (tolva::build_paths::SourceDir() / "content").string();

class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::Headless(64, 64);
    ASSERT_TRUE(renderer);
    Renderer::SetCurrent(renderer.get());
    token = log::Subscribe([this](const LogEntry& e) {
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    });
    dir = fs::temp_directory_path() / ("tolva-art-" + std::to_string(::getpid()));
    fs::create_directories(dir / "art");
    fs::create_directory_symlink(kContent + "/vendor", dir / "vendor");
  }
  void TearDown() override {
    SpriteCatalogue::Get().Flush();
    SpriteCatalogue::Get().SetCacheLimit(4u << 20);
    log::Unsubscribe(token);
    Renderer::SetCurrent(nullptr);
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "art" / name) << text; }

  std::unique_ptr<SdlRenderer> renderer;
  std::vector<std::string> errors;
  int token = 0;
  fs::path dir;
};

}  // namespace

TEST_F(SpritesTest, ShippedCatalogueResolvesAtTheDrawnSize) {
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  ASSERT_TRUE(cat.Errors().empty()) << cat.Errors().front();
  for (const char* address : {"Icons/Atlas[Coin]", "Currency/VC", "Emblem/Fox", "Nav/Scrims", "Icons/Atlas[Trophy]",
                              "Icons/Atlas[anvil]", "Misc/Img_Loadingscreen_1"})
    EXPECT_TRUE(cat.Exists(address)) << address;
  auto small = cat.Resolve("Icons/Atlas[Coin]", 50);
  auto large = cat.Resolve("Icons/Atlas[Coin]", 100);
  ASSERT_TRUE(small && large);
  EXPECT_EQ(small->pixelSize.y, 50);
  EXPECT_EQ(large->pixelSize.y, 100);  // rasterised again, not scaled
  EXPECT_NE(small->texture, large->texture);
  EXPECT_EQ(cat.Resolve("Icons/Atlas[Coin]", 50.3f)->texture, small->texture);  // cached by rounded size
  auto screen = cat.Resolve("Misc/Img_Loadingscreen_1", 200);
  ASSERT_TRUE(screen);
  EXPECT_NEAR(screen->aspect, 0.5f, 0.01f);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SpritesTest, UnknownAddressesFailOnceAndAreNeverPaths) {
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  for (const char* address : {"Icons/Atlas[no-such-icon]", "art/misc/loadingscreen_1.svg", "Emblem/Nobody"}) {
    EXPECT_FALSE(cat.Exists(address));
    EXPECT_FALSE(cat.Resolve(address, 32));
  }
  EXPECT_FALSE(cat.Resolve("Emblem/Nobody", 64));
  EXPECT_EQ(errors.size(), 3u);  // one per address
}

TEST_F(SpritesTest, LoadErrorsNameFileAndLine) {
  Write("bad.yaml",
        "Good/One: {icon: house}\n"
        "Bad/Icon: {icon: no-such-icon}\n"
        "Bad/Backdrop: {icon: house, backdrop: hexagon}\n"
        "Bad/Both: {icon: house, file: x.png}\n"
        "palettes:\n"
        "  Broken: [\"red\"]\n");
  auto& cat = SpriteCatalogue::Get();
  cat.Load(dir.string());
  ASSERT_EQ(cat.Errors().size(), 4u);
  EXPECT_NE(cat.Errors()[0].find("bad.yaml:2"), std::string::npos) << cat.Errors()[0];
  EXPECT_NE(cat.Errors()[1].find("bad.yaml:3"), std::string::npos) << cat.Errors()[1];
  EXPECT_NE(cat.Errors()[2].find("bad.yaml:4"), std::string::npos) << cat.Errors()[2];
  EXPECT_NE(cat.Errors()[3].find("bad.yaml:6"), std::string::npos) << cat.Errors()[3];
  EXPECT_TRUE(cat.Exists("Good/One"));
  EXPECT_FALSE(cat.Exists("Bad/Icon"));
}

TEST(Palette, StopsBuildRowsAndRecolourMixesThreeRows) {
  auto red = PaletteFromStops({"#000000", "#ff0000"});
  auto blue = PaletteFromStops({"#0000ff"});
  auto stepped = PaletteFromStops({"#000000", "#ffffff@200", "#00ff00"});
  ASSERT_TRUE(red && blue && stepped);
  EXPECT_EQ((*red)[255], 0xff0000ffu);
  EXPECT_EQ((*red)[0], 0x000000ffu);
  EXPECT_EQ((*stepped)[200], 0xffffffffu);
  EXPECT_EQ((*stepped)[100], 0x808080ffu);
  EXPECT_FALSE(PaletteFromStops({"#12345"}));
  EXPECT_FALSE(PaletteFromStops({"#000000@300"}));

  // Pixels: level 255 no weights; level 255 full weight on the second row; level 128 full third row; half alpha.
  Bitmap art{4, 1, {255, 0, 0, 255, 255, 255, 0, 255, 128, 0, 255, 255, 255, 0, 0, 128}};
  const PaletteRow* rows[3] = {&*red, nullptr, &*blue};
  Bitmap out = Recolour(art, rows, false);
  EXPECT_EQ(out.Pixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(out.Pixel(1, 0), 0xff0000ffu);  // a missing second row repeats the first
  EXPECT_EQ(out.Pixel(2, 0), 0x0000ffffu);
  EXPECT_EQ(out.Pixel(3, 0), 0xff000080u);  // alpha kept
  Bitmap greyed = Recolour(art, rows, true);
  EXPECT_EQ(greyed.Pixel(0, 0), 0x4c4c4cffu);  // luma of pure red
  const PaletteRow* none[3] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(Recolour(art, none, false).Pixel(2, 0), 0x808080ffu);
}

TEST_F(SpritesTest, ResolveRecoloursGreyArtWithNamedPalettes) {
  Bitmap grey{2, 2, {}};
  for (int i = 0; i < 4; ++i) grey.rgba.insert(grey.rgba.end(), {200, 200, 200, 255});
  ASSERT_TRUE(WritePng(grey, (dir / "art" / "grey.png").string()));
  Write("art.yaml",
        "Test/Grey: {file: grey.png}\n"
        "palettes:\n"
        "  Teal: [\"#000000\", \"#00c8c8@200\", \"#ffffff\"]\n");
  auto& cat = SpriteCatalogue::Get();
  cat.Load(dir.string());
  ASSERT_TRUE(cat.Errors().empty()) << cat.Errors().front();
  PaletteKey teal;
  teal.rows[0] = "Teal";
  auto plain = cat.Resolve("Test/Grey", 2);
  auto tinted = cat.Resolve("Test/Grey", 2, teal);
  ASSERT_TRUE(plain && tinted);
  EXPECT_NE(plain->texture, tinted->texture);
  DrawList list;
  QuadCmd q;
  q.rect = {0, 0, 32, 64};
  q.texture = tinted->texture;
  list.Quad(q);
  q.rect = {32, 0, 32, 64};
  q.texture = plain->texture;
  list.Quad(q);
  renderer->Draw(list, {0, 0, 0, 1});
  Bitmap px = renderer->ReadPixels();
  EXPECT_EQ(px.Pixel(10, 10), 0x00c8c8ffu);
  EXPECT_EQ(px.Pixel(50, 10), 0xc8c8c8ffu);  // without a palette the art stays grey
}

// A screen left behind gives its sprites back once the cache is past its bound, while every sprite the current
// frame draws stays, however much the frame needs.
TEST_F(SpritesTest, SpritesNoLongerDrawnAreReleasedPastTheBound) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  cat.SetCacheLimit(1);
  auto coin = cat.Resolve("Icons/Atlas[Coin]", 100);
  size_t coinBytes = cat.CacheBytes();
  auto trophy = cat.Resolve("Icons/Atlas[Trophy]", 100);
  ASSERT_TRUE(coin && trophy);
  EXPECT_EQ(renderer->TextureSize(coin->texture).y, 100);  // the frame drawing both keeps both
  size_t trophyBytes = cat.CacheBytes() - coinBytes;
  EXPECT_GT(trophyBytes, 0u);

  rt.Frame(1 / 60.f);  // the next screen draws only the trophy
  EXPECT_EQ(cat.Resolve("Icons/Atlas[Trophy]", 100)->texture, trophy->texture);
  EXPECT_EQ(renderer->TextureSize(coin->texture).y, 0);
  EXPECT_EQ(cat.CacheBytes(), trophyBytes);

  rt.Frame(1 / 60.f);  // inline text sprites stay: a laid-out label keeps their texture
  auto inlined = cat.Resolve("TextSprites/AttackPower", 96);
  ASSERT_TRUE(inlined);
  rt.Frame(1 / 60.f);
  cat.Resolve("Icons/Atlas[Coin]", 100);
  EXPECT_EQ(renderer->TextureSize(inlined->texture).y, 96);
  EXPECT_TRUE(errors.empty());
}

// A sprite held by what a kept draw list drew is on show though no draw asks for it: it stays past the bound and at
// a change of scene until let go, and a flush marks it gone and tells drawing that nothing drawn may be kept.
TEST_F(SpritesTest, AHeldSpriteStaysUntilLetGoAndAFlushMarksItGone) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  cat.SetCacheLimit(1);
  SpriteHold coin = cat.Hold("Icons/Atlas[Coin]", 100);
  ASSERT_TRUE(coin);
  EXPECT_EQ(cat.Hold("Icons/Atlas[Coin]", 100), coin) << "a raster is held as one";
  EXPECT_EQ(cat.Resolve("Icons/Atlas[Coin]", 100)->texture, coin->info.texture);
  EXPECT_FALSE(cat.Hold("Icons/Atlas[NoSuchIcon]", 100));
  const TextureId texture = coin->info.texture;

  rt.Frame(1 / 60.f);  // the next frame asks for the trophy alone
  auto trophy = cat.Resolve("Icons/Atlas[Trophy]", 100);
  ASSERT_TRUE(trophy);
  cat.Release();
  EXPECT_EQ(renderer->TextureSize(texture).y, 100) << "held, the coin stays past the bound and the release";
  std::weak_ptr<const HeldSprite> let = coin;
  coin.reset();
  rt.Frame(1 / 60.f);
  cat.Resolve("Icons/Atlas[Trophy]", 100);
  EXPECT_EQ(renderer->TextureSize(texture).y, 0) << "let go, it is released past the bound";
  EXPECT_TRUE(let.expired());

  SpriteHold held = cat.Hold("Icons/Atlas[Trophy]", 100);
  ASSERT_TRUE(held && !held->gone);
  uint64_t changes = Object::Changes();
  cat.Flush();
  EXPECT_TRUE(held->gone);
  EXPECT_EQ(renderer->TextureSize(held->info.texture).y, 0);
  EXPECT_GT(Object::Changes(), changes) << "drawing is told";
  EXPECT_NE(cat.Hold("Icons/Atlas[Trophy]", 100), held) << "held again, it is rasterised anew";
  EXPECT_TRUE(errors.size() == 1 && errors[0].find("NoSuchIcon") != std::string::npos);
}

// Released at a change of scene: all but what the current frame asked for and the inline text sprites go.
TEST_F(SpritesTest, ReleaseKeepsOnlyTheCurrentFrameAndInlineTextSprites) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  auto coin = cat.Resolve("Icons/Atlas[Coin]", 100);
  auto inlined = cat.Resolve("TextSprites/AttackPower", 96);
  rt.Frame(1 / 60.f);
  auto trophy = cat.Resolve("Icons/Atlas[Trophy]", 100);
  ASSERT_TRUE(coin && inlined && trophy);
  size_t bytes = cat.CacheBytes();
  cat.Release();
  EXPECT_EQ(renderer->TextureSize(coin->texture).y, 0);
  EXPECT_EQ(renderer->TextureSize(trophy->texture).y, 100);
  EXPECT_EQ(renderer->TextureSize(inlined->texture).y, 96);
  EXPECT_LT(cat.CacheBytes(), bytes);
  EXPECT_EQ(cat.Resolve("Icons/Atlas[Trophy]", 100)->texture, trophy->texture);
}

// A sprite that grows on screen is rasterised at a few heights, each at least as high as drawn and near it.
TEST_F(SpritesTest, AGrowingSpriteRasterisesAFewHeights) {
  auto& cat = SpriteCatalogue::Get();
  cat.Load(kContent);
  std::set<TextureId> textures;
  for (int px = 100; px <= 200; ++px) {
    auto info = cat.Resolve("Icons/Atlas[Coin]", float(px));
    ASSERT_TRUE(info);
    textures.insert(info->texture);
    EXPECT_GE(info->pixelSize.y, px);
    EXPECT_LE(info->pixelSize.y, px * 17 / 16 + 1) << px;
  }
  EXPECT_LE(textures.size(), 18u);
}
