#pragma once
// The price rule of a branding: what the team pays for the branding items it does not own yet.
#include "model/branding.h"
#include "model/config.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  /// The branding's field of the item's kind holds the item (colour A or colour B by `colorA`).
  static bool HasInventoryItem(const Branding& branding, const EmblemInventoryItem& item, bool colorA);
  /// Owned, or free by its catalogue entry.
  static bool IsUnlocked(const Str& id, const BrandingType* brandingType, const EmblemInventory& emblemInventory,
                         const EmblemConfig* emblemConfig);
  /// Each of emblem, colours, jersey base colour and pattern is unlocked.
  static bool IsUnlocked(const Branding& branding, const EmblemInventory& emblemInventory,
                         const GameConfigData& gameConfigData);
  /// Not owned and locked behind a live event.
  static bool IsLiveOpsLocked(const Str& id, const BrandingType* brandingType, const EmblemInventory& emblemInventory,
                              const EmblemConfig* emblemConfig);
  /// Fills `liveOpsLocked` with the items locked behind an event, in the branding's order (colour B only where
  /// it differs from colour A); true when there are any.
  static bool IsLiveOpsLocked(const Branding& branding, const EmblemInventory& emblemInventory,
                              const GameConfigData& gameConfigData,
                              std::vector<std::pair<std::string, const BrandingType*>>& liveOpsLocked);
  /// An item that is neither unlocked nor for hard currency (earned some other way, or missing from the
  /// catalogue): the branding cannot be had as it stands.
  static bool IsUnavailable(const Branding& branding, const EmblemInventory& emblemInventory,
                            const GameConfigData& gameConfigData);
  /// One item per catalogue entry: the colours, then the jersey patterns, the jersey base colours and the
  /// emblems, each in catalogue order.
  static std::vector<Ptr<EmblemInventoryItem>> GetAllEmblemInventoryItems(const EmblemInventory& emblemInventory,
                                                                          const EmblemParentConfig& config);
};

/// The price of each branding item (`GetBrandingItemPrice`) for one catalogue and one inventory, made once: an item
/// is then priced by its id in a table, not searched for in the catalogue and the inventory.
class BrandingItemPrices {
 public:
  BrandingItemPrices() = default;
  BrandingItemPrices(const EmblemInventory& emblemInventory, const GameConfigData& gameConfigData);
  /// What `GetBrandingItemPrice` gives for the item with the catalogue and the inventory the table was made of.
  Price Of(const BrandingType* brandingType, const Str& id) const;

 private:
  /// Of each kind, the hard currency of every item by id (the catalogue's first entry of it; zero when owned or
  /// not bought with hard currency), and of an entry without an id. The ids are held in places picked by their
  /// length and their first and last words, the next free place after a taken one: a lookup reads two words of the
  /// id and compares it with the one or two ids it finds, with no walk over its letters to hash it.
  struct Kind {
    struct Place {
      std::string id;
      int32_t hc = 0;
      bool taken = false;
    };
    std::vector<Place> places;  // a power of two, at least twice the ids
    int shift = 64;             // 64 less the places' power of two
    std::optional<int32_t> withoutId;
    /// The place of an id, or the free place where it would go; the table holds places.
    size_t At(std::string_view id) const;
  };
  std::array<Kind, 4> kinds_;
  const Kind* KindOf(const BrandingType* brandingType) const;
};

}  // namespace tolva::model
