#pragma once
// The widgets of the tactics modal (a menu of three phase slots and a lane card, the list of a slot's tactics,
// the lane list, the descriptions) and the phase-button form that reads tactics from the game configuration.
#include <optional>
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "engine/core/enum_members.h"
#include "engine/scene/callbacks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "framework/request_sender.h"
#include "framework/transitions.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/tactics/tactic_system.h"
#include "model/model_vars.h"
#include "shell/modals/infobox.h"

namespace tolva {

enum class TacticCardMode : int32_t { Menu = 0, Selection = 1, Info = 2 };

/// A tactic: its aspect icon, power-spike strip, name and boost. In the menu `_assignedId` is the slot, elsewhere
/// the tactic id.
class TacticCardWI : public WidgetInterface {
 public:
  using ClickMode = TacticCardMode;
  void Describe(Fields& f) override;
  /// The tactic with the own team's training level of it (0 without a team or a level).
  void Set(int32_t tacticId, int32_t id);
  /// The tactic and level of a match record.
  void Set(const proto::matchcalc::TacticPhaseTeamInfo& info);
  void OnClick();

  IAlgorithmSettingsReference _algorithmSettings;
  TeamReference _ownTeam;
  IntReference _selectedChosenTactic, _selectedMenuTactic, _selectedSlot;
  Handle<TacticSystem> _tacticSystem;
  Handle<Label> _tacticName, _tacticBoost;
  Handle<Object> _highlight;
  Handle<Image> _tacticIcon;
  Handle<AspectPhaseWI> _spikeIcon;
  ClickMode _mode = ClickMode::Menu;
  std::optional<int32_t> _assignedId, _assignedTacticId;
  /// The training level shown with the tactic.
  int32_t Level() const { return level_; }

 protected:
  void Setup() override;

 private:
  int32_t level_ = 0;
  void Show(int32_t tacticId, int32_t level, int32_t id);
  void UpdateHighlight();
};

/// A lane: its position icon, highlighted while selected.
class LaneCardWI : public WidgetInterface {
 public:
  using ClickMode = TacticCardMode;
  void Describe(Fields& f) override;
  void Set(Lane lane);
  void OnClick();

  LaneReference _selectedMenuLane, _selectedChosenLane;
  Handle<TacticSystem> _tacticSystem;
  Handle<Image> _laneDisplay;
  /// The lane's short name under its icon ("Mid"); the selection's card leaves it out, its page names the lane.
  Handle<Label> _laneName;
  Handle<Object> _highlight;
  ClickMode _mode = ClickMode::Menu;
  std::optional<Lane> _assignedLane;

 protected:
  void Setup() override;

 private:
  void UpdateHighlight();
};

/// The menu: three slot cards and the lane card, and which of the three areas (nothing, a tactic list, the lane
/// list) is open.
class TacticSelectWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  IAlgorithmSettingsReference _algorithmSettings;
  TacticSetupReference _tacticSetup, _tempTacticSetup;
  IntReference _selectedMenuTactic;
  LaneReference _priorityLane, _selectedMenuLane, _tempLane;
  Handle<LaneCardWI> _menuLaneCard;
  Handle<TacticCardWI> _menuTacticCardEarly, _menuTacticCardMid, _menuTacticCardLate;
  Handle<CanvasGroup> _noElements, _tacticElements, _laneElements;

 private:
  void OnPriorityLaneChanged();
  void OnTempLaneChanged();
  void OnTempSetupChanged();
  void OnSavedSetupChanged();
  void OnMenuSelectionChanged();
  void ShowSetup(const model::TacticSetup& setup);
};

/// One entry of the tactic list: its card and the choose button of the highlighted entry. The backend takes
/// only tactics the team has trained, so an untrained highlighted entry shows its hint instead of the button.
class TacticSelectorWI : public Component {
 public:
  void Describe(Fields& f) override;
  void Set(int32_t tacticId);
  void OnTacticSelected();
  void OnTacticChosen();
  /// Shows the choose button (or the hint of an untrained tactic) while highlighted, neither otherwise.
  void ShowChoice(bool highlighted);

  IntReference _selectedChosenTactic;
  Handle<TacticSystem> _tacticSystem;
  Handle<TacticCardWI> _tacticCard;
  Handle<Object> _chooseButton;
  Handle<Object> _untrainedHint;
  std::optional<int32_t> assignedTacticId;
};

/// The tactics of the selected slot's phase, the highlighted one raised over a dark overlay.
class TacticSelectionWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _selectedChosenTactic, _selectedMenuTactic, _selectedMenuSlot;
  std::vector<Handle<TacticSelectorWI>> _tacticSelectors;
  Handle<Object> _darkOverlay;

 private:
  void OnMenuSlotChanged();
  void OnChosenTacticChanged();
};

/// The highlighted tactic: name, description, level, and the champions of its boosted aspect.
class TacticInfoWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _selectedChosenTactic;
  TeamReference _ownTeam;
  Handle<Label> _tacticName, _tacticDescription, _tacticLevel;
  Handle<LocalizationParams> _tacticLevelParams;
  Handle<TacticCardWI> _tacticCard;
  std::vector<Handle<Image>> _champions;

 private:
  void OnChosenTacticChanged();
};

/// A lane of the lane list: icon, short name and the active look.
class LaneDisplayWI : public Component {
 public:
  void Describe(Fields& f) override;
  void Set(Lane lane, bool active);
  void OnLaneChosen();
  /// "Bottom" for Bot, the enumeration name otherwise.
  static std::string GetLaneName(Lane lane);

  Handle<Label> _laneName;
  Handle<Object> _activeState;
  Handle<TolvaGradient> _gradient;
  Handle<Image> _icon;
  Handle<TacticSystem> _tacticSystem;
  std::optional<Lane> _assignedLane;
};

/// One entry of the lane list; the chosen one stands in front of the others.
class LaneSelectorWI : public Component {
 public:
  void Describe(Fields& f) override;
  void Set(Lane lane);
  void SetForeground(bool active);
  void OnSelectedMenuTacticChanged() { SetForeground(false); }
  bool InForeground() const { return foreground_; }

  Handle<LaneGlobalVariable> _selectedChosenLane;
  Handle<TacticSystem> _tacticSystem;
  Handle<LaneDisplayWI> _laneDisplay;
  std::optional<Lane> _assignedLane;

 private:
  bool foreground_ = false;
};

/// The three lanes, the chosen one shown active and in front.
class LaneSelectionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  LaneReference _selectedChosenLane;
  IntReference _selectedMenuTactic;
  std::vector<Handle<LaneSelectorWI>> _laneSelectors;

 protected:
  void Setup() override;

 private:
  void OnChosenLaneChanged();
  void OnMenuTacticChanged();
};

/// The highlighted lane: its card, title and description.
class LaneInfoWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  LaneReference _selectedChosenLane;
  Handle<Label> _laneName, _laneDescription;
  Handle<LaneCardWI> _laneCard;

 private:
  void OnChosenLaneChanged();
};

// ---- phase-button form ----------------------------------------------------------------------------------------------

/// A configuration tactic as a button: name with level, two test attributes, icon, selection border.
class TacticsButtonWI : public Component {
 public:
  void Describe(Fields& f) override;
  void SetTactic(model::Ptr<model::TacticConfig> tacticConfig, model::Ptr<model::TacticConfigV3> tacticConfigV3);
  void SelectedTacticChanged(const model::Ptr<model::TacticConfig>& tacticConfig);
  void OnClick();

  TeamReference _ownTeam;
  Handle<Label> _nameLoca;
  Handle<LocalizationParams> _levelParamsManager;
  Handle<Label> _attribute1Loca, _attribute2Loca, _attribute1Number, _attribute2Number;
  Handle<Image> _tacticIcon;
  Handle<Object> _selectionBorder;
  std::string _attributeFormat = "{0}";
  std::function<void(const model::Ptr<model::TacticConfig>&)> OnTacticSelected;
  Callbacks onTacticSelected;  // scene calls after the listeners
  model::Ptr<model::TacticConfig> _tactic;
};

/// The three phase tactics of the saved set-up as buttons; a button opens the selection of its phase.
class TacticsSetupWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;

  TacticSetupReference _tacticSetup;
  GameConfigDataReference _gameConfigData;
  Handle<IntEvent> _openTacticSelect;
  Handle<TacticsButtonWI> _earlyTacticsButton, _midTacticsButton, _lateTacticsButton;

 private:
  void OnSetupChanged();
  void OnButtonSelected(const model::Ptr<model::TacticConfig>& tactic);
};

/// The configuration tactics allowed in one phase; confirming sends the selected one to the backend.
class TacticsSelectionWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void SetSelectedTactic(const model::Ptr<model::TacticConfig>& tactic);
  void ConfirmSelection();
  void ShowSelectedTacticDetails();
  /// "Screen/TeamSetup/Tactics/Scaling/" + Early, Mid or Late for an order index.
  static std::string ScalingTerm(int32_t orderIndex);

  GameConfigDataReference _gameConfigData;
  TeamReference _ownTeam;
  Handle<backend::TolvaAPI> _api;
  Handle<InfoboxConfigEvent> _showInfoboxEvent;
  IntReference _matchPhase;
  std::vector<Handle<TacticsButtonWI>> _widgets;
  Handle<LocalizationParams> _headerTitleParams;
  Handle<Label> _selectedTitle, _selectedDescription;
  model::Ptr<model::TacticConfig> tacticSelected;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void OnPhaseChanged();
  Task<void> Confirm(model::TacticPhaseSetup entry);
  Task<void> confirming_;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::TacticCardMode, Menu, Selection, Info);
