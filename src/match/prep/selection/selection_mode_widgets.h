#pragma once
// The variants of a power-play option as buttons on the match map, one widget per selection mode (lane, base,
// jungle, monster, champion). They keep only the visual selection and report a tap through `OnVariantClicked`;
// whoever listens turns it into a choice.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/prep/selection/selection_common.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

/// One play a variant triggers: the champion of its role, the dominance icons, its name and icon.
class TriggeredPlayMapIcon : public Component {
 public:
  void Describe(Fields& f) override;
  void Show(const proto::matchcalc::TriggeredPlay& play);
  void Hide() { object().SetActive(false); }
  void SetPlayerPowerIcon(bool shown);
  void SetChampionPowerIcon(bool shown);
  void SetPlayName(proto::PlayName name);
  void SetPlayIcon(proto::PlayName name);
  void SetComboIcon(bool shown);
  static std::string GetChampionIconAddress(proto::ChampionId id);

  MatchOutputReference _matchOutput;
  Handle<ImageFromAddressableWI> _championIcon, _playerPowerIcon, _championPowerIcon, _comboIcon, _playIcon;
  selection::TermLabel _playNameLoca;
  Color _playIconColour{1, 1, 1, 1};
};

/// One variant's button: its backgrounds, its icon and the plays it triggers.
class PlaySelectionVariantButton : public Component {
 public:
  void Describe(Fields& f) override;
  void Initialize(const std::string& active, const std::string& inactive, const std::string& additional);
  void SetIcon(const std::string& address);
  void SetTriggeredPlays(const proto::matchcalc::PowerPlayVariant& variant);
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }

  Handle<ImageFromAddressableWI> _icon, _activeBackground, _additionalActiveBackground, _inactiveBackground;
  std::vector<Handle<TriggeredPlayMapIcon>> _triggeredPlayIcons;

 private:
  bool selected_ = false;
};

class ISelectionModeWidget {
 public:
  virtual ~ISelectionModeWidget() = default;
  virtual proto::matchcalc::SelectionMode SelectionMode() const = 0;
  virtual bool HasTowers() const = 0;
  /// The clicked variant's index; one listener at a time, none to remove it.
  std::function<void(int)> OnVariantClicked;
  virtual void Initialize() = 0;
  virtual void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) = 0;
  virtual void Hide() = 0;
  virtual void ShowVariant(std::optional<int> variant) = 0;
};

/// The shared part: the buttons in variant order, their selection, and the tap.
class SelectionModeWidgetBase : public Component, public ISelectionModeWidget {
 public:
  void Start() override { Initialize(); }
  void ShowVariant(std::optional<int> variant) override;
  void Hide() override;
  void OnClick(int variant);
  const std::vector<Handle<PlaySelectionVariantButton>>& Buttons() const { return buttons_; }

 protected:
  /// Shows each button whose variant is enabled, with its play icon and triggered plays.
  void ShowPlayButtons(const proto::matchcalc::PowerPlayOption& option, bool withPlayIcon);
  std::vector<Handle<PlaySelectionVariantButton>> buttons_;
};

class ChampionSelectionModeWI : public SelectionModeWidgetBase {
 public:
  void Describe(Fields& f) override;
  proto::matchcalc::SelectionMode SelectionMode() const override;
  bool HasTowers() const override { return false; }
  void Initialize() override;
  void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) override;
  void SetSide(proto::Side side);
  proto::ChampionId GetChampion(proto::Role role);
  static proto::Role GetRole(int variant);
  static int GetVariant(proto::Role role);

  MatchOutputReference _matchOutput;
  Handle<PlaySelectionVariantButton> _championTop, _championJng, _championMid, _championBot, _championSup;
  proto::Side _side = proto::SIDE_BLUE;
};

class LaneSelectionModeWI : public SelectionModeWidgetBase {
 public:
  void Describe(Fields& f) override;
  proto::matchcalc::SelectionMode SelectionMode() const override { return proto::matchcalc::SELECTION_MODE_LANE; }
  bool HasTowers() const override { return true; }
  void Initialize() override;
  void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) override;

  Handle<PlaySelectionVariantButton> _laneButtonTop, _laneButtonMid, _laneButtonBot;
};

class JungleSelectionModeWI : public SelectionModeWidgetBase {
 public:
  void Describe(Fields& f) override;
  proto::matchcalc::SelectionMode SelectionMode() const override { return proto::matchcalc::SELECTION_MODE_JUNGLE; }
  bool HasTowers() const override { return false; }
  void Initialize() override;
  void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) override;

  Handle<PlaySelectionVariantButton> _topJungle, _botJungle;
};

class MonsterSelectionModeWI : public SelectionModeWidgetBase {
 public:
  void Describe(Fields& f) override;
  proto::matchcalc::SelectionMode SelectionMode() const override { return proto::matchcalc::SELECTION_MODE_MONSTER; }
  bool HasTowers() const override { return false; }
  void Initialize() override;
  void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) override;

  Handle<PlaySelectionVariantButton> _dragonButton, _hydraButton;
};

class BaseSelectionModeWI : public SelectionModeWidgetBase {
 public:
  void Describe(Fields& f) override;
  proto::matchcalc::SelectionMode SelectionMode() const override { return proto::matchcalc::SELECTION_MODE_BASE; }
  bool HasTowers() const override { return false; }
  void Initialize() override;
  void Show(const proto::matchcalc::PowerPlayOption& activePlay, std::optional<int> selectedVariant) override;

  Handle<PlaySelectionVariantButton> _ownBaseButton, _enemyBaseButton;
};

}  // namespace tolva
