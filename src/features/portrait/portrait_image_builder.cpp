/*
 * Turns eight sections of sprite, palette and atlas text into two parallel results: named entries
 * in `material_` and indexed layers of the icon. One static table of member pointers drives both,
 * so a section's row fixes its property name as well as its layer index. `Apply` runs the path,
 * with `PlaceSection` turning each atlas text into an offset and scale that reach the material but
 * not the icon's layers. `CreateSection` stands apart from that state and only formats the values
 * it is given.
 */
#include "features/portrait/portrait_image_builder.h"

#include <array>
#include <charconv>

#include "engine/services/json.h"

namespace tolva {

namespace {
/// The sections in the order their sprites, palettes and placements are written.
struct MaterialSection {
  const char* property;
  std::string PortraitImageBuilder::* sprite;
  std::string PortraitImageBuilder::* palette;
  std::string PortraitImageBuilder::* json;
};
// A new section needs its row here and a larger count in both array types. A count raised without
// a row leaves a null `property`, which `Apply` would turn into a string.
const std::array<MaterialSection, 8>& Sections() {
  using B = PortraitImageBuilder;
  static const std::array<MaterialSection, 8> sections{{
      {"_head", &B::headSprite, &B::headPalette, &B::headJson},
      {"_face", &B::faceSprite, &B::facePalette, &B::faceJson},
      {"_hair", &B::hairSprite, &B::hairPalette, &B::hairJson},
      {"_clothingBot", &B::clothingBotSprite, &B::clothingBotPalette, &B::clothingBotJson},
      {"_clothingMid", &B::clothingMidSprite, &B::clothingMidPalette, &B::clothingMidJson},
      {"_clothingTop", &B::clothingTopSprite, &B::clothingTopPalette, &B::clothingTopJson},
      {"_arms", &B::armsSprite, &B::armsPalette, &B::armsJson},
      {"_accessory", &B::accessorySprite, &B::accessoryPalette, &B::accessoryJson},
  }};
  return sections;
}

/// Three decimals with a point, whatever the locale; a half is rounded away from zero, as the shortest decimal
/// that reads back as the number shows it (0.0625 gives 0.063).
std::string ThreeDecimals(float v) {
  // Without a precision, `to_chars` writes the shortest text that reads back as the same float,
  // and the rounding below works on those digits.
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  if (ec != std::errc()) return "0.000";
  std::string s(text, end);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t point = s.find('.');
  std::string whole = point == std::string::npos ? s : s.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
  // Padding to four digits makes `fraction[3]`, the digit that decides the rounding, exist even
  // for a whole number.
  fraction.resize(std::max<size_t>(fraction.size(), 4), '0');
  bool up = fraction[3] >= '5';
  std::string digits = whole + fraction.substr(0, 3);
  // Carries leftwards through the nines: 9.9996 gives the digits 9999, which become 0000 with `up`
  // still set, so the 1 put in front makes 10.000.
  for (size_t i = digits.size(); up && i-- > 0;) {
    up = digits[i] == '9';
    digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
  }
  if (up) digits.insert(digits.begin(), '1');
  std::string out = digits.substr(0, digits.size() - 3) + "." + digits.substr(digits.size() - 3);
  // The sign is dropped when the digits round to nothing, so -0.0004 gives 0.000.
  return (negative && out != "0.000" ? "-" : "") + out;
}
}  // namespace

// For a 100 by 200 source with a 50 by 100 frame at x 10, y 20, the offset is (-0.1, 0.4) and the
// scale (2, 2). The vertical offset is the share of the height left after y + h: 1 - 120/200.
std::optional<SectionPlacement> PlaceSection(const std::string& json) {
  if (json.empty()) return std::nullopt;
  model::TextureJsonData data;
  try {
    FromJson(json, data);
  } catch (const JsonError&) {
    return std::nullopt;
  }
  if (data.frames.empty()) return std::nullopt;
  const model::SizeData& s = data.frames.front().spriteSourceSize;
  const model::SizeData& source = data.frames.front().sourceSize;
  // All four sizes end up as divisors, directly or through the scale.
  if (source.w <= 0 || source.h <= 0 || s.w <= 0 || s.h <= 0) return std::nullopt;
  float W = static_cast<float>(source.w), H = static_cast<float>(source.h);
  SectionPlacement p;
  p.offset = {-(static_cast<float>(s.x) / W), 1.f - static_cast<float>(s.h + s.y) / H};
  p.scale = {1.f / (static_cast<float>(s.w) / W), 1.f / (static_cast<float>(s.h) / H)};
  return p;
}

void PortraitImageBuilder::Describe(Fields& f) {
  f("_icon", icon);
  f("headSprite", headSprite)("headPalette", headPalette)("headScale", headScale)("headOffset", headOffset);
  f("headJson", headJson);
  f("faceSprite", faceSprite)("facePalette", facePalette)("faceScale", faceScale)("faceOffset", faceOffset);
  f("faceJson", faceJson);
  f("hairSprite", hairSprite)("hairPalette", hairPalette)("hairJson", hairJson);
  f("clothingBotSprite", clothingBotSprite)("clothingBotPalette", clothingBotPalette);
  f("clothingBotJson", clothingBotJson);
  f("clothingMidSprite", clothingMidSprite)("clothingMidPalette", clothingMidPalette);
  f("clothingMidJson", clothingMidJson);
  f("clothingTopSprite", clothingTopSprite)("clothingTopPalette", clothingTopPalette);
  f("clothingTopJson", clothingTopJson);
  f("armsSprite", armsSprite)("armsPalette", armsPalette)("armsJson", armsJson);
  f("accessorySprite", accessorySprite)("accessoryPalette", accessoryPalette)("accessoryJson", accessoryJson);
  f.Op("Apply", &PortraitImageBuilder::Apply);
}

void PortraitImageBuilder::Apply() {
  if (!icon) return;
  // The placements must come last: `SetSprite` resets the scale to 1 or 0, which would overwrite
  // the one `SetVector` takes from the atlas text.
  for (const MaterialSection& s : Sections()) SetSprite(s.property, this->*s.sprite);
  for (const MaterialSection& s : Sections()) SetSprite(std::string(s.property) + "_palette", this->*s.palette);
  for (const MaterialSection& s : Sections()) SetVector(s.property, this->*s.json);
  // The layered image draws each section's sprite recoloured by its palette row, in the order above.
  icon->Resize(Sections().size());
  // A section without a sprite still takes its slot, with an empty address, so later sections keep
  // their index.
  for (size_t i = 0; i < Sections().size(); ++i) {
    const MaterialSection& s = Sections()[i];
    ImageLayer layer;
    layer.sprite.address = this->*s.sprite;
    if (!(this->*s.palette).empty()) layer.palette = {this->*s.palette};
    icon->SetLayer(i, std::move(layer));
  }
}

void PortraitImageBuilder::SetSprite(const std::string& property, const std::string& sprite) {
  MaterialProperty& p = material_[property];
  p.texture = sprite;
  p.scale = sprite.empty() ? Vec2{0, 0} : Vec2{1, 1};
}

void PortraitImageBuilder::SetVector(const std::string& property, const std::string& json) {
  MaterialProperty& p = material_[property];
  auto placement = PlaceSection(json);
  if (!placement) {
    // No description places nothing: the section is scaled away, its offset left as it was.
    p.scale = {0, 0};
    return;
  }
  p.offset = placement->offset;
  p.scale = placement->scale;
}

model::SectionConfig PortraitImageBuilder::CreateSection(const std::string& sprite, const std::string& palette,
                                                         Vec2 scale, Vec2 offset) {
  model::SectionConfig c;
  c.image = sprite;
  c.palette = palette;
  c.scale = {ThreeDecimals(scale.x), ThreeDecimals(scale.y)};
  c.offset = {ThreeDecimals(offset.x), ThreeDecimals(offset.y)};
  return c;
}

TOLVA_COMPONENT(PortraitImageBuilder);

}  // namespace tolva
