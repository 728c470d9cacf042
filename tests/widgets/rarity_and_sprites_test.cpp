// Looks by rarity, sprites by name, the shipped sprite table, and reward icons drawn from sprite definitions.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "model/string_enums.h"
#include "widgets/items/mergeable_values.h"
#include "widgets/portrait/sprite_image.h"
#include "widgets/rewards/reward_display.h"

using namespace tolva;

// These tests drive the look and sprite widgets by hand and read the result straight back, without
// running a frame. The fixture makes a runtime holding a rarity configuration with a single entry,
// for PRO, and two stylesheets. Each test adds widgets to an object, links them to assets through
// handles, switches the bound value with UseConstant or UseNothing, and then calls OnValueChanged
// or Value. The setters alone are not relied on to refresh an image or a label, so the explicit
// OnValueChanged call has to follow them.
class RarityLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    config = &rt->assets().Create<RarityConfig>("Rarities");
    pro = &rt->assets().Create<Stylesheet>("ProStyle");
    fallback = &rt->assets().Create<Stylesheet>("Default");
    RarityConfig::Entry e;
    e.rarity = proto::RARITY_PRO;
    e.color = {0, 0, 1, 1};
    e.secondaryColor = {0, 0, 0.5f, 1};
    e.colorStyle = Handle<Stylesheet>(pro);
    config->entries.push_back(e);
  }
  // Each call adds a further scene, so a test that needs one object must keep the reference rather
  // than call again.
  Object& Make() { return rt->AddScene("S").Root().AddChild("O"); }
  // The raw pointers below refer to assets created in this runtime, so they are of use only while
  // it lives.
  std::unique_ptr<Runtime> rt;
  RarityConfig* config = nullptr;
  Stylesheet *pro = nullptr, *fallback = nullptr;
};

TEST_F(RarityLooksTest, ImageColourFollowsTheConfigurationAndFallsBackToTheDefault) {
  Object& o = Make();
  Image& image = o.Add<Image>();
  auto& binding = o.Add<ImageColorFromRarity>();
  binding._config = Handle<RarityConfig>(config);
  binding._defaultColor = {1, 0, 0, 1};
  struct Case {
    std::optional<proto::Rarity> rarity;
    bool secondary;
    Color shown;
  } cases[] = {
      {proto::RARITY_PRO, false, {0, 0, 1, 1}},
      {proto::RARITY_PRO, true, {0, 0, 0.5f, 1}},
      {proto::RARITY_LEGEND, false, {1, 0, 0, 1}},  // the configuration lacks it
      {std::nullopt, false, {1, 0, 0, 1}},
  };
  // The cases share one image and one binding, so their order matters: LEGEND comes after the
  // secondary PRO colour and must turn {0, 0, 0.5, 1} into the red default, which shows that an
  // earlier colour does not linger.
  for (auto& c : cases) {
    if (c.rarity)
      binding._rarity.UseConstant(*c.rarity);
    else
      binding._rarity.UseNothing();
    binding._useSecondaryColor = c.secondary;
    binding.OnValueChanged();
    EXPECT_EQ(image.color, c.shown) << (c.rarity ? static_cast<int>(*c.rarity) : -1) << " " << c.secondary;
  }
}

TEST_F(RarityLooksTest, TheLabelHoldsOneRaritySheetAndAnUnchangedChoiceLeavesItAlone) {
  Object& o = Make();
  auto& label = o.Add<TextWithStylesheet>();
  auto& binding = o.Add<TextStylesheetFromRarity>();
  binding._config = Handle<RarityConfig>(config);
  binding._defaultStylesheet = Handle<Stylesheet>(fallback);
  binding._rarity.UseNothing();
  binding.OnValueChanged();
  ASSERT_EQ(label.Styles().size(), 1u);
  EXPECT_EQ(label.Styles()[0].get(), fallback);
  binding._rarity.UseConstant(proto::RARITY_PRO);
  binding.OnValueChanged();
  // The second call repeats the choice on purpose; a binding that appended on every call would
  // hold two sheets here.
  binding.OnValueChanged();
  ASSERT_EQ(label.Styles().size(), 1u) << "the default sheet is replaced, the same choice is not appended again";
  EXPECT_EQ(label.Styles()[0].get(), pro);
  // A rarity the configuration lacks is not the same as no rarity: here the label gets an empty
  // entry instead of the default sheet, while the image colour above falls back to its default in
  // both cases.
  binding._rarity.UseConstant(proto::RARITY_STAR);  // not configured: an empty entry
  binding.OnValueChanged();
  ASSERT_EQ(label.Styles().size(), 1u);
  EXPECT_EQ(label.Styles()[0].get(), nullptr);
  EXPECT_EQ(binding._currentStylesheet.get(), nullptr);
}

TEST_F(RarityLooksTest, MaterialIsTheFirstMappingOfTheRarity) {
  auto& shiny = rt->assets().Create<Material>("Shiny");
  auto& dull = rt->assets().Create<Material>("Dull");
  auto& view = Make().Add<MaterialFromRarity>();
  // LEGEND is mapped twice, shiny before dull, so a search in which the last match wins would
  // return dull. The ROOKIE entry in front catches a search that takes the first entry without
  // comparing rarities.
  view._materialRarityMapping = {{Handle<Material>(&dull), proto::RARITY_ROOKIE},
                                 {Handle<Material>(&shiny), proto::RARITY_LEGEND},
                                 {Handle<Material>(&dull), proto::RARITY_LEGEND}};
  EXPECT_FALSE(view.Value()) << "no rarity";
  view._rarity.UseConstant(proto::RARITY_LEGEND);
  EXPECT_EQ(view.Value().get(), &shiny);
  view._rarity.UseConstant(proto::RARITY_PRO);
  EXPECT_FALSE(view.Value());
}

TEST_F(RarityLooksTest, NamedSpritesAnswerOnlyForANameTheTableHolds) {
  auto& table = rt->assets().Create<NamedSprites>("Named");
  table._entries = {{"Coin", "Icons/Atlas[Coin]"}};
  table.OnAfterLoad();
  auto& view = Make().Add<SpriteFromNamedSprite>();
  view._spriteName.UseConstant("Coin");
  EXPECT_FALSE(view.Value()) << "no table";
  view._namedSprites = Handle<NamedSprites>(&table);
  EXPECT_EQ(view.Value(), SpriteAddress{"Icons/Atlas[Coin]"});
  view._spriteName.UseConstant("Gem");
  EXPECT_FALSE(view.Value());
  view._spriteName.UseNothing();
  EXPECT_FALSE(view.Value());
  // A second "Coin" is refused when the table is loaded, even though its address differs, so names
  // must be unique within a table.
  table._entries.push_back({"Coin", "Icons/Atlas[Other]"});
  EXPECT_THROW(table.OnAfterLoad(), std::invalid_argument);
}

TEST_F(RarityLooksTest, TheShippedTableIsASpriteTableThatNeverAnswersNone) {
  auto& config = rt->assets().Create<SpriteConfig>("Shipped");
  // "NONE" has an address here and still gets no answer, so the name itself is reserved, whatever
  // the table holds for it.
  config._sprites = {{"Red", "Jersey/Red"}, {"NONE", "Jersey/None"}};
  const SpriteTable& table = config;
  EXPECT_EQ(table.GetSprite("Red"), "Jersey/Red");
  EXPECT_EQ(table.GetSprite("NONE"), std::nullopt);
  EXPECT_EQ(table.GetSprite(""), std::nullopt);
  EXPECT_EQ(table.GetSprite("Blue"), std::nullopt);
}

TEST_F(RarityLooksTest, ABrandingRewardDrawsThroughTheSpriteDefinitionImageBelowItsBackground) {
  Object& chip = Make();
  auto& reward = chip.Add<RewardWI>();
  Object& plain = chip.AddChild("Icon");
  plain.Add<Image>();
  plain.Add<ImageFromAddressableWI>();
  Object& withBg = chip.AddChild("IconWithBg");
  withBg.Add<Image>();  // the background: the first component a link to the object finds
  Object& art = withBg.AddChild("Art");
  art.Add<Image>();
  auto& image = art.Add<DynamicImageFromSpriteDefinitionWI>();
  reward._iconParent = Handle<Object>(&plain);
  reward._iconBgParent = Handle<Object>(&withBg);
  auto branding = std::make_shared<model::Branding>();
  branding->colorA = "Emblem_Gradient_12";
  branding->colorB = "Emblem_Gradient_05";
  auto emblem = std::make_shared<model::Reward>();
  emblem->rewardItem = &model::EffectType::EMBLEMS;
  emblem->subType = "Emblem_05";
  // The first pass leaves the link empty, so the reward has to find the art below the background
  // parent by itself. The second links the art's Image, from which the reward must reach the
  // sprite definition widget on the same object.
  for (bool linked : {false, true}) {
    reward._iconWithBg = linked ? Handle<Component>(art.Get<Image>()) : Handle<Component>();
    // Clears what the previous pass drew, so the second pass cannot succeed on a definition left
    // over from the first.
    image.Set(nullptr);
    reward.Set(emblem, branding);
    ASSERT_TRUE(image.GetSpriteDefinition()) << linked;
    EXPECT_EQ(*image.GetSpriteDefinition()->sprite, "Emblem/Icons/Atlas[Emblem_05]");
    EXPECT_EQ(image.GetSpriteDefinition()->mode, model::ImageType::EMBLEM_BRANDED);
    EXPECT_TRUE(image.image->Enabled());
    EXPECT_FALSE(plain.ActiveSelf());
  }
}
