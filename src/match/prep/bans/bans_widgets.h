#pragma once
// The bans modal: the ban slots, the champion grid (sorted, interleaved class by class, narrowed by five filters),
// its filter buttons and the details panel of the highlighted champion. Every widget reads the variables of
// `BansSystem`; the grid follows the edited set-up, so a ban rebuilds it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/kit_buttons.h"
#include "framework/loca.h"
#include "framework/occlusion.h"
#include "framework/widget_list.h"
#include "match/prep/bans/ban_system.h"
#include "match/prep/champions/champion_card.h"
#include "match/prep/slot_button.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

namespace bans {
using ChampionList = std::vector<model::Ptr<rules::Champion>>;

/// The filters of the grid as the modal reads them; an empty (or absent) list lets every champion pass.
struct Filters {
  Options<proto::Side> strengths;
  std::optional<proto::Side> roleSide;
  Options<proto::Role> roles;
  Options<proto::ChampionClass> classes;
  Options<proto::Aspect> aspects;
  Options<proto::MetaPhase> powerSpikes;
  /// Whether a filter list is on (the role side alone does not count).
  bool AnyOn() const;
};

/// Tank 1, Mage 2, Assassin 3, Marksman 4, Specialist 5; -1 for any other class.
int ChampionClassToSortOrder(proto::ChampionClass championClass);
/// The first champion of each class group in class order, then the second of each, and so on; groups of one key
/// keep their order.
ChampionList ZipChampions(const std::vector<ChampionList>& classGroups);
/// The catalogue's champions that pass every filter, ordered by power spike and id, grouped by class in the order
/// of their first champion, zipped, and reversed. The own team is Blue, the opponent Red.
ChampionList GetChampionsSorted(const rules::IAlgorithmSettings& catalogue, const Filters& filters,
                                const model::Team* ownTeam, const model::Team* opponentTeam);
/// The list with empty entries in front, so that its length is a multiple of `columns` (at least 1).
ChampionList PadFront(ChampionList champions, int columns);
}  // namespace bans

/// A ban slot: the banned champion (the empty card for an empty slot) and the selection overlay.
class ChampionSlotButtonWI : public SlotButtonWI {
 public:
  void Describe(Fields& f) override;
  /// Raises the slot, or none when it is the selected one (a second tap deselects).
  void SelectSlot();

  Handle<ChampionWI> _championWI;
  IntReference _selectedChampionBanSlot;
  BanSetupReference _banSetup;
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<IntEvent> _selectChampionBanSlot;

 protected:
  IntReference& SelectedSlot() override { return _selectedChampionBanSlot; }
  void Setup() override;

 private:
  void UpdateChampion();
};

/// A cell of the grid: a champion (or nothing, for the padding in front), its highlight and, on the highlighted
/// cell, the ban button.
class ChampionSelectionButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// The grid hands each cell its champion, or none for an empty entry.
  void BanSetupChanged(model::Ptr<rules::Champion> champion);
  /// Raises this champion as the highlight; a second tap, or a tap on an empty cell, clears it.
  void Highlight();
  void HighlightedChampionIdChanged();
  const model::Ptr<rules::Champion>& Champion() const { return _champion; }

  Handle<ChampionWI> _championWI;
  Handle<Button> _banButton;
  Handle<Object> _overlay, _highlightedOverlay;
  IntReference _highlightedChampionIdInBansModal;
  BanSetupReference _banSetup;
  Handle<IntEvent> _highlightChampionIdInBansModal;

 private:
  bool IsHighlighted();
  model::Ptr<rules::Champion> _champion;
};

/// The champion grid: the modal hands it the sorted list, which it pads in front to whole lines of its grid.
class WidgetsFromBanChampions : public WidgetsFrom<model::Ptr<rules::Champion>, ChampionSelectionButtonWI> {
 public:
  void Describe(Fields& f) override;
  void Set(bans::ChampionList champions);
  const Items& Stored() const { return _champions; }

  Handle<Grid> _gridLayoutGroup;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  size_t MaxLoadedItemsAtOnce() const override { return 8; }
  Items GetItems() override { return _champions ? _champions : std::make_shared<bans::ChampionList>(); }
  void SetWidget(ChampionSelectionButtonWI& cell, const model::Ptr<rules::Champion>& item, int index) override;

 private:
  Items _champions;
};

/// The highlighted champion, else the one in the selected slot: card, subtitle, flavour, preferred roles and
/// which roles of each team have it as a comfort pick.
class ChampionBansChampionDetailsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Opens the shown champion's details.
  void OnClickedDetails();
  /// The highlighted id, else the id in the selected slot, else 0.
  int32_t CurrentChampionId();

  Handle<ChampionWI> _championWI;
  Handle<Localize> _subtitleText, _flavorText;
  Handle<Object> _detailsButton;  // shown once there is a champion whose details it opens
  Handle<Object> _emptyState;     // covers the panel until there is a champion to show; optional
  std::vector<Handle<Image>> _preferredRoleImages;
  std::vector<Handle<Image>> _comfortPicksBlue, _comfortPicksRed;
  Color _roleBlue{0.22f, 0.64f, 1, 1}, _roleRed{1, 0.33f, 0.38f, 1}, _roleNone{1, 1, 1, 0.2f};
  BanSetupReference _banSetup;
  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _selectedChampionBanSlot, _highlightedChampionIdInBansModal;
  TeamReference _ownTeam, _opponentTeam;
  Handle<ChampionDetailsSystem> _championDetailsSystem;
  Handle<ChampionEvent> _openChampionDetailsEvent;
  std::vector<proto::Role> _rolesOrder{proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID, proto::ROLE_BOT,
                                       proto::ROLE_SUP};

 private:
  void UpdateDetails();
  model::Ptr<rules::Champion> _shownChampion;  // shared: a new catalogue may replace the one it came from
  void ShowComfortPicks(const rules::Champion& champion, const model::Team* team,
                        const std::vector<Handle<Image>>& images, Color color);
};

/// The modal: the slot hint or the grid, the grid rebuilt once a frame after any filter changed, the no-results
/// text, and the filter button's look while a filter is on.
class ChampionBansModalWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void LateUpdate(float dt) override;
  void OnDisable() override;
  void BanSetupChanged();
  bans::Filters CurrentFilters();

  Handle<WidgetsFromBanChampions> _widgetsFromBanChampions;
  Handle<ScrollViewOcclusion> _scrollRectOcclusion;
  Handle<CanvasGroup> _selectASlotBackground, _selectASlot, _slotSelectedParent;
  Handle<Object> _filterButtonNormal, _filterButtonActive, _noResultsText;
  IntReference _selectedChampionBanSlot;
  BanSetupReference _banSetup;
  IAlgorithmSettingsReference _algorithmSettings;
  TeamReference _ownTeam, _opponentTeam;
  SideListReference _filteredBanChampionStrengths;
  SideReference _filteredBanChampionPlayerRolesSide;
  RoleListReference _filteredBanChampionPlayerRoles;
  ChampionClassListReference _filteredBanChampionClasses;
  AspectListReference _filteredBanChampionAspects;
  MetaPhaseListReference _filteredBanChampionPowerSpikes;
  Handle<BansSystem> _bansSystem;
  Handle<ContextSystem> _contextSystem;

 protected:
  void Setup() override;

 private:
  void InitContext();
  void SelectedChampionBanSlotChanged();
  void FilterChanged() { _filterChanged = true; }
  void FilterButtonBGChanged();
  bool _filterChanged = false;
  bool _pushedContext = false;
};

/// A filter button: toggles its option in one filter list and shows whether the option is on by its toggle
/// button's selected look, without telling the button's selection group.
template <class TOption, class TList>
class BansFilterButtonWIBase : public WidgetInterface {
 public:
  void Describe(Fields& f) override {
    f("_option", _option)("_filteredOptions", _filteredOptions).Required("_bansSystem", _bansSystem);
    f("_toggleButton", _toggleButton);
    f.Op("Toggle", &BansFilterButtonWIBase::Toggle);
  }
  bool IsFiltered() { return bans::IsOptionFiltered(_filteredOptions.Value(), _option); }
  virtual void Toggle() = 0;
  virtual void FilteredOptionsChanged() {
    if (ArboButton* b = _toggleButton.get())
      IsFiltered() ? b->SetSelected_BypassGroup() : b->SetDeselected_BypassGroup();
  }
  const typename TList::Val FilteredOptions() { return _filteredOptions.Value(); }

  TOption _option{};
  TList _filteredOptions;
  Handle<BansSystem> _bansSystem;
  Handle<ArboButton> _toggleButton;

 protected:
  void Setup() override { this->Subscribe(_filteredOptions, &BansFilterButtonWIBase::CallChanged); }

 private:
  void CallChanged() { FilteredOptionsChanged(); }
};

/// A filter button that shows its option is on by an overlay.
template <class TOption, class TList>
class BansFilterButtonWIWithOverlayBase : public BansFilterButtonWIBase<TOption, TList> {
 public:
  void Describe(Fields& f) override {
    BansFilterButtonWIBase<TOption, TList>::Describe(f);
    f.Required("_selectedOverlay", _selectedOverlay);
  }
  void FilteredOptionsChanged() override { _selectedOverlay->SetActive(this->IsFiltered()); }

  Handle<Object> _selectedOverlay;
};

class StrengthBansFilterButtonWI : public BansFilterButtonWIBase<proto::Side, SideListReference> {
 public:
  void Toggle() override { _bansSystem->ToggleStrengthFilter(_option); }
};
class PlayerRoleBansFilterButtonWI : public BansFilterButtonWIWithOverlayBase<proto::Role, RoleListReference> {
 public:
  void Toggle() override { _bansSystem->TogglePlayerRoleFilter(_option); }
};
class AspectBansFilterButtonWI : public BansFilterButtonWIWithOverlayBase<proto::Aspect, AspectListReference> {
 public:
  void Toggle() override { _bansSystem->ToggleAspectFilter(_option); }
};
class PowerSpikeBansFilterButtonWI
    : public BansFilterButtonWIWithOverlayBase<proto::MetaPhase, MetaPhaseListReference> {
 public:
  void Toggle() override { _bansSystem->TogglePowerSpikeFilter(_option); }
};

/// The class filter's button, on the widget base itself: toggles its class and shows it is on by an overlay.
class ClassBansFilterButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Toggle() { _bansSystem->ToggleChampionClassFilter(_option); }
  bool IsFiltered() { return bans::IsOptionFiltered(_filteredOptions.Value(), _option); }

  proto::ChampionClass _option = proto::CHAMPION_CLASS_UNSPECIFIED;
  ChampionClassListReference _filteredOptions;
  Handle<BansSystem> _bansSystem;
  Handle<Button> _toggleButton;
  Handle<Object> _selectedOverlay;

 private:
  void FilteredOptionsChanged() { _selectedOverlay->SetActive(IsFiltered()); }
};

/// Whose players the role filter looks at: selected while the filter's side is its own.
class PlayerRoleBansFilterSideTabButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SelectSide() { _bansSystem->SetPlayerRoleFilterSide(_side); }

  proto::Side _side = proto::SIDE_UNSPECIFIED;
  SideReference _selectedSide;
  Handle<BansSystem> _bansSystem;
  Handle<ArboButton> _tabButton;

 private:
  void SelectedSideChanged();
};

}  // namespace tolva
