/*
 * Derives two display values from a rarity: a rectangle's width, chosen by comparing two rarities,
 * and the address of a header sprite.
 */
#include "variables/rarity.h"

#include "proto/enum_text.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(Rarity);
TOLVA_PAYLOAD_REGISTER_EVENTS(Rarity);

void WidthFromRarity::Describe(Fields& f) {
  f("_rarity", rarity)("_targetRarity", targetRarity)("widthNoMatch", widthNoMatch)("widthMatch", widthMatch);
  f("_rectTransform", rectTransform);
}

void WidthFromRarity::OnValueChanged() {
  // A set rarity against an absent one is a mismatch and takes `widthNoMatch`.
  bool match = rarity.Value() == targetRarity.Value();  // two absent rarities agree
  Object& target = rectTransform ? *rectTransform : object();
  target.EditTransform().sizeDelta.x = static_cast<float>(match ? widthMatch : widthNoMatch);
}

std::optional<std::string> SpecialHeaderAddressFromRarity::Compute() {
  std::optional<proto::Rarity> r = rarity.Value();
  if (!r) return std::nullopt;
  // Basic is swapped before the name is built, so both rarities yield one address and basic needs
  // no header art.
  proto::Rarity shown = *r == proto::RARITY_BASIC ? proto::RARITY_ROOKIE : *r;
  return "Miscs/Atlas[Img_Header_" + proto::TextName(shown) + "]";
}

TOLVA_COMPONENT(WidthFromRarity);
TOLVA_COMPONENT(SpecialHeaderAddressFromRarity);

}  // namespace tolva
