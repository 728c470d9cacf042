#pragma once
// What item cells read of a gear, vanity or showcase item through their common base, and the per-rarity colours,
// styles and backgrounds.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "framework/image_values.h"
#include "framework/kit_converters.h"
#include "framework/stylesheet.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "variables/rarity.h"
#include "widgets/portrait/palette_table.h"
#include "widgets/team/team_values.h"

namespace tolva {

// One line per value of the item in `_mergeableItem`; none without an item.
TOLVA_VIEW(IconFromMergeableItem, SceneSpriteDefinitionViewBase, MergeableItemReference, "_mergeableItem", r.Icon());
TOLVA_VIEW(RarityFromMergeableItem, SceneRarityViewBase, MergeableItemReference, "_mergeableItem", r.rarity);
TOLVA_VIEW(LevelFromMergeableItem, SceneIntViewBase, MergeableItemReference, "_mergeableItem", r.Level());
TOLVA_VIEW(TemplateIdFromMergeableItem, SceneStringViewBase, MergeableItemReference, "_mergeableItem", r.templateId);
TOLVA_VIEW(EquippedFromMergeableItem, SceneBoolViewBase, MergeableItemReference, "_mergeableItem", r.equipped);
TOLVA_VIEW(SeenFromMergeableItem, SceneBoolViewBase, MergeableItemReference, "_mergeableItem", r.seen);

/// The rounded background when `_rounded` holds true, else the plain one.
class BackgroundFromMergeableItem : public SceneSpriteDefinitionViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item)("_rounded", rounded); }
  model::Ptr<model::SpriteDefinition> Compute() override;
  MergeableItemReference item;
  BoolReference rounded;

 protected:
  Sources EventSources() override { return {item}; }
};

/// The palette row of the item's icon in `_assetConfig`; none without an item or a palette it holds.
class PaletteFromMergeableItem : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item)("_assetConfig", assetConfig); }
  std::optional<std::string> Compute() override;
  MergeableItemReference item;
  Handle<PaletteTable> assetConfig;
};

/// Whether the item has a level; false without an item.
class HasLevelFromMergeableItem : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item); }
  std::optional<bool> Compute() override {
    auto i = item.Value();
    return i && i->Level().has_value();
  }
  MergeableItemReference item;
};

/// The item's display name, again after each change of language.
class LocaNameFromMergeableItem : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item); }
  std::optional<std::string> Compute() override;
  MergeableItemReference item;

 protected:
  Sources EventSources() override;
};

/// True without an item or for one not equipped.
class IsNullOrNotEquippedFromMergeableItem : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item); }
  std::optional<bool> Compute() override {
    auto i = item.Value();
    return !i || !i->equipped;
  }
  MergeableItemReference item;
};

class IsMergeableItemSelected : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item); }
  std::optional<bool> Compute() override { return item.Value() != nullptr; }
  MergeableItemReference item;
};

/// A gear, vanity or showcase item seen as its base.
template <class R, FieldName kField>
class MergeableItemFrom : public SceneMergeableItemViewBase {
 public:
  void Describe(Fields& f) override { f(kField.text, source); }
  model::Ptr<model::MergeableItem> Compute() override { return source.Value(); }
  R source;
};
class MergeableItemFromGear : public MergeableItemFrom<GearReference, "_gearItem"> {};
class MergeableItemFromVanityItem : public MergeableItemFrom<VanityItemReference, "_vanityItem"> {};
class MergeableItemFromShowcaseItem : public MergeableItemFrom<ShowcaseItemReference, "_showcaseItem"> {};

/// Whether the item is owned: an owned item has its id, or, with `_includeEquipped`, it is equipped. None
/// without the item or the owned list.
template <class L, FieldName kList>
class MergeableItemOwnedFrom : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_mergeableItem", item)(kList.text, owned)("_includeEquipped", includeEquipped);
  }
  std::optional<bool> Compute() override {
    auto i = item.Value();
    auto list = owned.Value();
    if (!i || !list) return std::nullopt;
    for (auto& o : *list)
      if (o && o->id == i->id) return true;
    return includeEquipped && i->equipped;
  }
  MergeableItemReference item;
  L owned;
  bool includeEquipped = false;
};
class MergeableItemOwnedFromShowcaseItemList
    : public MergeableItemOwnedFrom<ShowcaseItemListReference, "_ownShowcaseItemList"> {};
class MergeableItemOwnedFromVanityItemList
    : public MergeableItemOwnedFrom<VanityItemListReference, "_ownVanityItemList"> {};

/// Colours, text style, name and background of each rarity.
class RarityConfig : public Asset {
 public:
  struct Entry {
    proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
    Color color, secondaryColor;
    std::string nameLoca;
    Handle<Stylesheet> colorStyle;
    std::string backgroundImgAddress;
    void Describe(Fields& f) {
      f("rarity", rarity)("color", color)("secondaryColor", secondaryColor)("nameLoca", nameLoca);
      f("colorStyle", colorStyle)("backgroundImgAddress", backgroundImgAddress);
    }
  };
  void Describe(Fields& f) override { f("_entries", entries); }
  /// The first entry of the rarity; logs "no RarityID <name> exists" and gives none without one.
  const Entry* DataForRarity(proto::Rarity rarity) const;
  /// The same by the rarity's member name, compared exactly.
  const Entry* DataForRarity(const std::string& rarityName) const;
  std::optional<Color> GetColorForRarity(proto::Rarity rarity) const;
  std::optional<Color> GetSecondaryColorForRarity(proto::Rarity rarity) const;
  Stylesheet* GetStyleColorForRarity(proto::Rarity rarity) const;
  std::optional<std::string> GetBackgroundImgAddress(proto::Rarity rarity) const;

  std::vector<Entry> entries;
};

/// An image's colour by rarity: the configuration's colour (its secondary one with `_useSecondaryColor`), or
/// `_defaultColor` without a rarity, a configuration or an entry for it.
class ImageColorFromRarity : public TargetedBinding<Image> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  Color CurrentColor() const;
  RarityReference _rarity;
  Handle<RarityConfig> _config;
  Color _defaultColor{1, 1, 1, 1};
  bool _useSecondaryColor = false;
  Handle<Image> _image;
};

/// Styles a label by rarity: the configuration's sheet, or `_defaultStylesheet` without a rarity. The sheet it
/// applied last is replaced; an unchanged choice leaves the label alone.
class TextStylesheetFromRarity : public TargetedBinding<TextWithStylesheet> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  /// The sheet the rarity asks for; none when the configuration lacks it.
  Stylesheet* WantedStylesheet() const;
  RarityReference _rarity;
  Handle<RarityConfig> _config;
  Handle<Stylesheet> _defaultStylesheet;
  Handle<TextWithStylesheet> _textField;
  Handle<Stylesheet> _currentStylesheet;
};

/// The material of the first mapping entry for the rarity; none without a rarity or a matching entry.
class MaterialFromRarity : public SceneMaterialViewBase {
 public:
  struct MaterialRarity {
    Handle<Material> material;
    proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
    void Describe(Fields& f) { f("material", material)("rarity", rarity); }
  };
  void Describe(Fields& f) override { f("_rarity", _rarity)("_materialRarityMapping", _materialRarityMapping); }
  Handle<Material> Compute() override;
  RarityReference _rarity;
  std::vector<MaterialRarity> _materialRarityMapping;
};

}  // namespace tolva
