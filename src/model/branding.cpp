/*
 * Turns the ids of a branding into drawing definitions: each method builds a sprite address from
 * an id, chooses palette, colours and mode, and passes them to Make. Every call makes a new
 * definition with its own texts, so a later change to the branding does not reach one made before.
 */
#include "model/branding.h"

namespace tolva::model {

namespace {
// The suffix selects RAW_IMAGE for jerseys and emblems, but stays part of the sprite address. An
// unset id is not raw.
bool EndsWithRaw(const Str& id) { return id && id->ends_with("__Raw"); }
const Str kColorPick = std::string("Emblem/Icons/Atlas[ColorPick]");
}  // namespace

Ptr<SpriteDefinition> SpriteDefinition::Make(Str sprite, Str palette, Str colorA, Str colorB, ImageType mode) {
  auto d = std::make_shared<SpriteDefinition>();
  d->sprite = std::move(sprite);
  d->palette = std::move(palette);
  d->colorA = std::move(colorA);
  d->colorB = std::move(colorB);
  d->mode = mode;
  return d;
}

// With the default pattern "01" the sprite is "Jersey01".
Ptr<SpriteDefinition> Branding::JerseySpriteDefinition() const {
  return SpriteDefinition::Make("Jersey" + jerseyPattern.value_or(""), jerseyBaseColor, colorA, colorB,
                                EndsWithRaw(jerseyPattern) ? ImageType::RAW_IMAGE : ImageType::PORTRAIT_BRANDED);
}

Ptr<SpriteDefinition> Branding::EmblemSpriteDefinition() const {
  return SpriteDefinition::Make("Emblem/Icons/Atlas[" + emblem.value_or("") + "]", std::nullopt, colorA, colorB,
                                EndsWithRaw(emblem) ? ImageType::RAW_IMAGE : ImageType::EMBLEM_BRANDED);
}

// The icon keeps the branded mode even for a pattern whose jersey is drawn raw.
Ptr<SpriteDefinition> Branding::JerseyPatternIconSpriteDefinition() const {
  return SpriteDefinition::Make("Emblem/Icons/Atlas[Img_Icon_JerseyStyle_" + jerseyPattern.value_or("") + "]",
                                jerseyBaseColor, colorA, colorB, ImageType::PORTRAIT_BRANDED);
}

Ptr<SpriteDefinition> Branding::JerseyColorSpriteDefinition(const Str& jerseyColourId) const {
  // Only an unset id falls back to the jersey's own colour.
  const Str& c = jerseyColourId ? jerseyColourId : jerseyBaseColor;
  return SpriteDefinition::Make(kColorPick, std::nullopt, c, c, ImageType::EMBLEM_BRANDED);
}

Ptr<SpriteDefinition> Branding::ColorSpriteDefinition(bool isColorA) const {
  return ColorSpriteDefinition(isColorA ? colorA : colorB);
}

Ptr<SpriteDefinition> Branding::ColorSpriteDefinition(const Str& colourId) {
  return SpriteDefinition::Make(kColorPick, std::nullopt, colourId, colourId, ImageType::EMBLEM_BRANDED);
}

}  // namespace tolva::model
