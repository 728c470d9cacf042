#pragma once
// The identity editors on screen: the name editor (name, tag, coach name and nationality, with the country
// list), the branding editor (emblem, jersey and colour tabs, a preview and the grid of items), and the player on
// whom a jersey is shown. Each only changes the variables of `TeamBrandingSystem` or raises its events; the system
// saves. The parts of a widget are its children named after its fields. Also a team handed on to scouting with the
// screen it was scouted from, and the colour names' palette rows.
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "features/identity/team_branding_system.h"
#include "framework/described_widget.h"
#include "framework/kit_buttons.h"
#include "framework/loca.h"
#include "framework/widget_list.h"
#include "services/analytics/analytics_enums.h"
#include "shell/header/header.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/branding_edits.h"
#include "widgets/portrait/branding_palette.h"
#include "widgets/portrait/sprite_image.h"

namespace tolva {

/// Picks the player on whom the branding preview is shown: the own team's first active one.
class BrandingSystem : public Asset {
 public:
  void Describe(Fields& f) override {
    f.Required("_ownTeam", _ownTeam).Required("_selectBrandingPlayerEvent", _selectBrandingPlayerEvent);
    f.Op("ResetPlayerSelection", &BrandingSystem::ResetPlayerSelection);
  }
  /// Raises the first active player, or no player without a team or without active players.
  void ResetPlayerSelection();
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<PlayerEvent> _selectBrandingPlayerEvent;
};

/// The name editor: three text fields and the nationality with its flag.
class TeamBrandingWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Setup() override;
  /// Fills the fields from the own team and takes its nationality again.
  void Reset();
  void SetNationalityUI();
  void OnNationalityFlagClick() { _openNationalityModal->Invoke(); }
  void OnConfirmClicked();

  TeamReference _team;
  StringReference _currentNationalityId;
  Handle<TextField> _nameInput, _tagInput, _coachNameInput;
  Handle<Label> _nationalityText;
  Handle<ImageFromAddressableWI> _nationalityFlag;
  Handle<GlobalGameEvent> _openNationalityModal;
  Handle<TeamBrandingSystem> _teamBrandingSystem;
};

/// One row of the country list.
class TeamBrandingNationalityItemWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Set(const std::string& nationalityId);
  void NationalityUpdated();
  void CurrentlySelectedNationalityUpdated();
  void OnClick();

  StringReference _currentNationalityId;
  Handle<Label> _nationalityText;
  Handle<ImageFromAddressableWI> _nationalityFlagIcon;
  Handle<Object> _equippedImage;
  Handle<StringEvent> _setCurrentNationalityIdEvent;
  Handle<GlobalGameEvent> _closeNationalityModal;

 private:
  std::string _nationalityId;
};

/// The country list in the system's order, one row per id.
class WidgetsFromCountryConfigEntryList : public WidgetsFrom<std::string, TeamBrandingNationalityItemWI> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_allCountriesList", _allCountriesList);
  }
  StringListReference _allCountriesList;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return _allCountriesList.Value(); }
  void SetWidget(TeamBrandingNationalityItemWI& row, const std::string& id, int) override { row.Set(id); }
};

/// One cell of the branding grid: the item drawn in the working colours, its rarity's background, and marks for
/// the item the club wears, the one chosen and one still locked. An emblem or a jersey style is drawn in the
/// working branding's shared rows (`_workingPalette`), so that a new colour is written once for every cell; a
/// colour shows itself. The grid marks the chosen item (`SetSelected`); the marks of what the club wears and has
/// unlocked follow the team and the inventory cell by cell.
class EmblemInventoryItemWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Set(model::Ptr<model::EmblemInventoryItem> item, bool colourA = false);
  /// Draws the item: an emblem or jersey style in the working palette, a colour in itself.
  void SetIcon();
  void SetSelected(bool selected);
  void TeamUpdated();
  void CurrentInventoryUpdated();
  /// Raises the cell's item as chosen: the same record each time while the cell shows the same item.
  void OnClicked();
  const model::Ptr<model::EmblemInventoryItem>& Item() const { return _item; }

  TeamReference _ownTeam;
  BrandingReference _currentBranding;
  EmblemInventoryReference _currentInventory;
  GameConfigDataReference _gameConfigData;
  Handle<BrandingPalette> _workingPalette;
  Handle<SelectedEmblemInventoryItemEvent> _selectEmblemInventoryItemEvent;
  Handle<DynamicImageFromSpriteDefinitionWI> _icon;
  Handle<ImageFromAddressableWI> _background;
  Handle<Object> _equippedIcon, _selectedIcon, _lockedIcon;

 private:
  model::Ptr<model::EmblemInventoryItem> _item;
  bool _colourA = false;
  model::Ptr<model::SelectedEmblemInventoryItem> chosen_;
};

/// The grid of branding items of one kind, highest rarity first (`Basic` above `Legend`), catalogue order among
/// equals; a rarity filter keeps one rarity. Placeholder cells fill the rest of the grid.
class WidgetsFromEmblemInventory : public WidgetsFrom<model::Ptr<model::EmblemInventoryItem>, EmblemInventoryItemWI> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  EmblemInventoryReference _emblemInventory;
  GameConfigDataReference _gameConfigData;
  RarityReference _rarityFilter;
  BrandingTypeIdReference _brandingType;
  BoolReference _colourA;
  std::vector<Handle<Object>> emptyCells;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  bool UsePresetInventoryLogic() const override { return true; }
  Items GetItems() override;
  void SetWidget(EmblemInventoryItemWI& cell, const model::Ptr<model::EmblemInventoryItem>& item, int) override;

 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The working branding changed: the cell of the item it now holds takes the selected mark from the one before,
  /// the other cells are left as they are.
  void MarkSelected();
  /// The working branding, followed by the grid once for all its cells.
  Handle<BrandingGlobalVariable> _currentBranding;

 private:
  struct MarkFollower : IValueChangedListener {
    WidgetsFromEmblemInventory* grid = nullptr;
    void OnValueChanged() override { grid->MarkSelected(); }
  };
  /// The field of the grid's kind in the working branding, read in place; none without a branding or a kind.
  const model::Str* SelectedField(const model::Branding& working) const;
  /// The id the working branding holds for the grid's kind, empty for none.
  std::string SelectedId() const;
  MarkFollower marks_;
  const model::BrandingType* kind_ = nullptr;
  std::unordered_map<std::string, Handle<EmblemInventoryItemWI>> cells_;
  std::string markedId_;
  Handle<EmblemInventoryItemWI> marked_;
};

/// The branding editor: its tabs, previews, and the confirm button's label, free or priced.
class TeamBrandingEditorWI : public DescribedWidget {
 public:
  enum TeamBrandingEditorTabs { Emblem = 0, Jersey = 1, Colors = 2 };
  void Describe(Fields& f) override;
  void Setup() override;
  void CurrentTabUpdated();
  void UpdateBrandingPreview(int currentTab);
  /// Captions the confirm button with the working branding's price: only a field that changed is priced again.
  void CurrentBrandingUpdated();
  /// The inventory or the catalogue changed: every field is priced again by a new table.
  void PricesUpdated();
  void OnClickConfirm();

  IntReference _currentTab;
  BrandingReference _currentBranding;
  EmblemInventoryReference _emblemInventory;
  GameConfigDataReference _gameConfigData;
  Handle<BrandingEvent> _updateTeamBranding;
  Handle<GlobalGameEvent> _resetTeamBranding;
  Handle<ArboButtonSingleSelectionGroup> _tabGroup;
  std::vector<Handle<Object>> _tabs;
  std::vector<Handle<ArboButton>> _tabButtons;
  std::vector<Handle<Object>> _brandingPreviews;
  Handle<Localize> _confirmButtonLoca;
  Handle<Label> _confirmButtonText;

 private:
  /// What the confirm button's caption says: free, or the price in hard and soft currency.
  struct ConfirmCaption {
    bool free = true;
    int32_t hc = 0, vc = 0;
    friend bool operator==(const ConfirmCaption&, const ConfirmCaption&) = default;
  };
  std::optional<ConfirmCaption> shownCaption_;
  /// Each item's price by its id, for the inventory and catalogue as they last changed; made when first needed.
  std::optional<model::BrandingItemPrices> prices_;
  /// The fields priced (emblem, colours A and B, jersey base colour and pattern) as they were priced, each with its
  /// price in hard currency.
  struct PricedField {
    bool valid = false;
    model::Str id;
    int32_t hc = 0;
  };
  std::array<PricedField, std::size(kBrandingFields)> priced_;  // by `BrandingField`
  /// The branding the fields were priced from, in the order of `BrandingField`.
  BrandingSeen pricedBranding_;
};

/// A team handed on as a descriptor: the `Team` record itself, not a copy, its `source` set to the screen that
/// reads it each time it is read, so the descriptor names the screen of the last reader; none without a team.
class TeamDescriptorFromTeam : public SceneTeamDescriptorViewBase {
 public:
  void Describe(Fields& f) override { f("_team", _team)("_analyticsSource", _analyticsSource); }
  model::Ptr<model::TeamDescriptor> Compute() override;
  TeamReference _team;
  TeamScoutedSource _analyticsSource = TeamScoutedSource::Unknown;
};

/// The same for a team's preview.
class TeamDescriptorFromTeamPreview : public SceneTeamDescriptorViewBase {
 public:
  void Describe(Fields& f) override { f("_teamPreview", _teamPreview)("_analyticsSource", _analyticsSource); }
  model::Ptr<model::TeamDescriptor> Compute() override;
  TeamPreviewReference _teamPreview;
  TeamScoutedSource _analyticsSource = TeamScoutedSource::Unknown;
};

/// A button that scouts a team: interactable while the team is there, its effect (a grey-out) on while it is not;
/// a tap names the screen in the team's `source` and raises the scouting event with it.
class TeamDescriptorEventButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void TeamChanged();
  void OnClick();

  TeamReference _team;
  Handle<TeamDescriptorEvent> _scoutTeamEvent;
  TeamScoutedSource _analyticsSource = TeamScoutedSource::Unknown;
  Handle<ArboButton> _button;
  Handle<Component> _effect;
};

/// The palette rows of colour names, for emblems (`_colors`) and jerseys (`_jerseyColors`). A name that is empty or
/// missing falls back to the base colours' row, a missing one with a warning.
class ShaderColorConfig : public Asset {
 public:
  static constexpr const char* kBase = "Emblem_BaseColours";
  void Describe(Fields& f) override { f("_colors", _colors)("_jerseyColors", _jerseyColors); }
  const std::map<std::string, std::string>& GetColors() const { return _colors; }
  const std::map<std::string, std::string>& GetJerseyColors() const { return _jerseyColors; }
  std::optional<std::string> GetBaseColorSprite() const;
  std::optional<std::string> GetColorSprite(const std::string& name) const;
  std::optional<std::string> GetJerseyColorSprite(const std::string& name) const;

  std::map<std::string, std::string> _colors, _jerseyColors;
};

}  // namespace tolva
