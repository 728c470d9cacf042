/*
 * Computes what item cells show of a mergeable item and how a rarity looks. The item values read
 * their reference anew in `Compute` and give none when the item is missing. The rarity table's
 * getters go through `DataForRarity`, which logs a rarity without an entry, and the bindings below
 * turn its answers into an image colour or a label's stylesheet.
 */
#include "widgets/items/mergeable_values.h"

#include "engine/core/log.h"
#include "framework/loca.h"
#include "proto/enum_text.h"

namespace tolva {

model::Ptr<model::SpriteDefinition> BackgroundFromMergeableItem::Compute() {
  auto i = item.Value();
  if (!i) return nullptr;
  // An unset `rounded` counts as false and gives the plain background.
  return rounded.Value().value_or(false) ? i->RoundedBackground() : i->Background();
}

std::optional<std::string> PaletteFromMergeableItem::Compute() {
  auto i = item.Value();
  const PaletteTable* table = assetConfig.get();
  if (!i || !table) return std::nullopt;
  const auto& icon = i->Icon();
  // An item without an icon and a lookup that finds an empty row both end as an empty string,
  // which becomes none below.
  std::string row = icon ? table->GetPalette(icon->palette.value_or("")) : std::string();
  return row.empty() ? std::nullopt : std::optional(row);
}

std::optional<std::string> LocaNameFromMergeableItem::Compute() {
  auto i = item.Value();
  return i ? std::optional(i->Loca()) : std::nullopt;
}

// The text depends on the language as well as the item. Without the second source a switch of
// language would leave the old name standing.
Sources LocaNameFromMergeableItem::EventSources() { return {item, LocaChangedVariable::Instance()}; }

const RarityConfig::Entry* RarityConfig::DataForRarity(proto::Rarity rarity) const {
  for (const Entry& e : entries)
    if (e.rarity == rarity) return &e;
  log::Error("no RarityID " + proto::TextName(rarity) + " exists");
  return nullptr;
}

const RarityConfig::Entry* RarityConfig::DataForRarity(const std::string& rarityName) const {
  for (const Entry& e : entries)
    if (proto::TextName(e.rarity) == rarityName) return &e;
  log::Error("no RarityID " + rarityName + " exists");
  return nullptr;
}

std::optional<Color> RarityConfig::GetColorForRarity(proto::Rarity rarity) const {
  const Entry* e = DataForRarity(rarity);
  return e ? std::optional(e->color) : std::nullopt;
}

std::optional<Color> RarityConfig::GetSecondaryColorForRarity(proto::Rarity rarity) const {
  const Entry* e = DataForRarity(rarity);
  return e ? std::optional(e->secondaryColor) : std::nullopt;
}

Stylesheet* RarityConfig::GetStyleColorForRarity(proto::Rarity rarity) const {
  const Entry* e = DataForRarity(rarity);
  // Null can mean a missing entry or an entry that has no sheet; just the first is logged.
  return e ? e->colorStyle.get() : nullptr;
}

std::optional<std::string> RarityConfig::GetBackgroundImgAddress(proto::Rarity rarity) const {
  const Entry* e = DataForRarity(rarity);
  return e ? std::optional(e->backgroundImgAddress) : std::nullopt;
}

// ---- looks by rarity ------------------------------------------------------------------------------------------------

void ImageColorFromRarity::Describe(Fields& f) {
  f("_rarity", _rarity)("_config", _config)("_defaultColor", _defaultColor)("_useSecondaryColor", _useSecondaryColor);
  f.Required("_image", _image);
}

Color ImageColorFromRarity::CurrentColor() const {
  auto rarity = _rarity.Value();
  const RarityConfig* config = _config.get();
  // Tested before the lookup, so an unset rarity takes the default without logging an error.
  if (!rarity || !config) return _defaultColor;
  auto color = _useSecondaryColor ? config->GetSecondaryColorForRarity(*rarity) : config->GetColorForRarity(*rarity);
  return color.value_or(_defaultColor);
}

void ImageColorFromRarity::OnValueChanged() {
  if (Image* image = Target(_image)) image->SetColor(CurrentColor());
}

void TextStylesheetFromRarity::Describe(Fields& f) {
  f("_rarity", _rarity)("_config", _config)("_defaultStylesheet", _defaultStylesheet)
      .Required("_textField", _textField);
}

Stylesheet* TextStylesheetFromRarity::WantedStylesheet() const {
  auto rarity = _rarity.Value();
  if (!rarity) return _defaultStylesheet.get();
  const RarityConfig* config = _config.get();
  // The default sheet is for an absent rarity alone. A rarity without an entry, or a missing
  // configuration, gives null.
  return config ? config->GetStyleColorForRarity(*rarity) : nullptr;
}

void TextStylesheetFromRarity::OnValueChanged() {
  TextWithStylesheet* label = Target(_textField);
  Stylesheet* wanted = WantedStylesheet();
  // Null counts as a choice too: when nothing was applied yet and nothing is wanted, the label is
  // not touched.
  if (!label || wanted == _currentStylesheet.get()) return;
  // The old sheet goes first, so that the label does not carry the styles of two rarities at once.
  if (_currentStylesheet) label->RemoveStyle(_currentStylesheet.get());
  label->AddStyle(wanted);  // an absent sheet leaves an empty entry that applying skips
  label->ApplyStyles();
  // Remembered so that the next change can remove exactly this sheet.
  _currentStylesheet = Handle<Stylesheet>(wanted);
}

Handle<Material> MaterialFromRarity::Compute() {
  auto rarity = _rarity.Value();
  if (!rarity) return {};
  // The first match ends the search even when its material is unset; a later entry for the same
  // rarity is not tried.
  for (const MaterialRarity& m : _materialRarityMapping)
    if (m.rarity == *rarity) return m.material;
  return {};
}

TOLVA_COMPONENT(BackgroundFromMergeableItem);
TOLVA_COMPONENT(PaletteFromMergeableItem);
TOLVA_COMPONENT(HasLevelFromMergeableItem);
TOLVA_COMPONENT(LocaNameFromMergeableItem);
TOLVA_COMPONENT(IsNullOrNotEquippedFromMergeableItem);
TOLVA_COMPONENT(IsMergeableItemSelected);
TOLVA_COMPONENT(MergeableItemFromGear);
TOLVA_COMPONENT(MergeableItemFromVanityItem);
TOLVA_COMPONENT(MergeableItemFromShowcaseItem);
TOLVA_COMPONENT(MergeableItemOwnedFromShowcaseItemList);
TOLVA_COMPONENT(MergeableItemOwnedFromVanityItemList);
TOLVA_COMPONENT(ImageColorFromRarity);
TOLVA_COMPONENT(TextStylesheetFromRarity);
TOLVA_COMPONENT(MaterialFromRarity);
TOLVA_ASSET(RarityConfig);

}  // namespace tolva
