/*
 * Checks two components that derive a result from rarities, a header image address and a width.
 * Constants send no change signal, so each test sets its inputs, calls OnValueChanged by hand and
 * then reads the result.
 */
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "variables/rarity.h"

using namespace tolva;

class RarityTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  // Needs the runtime from SetUp. Components are added to a child object, not to the scene root.
  Object& Make() { return rt->AddScene("S").Root().AddChild("O"); }
  std::unique_ptr<Runtime> rt;
};

TEST_F(RarityTest, HeaderAddressesNameTheRarityAndBasicSharesRookies) {
  // An absent rarity gives no address at all, whereas the unspecified one is a value like the
  // others and gets its own name.
  struct Case {
    std::optional<proto::Rarity> rarity;
    std::optional<std::string> address;
  } cases[] = {{std::nullopt, std::nullopt},
               {proto::RARITY_LEGEND, "Miscs/Atlas[Img_Header_Legend]"},
               {proto::RARITY_BASIC, "Miscs/Atlas[Img_Header_Rookie]"},
               {proto::RARITY_UNSPECIFIED, "Miscs/Atlas[Img_Header_Unspecified]"}};
  auto& header = Make().Add<SpecialHeaderAddressFromRarity>();
  for (auto& c : cases) {
    if (c.rarity)
      header.rarity.UseConstant(*c.rarity);
    else
      header.rarity.UseNothing();
    header.OnValueChanged();  // the constant signals nothing; tell the cache
    EXPECT_EQ(header.Value(), c.address);
  }
}

TEST_F(RarityTest, WidthFollowsWhetherTheRaritiesAgree) {
  // The two widths differ so that the result shows which branch ran: absent and absent give 300,
  // star against absent gives 120, star and star give 300 again.
  auto& width = Make().Add<WidthFromRarity>();
  width.widthMatch = 300;
  width.widthNoMatch = 120;
  width.OnValueChanged();
  EXPECT_EQ(width.object().transform().sizeDelta.x, 300) << "two absent rarities agree";
  width.rarity.UseConstant(proto::RARITY_STAR);
  width.OnValueChanged();
  EXPECT_EQ(width.object().transform().sizeDelta.x, 120);
  width.targetRarity.UseConstant(proto::RARITY_STAR);
  width.OnValueChanged();
  EXPECT_EQ(width.object().transform().sizeDelta.x, 300);
}
