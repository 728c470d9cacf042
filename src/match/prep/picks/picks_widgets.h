#pragma once
// The picks modal: the strategy slot shows the strategy in force and opens the list of pick presets with the
// details of the highlighted one; the pick order shows the own players in the order of the chosen preset; a
// selected player shows their card and the tiers of champions they are likely to pick. Every widget reads the
// variables of `PicksSystem`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "framework/widget_list.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/champions/champion_card.h"
#include "match/prep/picks/pick_prediction.h"
#include "match/prep/picks/pick_system.h"
#include "match/prep/players/player_cards.h"
#include "match/prep/slot_button.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

namespace picks {
/// The preset of that id in the configuration; none without one.
model::Ptr<model::PickPresetConfig> PresetById(const model::GameConfigData* config, std::optional<int32_t> id);
/// The roles of the preset's picks in pick order; a pick whose role the game does not know is skipped.
std::vector<proto::Role> PickOrder(const model::PickPresetConfig& preset);
/// "Top", "Jng", "Mid", "Bot", "Sup".
std::string RoleName(proto::Role role);
}  // namespace picks

/// A pick preset: its name, the phases its picks aim at and its pick order by role.
class PickStrategyWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::PickPresetConfig& preset);

  Handle<Localize> _pickStrategyName;
  Handle<AspectPhaseWI> _powerspikeImage;
  std::vector<Handle<Image>> _pickOrderRoleImages;
};

/// The strategy slot: the strategy in force; a tap opens (or closes) the strategy list.
class PickStrategySlotButtonWI : public SlotButtonWI {
 public:
  void Describe(Fields& f) override;
  void SelectSlot() { _picksSystem->SelectPickStrategySlot(_slot); }

  Handle<PickStrategyWI> _pickStrategyWI;
  IntReference _pickStrategy, _selectedPickStrategySlot;
  GameConfigDataReference _gameConfigData;
  Handle<PicksSystem> _picksSystem;

 protected:
  IntReference& SelectedSlot() override { return _selectedPickStrategySlot; }
  void Setup() override;

 private:
  void PickStrategyChanged();
};

/// An entry of the strategy list: tapping highlights it, its Select button (on the highlighted entry) chooses it.
class PickStrategySelectionButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Set(const model::PickPresetConfig& preset);
  void Highlight() { _picksSystem->HighlightPickStrategy(_presetId); }
  void Select() { _picksSystem->SelectPickStrategy(_presetId); }
  int32_t PresetId() const { return _presetId; }

  Handle<PickStrategyWI> _pickStrategyWI;
  Handle<Button> _selectButton;
  Handle<Object> _highlightedOverlay;
  /// Shown while the entry's preset is the strategy in force, so the list says which one is chosen.
  Handle<Object> _chosenMark;
  IntReference _highlightedPickStrategyIdInPicksModal, _pickStrategy;
  Handle<PicksSystem> _picksSystem;

 private:
  void UpdateHighlight();
  void UpdateInteractable();
  int32_t _presetId = 0;
};

/// The highlighted preset, else (while the strategy slot is selected) the strategy in force; with neither it keeps
/// what it showed.
class PickStrategyDetailsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  Handle<PickStrategyWI> _pickStrategyWI;
  Handle<Localize> _subtitleText, _descriptionText;
  GameConfigDataReference _gameConfigData;
  IntReference _selectedPickStrategySlot, _highlightedPickStrategyIdInPicksModal, _pickStrategy;

 private:
  void UpdateDetails();
};

/// A player of the pick order: the own team's player of its role, and the mark of the selected one.
class PickPlayerSlotButtonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Set(proto::Role role);
  void OnClick() { _picksSystem->SelectPickPlayerSlot(_role); }
  std::optional<proto::Role> Role() const { return _role; }

  TeamReference _ownTeam;
  PickRoleSlotReference _selectedPlayerSlot;
  Handle<PlayerCardWI> _playerCardWI;
  Handle<PicksSystem> _picksSystem;
  Handle<Object> _selectionOverlay;

 private:
  void UpdateOverlay();
  void UpdateCard();
  std::optional<proto::Role> _role;
};

/// The pick order: the player slots in the order of the edited strategy.
class PickSlotsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  IntReference _tempPickStrategy;
  GameConfigDataReference _gameConfigData;
  std::vector<Handle<PickPlayerSlotButtonWI>> _playerSlots;

 private:
  void TempStrategyChanged();
};

/// The selected player's card, which slides in when a player is selected and out when none is.
class PickPlayerDetailsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  bool IsShowing() const { return isShowing; }

  TeamReference _ownTeam;
  PickRoleSlotReference _selectedPlayerSlot;
  Handle<LocalizationParams> _titleParams;
  Handle<PlayerCardWI> _playerCardWI;
  Handle<ContextSystem> _contextSystem;
  Handle<ModalTransition> _transition;

 private:
  void SelectedPlayerChanged();
  void AnimateIn();
  void AnimateOut();
  bool isShowing = false;
};

/// A champion of a tier, the "+N" entry of the champions a full tier does not show, or nothing.
class PickPredictionChampionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void SetChampion(proto::ChampionId championId);
  void SetExtraWidget(int additional);
  void SetUnused();

  Handle<ChampionWI> _championWI;
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<Object> _extraWidget;
  Handle<Label> _extraWidgetText;
};

/// A tier's champions, at most `maxItems` cards: a longer tier shows `maxItems` - 1 and the count of the rest.
class WidgetsFromChampionIdList : public WidgetsFrom<std::optional<proto::ChampionId>, PickPredictionChampionWI> {
 public:
  void Describe(Fields& f) override;
  void Set(std::shared_ptr<std::vector<proto::ChampionId>> data);

  int32_t maxItems = 8;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(PickPredictionChampionWI& widget, const std::optional<proto::ChampionId>& item, int index) override;

 private:
  std::shared_ptr<std::vector<proto::ChampionId>> _data;
};

/// One tier: its rank (counted from 1), what it holds, and its champions by id; a tier without champions shows
/// its empty state in place of the cards.
class PickPredictionTierWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const PickPredictionTier& tier);

  Handle<WidgetsFromChampionIdList> _championCardsUI;
  Handle<LocalizationParams> _titleParams;
  Handle<Localize> _descriptionLoca;
  Handle<Object> _emptyState;  // optional
};

/// The tiers of the selected player under the edited strategy; none without a selected player.
class WidgetsFromPickPredictionTierList : public WidgetsFrom<PickPredictionTier, PickPredictionTierWI> {
 public:
  void Describe(Fields& f) override;

  TeamReference _ownTeam;
  PickRoleSlotReference _selectedPlayerSlot;
  IntReference _tempPickPresetId;
  IAlgorithmSettingsReference _algorithmSettings;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(PickPredictionTierWI& widget, const PickPredictionTier& item, int index) override;
};

/// The modal: which of its three areas shows (the hint, the strategy list, the player), the strategy list filled
/// from the configuration, and the player and opponent context of the details opened from here.
class PicksModalWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;

  IntReference _selectedPickStrategySlot;
  PickRoleSlotReference _selectedPickPlayerSlot;
  GameConfigDataReference _gameConfigData;
  TeamReference _ownTeam, _opponentTeam;
  std::vector<Handle<PickStrategySelectionButtonWI>> _pickStrategySelectionButtonWIs;
  Handle<CanvasGroup> _selectASlot, _pickStrategySlotSelectedParent, _playerSlotSelectedParent;
  Handle<ContextSystem> _contextSystem;

 protected:
  void Setup() override;

 private:
  void SelectedSlotChanged();
  bool _pushedContext = false;
};

/// A pick preset as a plain selectable entry: its icon, its name and a highlight; a tap hands its id to the
/// callback it was given.
class PickSelectable : public Component {
 public:
  void Describe(Fields& f) override;
  void Populate(const model::PickPresetConfig& pick, std::function<void(int32_t)> callback, bool selected);
  void Highlight(bool on);
  void ClickSelectable();
  int32_t GetPresetId() const { return presetId; }

  Handle<Image> _icon;
  Handle<Localize> title;
  Handle<Object> highlight;
  std::function<void(int32_t)> callback;
  int32_t presetId = 0;
};

}  // namespace tolva
