/*
 * Checks the value widgets that read a gear or showcase item, and the rarity table that gives a
 * rarity its colour and background. The widget tests point a widget's sources at constants and
 * read Value. No frame is run, so most of them call OnValueChanged by hand after each change of a
 * source, a field or the item itself. The background and the gear adapter are read without that
 * call. The rarity test works on a plain table and listens to the log.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "widgets/items/mergeable_values.h"

using namespace tolva;
using model::Ptr;

class MergeableValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  Object& Make() { return rt->AddScene("S").Root().AddChild("O"); }
  template <class V>
  V& View(Ptr<model::MergeableItem> item) {
    // Suits widgets whose input is called source. Those that read item or owned are set up by hand
    // in their tests.
    auto& v = Make().Add<V>();
    v.source.UseConstant(std::move(item));
    v.OnValueChanged();
    return v;
  }
  // The level of 6 and the star rarity are the figures the tests look for again.
  static Ptr<model::Gear> MakeGear() {
    auto g = std::make_shared<model::Gear>();
    g->id = 11;
    g->rarity = proto::RARITY_STAR;
    g->requiredFameLevel = 6;
    g->icon = "Mouse_03";
    return g;
  }
  std::unique_ptr<Runtime> rt;
};

TEST_F(MergeableValuesTest, OnlyGearHasALevel) {
  auto& has = Make().Add<HasLevelFromMergeableItem>();
  has.OnValueChanged();
  // The answer without an item is false, not an absent value, so a reader gets a definite answer
  // before any item is set.
  EXPECT_EQ(has.Value(), false) << "no item";
  has.item.UseConstant(MakeGear());
  has.OnValueChanged();
  EXPECT_EQ(has.Value(), true);
  EXPECT_EQ(View<LevelFromMergeableItem>(MakeGear()).Value(), 6);
  auto showcase = std::make_shared<model::ShowcaseItem>();
  has.item.UseConstant(showcase);
  has.OnValueChanged();
  EXPECT_EQ(has.Value(), false);
  // The level itself is absent for a showcase item, not 0.
  EXPECT_EQ(View<LevelFromMergeableItem>(showcase).Value(), std::nullopt);
}

TEST_F(MergeableValuesTest, BackgroundIsRoundedOnlyWhenAsked) {
  auto& bg = Make().Add<BackgroundFromMergeableItem>();
  EXPECT_EQ(bg.Value(), nullptr);
  bg.item.UseConstant(MakeGear());
  EXPECT_EQ(*bg.Value()->sprite, "RarityBackgrounds/Atlas[Background_Star]") << "no rounded source";
  bg.rounded.UseConstant(true);
  EXPECT_EQ(*bg.Value()->sprite, "RarityBackgrounds/Atlas[Background_Star_Rounded_Big]");
  // An explicit false must give the same plain background as having no rounded source at all.
  bg.rounded.UseConstant(false);
  EXPECT_EQ(*bg.Value()->sprite, "RarityBackgrounds/Atlas[Background_Star]");
}

TEST_F(MergeableValuesTest, AdaptersHandOnTheItemItself) {
  auto gear = MakeGear();
  auto& adapter = Make().Add<MergeableItemFromGear>();
  adapter.source.UseConstant(gear);
  // Compares pointers: the adapter hands on the same record, not a copy with equal fields.
  EXPECT_EQ(adapter.Value(), gear);
  auto& none = Make().Add<IsNullOrNotEquippedFromMergeableItem>();
  none.OnValueChanged();
  EXPECT_EQ(none.Value(), true);
  gear->equipped = true;
  none.item.UseConstant(gear);
  none.OnValueChanged();
  EXPECT_EQ(none.Value(), false);
}

TEST_F(MergeableValuesTest, OwnershipNeedsTheIdOrEquippedWhenAsked) {
  auto owned = std::make_shared<model::ShowcaseItem>(), other = std::make_shared<model::ShowcaseItem>();
  owned->id = 1;
  other->id = 2;
  auto list = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(std::vector{owned});
  // The item is owned when its id is in the list, here just id 1. Being equipped helps only
  // together with includeEquipped, so id 2 gives true in the fourth case alone. Without an item
  // there is no answer.
  struct Case {
    Ptr<model::ShowcaseItem> item;
    bool equipped, includeEquipped;
    std::optional<bool> result;
  } cases[] = {{owned, false, false, true}, {other, false, false, false}, {other, true, false, false},
               {other, true, true, true},   {other, false, true, false},  {nullptr, false, true, std::nullopt}};
  auto& test = Make().Add<MergeableItemOwnedFromShowcaseItemList>();
  test.owned.UseConstant(list);
  for (auto& c : cases) {
    if (c.item) c.item->equipped = c.equipped;
    c.item ? test.item.UseConstant(c.item) : test.item.UseNothing();
    test.includeEquipped = c.includeEquipped;
    test.OnValueChanged();
    // The message runs the id and both flags together: 211 is item 2, equipped, with equipped ones
    // included.
    EXPECT_EQ(test.Value(), c.result) << (c.item ? c.item->id : 0) << c.equipped << c.includeEquipped;
  }
  test.item.UseConstant(owned);
  test.owned.UseNothing();
  test.OnValueChanged();
  EXPECT_EQ(test.Value(), std::nullopt) << "no owned list";
}

TEST_F(MergeableValuesTest, PaletteComesFromTheTableOfTheIcon) {
  auto& table = rt->assets().Create<PaletteTable>("Jersey");
  table.prefix = "Jersey/";
  table.names = {"Hair_Brown"};
  auto item = std::make_shared<model::ShowcaseItem>();
  item->icon =
      model::SpriteDefinition::Make("Cup", "Hair_Brown", std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
  auto& palette = Make().Add<PaletteFromMergeableItem>();
  palette.item.UseConstant(item);
  // The palette is the prefix and the icon's palette name, "Jersey/" and "Hair_Brown", but only
  // for a name the table lists; "Unknown" gives none.
  palette.assetConfig = Handle<PaletteTable>(&table);
  palette.OnValueChanged();
  EXPECT_EQ(palette.Value(), "Jersey/Hair_Brown");
  auto unknown = std::make_shared<model::ShowcaseItem>();
  unknown->icon =
      model::SpriteDefinition::Make("Cup", "Unknown", std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
  palette.item.UseConstant(unknown);
  palette.OnValueChanged();
  EXPECT_EQ(palette.Value(), std::nullopt);
}

TEST_F(MergeableValuesTest, RarityConfigFindsTheFirstEntryAndLogsAMissingOne) {
  RarityConfig config;
  config.entries.resize(2);
  // Both entries have the same rarity, so the green of 0.5 and the address of entry 0 show that
  // the first match wins.
  config.entries[0].rarity = config.entries[1].rarity = proto::RARITY_LEGEND;
  config.entries[0].color = {1, 0.5f, 0, 1};
  config.entries[0].backgroundImgAddress = "RarityBackgrounds/Atlas[Background_Legend]";
  config.entries[1].color = {0, 0, 0, 1};
  EXPECT_EQ(config.GetColorForRarity(proto::RARITY_LEGEND)->g, 0.5f);
  EXPECT_EQ(config.DataForRarity(std::string("Legend")), &config.entries[0]);
  std::vector<std::string> lines;
  int sink = log::Subscribe([&](const LogEntry& e) { lines.push_back(e.text); });
  EXPECT_EQ(config.GetColorForRarity(proto::RARITY_PRO), std::nullopt);
  EXPECT_EQ(config.GetBackgroundImgAddress(proto::RARITY_PRO), std::nullopt);
  EXPECT_EQ(config.DataForRarity(std::string("legend")), nullptr) << "names compare exactly";
  // The sink writes to lines by reference, so it must be gone before lines is destroyed.
  log::Unsubscribe(sink);
  ASSERT_EQ(lines.size(), 3u) << "one line per lookup";
  EXPECT_NE(lines[0].find("no RarityID Pro exists"), std::string::npos);
  EXPECT_NE(lines[2].find("no RarityID legend exists"), std::string::npos);
}
