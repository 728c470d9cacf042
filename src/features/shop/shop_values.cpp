#include "features/shop/shop_values.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/services/format.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "framework/basic_payloads.h"
#include "framework/engine_ext.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "framework/stylesheet.h"
#include "framework/text_format.h"
#include "model/record.h"
#include "shell/context/context.h"
#include "widgets/rewards/reward_display.h"

namespace tolva {

// ---- lists and tabs ---------------------------------------------------------------------------------------------

void WidgetsFromShopList::Set(model::RefArray<model::ShopItemConfig> items) {
  items_ = std::move(items);
  OnValueChanged();
}
TOLVA_COMPONENT(WidgetsFromShopList);

WidgetsFromShopItemsList::Items WidgetsFromShopItemsList::GetItems() {
  auto all = list.Value();
  auto max = maxListLength.Value();
  if (!all || !max) return all;
  const size_t n = std::min(all->size(), static_cast<size_t>(std::max(0, *max)));
  return std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>(all->begin(), all->begin() + n);
}
TOLVA_COMPONENT(WidgetsFromShopItemsList);

void ShopTabWI::Describe(Fields& f) {
  Follow(f, "_shopItems", _shopItems, &ShopTabWI::OnShopListChanged);
  f("_shopTabs", _shopTabs)("_shopTabsLayout", _shopTabsLayout)("_currentTab", _currentTab);
  f.Op("ToggleCategory", &ShopTabWI::ToggleCategory);
}

void ShopTabWI::OnVisibilityChanged(bool visible) {
  DescribedWidget::OnVisibilityChanged(visible);
  if (visible) OnShopListChanged();
}

bool ShopTabWI::IsIncluded(const model::ShopItemConfig& config, const std::optional<std::string>& tab) {
  return tab && !config.isWide && config.shopTab == *tab;
}

void ShopTabWI::OnShopListChanged() {
  auto items = _shopItems.Value();
  if (!items) return;
  _tabCategories.clear();
  for (auto& i : *items)
    if (i && i->shopTab && std::ranges::find(_tabCategories, *i->shopTab) == _tabCategories.end())
      _tabCategories.push_back(*i->shopTab);
  if (_currentTab < 0 || _currentTab >= static_cast<int>(_tabCategories.size())) _currentTab = 0;
  PopulateTabLists();
  if (_currentTab < static_cast<int>(_shopTabs.size()))
    if (Button* b = _shopTabs[_currentTab].category.get()) {
      b->Click();
      return;
    }
  ToggleCategory(_currentTab);
}

void ShopTabWI::PopulateTabLists() {
  auto items = _shopItems.Value();
  for (size_t i = 0; i < _shopTabs.size(); ++i) {
    WidgetsFromShopList* list = _shopTabs[i].list.get();
    if (!list) continue;
    auto rows = std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>();
    if (items && i < _tabCategories.size())
      for (auto& item : *items)
        if (item && IsIncluded(*item, _tabCategories[i])) rows->push_back(item);
    list->Set(rows);
  }
}

void ShopTabWI::ToggleCategory(int index) {
  const size_t n = _tabCategories.size();
  for (size_t i = 0; i < _shopTabs.size(); ++i) {
    ShopTab& slot = _shopTabs[i];
    if (Button* b = slot.category.get()) {
      b->object().SetActive(i < n && n != 1);
      // The shown tab's button carries its mark.
      if (Object* mark = b->object().Find("Mark")) mark->SetActive(static_cast<int>(i) == index);
    }
    if (Localize* loca = slot.categoryLoca.get(); loca && i < n) loca->SetTerm("Screen/Shop/Tab/" + _tabCategories[i]);
    ToggleTab(slot, static_cast<int>(i) == index);
  }
  if (LayoutElement* bar = _shopTabsLayout.get()) {
    bar->ignore = n < 2;
    bar->object().SetActive(n >= 2);
    bar->object().MarkLayoutDirty();
  }
  _currentTab = index;
}

void ShopTabWI::ToggleTab(ShopTab& tab, bool active) {
  if (CanvasGroup* g = tab.tab.get()) CanvasGroupExtensions::SetVisibleAndInteractable(*g, active);
  if (LayoutElement* l = tab.layout.get()) {
    l->ignore = !active;
    l->object().SetActive(active);
    l->object().MarkLayoutDirty();
  }
}
TOLVA_COMPONENT(ShopTabWI);

ShopOffersFromShopItemCategory::Val ShopOffersFromShopItemCategory::Compute() {
  auto items = shopItems.Value();
  if (!items) return nullptr;
  const std::string name(EnumName(category));
  auto out = std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>();
  for (auto& i : *items) {
    if (!i) continue;
    if (i->isWide ? category == Category::Multi : i->shopTab == name) out->push_back(i);
  }
  return out;
}
TOLVA_COMPONENT(ShopOffersFromShopItemCategory);

// ---- one item ---------------------------------------------------------------------------------------------------

model::Ptr<model::DynamicShopItem> DynamicEntryOf(const model::DynamicShopItems& all,
                                                  const model::ShopItemConfig& item) {
  auto it = all.storeItemIDMap.find(item.itemId);
  return it == all.storeItemIDMap.end() ? nullptr : it->second;
}

bool IsCurrent(const model::DynamicShopItem& item, DateTime now) {
  return now.ticks > model::TimestampToLocal(item.startDate) && now.ticks < model::TimestampToLocal(item.endDate);
}

/// Current: strictly after its start and before its end; none without an item or a time. The time is read, not
/// followed.
class IsItemCurrentFromDynamicShopItem : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_dynamicShopItem", dynamicShopItem)("_now", now); }
  Sources EventSources() override { return {dynamicShopItem}; }
  Val Compute() override {
    auto item = dynamicShopItem.Value();
    auto at = now.Value();
    if (!item || !at) return std::nullopt;
    return IsCurrent(*item, *at);
  }
  DynamicShopItemReference dynamicShopItem;
  DateTimeReference now;
};
TOLVA_COMPONENT(IsItemCurrentFromDynamicShopItem);

Sources ImageURLFromShopItem::EventSources() { return {shopItem, dynamicShopItem}; }

ImageURLFromShopItem::Val ImageURLFromShopItem::Compute() {
  auto item = shopItem.Value();
  if (!item) return std::nullopt;
  auto dynamic = dynamicShopItem.Value();
  auto at = now.Value();
  if (dynamic && at && IsCurrent(*dynamic, *at)) return dynamic->imageSrc.value_or("");
  return "Shop/" + item->picture.value_or("");
}
TOLVA_COMPONENT(ImageURLFromShopItem);

/// The sprite registered under the item's picture; none without an item or picture, or for an unknown name.
class SpriteFromShopItemConfig : public SceneSpriteViewBase {
 public:
  void Describe(Fields& f) override { f("_shopItemConfig", shopItemConfig)("_shopIcons", shopIcons); }
  std::optional<SpriteAddress> Compute() override {
    auto item = shopItemConfig.Value();
    if (!item || !item->picture || !shopIcons) return std::nullopt;
    auto sprite = shopIcons->SpriteForName(*item->picture);
    if (!sprite) return std::nullopt;
    return SpriteAddress(*sprite);
  }
  ShopItemConfigReference shopItemConfig;
  Handle<NamedSprites> shopIcons;
};
TOLVA_COMPONENT(SpriteFromShopItemConfig);

namespace {
/// Entry `index` of the item's amount texts; none for an index outside them.
const model::ShopAmountString* AmountEntry(const model::ShopItemConfig& item, int index) {
  if (!item.amountStrings || index < 0 || index >= static_cast<int>(item.amountStrings->size())) return nullptr;
  return (*item.amountStrings)[index].get();
}
}  // namespace

HasAmountStringBoolFromShopItemConfig::Val HasAmountStringBoolFromShopItemConfig::Compute() {
  auto item = shopItemConfig.Value();
  if (!item) return std::nullopt;
  const model::ShopAmountString* s = AmountEntry(*item, index);
  return s && s->locaKey && !s->locaKey->empty();
}
TOLVA_COMPONENT(HasAmountStringBoolFromShopItemConfig);

/// Entry `index` of the amount texts, translated; none outside them.
class AmountStringFromShopItemConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_shopItemConfig", shopItemConfig)("index", index); }
  Val Compute() override {
    auto item = shopItemConfig.Value();
    const model::ShopAmountString* s = item ? AmountEntry(*item, index) : nullptr;
    if (!s) return std::nullopt;
    return s->GetLocalizedString();
  }
  ShopItemConfigReference shopItemConfig;
  int index = 0;
};
TOLVA_COMPONENT(AmountStringFromShopItemConfig);

/// The colour of entry `index` of the amount texts by the currency it counts: coins in the coins' colour, tickets in
/// the tickets', anything else (gems) in the gems', also while the item or the entry is not known.
class ColorFromShopAmountString : public SceneColorViewBase {
 public:
  void Describe(Fields& f) override {
    f("_shopItemConfig", shopItemConfig)("index", index)("_coinsColor", coinsColor)("_gemsColor", gemsColor);
    f("_ticketsColor", ticketsColor);
  }
  Val Compute() override {
    auto item = shopItemConfig.Value();
    const model::ShopAmountString* s = item ? AmountEntry(*item, index) : nullptr;
    if (!s || !s->locaKey) return gemsColor;
    if (s->locaKey->ends_with("/VC")) return coinsColor;
    return s->locaKey->ends_with("/Tickets") ? ticketsColor : gemsColor;
  }
  ShopItemConfigReference shopItemConfig;
  int index = 0;
  Color coinsColor{1, 1, 1, 1}, gemsColor{1, 1, 1, 1}, ticketsColor{1, 1, 1, 1};
};
TOLVA_COMPONENT(ColorFromShopAmountString);

TOLVA_VIEW(PurchasesRemainingFromShopItem, SceneIntViewBase, ShopItemConfigReference, "_shopItem",
           r.purchasesRemaining);
TOLVA_VIEW(TotalPurchasesFromShopItem, SceneIntViewBase, ShopItemConfigReference, "_shopItem", r.purchaseLimit);

namespace {
/// A new purchase need of the selected item, its other fields empty (the main shop's channel).
model::Ptr<model::PurchaseNeed> NeedOf(const model::Ptr<model::ShopItemConfig>& item) {
  auto need = std::make_shared<model::PurchaseNeed>();
  need->shopItem = item;
  return need;
}
}  // namespace
TOLVA_VIEW(PurchaseNeedFromShopItemConfig, ScenePurchaseNeedViewBase, ShopItemConfigReference, "_selectedShopItem",
           NeedOf(std::make_shared<model::ShopItemConfig>(r)));

/// Shows the item's sprite of the table in the image (else the one on the same object); hidden without an item
/// or picture.
class ImageFromShopItemConfig : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_shopItemConfig", shopItemConfig)("_image", image).Required("_shopIcons", shopIcons);
  }
  void OnValueChanged() override {
    Image* target = image ? image.get() : object().Get<Image>();
    if (!target) return;
    auto item = shopItemConfig.Value();
    if (!item || !item->picture || item->picture->empty()) {
      target->SetEnabled(false);
      return;
    }
    target->SetEnabled(true);
    target->SetSprite(shopIcons->SpriteForName(*item->picture).value_or(""));
  }
  ShopItemConfigReference shopItemConfig;
  Handle<Image> image;
  Handle<NamedSprites> shopIcons;
};
TOLVA_COMPONENT(ImageFromShopItemConfig);

/// The item's name key, with its backslashes turned into slashes, as the label's term.
class LocaKeyFromShopItemName : public Binding {
 public:
  void Describe(Fields& f) override { f("_shopItem", shopItem)("loca", loca); }
  void OnValueChanged() override {
    auto item = shopItem.Value();
    Localize* target = loca ? loca.get() : object().Get<Localize>();
    if (!item || !target) return;
    std::string key = item->nameKey.value_or("");
    std::replace(key.begin(), key.end(), '\\', '/');
    target->SetTerm(key);
  }
  ShopItemConfigReference shopItem;
  Handle<Localize> loca;
};
TOLVA_COMPONENT(LocaKeyFromShopItemName);

// ---- prices -----------------------------------------------------------------------------------------------------

std::string PriceString(const model::Price& price, const model::Team* team, std::optional<int32_t> ownTickets,
                        const std::optional<std::string>& negativeHex) {
  auto amount = [&](int32_t value, bool short_) {
    std::string text = NumericExtensions::ToAbbreviatedString(value);
    return negativeHex && short_ ? "<color=#" + *negativeHex + ">" + text + "</color>" : text;
  };
  std::string out;
  auto append = [&](std::string part) {
    if (!out.empty()) out += "  ";
    out += part;
  };
  if (price.hc > 0) out = "<sprite name=\"HC\"> " + amount(price.hc, team && team->hc < price.hc);
  if (price.vc > 0) append("  <sprite name=\"VC\"> " + amount(price.vc, team && team->vc < price.vc));
  if (price.tickets > 0)
    append("  <sprite name=\"TournamentTicket\"> " + amount(price.tickets, ownTickets && *ownTickets < price.tickets));
  return out;
}

void PriceStringFromPrice::Describe(Fields& f) {
  f("_team", team)("_price", price)("_colourPriceString", colourPriceString)("_tickets", tickets);
  f("_ticketType", ticketType)("_config", config);
}

PriceStringFromPrice::Val PriceStringFromPrice::Compute() {
  auto p = price.Value();
  if (!p) return std::nullopt;
  auto colour = colourPriceString.Value();
  std::optional<std::string> hex;
  if (colour && *colour && config) hex = text::ColorHex(config->Negative);
  auto t = team.Value();
  std::optional<int32_t> own;
  if (auto type = ticketType.Value(); type && !type->empty()) {
    own = 0;
    if (auto list = tickets.Value())
      for (auto& entry : *list)
        if (entry && entry->ticketType == *type) *own += entry->amount;
  }
  return PriceString(*p, t.get(), own, hex);
}
TOLVA_COMPONENT(PriceStringFromPrice);

/// Whether there is a price: never none.
class HasPrice : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_price", price); }
  Val Compute() override { return Present(); }
  PriceReference price;

 protected:
  bool Present() { return price.Value() != nullptr; }
};
TOLVA_COMPONENT(HasPrice);
class HasNoPrice : public HasPrice {
 public:
  Val Compute() override { return !Present(); }
};
TOLVA_COMPONENT(HasNoPrice);

/// Whether there is a price and its hard (soft) currency is above 0.
class HasHCFromPrice : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_price", price); }
  Val Compute() override {
    auto p = price.Value();
    return p && p->hc > 0;
  }
  PriceReference price;
};
TOLVA_COMPONENT(HasHCFromPrice);
class HasVCFromPrice : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_price", price); }
  Val Compute() override {
    auto p = price.Value();
    return p && p->vc > 0;
  }
  PriceReference price;
};
TOLVA_COMPONENT(HasVCFromPrice);

/// Copies the price it follows into a scene variable.
class PriceFromPrice : public Binding {
 public:
  void Describe(Fields& f) override { f("_inputPrice", inputPrice).Required("_targetPrice", targetPrice); }
  void OnValueChanged() override { targetPrice->Set(inputPrice.Value()); }
  PriceReference inputPrice;
  Handle<PriceSceneVariable> targetPrice;
};
TOLVA_COMPONENT(PriceFromPrice);

void TextColorFromCanAfford::Describe(Fields& f) {
  f("_team", team)("_requiredHC", requiredHC)("_requiredVC", requiredVC)("_textField", textField);
  f("_defaultColor", defaultColor).Required("_config", config);
}

void TextColorFromCanAfford::OnValueChanged() {
  TextWithStylesheet* text = textField ? textField.get() : object().Get<TextWithStylesheet>();
  if (!text) return;
  auto t = team.Value();
  const int32_t hc = t ? t->hc : 0, vc = t ? t->vc : 0;
  const bool affordable = vc >= requiredVC.Value().value_or(0) && hc >= requiredHC.Value().value_or(0);
  Stylesheet* next = affordable ? defaultColor.get() : config->NegativeStyle.get();
  if (existingStylesheet_) text->RemoveStyle(existingStylesheet_);
  if (next) text->AddStyle(next);
  text->ApplyStyles();
  existingStylesheet_ = next;
}
TOLVA_COMPONENT(TextColorFromCanAfford);

}  // namespace tolva
