// The shop's values as its screen builds them: the tabs in the items' order with wide items in none, a single tab
// without buttons, the shown tab kept in range; the category filter, the list limit and the amount texts; a price
// as rich text, coloured where the own balances, tickets included, fall short.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "features/shop/shop_values.h"
#include "framework/loca.h"
#include "model/record.h"
#include "shell/context/context.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::ShopItemConfig> Item(int32_t id, const char* tab, bool wide = false) {
  auto item = std::make_shared<model::ShopItemConfig>();
  item->itemId = id;
  item->shopTab = std::string(tab);
  item->isWide = wide;
  item->picture = std::string("HcPack1");
  item->nameKey = std::string("Shop\\Item\\HcPack1");
  return item;
}

model::RefArray<model::ShopItemConfig> List(std::vector<Ptr<model::ShopItemConfig>> items) {
  return std::make_shared<std::vector<Ptr<model::ShopItemConfig>>>(std::move(items));
}

class ShopValuesTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    items = &game->Get<ShopItemConfigListGlobalVariable>("MainShopItems");
    screen = &game->Library().Instantiate("ShopScreen", *root);
    tabs = screen->Get<ShopTabWI>();
  }
  void Frames(int n = 4) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  /// The ids each tab page lists.
  std::vector<std::vector<int32_t>> Pages() {
    std::vector<std::vector<int32_t>> out;
    for (auto& slot : tabs->_shopTabs) {
      out.emplace_back();
      if (auto list = slot.list->Items())
        for (auto& i : *list) out.back().push_back(i->itemId);
    }
    return out;
  }
  std::vector<bool> ButtonsShown() {
    std::vector<bool> out;
    for (auto& slot : tabs->_shopTabs) out.push_back(slot.category->object().ActiveSelf());
    return out;
  }
  ShopItemConfigListGlobalVariable* items = nullptr;
  Object* screen = nullptr;
  ShopTabWI* tabs = nullptr;
};

TEST_F(ShopValuesTest, TabsFollowTheItemsOrderAndAWideItemMakesATabButSitsInNone) {
  ASSERT_TRUE(tabs);
  items->Set(List({Item(1, "A"), Item(2, "B"), Item(3, "A"), Item(4, "C", true)}));
  Frames();
  EXPECT_EQ(tabs->_tabCategories, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Pages(), (std::vector<std::vector<int32_t>>{{1, 3}, {2}, {}}));
  EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(tabs->_shopTabs[1].categoryLoca->GetTerm(), "Screen/Shop/Tab/B");
  EXPECT_EQ(tabs->_currentTab, 0);
  EXPECT_FALSE(tabs->_shopTabsLayout->ignore);

  // The third tab shown, then the list shrinks to one tab: the first is shown, and no tab buttons.
  tabs->_shopTabs[2].category->Click();
  EXPECT_EQ(tabs->_currentTab, 2);
  EXPECT_TRUE(tabs->_shopTabs[2].category->object().Find("Mark")->ActiveSelf());
  EXPECT_FALSE(tabs->_shopTabs[0].category->object().Find("Mark")->ActiveSelf());
  items->Set(List({Item(5, "A"), Item(6, "A")}));
  Frames();
  EXPECT_EQ(tabs->_currentTab, 0);
  EXPECT_EQ(ButtonsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(tabs->_shopTabsLayout->ignore);
  EXPECT_EQ(Pages()[0], (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(Pages()[1].empty());

  // More tabs than slots: those beyond get none, and nothing fails.
  items->Set(List({Item(1, "A"), Item(2, "B"), Item(3, "C"), Item(4, "D"), Item(5, "E")}));
  Frames();
  EXPECT_EQ(tabs->_tabCategories.size(), 5u);
  EXPECT_EQ(Pages(), (std::vector<std::vector<int32_t>>{{1}, {2}, {3}}));
}

TEST_F(ShopValuesTest, TheCategoryFilterTheListLimitAndTheAmountTexts) {
  Object& o = root->AddChild("Values");
  auto& filter = o.Add<ShopOffersFromShopItemCategory>();
  auto& source = o.Add<ShopItemConfigListSceneVariable>();
  filter.shopItems.UseScene(&source);
  source.Set(List({Item(1, "Single", true), Item(2, "Single"), Item(3, "Multi")}));
  auto ids = [&] {
    std::vector<int32_t> out;
    auto list = filter.Value();
    for (auto& i : *list) out.push_back(i->itemId);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int32_t>{2}));
  filter.category = ShopOffersFromShopItemCategory::Category::Multi;
  filter.OnValueChanged();
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3}));

  // The starter offer of the screen lists the wide items, at most as many as its limit.
  Object& offers = *screen->Find("Scroll/Content/Offers");
  auto* wide = offers.Get<WidgetsFromShopItemsList>();
  ASSERT_TRUE(wide);
  items->Set(List({Item(1, "A", true), Item(2, "A", true), Item(3, "A", true), Item(4, "A", true), Item(5, "A")}));
  Frames();
  EXPECT_EQ(wide->RowCount(), 4u);
  auto& max = o.Add<IntSceneVariable>();
  max.Set(2);
  wide->maxListLength.UseScene(&max);
  wide->OnValueChanged();
  Frames();
  EXPECT_EQ(wide->RowCount(), 2u);

  // A row's name takes the item's key with slashes; the amount text beyond the list, or before it, is none.
  Object* row = wide->Row(0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Find("Facts/Name")->Get<Localize>()->GetTerm(), "Shop/Item/HcPack1");
  auto& has = o.Add<HasAmountStringBoolFromShopItemConfig>();
  auto& one = o.Add<ShopItemConfigSceneVariable>();
  has.shopItemConfig.UseScene(&one);
  auto item = Item(7, "A");
  item->amountStrings = std::make_shared<std::vector<Ptr<model::ShopAmountString>>>();
  item->amountStrings->push_back(
      std::make_shared<model::ShopAmountString>(model::ShopAmountString{"Shop/Amount/HC", "80"}));
  one.Set(item);
  for (auto [index, want] : {std::pair{0, true}, std::pair{1, false}, std::pair{-1, false}}) {
    has.index = index;
    has.OnValueChanged();
    EXPECT_EQ(has.Value(), want) << index;
  }
}

TEST_F(ShopValuesTest, APriceIsRichTextColouredWhereTheOwnBalancesOrTheOwnTicketsFallShort) {
  const std::string red = "ff0000ff";
  model::Team team;
  team.hc = 3;
  team.vc = 50000;
  struct Case {
    const char* what;
    model::Price price;
    std::optional<int32_t> tickets;
    std::optional<std::string> colour;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"both, plain", {.vc = 12000, .hc = 5}, {}, {}, "<sprite name=\"HC\"> 5    <sprite name=\"VC\"> 12k"},
      {"soft alone", {.vc = 300}, {}, {}, "  <sprite name=\"VC\"> 300"},
      {"nothing", {}, {}, {}, ""},
      {"short of gems", {.hc = 5}, {}, red, "<sprite name=\"HC\"> <color=#ff0000ff>5</color>"},
      {"enough gems", {.hc = 3}, {}, red, "<sprite name=\"HC\"> 3"},
      {"short of tickets", {.tickets = 2}, 1, red, "  <sprite name=\"TournamentTicket\"> <color=#ff0000ff>2</color>"},
      {"enough tickets", {.tickets = 2}, 2, red, "  <sprite name=\"TournamentTicket\"> 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceString(c.price, &team, c.tickets, c.colour), c.want) << c.what;

  // The value reads the team's own tickets of the price's type.
  Object& o = root->AddChild("Price");
  auto& value = o.Add<PriceStringFromPrice>();
  auto& price = o.Add<PriceSceneVariable>();
  auto& tickets = o.Add<TournamentTicketsListSceneVariable>();
  auto& type = o.Add<StringSceneVariable>();
  auto& colour = o.Add<BoolSceneVariable>();
  value.price.UseScene(&price);
  value.tickets.UseScene(&tickets);
  value.ticketType.UseScene(&type);
  value.colourPriceString.UseScene(&colour);
  value.config = Handle<ContextualColorConfig>(rt->assets().Find<ContextualColorConfig>("ContextualColorConfig"));
  colour.Set(true);
  price.Set(std::make_shared<model::Price>(model::Price{.tickets = 2}));
  type.Set(std::string("BASIC_TICKET"));
  auto own = [](const char* t, int32_t n) {
    return std::make_shared<model::TournamentTickets>(model::TournamentTickets{std::string(t), n});
  };
  tickets.Set(std::make_shared<std::vector<Ptr<model::TournamentTickets>>>(
      std::vector<Ptr<model::TournamentTickets>>{own("BASIC_TICKET", 1), own("GOLD_TICKET", 9)}));
  value.OnValueChanged();
  EXPECT_NE(value.Value()->find("<color=#"), std::string::npos) << *value.Value();
  type.Set(std::string("GOLD_TICKET"));
  value.OnValueChanged();
  EXPECT_EQ(value.Value()->find("<color=#"), std::string::npos) << *value.Value();
}

// An amount shows in the colour of its currency wherever it stands: a pack of coins in a tab as the starter offer
// shows its coins, a pack of gems as it shows its gems, and a wide offer of coins alone in the coins' colour too.
TEST_F(ShopValuesTest, AnAmountTakesTheColourOfItsCurrencyInEveryCard) {
  auto amounts = [](Ptr<model::ShopItemConfig> item, std::vector<std::pair<const char*, const char*>> entries) {
    item->amountStrings = std::make_shared<std::vector<Ptr<model::ShopAmountString>>>();
    for (auto [key, value] : entries)
      item->amountStrings->push_back(std::make_shared<model::ShopAmountString>(model::ShopAmountString{key, value}));
    return item;
  };
  items->Set(List({amounts(Item(1, "A", true), {{"Shop/Amount/HC", "150"}, {"Shop/Amount/VC", "6000"}}),
                   amounts(Item(2, "A", true), {{"Shop/Amount/VC", "9000"}})}));
  Frames();
  auto* wide = screen->Find("Scroll/Content/Offers")->Get<WidgetsFromShopItemsList>();
  ASSERT_TRUE(wide && wide->Row(0) && wide->Row(1));
  auto colour = [](Object& card, const char* path) { return card.Find(path)->Get<Label>()->color; };
  const Color gems = colour(*wide->Row(0), "Facts/Amount"), coins = colour(*wide->Row(0), "Facts/Second/Text");
  EXPECT_NE(gems, coins);
  EXPECT_EQ(colour(*wide->Row(1), "Facts/Amount"), coins);
  for (auto [key, want] : {std::pair{"Shop/Amount/VC", coins}, std::pair{"Shop/Amount/HC", gems}}) {
    Object& row = game->Library().Instantiate("ShopItemRow", *root);
    row.Get<ShopItemConfigSceneVariable>()->Set(amounts(Item(3, "A"), {{key, "2500"}}));
    Frames();
    EXPECT_EQ(colour(row, "Facts/Amount"), want) << key;
  }
}

TEST_F(ShopValuesTest, ADynamicItemIsCurrentOnlyStrictlyBetweenItsStartAndItsEnd) {
  model::DynamicShopItem d;
  d.startDate = 1'767'225'600'000;
  d.endDate = d.startDate + 3'600'000;
  auto at = [](int64_t ms) { return DateTime{model::TimestampToLocal(ms), DateKind::Local}; };
  EXPECT_FALSE(IsCurrent(d, at(d.startDate)));
  EXPECT_TRUE(IsCurrent(d, at(d.startDate + 1000)));
  EXPECT_TRUE(IsCurrent(d, at(d.endDate - 1000)));
  EXPECT_FALSE(IsCurrent(d, at(d.endDate)));
}

}  // namespace
