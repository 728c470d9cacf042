#include "model/branding_price.h"

#include <algorithm>

namespace tolva::model {

bool TeamBrandingUtils::HasInventoryItem(const Str& id, const BrandingType* brandingType,
                                         const EmblemInventory& emblemInventory) {
  const Array<std::string>* list = brandingType == &BrandingType::EMBLEM           ? &emblemInventory.emblems
                                   : brandingType == &BrandingType::COLOR_AB       ? &emblemInventory.colors
                                   : brandingType == &BrandingType::JERSEY_COLOR   ? &emblemInventory.jerseyBaseColors
                                   : brandingType == &BrandingType::JERSEY_PATTERN ? &emblemInventory.jerseyPatterns
                                                                                   : nullptr;
  if (!list || !*list || !id) return false;
  return std::find((*list)->begin(), (*list)->end(), *id) != (*list)->end();
}

Price TeamBrandingUtils::GetBrandingItemPrice(const BrandingType* brandingType, const Str& id,
                                              const EmblemInventory& emblemInventory,
                                              const GameConfigData& gameConfigData) {
  Price price;
  if (HasInventoryItem(id, brandingType, emblemInventory)) return price;
  Ptr<EmblemConfig> entry = gameConfigData.GetBrandingConfigById(brandingType, id);
  // Compared as text: an unlock state outside the vocabulary is simply not a price.
  if (entry && entry->unlockState == UnlockState::BUY_HC.ToString()) price.hc = entry->unlockValue;
  return price;
}

Price TeamBrandingUtils::GetPrice(const Branding& branding, const EmblemInventory& emblemInventory,
                                  const GameConfigData& gameConfigData) {
  auto item = [&](const BrandingType& type, const Str& id) {
    return GetBrandingItemPrice(&type, id, emblemInventory, gameConfigData);
  };
  Price price = item(BrandingType::EMBLEM, branding.emblem) + item(BrandingType::COLOR_AB, branding.colorA);
  if (branding.colorB != branding.colorA) price = price + item(BrandingType::COLOR_AB, branding.colorB);
  return price + item(BrandingType::JERSEY_COLOR, branding.jerseyBaseColor) +
         item(BrandingType::JERSEY_PATTERN, branding.jerseyPattern);
}

}  // namespace tolva::model
