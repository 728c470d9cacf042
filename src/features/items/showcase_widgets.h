#pragma once
// The showcase's widgets: a showcase drawn from its eight slots (own, preview or scouted), the highlight of the slot
// being edited, the inventory modal's frame and list, and an item's details with the achievement that grants it.
#include <array>

#include "features/items/showcase_system.h"
#include "framework/described_widget.h"
#include "framework/game_event.h"
#include "framework/stylesheet.h"
#include "framework/widget_list.h"
#include "services/analytics/analytics_system.h"
#include "widgets/portrait/sprite_image.h"

TOLVA_RECORD_PAYLOAD(Achievement, ::tolva::model::Achievement)

namespace tolva {

class Button;
class Image;

/// A showcase: the background, two decorations and five trophies; an empty slot shows its placeholder. While a
/// slot is being edited every other slot is greyed. A tap on a filled slot opens its item's details.
class ShowcaseWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void ShowcaseChanged();
  /// Opens the details of the item in the slot (its number, 0 the background); an empty slot does nothing.
  void OnShowcaseItemClicked(int32_t slot);
  /// A tap on a slot: the own showcase starts editing it (`_editsOnTap`), any other opens its item's details.
  void OnSlotTapped(int32_t slot);

  ShowcaseReference _showcase;
  ShowcaseSlotIdReference _showcaseSlotId;
  Handle<ShowcaseSystem> _showcaseSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<GlobalGameEvent> _openShowcaseInfoModal;
  Handle<DynamicImageFromSpriteDefinitionWI> _background, _decorationLeft, _decorationRight;
  Handle<DynamicImageFromSpriteDefinitionWI> _trophy1, _trophy2, _trophy3, _trophy4, _trophy5;
  SourceScreen _sourceScreen = SourceScreen::Showcase;
  TeamReference _scoutedTeam;
  bool _editsOnTap = false;

 private:
  DynamicImageFromSpriteDefinitionWI* ImageOf(model::ShowcaseSlotId slot) const;
};

/// Exactly the highlight of the slot being edited is on; no slot leaves them as they are.
class ShowcaseSlotSelectedWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SlotChanged();

  ShowcaseSlotIdReference _showcaseSlotId;
  Handle<Object> _background, _decorationLeft, _decorationRight, _trophy1, _trophy2, _trophy3, _trophy4, _trophy5;
};

/// The inventory modal's frame: the details button takes taps while an item is selected; the rarity filter shows
/// for backgrounds and decorations only.
class ShowcaseInventoryModalWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SelectedChanged();
  void SetSlotId(std::optional<model::ShowcaseSlotId> slot);

  ShowcaseItemReference _currentSelectedShowcaseItem;
  Handle<Object> _rarityFilter;
  Handle<Button> _detailsButton;
};

/// One achievement with the team's progress towards it; a catalogue item's shows locked and faded.
class AchievementWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Achievement& achievement, int32_t achievementProgress, const model::ShowcaseItem& item);

  Handle<DynamicImageFromSpriteDefinitionWI> _background, _icon;
  Handle<Label> _title, _description, _progressText;
  Handle<Image> _progress;
  Handle<Object> _lockedIcon;
};

/// An item's details: its name, description and where it comes from, and the achievement that grants it while the
/// team has not reached it.
class ShowcaseInfoModalWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void ItemChanged();
  /// The team's progress towards the achievement of that id: the first entry of its task type, else 0.
  static int32_t ProgressOf(const model::Achievement& achievement,
                            const model::RefArray<model::AchievementProgress>& progress);

  ShowcaseItemReference _showcaseItem;
  AchievementListReference _achievements;
  AchievementProgressListReference _achievementsProgress;
  Handle<Label> _showcaseItemName, _showcaseItemDescription, _showcaseItemLocation;
  Handle<DynamicImageFromSpriteDefinitionWI> _showcaseItemBackground, _showcaseItemIcon;
  Handle<AchievementWI> _achievement;
  Handle<Object> _divider;
};

/// The achievements, a row each, as the showcase screen lists them.
class WidgetsFromAchievements : public WidgetsFromList<AchievementListPayload, AchievementPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

/// The inventory's cells: the slot's current item first (marked worn), the owned items and, with the wardrobe on,
/// the catalogue's items not owned, of the slot's type and the filter's rarity (Basic passes every filter).
class WidgetsFromShowcaseItems : public WidgetsFrom<model::Ptr<model::ShowcaseItem>, ShowcaseItemSceneVariable> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  /// The list for these inputs; none without owned items.
  static Items List(const model::Ptr<model::Showcase>& showcase, std::optional<model::ShowcaseSlotId> slotId,
                    std::optional<proto::Rarity> filter, bool includeWardrobe,
                    const model::RefArray<model::ShowcaseItem>& owned,
                    const model::RefArray<model::ShowcaseItem>& wardrobe);

  ShowcaseSlotIdReference _slotId;
  RarityReference _rarityFilter;
  BoolReference _includeWardrobe;
  ShowcaseItemListReference _ownedItemsList, _wardrobeItemsList;
  ShowcaseReference _showcase;
  std::vector<Handle<Object>> emptyCells;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  bool UsePresetInventoryLogic() const override { return true; }
  Sources EventSources() override { return {_slotId, _rarityFilter, _includeWardrobe, _ownedItemsList}; }
  Items GetItems() override;
  void SetWidget(ShowcaseItemSceneVariable& row, const model::Ptr<model::ShowcaseItem>& item, int) override {
    row.Set(item);
  }

 private:
  size_t listed_ = 0;
};

}  // namespace tolva
