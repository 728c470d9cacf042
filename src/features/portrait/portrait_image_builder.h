#pragma once
// A portrait drawn from up to eight sections, each a grey-scale sprite with its own palette row, placed inside the
// portrait by an offset and a scale that the sprite atlas's description of the section's frame gives.
#include <map>
#include <optional>
#include <string>

#include "engine/core/text_refs.h"
#include "engine/scene/component.h"
#include "engine/ui/layered_image.h"
#include "model/portrait.h"

namespace tolva {

/// What the portrait's material holds of one property: a texture, and where it lies in the portrait.
struct MaterialProperty {
  std::string texture;  // a sprite address, or a palette row's name; empty: none
  Vec2 offset{0, 0}, scale{0, 0};
  friend bool operator==(const MaterialProperty&, const MaterialProperty&) = default;
};

/// Where a section lies: the offset and scale of its texture, from the first frame of an atlas description.
/// None for an empty or unreadable text, a description without frames and a source of no size.
struct SectionPlacement {
  Vec2 offset, scale;
};
std::optional<SectionPlacement> PlaceSection(const std::string& json);

/// Writes its sections into `_icon`: each section's sprite and palette row as a layer of the layered image, and
/// all of them, with the placements, into its material ("_head", "_head_palette", ...). It writes again whenever
/// it is enabled and on `Apply`; without an icon it writes nothing.
class PortraitImageBuilder : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { Apply(); }
  /// The sections, then their palettes, then their placements.
  void Apply();
  void SetSprite(const std::string& property, const std::string& sprite);
  void SetVector(const std::string& property, const std::string& json);
  /// The section as exported: names as given, the vectors' components with three decimals.
  static model::SectionConfig CreateSection(const std::string& sprite, const std::string& palette, Vec2 scale,
                                            Vec2 offset);
  const std::map<std::string, MaterialProperty>& Material() const { return material_; }

  Handle<LayeredImage> icon;
  std::string headSprite, headPalette;
  Vec2 headScale{0, 0}, headOffset{0, 0};
  std::string headJson;
  std::string faceSprite, facePalette;
  Vec2 faceScale{0, 0}, faceOffset{0, 0};
  std::string faceJson;
  std::string hairSprite, hairPalette, hairJson;
  std::string clothingBotSprite, clothingBotPalette, clothingBotJson;
  std::string clothingMidSprite, clothingMidPalette, clothingMidJson;
  std::string clothingTopSprite, clothingTopPalette, clothingTopJson;
  std::string armsSprite, armsPalette, armsJson;
  std::string accessorySprite, accessoryPalette, accessoryJson;

 private:
  std::map<std::string, MaterialProperty> material_;
};

}  // namespace tolva
