// The rectangle of one offer card in the market's section list, counted by position: the card of the section
// skipped to, the last card for a count beyond it, and none past the sections, in a section without an offer list
// or in one without cards.
#include <gtest/gtest.h>

#include "features/market/market_section_list.h"
#include "tests/game_scene.h"

using namespace tolva;

class MarketOfferCardTest : public tolva::testing::GameSceneTest {};

TEST_F(MarketOfferCardTest, TheCardCountedToInTheSectionSkippedToOrNone) {
  Object& list = root->AddChild("Sections");
  auto& sections = list.Add<WidgetsFromTransferMarketSectionList>();
  list.AddChild("Divider");  // no offer list
  Object& offers = list.AddChild("Players").AddChild("Body").AddChild("Offers");
  offers.Add<WidgetsFromOfferList>();
  for (const char* card : {"Card0", "Card1", "Card2"}) offers.AddChild(card);
  list.AddChild("Staff").AddChild("Offers").Add<WidgetsFromOfferList>();  // no cards

  auto& rect = root->AddChild("Guide").Add<RectTransformFromTransferOffer>();
  EXPECT_FALSE(rect.Value()) << "no section list";
  rect._parentObject = Handle<WidgetsFromTransferMarketSectionList>(&sections);
  const struct {
    int sections, offers;
    const char* card;
  } cases[] = {{1, 0, "Card0"}, {1, 2, "Card2"}, {1, 7, "Card2"}, {0, 0, nullptr}, {2, 0, nullptr}, {3, 0, nullptr}};
  for (const auto& c : cases) {
    rect._sectionsToSkip = c.sections;
    rect._offersToSkip = c.offers;
    Handle<Object> got = rect.Value();
    EXPECT_EQ(got ? got->name : std::string("none"), c.card ? c.card : "none") << c.sections << " " << c.offers;
  }
}
