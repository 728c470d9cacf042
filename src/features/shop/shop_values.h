#pragma once
// The small values of the shop's screens: the tabs and rows that split the shop's items, the values of one item
// (its picture, name, amount texts and purchase counters), and a price shown as rich text and coloured by what the
// own team can afford.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/one_field_view.h"
#include "framework/time_payloads.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/shop.h"
#include "variables/state_rows.h"

namespace tolva {

class Button;
class Localize;
class CanvasGroup;
class LayoutElement;
class Image;
class NamedSprites;
class ContextualColorConfig;
class Stylesheet;
class TextWithStylesheet;

/// Rows of the array given to `Set`, as children; it follows no source.
class WidgetsFromShopList : public WidgetsFrom<model::Ptr<model::ShopItemConfig>, ShopItemConfigSceneVariable> {
 public:
  void Set(model::RefArray<model::ShopItemConfig> items);
  model::RefArray<model::ShopItemConfig> Items() const { return items_; }

 protected:
  bool InstantiateAsChildren() const override { return true; }
  WidgetsFrom::Items GetItems() override { return items_; }
  void SetWidget(ShopItemConfigSceneVariable& row, const model::Ptr<model::ShopItemConfig>& item, int) override {
    row.Set(item);
  }

 private:
  model::RefArray<model::ShopItemConfig> items_;
};

/// Rows of `_list`, only its first `_maxListLength` while that has a value.
class WidgetsFromShopItemsList : public WidgetsFromList<ShopItemConfigListPayload, ShopItemConfigPayload> {
 public:
  void Describe(Fields& f) override {
    WidgetsFromList::Describe(f);
    f("_maxListLength", maxListLength);
  }
  IntReference maxListLength;

 protected:
  Items GetItems() override;
};

/// The shop's tabs: one per distinct `shopTab` of the items, in order of first appearance, each page listing the
/// items of its tab that are not wide. A single tab shows no tab buttons; tabs beyond the slots get none.
class ShopTabWI : public DescribedWidget {
 public:
  struct ShopTab {
    Handle<Button> category;
    Handle<Localize> categoryLoca;
    Handle<CanvasGroup> tab;
    Handle<LayoutElement> layout;
    Handle<WidgetsFromShopList> list;
    void Describe(Fields& f) {
      f("category", category)("categoryLoca", categoryLoca)("tab", tab)("layout", layout)("list", list);
    }
  };
  void Describe(Fields& f) override;
  void OnShopListChanged();
  void ToggleCategory(int index);
  static bool IsIncluded(const model::ShopItemConfig& config, const std::optional<std::string>& tab);

  ShopItemConfigListReference _shopItems;
  std::vector<ShopTab> _shopTabs;
  Handle<LayoutElement> _shopTabsLayout;
  std::vector<std::string> _tabCategories;
  int _currentTab = 0;

 protected:
  void OnVisibilityChanged(bool visible) override;
  bool ReactToVisibility() const override { return true; }

 private:
  void ToggleTab(ShopTab& tab, bool active);
  void PopulateTabLists();
};

/// The items of one category: `Multi` takes the wide items as well, each other category only the items of its tab
/// that are not wide.
class ShopOffersFromShopItemCategory : public SceneShopItemConfigListViewBase {
 public:
  enum class Category : int32_t { Single, Multi };
  void Describe(Fields& f) override { f("_shopItems", shopItems)("_category", category); }
  Val Compute() override;
  ShopItemConfigListReference shopItems;
  Category category = Category::Single;
};

/// The time-limited decoration of an item: the entry of the dynamic shop for its id; none without one.
model::Ptr<model::DynamicShopItem> DynamicEntryOf(const model::DynamicShopItems& all,
                                                  const model::ShopItemConfig& item);
TOLVA_VIEW2(DynamicShopItemFromShopItemConfig, SceneDynamicShopItemViewBase, DynamicShopItemsReference,
            "_dynamicShopItems", dynamicShopItems, ShopItemConfigReference, "_shopItem", shopItem,
            DynamicEntryOf(dynamicShopItems, shopItem));

/// Whether the dynamic item is current: strictly between its start and its end.
bool IsCurrent(const model::DynamicShopItem& item, DateTime now);

/// The picture's address: the dynamic item's while it is current, else "Shop/" and the item's picture. The time is
/// read, not followed.
class ImageURLFromShopItem : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_shopItem", shopItem)("_dynamicShopItem", dynamicShopItem)("_now", now); }
  Sources EventSources() override;
  Val Compute() override;
  ShopItemConfigReference shopItem;
  DynamicShopItemReference dynamicShopItem;
  DateTimeReference now;
};

/// Whether entry `index` of the amount texts exists and has a key; none without an item. An index outside the
/// list, negative included, has none.
class HasAmountStringBoolFromShopItemConfig : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_shopItemConfig", shopItemConfig)("index", index); }
  Val Compute() override;
  ShopItemConfigReference shopItemConfig;
  int index = 0;
};

/// `PriceStringFromPrice`'s text: the price's parts as sprite tags and abbreviated amounts, each amount in the
/// warning colour (`negativeHex`, none: plain) where the balance beside it falls short. The tickets are compared
/// with the team's own balance of the price's ticket type.
std::string PriceString(const model::Price& price, const model::Team* team, std::optional<int32_t> ownTickets,
                        const std::optional<std::string>& negativeHex);

/// The price as rich text, coloured (when `_colourPriceString` holds true and `_config` is set) by the own team's
/// balances and its tickets of `_ticketType`.
class PriceStringFromPrice : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override;
  Val Compute() override;
  TeamReference team;
  PriceReference price;
  BoolReference colourPriceString;
  TournamentTicketsListReference tickets;
  StringReference ticketType;
  Handle<ContextualColorConfig> config;
};

/// Styles a text by whether the own team can afford the required amounts (a missing amount counts as 0).
class TextColorFromCanAfford : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  TeamReference team;
  IntReference requiredHC, requiredVC;
  Handle<TextWithStylesheet> textField;
  Handle<Stylesheet> defaultColor;
  Handle<ContextualColorConfig> config;

 private:
  Stylesheet* existingStylesheet_ = nullptr;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::ShopOffersFromShopItemCategory::Category, Single, Multi);
