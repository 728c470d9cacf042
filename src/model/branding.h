#pragma once
// Sprite definitions, the club's branding and the emblem inventory.
#include "engine/core/enum_members.h"
#include "model/record.h"

namespace tolva::model {

/// Writes `from` into `to`, reusing the storage `to` already holds: a definition written again with texts of the
/// same length allocates nothing.
inline void AssignInPlace(Str& to, const Str& from) {
  if (!from)
    to.reset();
  else if (to)
    to->assign(*from);
  else
    to = *from;
}

/// How a sprite is drawn.
enum class ImageType : int32_t { RAW_IMAGE, EMBLEM_BRANDED, PORTRAIT, PORTRAIT_BRANDED, PORTRAIT_BICHROMATIC };

/// One drawing: which sprite ("Atlas[Entry]"; "NONE" draws nothing), palette, two colours and mode.
struct SpriteDefinition {
  Str sprite{};
  Str palette{};
  Str colorA{};
  Str colorB{};
  ImageType mode = ImageType::RAW_IMAGE;
  static Ptr<SpriteDefinition> Make(Str sprite, Str palette, Str colorA, Str colorB, ImageType mode);
  void Describe(Fields& f) {
    f("sprite", sprite)("palette", palette)("colorA", colorA)("colorB", colorB)("mode", mode);
  }
};

/// The club's emblem, colours and jersey.
struct Branding {
  Str emblem{};
  Str colorA{};
  Str colorB{};
  Str badge{};
  Str jerseyBaseColor = std::string("Cloth_White_01");
  Str jerseyPattern = std::string("01");
  Ptr<SpriteDefinition> JerseySpriteDefinition() const;
  Ptr<SpriteDefinition> EmblemSpriteDefinition() const;
  Ptr<SpriteDefinition> JerseyPatternIconSpriteDefinition() const;
  /// Both colours `jerseyColourId`, or the jersey base colour when none is given.
  Ptr<SpriteDefinition> JerseyColorSpriteDefinition(const Str& jerseyColourId = std::nullopt) const;
  /// Both colours A, or both colours B.
  Ptr<SpriteDefinition> ColorSpriteDefinition(bool isColorA) const;
  static Ptr<SpriteDefinition> ColorSpriteDefinition(const Str& colourId);
  Ptr<Branding> Clone() const { return std::make_shared<Branding>(*this); }
  void Describe(Fields& f) {
    f("emblem", emblem)("colorA", colorA)("colorB", colorB)("badge", badge)("jerseyBaseColor", jerseyBaseColor)(
        "jerseyPattern", jerseyPattern);
  }
};

struct Logo {
  Str emblem{};
  Str colorA{};
  Str colorB{};
  void Describe(Fields& f) { f("emblem", emblem)("colorA", colorA)("colorB", colorB); }
};

struct TeamNameData {
  Str name{};
  Str tag{};
  Str nationalityId{};
  Str coachName{};
  void Describe(Fields& f) { f("name", name)("tag", tag)("nationalityId", nationalityId)("coachName", coachName); }
};

/// The branding items the team owns, by id.
struct EmblemInventory {
  Array<std::string> emblems{};
  Array<std::string> colors{};
  Array<std::string> jerseyBaseColors{};
  Array<std::string> jerseyPatterns{};
  void Describe(Fields& f) {
    f("emblems", emblems)("colors", colors)("jerseyBaseColors", jerseyBaseColors)("jerseyPatterns", jerseyPatterns);
  }
};

struct EmblemInventoryItem {
  Str id{};
  const BrandingType* brandingType = nullptr;
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  bool unlocked = false;
  bool colorA = false;
  void Describe(Fields& f) {
    f("id", id)("brandingType", brandingType)("rarity", rarity)("unlocked", unlocked)("colorA", colorA);
  }
};

struct SelectedEmblemInventoryItem {
  Ptr<EmblemInventoryItem> item{};
  bool colorA = false;
  void Describe(Fields& f) { f("item", item)("colorA", colorA); }
};

struct EmblemBuy {
  Str id{};
  Str type{};
  void Describe(Fields& f) { f("id", id)("type", type); }
};
}  // namespace tolva::model

TOLVA_ENUM_MEMBERS(tolva::model::ImageType, RAW_IMAGE, EMBLEM_BRANDED, PORTRAIT, PORTRAIT_BRANDED,
                   PORTRAIT_BICHROMATIC);
