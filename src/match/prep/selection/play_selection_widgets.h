#pragma once
// The play-selection screen between two phases: its root, which resets the choice and fans phase and choice
// changes out to the champion timeline, the map and the power-play cards; the prompt bar, the countdown, the
// transmission text, the variant instructions and the map markers; the row of ten champions in play order; and
// the cards of the own champions' power plays and of the lane play, with their success bars.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/stylesheet.h"
#include "match/prep/selection/play_selection_system.h"
#include "match/prep/selection/selection_common.h"
#include "model/model_vars.h"
#include "shell/context/context.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

class PlaySelectionAspectsTimelineWI;
class PlaySelectionAspectsMapWI;
class PlaySelectionAspectsPowerPlayListWI;
class PlaySelectionAspectsSelectBarWI;

/// The screen's root: resets the choice each time it is shown and passes every change on.
class PlaySelectionAspectsWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  void OnSelectedRoleChanged();
  void OnSelectedVariantChanged();
  void OnPowerPlayEnabledChanged();
  /// The application lost (false) or regained (true) focus.
  void OnApplicationFocus(bool focused);
  void SetInitiativeText();
  const std::string& InitiativeTerm() const { return _initiativeText.shownTerm; }
  std::optional<std::string> InitiativeTeamTag() const;

  Handle<PlaySelectionAspectsSystem> _playSelectionSystem;
  BoolReference _powerPlayEnabled;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  IntReference _currentPhaseNr;
  RoleReference _selectedRole;
  IntReference _selectedVariant;
  Handle<PlaySelectionAspectsTimelineWI> _championTimeline;
  Handle<PlaySelectionAspectsMapWI> _map;
  Handle<PlaySelectionAspectsPowerPlayListWI> _powerPlayList;
  Handle<PlaySelectionAspectsSelectBarWI> _selectBar;
  selection::TermLabel _initiativeText;
  Handle<CanvasGroup> _powerPlayCanvasGroup;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void Setup() override;

 private:
  int focusToken_ = 0;
};

/// The prompt above the map: what to choose next, with two arrows pointing at it.
class PlaySelectionAspectsSelectBarWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnSelectedRoleOrVariantChanged();
  void RotateArrows(float angleLeft, float angleRight);
  static std::string GetSelectLoca(proto::matchcalc::SelectionMode mode);
  const std::string& Term() const { return _text.shownTerm; }

  RoleReference _selectedRole;
  IntReference _selectedVariant;
  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNr;
  selection::TermLabel _text;
  Handle<Object> _leftArrow, _rightArrow;
};

/// The countdown of the selection window: seconds left, two shrinking bars, and their colour.
class PlaySelectionCountdownWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnTime();

  FloatReference _playSelectionDuration, _playSelectionTimeLeft;
  Handle<Label> _countdownText;
  Handle<Image> _leftProgressBar, _rightProgressBar, _timerSquare;
  Handle<ContextualColorConfig> _barColourConfig;
};

/// The name of the play being transmitted.
class PlayTransmissionWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SetPlayLoca();
  const std::string& Term() const { return _loca.shownTerm; }

  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNr, _selectedVariant;
  RoleReference _selectedRole;
  LaneReference _priorityLane;
  selection::TermLabel _loca;
};

/// How to choose the variant of the chosen power play.
class PlaySelectionInstructionsWI : public Component {
 public:
  void Describe(Fields& f) override;
  void SetActivePlaySelected(const proto::matchcalc::PowerPlayOption& option);
  void Clear();

  selection::TermLabel _loca;
  Handle<Object> _selectVariantBG;
};

/// The title image of the selection's intro; the scene sets it.
class PlaySelectionIntroWI : public Component {
 public:
  void Describe(Fields& f) override { f("_titleImage", _titleImage); }
  Handle<ImageFromAddressableWI> _titleImage;
};

/// A tower or monster on the selection map: alive or dead by its hit points.
class PlaySelectionMapEntityWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void HPChanged();

  FloatReference _hp;
  Handle<ImageFromAddressableWI> _image;
  std::string _aliveSpriteName, _deadSpriteName;
};

// ---- champion timeline --------------------------------------------------------------------------------------------

/// One champion of the play order: picture, aspect and the initiative of the play it would run.
class PlaySelectionAspectsTimelinePlayerWI : public WidgetInterface {
 public:
  enum class ChampionState : int32_t { Normal = 0, Inactive = 1, Disabled = 2 };

  void Describe(Fields& f) override;
  void Set(proto::matchcalc::EntityId entity);
  void SetAspectView(bool aspectView);
  void OnSelectedRoleChanged();
  PlayDataRef SetPlayDataPlaySelection();
  void SetPlayDataMatch();
  void SetPowerPlay(int phase, int play);
  void OnPlayLogChanged(const std::shared_ptr<const proto::matchcalc::PlayLog>& playLog);
  void OnAspectFade(float value);
  void OnFade(float value);
  void SetStyle(ChampionState state, bool isPlaymaker);
  void SetTextStyle(Stylesheet* style);
  void SetExtension(bool isPlaymaker);
  ChampionState State() const { return _championState; }

  IntReference _currentPhaseNr;
  MatchMetadataReference _matchMetadata;
  MatchOutputReference _matchOutput;
  RoleReference _selectedRole;
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ImageFromAddressableWI> _championImg, _aspect;
  Handle<Image> _aspectColor;
  Handle<TextWithStylesheet> _initiativeText;
  Handle<Object> _redExtension, _blueExtension, _redExtensionLarge, _blueExtensionLarge;
  Handle<TolvaGradient> _underlay, _borderChampion, _borderInitiative, _aspectBG, _initiativeBG;
  Handle<CanvasGroup> _aspectCanvasGroup, _canvasGroup, _initiativeCanvasGroup;
  Handle<Stylesheet> _redStyle, _blueStyle, _redInactiveStyle, _blueInactiveStyle, _greyStyle;
  bool hasPowerPlay = false;
  proto::matchcalc::EntityId entityId = proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  int initiative = 0;
  int order = -1;

 private:
  void ShowInitiative(int value);
  /// The phases and the catalogue's champion; the match output the slot reads stays alive through it.
  MatchOutputPtr Output() { return _matchOutput.Value(); }
  proto::Role _role = proto::ROLE_UNSPECIFIED;
  proto::Side _side = proto::SIDE_UNSPECIFIED;
  ChampionState _championState = ChampionState::Normal;
  ChampionRef _champion;
  Stylesheet* _currentStyle = nullptr;
  Handle<Stylesheet> _currentStyleHandle;
};

/// The row of ten champions in the order they will play; only the first eight play.
class PlaySelectionAspectsTimelineWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  void InitializePlayerWidget(proto::matchcalc::EntityId entity, PlaySelectionAspectsTimelinePlayerWI& slot) {
    slot.Set(entity);
  }
  void OnSelectedRoleChanged();
  void UpdateListOrder();
  void OnFadeChampion();
  void OnFadeAspect();
  void OnLayoutEnableChanged();
  /// The slots in play order after the last UpdateListOrder.
  const std::vector<PlaySelectionAspectsTimelinePlayerWI*>& Ordered() const { return ordered_; }

  MatchOutputReference _matchOutput;
  IntReference _phaseNr;
  std::vector<Handle<PlaySelectionAspectsTimelinePlayerWI>> _mapPlayerWidgets;
  Handle<LinearLayout> _layoutGroup;
  FloatReference _fadeChampion, _fadeAspects;
  BoolReference _layoutEnabled;

 private:
  std::vector<PlaySelectionAspectsTimelinePlayerWI*> ordered_;
};

// ---- power-play cards ----------------------------------------------------------------------------------------------

/// Four bars of a play's chances: the win share unboosted and boosted, and the loss share.
class PlaySelectionAspectsSuccessWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void SetFromBluePerspective(float bluePower, float redPower, float boostedBluePower, float boostedRedPower,
                              proto::Aspect blueAspect, proto::Aspect redAspect);
  void SetFromRedPerspective(float bluePower, float redPower, float boostedBluePower, float boostedRedPower,
                             proto::Aspect blueAspect, proto::Aspect redAspect);
  void SetProgressbars(float endOfBlueUnboosted, float endOfBlueBoosted, float startOfRedBoosted,
                       float startOfRedUnboosted);

  Handle<Image> winFill, winBoostFill, lossFill, lossBoostFill;
  Handle<ImageFromAddressableWI> _blueAspect, _redAspect;
  float _maxFill = 0.75f;

 private:
  void SetIcons(proto::Aspect blueAspect, proto::Aspect redAspect);
};

/// The strip of the three meta phases with the power-spike phase lit; hidden when it shows nothing.
class PowerSpikeStripWI : public Component {
 public:
  void Describe(Fields& f) override { f("_early", _early)("_mid", _mid)("_late", _late); }
  void Show(std::optional<proto::MetaPhase> phase);
  /// Lights every listed phase; an empty list hides the strip.
  void ShowPhases(const std::vector<proto::MetaPhase>& phases);
  Handle<Object> _early, _mid, _late;
};

/// One own champion's card: its power play for the next phase, or why it has none.
class PlaySelectionAspectsPowerPlayWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(proto::matchcalc::EntityId entity);
  void SetPowerPlay();
  void SetActivePowerplaySelected(bool selected);
  void OnSelectedRoleUpdated();
  void OnClick();
  bool IsPowerPlay() const { return _isPowerPlay; }
  const std::string& PlayTerm() const { return _playNameText.shownTerm; }
  const std::string& NoPlayTerm() const { return _noPlayText.shownTerm; }

  Handle<PlaySelectionAspectsSystem> _playSelectionSystem;
  IntReference _currentPhaseNr;
  MatchMetadataReference _matchMetadata;
  MatchOutputReference _matchOutput;
  GameConfigDataReference _gameConfigData;
  RoleReference _selectedRole;
  LaneReference _selectedLane;
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ImageFromAddressableWI> _championImg;
  Handle<PowerSpikeStripWI> _phase;
  Handle<PlaySelectionAspectsSuccessWI> _successWI;
  Handle<Label> _initiativeText;
  Handle<Object> _preselected;
  selection::TermLabel _playNameText, _noPlayText;
  Handle<CanvasGroup> _canvasGroup;
  Handle<TolvaGradient> _backgroundGradient, _championBorderGradient;
  Handle<Image> _backgroundBorder;
  Handle<Object> _highlight;
  std::vector<Handle<Object>> _powerPlayObjects;

 private:
  proto::Role _role = proto::ROLE_UNSPECIFIED;
  proto::Side _side = proto::SIDE_UNSPECIFIED;
  proto::matchcalc::EntityId _entityId = proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  model::Ptr<model::ChampionConfig> _championConfig;
  bool _isPowerPlay = false;
};

/// The lane play's card.
class PlaySelectionAspectsNoPowerPlayWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnSelectedRoleUpdated();
  void SetActivePowerplaySelected(bool selected) { selection::Show(_highlight, selected); }
  void OnVariantChanged();
  void OnClick();

  Handle<PlaySelectionAspectsSystem> _playSelectionSystem;
  RoleReference _selectedRole;
  LaneReference _priorityLane;
  IntReference _currentVariant;
  Handle<TolvaGradient> _backgroundGradient;
  Handle<Object> _highlight;
  Handle<ImageFromAddressableWI> _lane;
  proto::Role _role = proto::ROLE_UNSPECIFIED;

 protected:
  void Setup() override;
};

/// The five own champions' cards and the lane-play card.
class PlaySelectionAspectsPowerPlayListWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnPhaseChanged();
  void InitializePlayerWidget(proto::matchcalc::EntityId entity, PlaySelectionAspectsPowerPlayWI& card) {
    card.Set(entity);
  }
  void OnSelectedRoleChanged();
  void OnVariantChanged();

  std::vector<Handle<PlaySelectionAspectsPowerPlayWI>> _championWidgets;
  Handle<PlaySelectionAspectsNoPowerPlayWI> _noPowerPlay;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::PlaySelectionAspectsTimelinePlayerWI::ChampionState, Normal, Inactive, Disabled);
