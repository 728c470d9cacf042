#pragma once
// The rarity of items and players as a payload, and the converters that need no rarity configuration.
#include <string>

#include "framework/basic_payloads.h"
#include "model/record.h"

TOLVA_PAYLOAD_ALIASES(Rarity, ::tolva::ValuePayload<::tolva::proto::Rarity>, ::tolva::policy::Pass,
                      ::tolva::policy::Compare)

namespace tolva {

/// Sets a rectangle's width to `widthMatch` when two rarities agree (both absent counts), else `widthNoMatch`;
/// its height stays. Without `_rectTransform`, its own object.
class WidthFromRarity : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  RarityReference rarity, targetRarity;
  int32_t widthNoMatch = 0, widthMatch = 0;
  Handle<Object> rectTransform;
};

/// The header sprite of a rarity, "Miscs/Atlas[Img_Header_<member name>]"; basic rarity shares the rookie's.
/// None without a rarity.
class SpecialHeaderAddressFromRarity : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_rarity", rarity); }
  RarityReference rarity;

 protected:
  std::optional<std::string> Compute() override;
};

}  // namespace tolva
