#pragma once
// The price rule of a branding: what the team pays for the branding items it does not own yet.
#include "model/branding.h"
#include "model/config.h"

namespace tolva::model {

struct TeamBrandingUtils {
  /// `id` is in the inventory's list of that kind; false for any other kind.
  static bool HasInventoryItem(const Str& id, const BrandingType* brandingType, const EmblemInventory& emblemInventory);
  /// Zero when owned; otherwise the catalogue entry's `unlockValue` in hard currency when it is bought with hard
  /// currency, else zero (also for an item the catalogue does not list).
  static Price GetBrandingItemPrice(const BrandingType* brandingType, const Str& id,
                                    const EmblemInventory& emblemInventory, const GameConfigData& gameConfigData);
  /// The sum over emblem, colour A, colour B (only when it differs from colour A), jersey base colour and jersey
  /// pattern.
  static Price GetPrice(const Branding& branding, const EmblemInventory& emblemInventory,
                        const GameConfigData& gameConfigData);
};

}  // namespace tolva::model
