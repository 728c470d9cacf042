/*
 * Works out what a branding costs and which of its items are locked, from the items the team owns
 * and the unlock states in the catalogue. Owning an item outranks its catalogue state throughout.
 * The TeamBrandingUtils methods look up inventory and catalogue anew on each call, while
 * BrandingItemPrices reads both once into a hash table for each kind and then answers single
 * prices from it. Such a table does not follow later changes to the inventory or the catalogue and
 * has to be built again after them.
 */
#include "model/branding_price.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/same_text.h"

namespace tolva::model {

bool TeamBrandingUtils::HasInventoryItem(const Str& id, const BrandingType* brandingType,
                                         const EmblemInventory& emblemInventory) {
  // Kinds are compared by address, so only the BrandingType constants themselves match; null or
  // another kind finds no list and counts as not owned.
  const Array<std::string>* list = brandingType == &BrandingType::EMBLEM           ? &emblemInventory.emblems
                                   : brandingType == &BrandingType::COLOR_AB       ? &emblemInventory.colors
                                   : brandingType == &BrandingType::JERSEY_COLOR   ? &emblemInventory.jerseyBaseColors
                                   : brandingType == &BrandingType::JERSEY_PATTERN ? &emblemInventory.jerseyPatterns
                                                                                   : nullptr;
  if (!list || !*list || !id) return false;
  return std::find((*list)->begin(), (*list)->end(), *id) != (*list)->end();
}

// An owned item, one the catalogue lacks and one that is not for sale all give the default price.
// A price without cost therefore does not mean the item can be had; IsUnavailable answers that.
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
  // A colour used twice is charged once: with a colour at 50, A and B alike cost 50, while two
  // different ones at 50 each cost 100.
  if (branding.colorB != branding.colorA) price = price + item(BrandingType::COLOR_AB, branding.colorB);
  return price + item(BrandingType::JERSEY_COLOR, branding.jerseyBaseColor) +
         item(BrandingType::JERSEY_PATTERN, branding.jerseyPattern);
}

namespace {

/// The five fields in the order the rules walk them; colour B only where it differs from colour A.
std::vector<std::pair<const BrandingType*, const Str*>> Fields(const Branding& b) {
  // The pairs point into the branding and are good only while it lives. There are four of them
  // when both colours are the same, five otherwise.
  std::vector<std::pair<const BrandingType*, const Str*>> out = {{&BrandingType::EMBLEM, &b.emblem},
                                                                 {&BrandingType::COLOR_AB, &b.colorA}};
  if (b.colorB != b.colorA) out.emplace_back(&BrandingType::COLOR_AB, &b.colorB);
  out.emplace_back(&BrandingType::JERSEY_COLOR, &b.jerseyBaseColor);
  out.emplace_back(&BrandingType::JERSEY_PATTERN, &b.jerseyPattern);
  return out;
}

// A null entry has no state, so an item missing from the catalogue is neither free, nor for sale,
// nor live-ops locked.
bool StateIs(const EmblemConfig* entry, const UnlockState& state) {
  return entry && entry->unlockState == state.ToString();
}

}  // namespace

// Tells whether the branding wears the item, not whether the team owns it. For a colour, the
// argument picks the side to compare; the item's own colorA flag is not read.
bool TeamBrandingUtils::HasInventoryItem(const Branding& branding, const EmblemInventoryItem& item, bool colorA) {
  const Str* field = item.brandingType == &BrandingType::EMBLEM         ? &branding.emblem
                     : item.brandingType == &BrandingType::COLOR_AB     ? (colorA ? &branding.colorA : &branding.colorB)
                     : item.brandingType == &BrandingType::JERSEY_COLOR ? &branding.jerseyBaseColor
                     : item.brandingType == &BrandingType::JERSEY_PATTERN ? &branding.jerseyPattern
                                                                          : nullptr;
  // The test of the item's id matters because two unset ids would otherwise compare equal.
  return field && item.id && *field == item.id;
}

bool TeamBrandingUtils::IsUnlocked(const Str& id, const BrandingType* brandingType,
                                   const EmblemInventory& emblemInventory, const EmblemConfig* emblemConfig) {
  return HasInventoryItem(id, brandingType, emblemInventory) || StateIs(emblemConfig, UnlockState::FREE);
}

// A single locked field makes the whole branding locked. An unset field passes only if the
// catalogue gives a FREE entry for it.
bool TeamBrandingUtils::IsUnlocked(const Branding& branding, const EmblemInventory& emblemInventory,
                                   const GameConfigData& gameConfigData) {
  for (auto [type, id] : Fields(branding))
    if (!IsUnlocked(*id, type, emblemInventory, gameConfigData.GetBrandingConfigById(type, *id).get())) return false;
  return true;
}

bool TeamBrandingUtils::IsLiveOpsLocked(const Str& id, const BrandingType* brandingType,
                                        const EmblemInventory& emblemInventory, const EmblemConfig* emblemConfig) {
  return !HasInventoryItem(id, brandingType, emblemInventory) && StateIs(emblemConfig, UnlockState::LIVE_OPS);
}

bool TeamBrandingUtils::IsLiveOpsLocked(const Branding& branding, const EmblemInventory& emblemInventory,
                                        const GameConfigData& gameConfigData,
                                        std::vector<std::pair<std::string, const BrandingType*>>& liveOpsLocked) {
  // Cleared first, since the return value is read from the list and entries of an earlier call
  // would make it true. The loop does not stop at the first hit, so the caller gets each locked
  // item.
  liveOpsLocked.clear();
  for (auto [type, id] : Fields(branding))
    if (IsLiveOpsLocked(*id, type, emblemInventory, gameConfigData.GetBrandingConfigById(type, *id).get()))
      liveOpsLocked.emplace_back(id->value_or(""), type);
  return !liveOpsLocked.empty();
}

bool TeamBrandingUtils::IsUnavailable(const Branding& branding, const EmblemInventory& emblemInventory,
                                      const GameConfigData& gameConfigData) {
  // An item has to be owned, free or for sale. This also catches items the catalogue does not
  // know, which IsLiveOpsLocked does not report.
  for (auto [type, id] : Fields(branding)) {
    auto entry = gameConfigData.GetBrandingConfigById(type, *id);
    if (!IsUnlocked(*id, type, emblemInventory, entry.get()) && !StateIs(entry.get(), UnlockState::BUY_HC)) return true;
  }
  return false;
}

namespace {
/// The kinds in the order of `BrandingItemPrices`' table, with their catalogue lists and inventory lists.
constexpr const BrandingType* kKinds[] = {&BrandingType::EMBLEM, &BrandingType::COLOR_AB, &BrandingType::JERSEY_COLOR,
                                          &BrandingType::JERSEY_PATTERN};
}  // namespace

BrandingItemPrices::BrandingItemPrices(const EmblemInventory& emblemInventory, const GameConfigData& gameConfigData) {
  // Without a catalogue the lists below are null; each kind still gets an empty table, and the
  // lookups give no cost.
  const EmblemParentConfig* catalogue = gameConfigData.emblems.get();
  const RefArray<EmblemConfig>* entries[] = {
      catalogue ? &catalogue->emblems : nullptr, catalogue ? &catalogue->colors : nullptr,
      catalogue ? &catalogue->jerseyBaseColors : nullptr, catalogue ? &catalogue->jerseyPatterns : nullptr};
  const Array<std::string>* owned[] = {&emblemInventory.emblems, &emblemInventory.colors,
                                       &emblemInventory.jerseyBaseColors, &emblemInventory.jerseyPatterns};
  // The index k ties together kinds_, kKinds and the two lists above, so all four have to keep the
  // same order.
  for (size_t k = 0; k < kinds_.size(); ++k) {
    Kind& kind = kinds_[k];
    const size_t count = entries[k] && *entries[k] ? (*entries[k])->size() : 0;
    // The size is a power of two and at least twice the number of entries: 5 entries need 10 and
    // get 16 places. At least half stay free, which is what ends the search in At.
    size_t places = 8;
    while (places < 2 * count) places *= 2;
    kind.places.assign(places, {});
    // Leaves as many top bits as the table needs: 16 places give a shift of 60 and so 4 bits, 0 to
    // 15. It has to be set before the first call of At.
    kind.shift = 64 - std::countr_zero(places);
    if (count)
      for (const auto& e : **entries[k]) {
        if (!e) continue;
        const int32_t hc = e->unlockState == UnlockState::BUY_HC.ToString() ? e->unlockValue : 0;
        if (!e->id) {
          // Kept as an optional so that a first entry priced 0 also blocks the later ones.
          if (!kind.withoutId) kind.withoutId = hc;
          continue;
        }
        Kind::Place& place = kind.places[kind.At(*e->id)];
        if (place.taken) continue;  // the first entry of an id is the one the catalogue gives
        place = {*e->id, hc, true};
      }
    // Has to follow the catalogue pass, which takes the places. An owned id the catalogue lacks
    // lands on a free place and is skipped, as it has no price to clear.
    if (*owned[k])
      for (const std::string& id : **owned[k])
        if (Kind::Place& place = kind.places[kind.At(id)]; place.taken) place.hc = 0;
  }
}

// Gives the place that holds the id, or the free place where it would go; the caller tells them
// apart by taken. The table must have places, which Of checks first.
size_t BrandingItemPrices::Kind::At(std::string_view id) const {
  uint64_t first = 0, last = 0;
  std::memcpy(&first, id.data(), std::min<size_t>(id.size(), 8));
  // For ids of 9 to 15 bytes the two words overlap, which does no harm. Ids that agree in length
  // and in both words start at the same place and are told apart by the text comparison below.
  if (id.size() > 8) std::memcpy(&last, id.data() + id.size() - 8, 8);
  // The product's top bits follow every bit of both words: the place is read from them.
  const uint64_t h = ((first ^ std::rotl(last, 29) ^ id.size()) * 0x9E3779B97F4A7C15ull) >> shift;
  const size_t mask = places.size() - 1;
  // Steps on from an occupied place and wraps at the end: with 16 places, 15 is followed by 0.
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Place& place = places[i];
    if (!place.taken || SameText(place.id, id)) return i;
  }
}

const BrandingItemPrices::Kind* BrandingItemPrices::KindOf(const BrandingType* brandingType) const {
  for (size_t k = 0; k < kinds_.size(); ++k)
    if (kKinds[k] == brandingType) return &kinds_[k];
  return nullptr;
}

Price BrandingItemPrices::Of(const BrandingType* brandingType, const Str& id) const {
  Price price;
  const Kind* kind = KindOf(brandingType);
  if (!kind) return price;
  if (!id) {
    // Owned it cannot be: the inventory holds ids.
    price.hc = kind->withoutId.value_or(0);
  } else if (kind->places.empty()) {
    // a table made of nothing prices nothing
  } else if (const Kind::Place& place = kind->places[kind->At(*id)]; place.taken) {
    // Already 0 for owned items and those not for sale, so no inventory is needed here. An id
    // without a place keeps the default price.
    price.hc = place.hc;
  }
  return price;
}

std::vector<Ptr<EmblemInventoryItem>> TeamBrandingUtils::GetAllEmblemInventoryItems(
    const EmblemInventory& emblemInventory, const EmblemParentConfig& config) {
  std::vector<Ptr<EmblemInventoryItem>> items;
  // Appends one kind's entries in catalogue order, skipping null ones; an unset list adds nothing.
  // The order of the calls below is the order of the result.
  auto group = [&](const BrandingType& type, const RefArray<EmblemConfig>& entries) {
    if (!entries) return;
    for (const auto& e : *entries) {
      if (!e) continue;
      auto item = std::make_shared<EmblemInventoryItem>();
      item->id = e->id;
      // The item keeps this address, so group must be given the lasting BrandingType constants and
      // not a temporary copy.
      item->brandingType = &type;
      item->rarity = e->rarity;
      // True for owned or free items; one still for sale stays false.
      item->unlocked = IsUnlocked(e->id, &type, emblemInventory, e.get());
      items.push_back(std::move(item));
    }
  };
  group(BrandingType::COLOR_AB, config.colors);
  group(BrandingType::JERSEY_PATTERN, config.jerseyPatterns);
  group(BrandingType::JERSEY_COLOR, config.jerseyBaseColors);
  group(BrandingType::EMBLEM, config.emblems);
  return items;
}

}  // namespace tolva::model
