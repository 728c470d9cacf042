#pragma once
// The map of the play-selection screen: the ten champions with their highlight rules, the two monsters, each
// side's tactic badge, and the variant cards of the chosen play laid over the map by selection mode.
#include <optional>
#include <string>
#include <vector>

#include "framework/binding.h"
#include "framework/described_widget.h"
#include "match/prep/selection/play_selection_system.h"
#include "match/prep/selection/selection_common.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

class PlaySelectionAspectsChampionModeWI;
class PlaySelectionAspectsMonsterModeWI;
class PlaySelectionAspectsLaneModeWI;
class PlaySelectionAspectsMapChampionsWI;
class PlaySelectionAspectsMapMonstersWI;

/// A side's tactic for the next phase: its level and the aspect it boosts.
class PlaySelectionAspectsTacticWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const proto::matchcalc::TacticPhaseTeamInfo* entry, bool advantage, proto::Side side);

  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ImageFromAddressableWI> _tacticIcon;
  Handle<Label> _tacticLevel;
  Color _blueColor{1, 1, 1, 1}, _redColor{1, 1, 1, 1};
};

/// The map's root: passes phase and role changes on.
class PlaySelectionAspectsMapWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  void OnSelectedRoleChanged();

  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNr;
  RoleReference _selectedRole;
  Handle<PlaySelectionAspectsTacticWI> _blueTactics, _redTactics;
  Handle<PlaySelectionAspectsChampionModeWI> _championModeBlue, _championModeRed;
  Handle<PlaySelectionAspectsMonsterModeWI> _monsterMode;
  Handle<PlaySelectionAspectsLaneModeWI> _laneMode;
  Handle<PlaySelectionAspectsMapChampionsWI> _mapChampions;
  Handle<PlaySelectionAspectsMapMonstersWI> _mapMonsters;
};

/// One champion on the map.
class PlaySelectionAspectsMapChampionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(proto::matchcalc::EntityId entity, ChampionRef champion, bool boosted, bool redPowerPlay);
  void OnPowerPlayOptionChanged(const std::vector<proto::matchcalc::EntityId>& variantEntities);
  void SetDisabled();
  bool IsDisabled() const { return _isDisabled; }
  bool AspectHolderShown() const;

  RoleReference _selectedRole;
  MatchOutputReference _matchOutput;
  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _currentPhase;
  Handle<ImageFromAddressableWI> _champion, _aspect;
  Handle<TolvaGradient> _championBorder, _championUnderlay, _aspectBorder, _aspectBG;
  Handle<Image> _aspectColor;
  Handle<Object> _aspectHolder, _powerArc;
  bool _canShowArc = true;
  PlayDataRef playData;
  proto::matchcalc::EntityId entity = proto::matchcalc::ENTITY_ID_UNSPECIFIED;

 private:
  GradientStyles SideStyle() const;
  proto::Side _side = proto::SIDE_UNSPECIFIED;
  ChampionRef _champ;
  PlayDataRef _powerPlay;
  bool _hasRedPowerPlay = false, _isDisabled = false;
  /// The arc of a tactic-boosted aspect, drawn around the champion's picture while the picture shows.
  bool _arcShown = false;
};

/// The ten map champions: placed, highlighted by the chosen play, and the last two in play order disabled.
class PlaySelectionAspectsMapChampionsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  void InitializeChampionWidget(proto::matchcalc::EntityId entity, PlaySelectionAspectsMapChampionWI& widget);
  void OnPowerPlayOptionsChanged(const PowerPlayOptionRef& option);
  void OnFadeChanged();

  MatchOutputReference _matchOutput;
  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _currentPhase;
  RoleReference _selectedRole;
  std::vector<Handle<PlaySelectionAspectsMapChampionWI>> _champions;
  Handle<CanvasGroup> _canvasGroup;
  FloatReference _fadeMapChampion;
};

/// The two monsters: all shown, or only those a monster play's variants go for.
class PlaySelectionAspectsMapMonstersWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f("_monsters", _monsters); }
  void OnPowerPlayOptionsChanged(const PowerPlayOptionRef& option);
  std::vector<Handle<Object>> _monsters;
};

// ---- variant cards -------------------------------------------------------------------------------------------------

/// What every variant card shares: its lane and variant, the border of the chosen one, and the tap that chooses.
class PlaySelectionVariantCardBase : public WidgetInterface {
 public:
  void OnVariantChanged();
  void OnClick();
  std::optional<int32_t> Variant() const { return _variant; }
  proto::matchcalc::Lane Lane() const { return _lane; }
  const std::string& FocusTerm() const { return _focusText.shownTerm; }
  std::optional<std::string> InfoParam(const std::string& name) const;

  Handle<PlaySelectionAspectsSystem> _playSelectionSystem;
  IntReference _currentVariant;
  Handle<Object> _panelBorder;
  selection::TermLabel _focusText, _infoText;

 protected:
  void DescribeBase(Fields& f);
  void Setup() override;
  /// Stores lane and variant, fills the info parameters and shows the boost term.
  void SetInfo(proto::matchcalc::Lane lane, int32_t variant, const std::string& playName, const std::string& value);
  proto::matchcalc::Lane _lane = proto::matchcalc::LANE_UNSPECIFIED;
  std::optional<int32_t> _variant;
};

class PlaySelectionAspectsChampionVariantWI : public PlaySelectionVariantCardBase {
 public:
  void Describe(Fields& f) override;
  void Set(ChampionRef champion, proto::Side side, proto::matchcalc::Lane lane, proto::PlayName playName,
           int32_t variant, bool boosted, float boostValue, bool preselected, bool redPowerPlay);

  Handle<TolvaGradient> _backgroundGradient;
  Handle<Object> _redPowerPlayIndicator;
  Handle<PlaySelectionAspectsMapChampionWI> _champion;
  Handle<Object> _preselected;
};

class PlaySelectionAspectsLaneVariantWI : public PlaySelectionVariantCardBase {
 public:
  void Describe(Fields& f) override;
  void Set(ChampionRef champion, proto::matchcalc::Lane lane, int32_t variant, bool boosted, float boostValue,
           PlayDataRef playData);

  Handle<PlaySelectionAspectsMapChampionWI> _champion;
  Handle<Image> _backgroundColor;
};

class PlaySelectionAspectsMonsterVariantWI : public PlaySelectionVariantCardBase {
 public:
  void Describe(Fields& f) override;
  void Set(proto::matchcalc::Lane lane, proto::PlayName playName, int32_t variant, float boostValue, bool preselected);

  Handle<ImageFromAddressableWI> _monster;
  Handle<Image> _borderColor, _backgroundColor;
  Handle<Object> _preselected;
  Color _hydraColor{1, 1, 1, 1}, _dragonColor{1, 1, 1, 1};
};

// ---- selection modes -----------------------------------------------------------------------------------------------

/// What the modes share: the Blue tactic level of the next phase and whether a tactic boosts a champion.
class PlaySelectionModeBase : public WidgetInterface {
 public:
  MatchOutputReference _matchOutput;
  IAlgorithmSettingsReference _algorithmSettings;
  IntReference _currentPhaseNr;
  RoleReference _selectedRole;

  bool IsAspectBoosted(const ChampionRef& champion, proto::Side side);
  /// The Blue tactic's level for the next phase; 0 without an entry.
  float BlueTacticLevel();

 protected:
  void DescribeBase(Fields& f);
  int Phase() { return _currentPhaseNr.Value().value_or(-1); }
};

/// The cards on the own (Blue) or the enemy (Red) champions.
class PlaySelectionAspectsChampionModeWI : public PlaySelectionModeBase {
 public:
  void Describe(Fields& f) override;
  void OnPowerPlayChanged(const PowerPlayOptionRef& option);
  void SetPowerPlay(const PowerPlayOptionRef& option, proto::matchcalc::SelectionMode mode);
  ChampionRef GetChampion(int variantId, proto::Side side);
  ChampionRef GetPlaymakerChampion();

  std::vector<Handle<PlaySelectionAspectsChampionVariantWI>> _laneVariantWIs;
  proto::matchcalc::SelectionMode _championSelectionMode = proto::matchcalc::SELECTION_MODE_OWN_CHAMPION;
};

/// The three cards of the lane play.
class PlaySelectionAspectsLaneModeWI : public PlaySelectionModeBase {
 public:
  void Describe(Fields& f) override;
  void OnPowerPlayChanged(const PowerPlayOptionRef& option);
  void SetBasicPlays();
  ChampionRef GetChampion(proto::Role role, proto::Side side);

  std::vector<Handle<PlaySelectionAspectsLaneVariantWI>> _laneVariantWIs;
};

/// The cards on the two monsters.
class PlaySelectionAspectsMonsterModeWI : public PlaySelectionModeBase {
 public:
  void Describe(Fields& f) override;
  void OnPowerPlayChanged(const PowerPlayOptionRef& option);
  void SetPowerPlay(const PowerPlayOptionRef& option);
  float GetTacticBoostLevel();

  std::vector<Handle<PlaySelectionAspectsMonsterVariantWI>> _laneVariantWIs;
};

}  // namespace tolva
