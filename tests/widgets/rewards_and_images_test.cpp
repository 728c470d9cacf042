// Reward icon addresses, the addressable loader's ordering, and the image widget's localised addresses.
#include <gtest/gtest.h>

#include "backend/content/addressable.h"
#include "backend/content/reward_icons.h"
#include "engine/core/build_paths.h"
#include "engine/core/scheduler.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "model/string_enums.h"
#include "widgets/images/image_widgets.h"

using namespace tolva;
using namespace tolva::backend;
using model::EffectType;

namespace {

std::string Address(const EffectType& type, const char* subType, int amount, bool large) {
  model::Reward r;
  r.rewardItem = &type;
  r.subType = subType ? model::Str(subType) : std::nullopt;
  r.amount = amount;
  auto d = RewardIconAddressUtil::GetSpriteDefinition(r, large, nullptr);
  return d ? d->sprite.value_or("<no sprite>") : "<none>";
}

/// The reward tables belong to the runtime: each test starts without any.
struct RewardIcons : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
};

TEST_F(RewardIcons, EveryCurrencyTicketAndFixedPattern) {
  // Only the large currency icons carry a size step, and the amounts sit at its edges: HC 39 gives
  // step 1 and 40 gives 2, VC 99999 gives 5 and 100000 gives 6. A negative amount stays at step 1.
  // An unknown currency such as "XYZ" falls back to the None icon instead of failing.
  struct Case {
    const EffectType& type;
    const char* sub;
    int amount;
    bool large;
    const char* address;
  } cases[] = {
      {EffectType::CURRENCY, "HC", 39, false, "Icons/Atlas[Ico_CURRENCY_HC]"},
      {EffectType::CURRENCY, "HC", 39, true, "CurrencyIcon/CURRENCY_HC_1"},
      {EffectType::CURRENCY, "HC", -5, true, "CurrencyIcon/CURRENCY_HC_1"},
      {EffectType::CURRENCY, "HC", 40, true, "CurrencyIcon/CURRENCY_HC_2"},
      {EffectType::CURRENCY, "HC", 500, true, "CurrencyIcon/CURRENCY_HC_5"},
      {EffectType::CURRENCY, "HC", 1430, true, "CurrencyIcon/CURRENCY_HC_6"},
      {EffectType::CURRENCY, "VC", 99999, true, "CurrencyIcon/CURRENCY_VC_5"},
      {EffectType::CURRENCY, "VC", 100000, true, "CurrencyIcon/CURRENCY_VC_6"},
      {EffectType::CURRENCY, "FANS", 1, true, "CurrencyIcon/CURRENCY_Fans"},
      {EffectType::CURRENCY, "XYZ", 1, false, "Icons/Atlas[Ico_CURRENCY_None]"},
      {EffectType::TICKET, "BASIC_TICKET", 1, false, "Icons/Atlas[Ico_TICKET_BasicTicket]"},
      {EffectType::TICKET, "BASIC_TICKET", 1, true, "CurrencyIcon/TICKET_BasicTicket"},
      {EffectType::CONDITION, "x", 9, true, "TrainingIcon/TP_RECREATION_1"},
      {EffectType::TEAMPLAY, nullptr, 0, false, "CurrencyIcon/TEAMPLAY"},
      {EffectType::ROLE, "TOP", 1, false, "<none>"},
  };
  for (auto& c : cases) EXPECT_EQ(Address(c.type, c.sub, c.amount, c.large), c.address) << c.sub << " " << c.amount;
}

TEST_F(RewardIcons, LootBoxesBeforeTheirTableDrawNothingAndBrandingLeavesTheClubAlone) {
  EXPECT_EQ(Address(EffectType::RANDOM_GEAR, "GEAR_PRO", 1, false), "<no sprite>") << "no failure in a binding";
  auto table = std::make_shared<LootboxConfig>();
  table->lootboxes = std::make_shared<std::map<std::string, std::string>>(
      std::map<std::string, std::string>{{"GEAR_PRO", "Lootboxes/Atlas[Gear_Pro]"}, {"NONE", "x"}});
  RewardIconAddressUtil::SetGearLootboxes(table);
  EXPECT_EQ(Address(EffectType::RANDOM_GEAR, "GEAR_PRO", 1, false), "Lootboxes/Atlas[Gear_Pro]");
  // The table does hold a row for "NONE", yet its address "x" is not used.
  EXPECT_EQ(Address(EffectType::RANDOM_GEAR, "NONE", 1, false), "<no sprite>");

  auto branding = std::make_shared<model::Branding>();
  branding->colorA = "Blue";
  model::Reward colours;
  colours.rewardItem = &EffectType::COLORS;
  colours.subType = "Red";
  auto d = RewardIconAddressUtil::GetSpriteDefinition(colours, false, branding);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->colorA, "Red");
  // The reward's own colour, Red, goes into the returned definition only. The branding is a shared
  // object, so writing the colour into it would change every other holder's colours as well.
  EXPECT_EQ(branding->colorA, "Blue");
  EXPECT_THROW(RewardIconAddressUtil::GetSpriteDefinition(colours, false, nullptr), std::logic_error);
}

TEST_F(RewardIcons, TrainingPlansAndTheirFailures) {
  auto table = std::make_shared<TrainingConstants>();
  // The first number is the key used for the lookup and the last one ends the icon's name. A
  // RECREATION plan gets an address of its own, while the MECHANICS plan is drawn from the atlas
  // under the name PLAYER.
  table->_entries.push_back({2, "T", proto::RARITY_BASIC, "RECREATION", 2});
  table->_entries.push_back({3, "T", proto::RARITY_BASIC, "MECHANICS", 4});
  RewardIconAddressUtil::SetConfigs(table);
  EXPECT_EQ(RewardIconAddressUtil::TrainingIconFor(2)->sprite, "TrainingIcon/TP_RECREATION_Basic_2");
  EXPECT_EQ(RewardIconAddressUtil::TrainingIconFor(3)->sprite, "TrainingIcons/Atlas[TP_PLAYER_Basic_4]");
  // A subType that is a number is looked up in the table, so "2" gives the same icon as
  // TrainingIconFor(2). One made of words, as in the next line, needs no row and gives no
  // definition.
  EXPECT_EQ(Address(EffectType::CREATE_TRAINING, "2", 1, true), "TrainingIcon/TP_RECREATION_Basic_2");
  EXPECT_EQ(Address(EffectType::CREATE_TRAINING, "RECREATION_ROOKIE", 1, false), "<none>");
  model::Reward bad;
  // Four failures follow: an unset subType, an unknown first word, an unknown second word, and a
  // number without a row. EXPECT_THROW also accepts derived types, and std::invalid_argument
  // derives from std::logic_error, so the logic_error checks are the looser ones.
  bad.rewardItem = &EffectType::CREATE_TRAINING;
  EXPECT_THROW(RewardIconAddressUtil::GetSpriteDefinition(bad, false, nullptr), std::logic_error);
  bad.subType = "JUGGLING_ROOKIE";
  EXPECT_THROW(RewardIconAddressUtil::GetSpriteDefinition(bad, false, nullptr), model::InvalidCast);
  bad.subType = "TACTICS_SUPREME";
  EXPECT_THROW(RewardIconAddressUtil::GetSpriteDefinition(bad, false, nullptr), std::invalid_argument);
  bad.subType = "77";
  EXPECT_THROW(RewardIconAddressUtil::GetSpriteDefinition(bad, false, nullptr), std::logic_error);
}

TEST_F(RewardIcons, VanityIconsUseTheItemsOwnAddress) {
  auto item = std::make_shared<model::VanityItem>();
  item->templateId = "Cap";
  item->icon = model::SpriteDefinition::Make("Crown", "Gold", std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
  RewardIconAddressUtil::SetVanityCatalog(std::make_shared<std::vector<model::Ptr<model::VanityItem>>>(1, item));
  model::Reward r;
  r.rewardItem = &EffectType::VANITY_ITEM;
  // "Cap" only finds the item in the catalogue; the address is built from the sprite of the item's
  // icon, "Crown".
  r.subType = "Cap";
  auto d = RewardIconAddressUtil::GetSpriteDefinition(r, true, nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->sprite, "VanityIcons/Atlas[Crown]");
  EXPECT_EQ(d->palette, "Gold");
}

/// Answers each locate and load when the test says so.
class SlowSource : public IAddressableSource {
 public:
  // The address is taken by value because the coroutine reads it after the wait, when a reference
  // to the caller's string might no longer be valid.
  Task<std::vector<std::string>> Locate(std::string address, AssetKind) override {
    Completion<void> c;
    // Stores a copy of the completion, and setting the result on that copy resumes the wait below.
    // The index in each vector is the order of the calls.
    locates.push_back(c);
    co_await c.task();
    co_return address == "Missing" ? std::vector<std::string>{} : std::vector<std::string>{address};
  }
  Task<LoadedAsset> Load(std::string, AssetKind) override {
    Completion<void> c;
    loads.push_back(c);
    co_await c.task();
    // The 2 is the proportion the loader passes on, seen later as fit.ratio.
    co_return LoadedAsset{true, 2};
  }
  void Release(const std::string&) override { ++released; }
  std::vector<Completion<void>> locates, loads;
  int released = 0;
};

struct AddressableLoaderTest : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  Object root{"Root"};
  Image& image = root.Add<Image>();
  AspectFit& fit = root.Add<AspectFit>();
  SlowSource source;
  void SetUp() override { IAddressableSource::Install(&source); }
  // The installed source is a plain pointer to a member of this fixture, so it has to be withdrawn
  // before the fixture is destroyed.
  void TearDown() override { IAddressableSource::Install(nullptr); }
};

TEST_F(AddressableLoaderTest, AnOlderRequestThatArrivesLastNeverReachesTheImage) {
  AddressableAssetLoader loader;
  loader.LoadSpriteAndSetImage(&image, "A", false, &fit);
  loader.LoadSpriteAndSetImage(&image, "B", false, &fit);
  // B is located first, so its load is the first one started and sits at loads[0], although B was
  // the second request. When A's locate is answered afterwards, A is already outdated and must not
  // start a load.
  source.locates[1].SetResult();
  source.loads[0].SetResult();  // B's load
  source.locates[0].SetResult();
  EXPECT_EQ(source.loads.size(), 1u) << "A was dropped after locating";
  EXPECT_EQ(image.sprite.address, "B");
  EXPECT_FLOAT_EQ(fit.ratio, 2);
  EXPECT_EQ(loader.HeldAsset(), "B");

  loader.LoadSpriteAndSetImage(&image, "C", false, &fit);
  // Freeing the image also cancels the request for C that is still waiting: its locate is answered
  // next, and the number of loads stays at 1.
  loader.FreeResources(&image);
  source.locates[2].SetResult();
  EXPECT_EQ(source.loads.size(), 1u);
  EXPECT_TRUE(image.sprite.address.empty());
  EXPECT_FALSE(image.Enabled());
  EXPECT_FLOAT_EQ(fit.ratio, 1000);
  EXPECT_FALSE(loader.HeldAsset());
}

TEST_F(AddressableLoaderTest, ALoaderThatDiesDuringAWaitLeavesTheImageAlone) {
  {
    AddressableAssetLoader loader;
    loader.LoadSpriteAndSetImage(&image, "A");
  }
  // Resumes the request after its loader has been destroyed, so the code behind the wait must
  // notice that before it touches the loader or the image.
  source.locates[0].SetResult();
  EXPECT_TRUE(source.loads.empty());
  EXPECT_TRUE(image.sprite.address.empty());
}

// An image placed by its art's proportions takes no texture for them: the sprite cache holds only what is drawn, so
// a screen full of images has all its bound for its draws. Art from a file and an icon (drawn square) alike.
TEST(CatalogueImages, PlacingAnImageByItsProportionsTakesNoTexture) {
  Runtime rt{std::make_unique<ManualClock>()};
  auto renderer = SdlRenderer::Headless(64, 64);
  ASSERT_TRUE(renderer);
  // The current renderer is a global pointer to an object this test owns, which is why it is set
  // back to null at the end.
  Renderer::SetCurrent(renderer.get());
  auto& art = SpriteCatalogue::Get();
  art.Load((build_paths::SourceDir() / "content").string());
  struct Case {
    const char* address;
    float ratio;
  } cases[] = {{"Misc/Img_Loadingscreen_1", 0.5f}, {"Icons/Atlas[Coin]", 1}};
  Object root{"Root"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Image& image = root.AddChild(c.address).Add<Image>();
    AspectFit& fit = image.object().Add<AspectFit>();
    AddressableAssetLoader loader;
    loader.LoadSpriteAndSetImage(&image, c.address, false, &fit);
    EXPECT_EQ(image.sprite.address, c.address);
    EXPECT_NEAR(fit.ratio, c.ratio, 0.01f);
    // Checked after each placement, so that a texture taken for either kind of address, plain file
    // or atlas icon, shows up in its own pass.
    EXPECT_EQ(art.CacheBytes(), 0u);
  }
  // Drawn, the art takes its texture at the drawn size.
  auto drawn = art.Resolve("Misc/Img_Loadingscreen_1", 200);
  ASSERT_TRUE(drawn);
  EXPECT_NEAR(drawn->aspect, 0.5f, 0.01f);
  // Four bytes per pixel: a texture of 100 by 200 would count as 80,000 bytes. As the cache was
  // empty before, the total must be exactly this one texture.
  EXPECT_EQ(art.CacheBytes(), size_t(drawn->pixelSize.x * drawn->pixelSize.y * 4));
  // Comes before the renderer is withdrawn, because SDL textures belong to the renderer that made
  // them and the catalogue outlives this test.
  art.Flush();
  Renderer::SetCurrent(nullptr);
}

TEST(LocalizedImage, TheLanguageGoesInsideTheAtlasBrackets) {
  // The suffix goes before the closing bracket because the name inside the brackets is what
  // selects the sprite. Without brackets it goes at the end. The language is lower-cased in both
  // cases and keeps its hyphen, so "pt-BR" becomes "_pt-br".
  EXPECT_EQ(LocalizedImageFromAddressableWI::Suffixed("Icons/Atlas[Flag]", "EN"), "Icons/Atlas[Flag_en]");
  EXPECT_EQ(LocalizedImageFromAddressableWI::Suffixed("Misc/Banner", "pt-BR"), "Misc/Banner_pt-br");
}

}  // namespace
