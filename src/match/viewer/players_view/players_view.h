#pragma once
// The players view beside the map of a running match: ten rows (five a side) under five role headers, each row
// with the player, the champion, the play of the current phase, the power bar and the death, hydra-buff and
// failed-check states; a tap selects a row and opens that side's info panel with the player's numbers and the
// chance of the play. The selection is one global variable that the system asset holds; the own team is Blue.
#include <optional>
#include <string>

#include "backend/content/cdn_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/gradients.h"
#include "match/prep/selection/play_selection_utils.h"
#include "model/model_vars.h"
#include "proto/match.h"
#include "services/analytics/analytics_system.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva {
class PlaySelectionAspectsSuccessWI;
}

namespace tolva::match {

/// Holds the players view's selection: the selected player's entity id, no value (or 0) for none.
class MatchPlayersViewSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Sets the selection; every set notifies, also an unchanged one.
  void SetCurrentSelectedEntity(std::optional<int32_t> entity);
  /// The selected player; none when nothing is selected (no value or 0).
  static std::optional<proto::matchcalc::EntityId> Selected(IntReference& selection);

  Handle<IntGlobalVariable> _currentSelectedEntity;
};

class PlayersViewPlayerInfoWI;

/// The view's root: clears the selection for each match and switches the two info panels with the selection.
class PlayersViewWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void HidePlayerInfo();
  void ShowBluePlayerInfo();
  void ShowRedPlayerInfo();
  /// A tap on the view's background: clears a selection.
  void OnClickAnywhere();

  Handle<MatchPlayersViewSystem> _playersViewSystem;
  IntReference _currentSelectedEntity;
  Handle<PlayersViewPlayerInfoWI> _bluePlayerInfo, _redPlayerInfo;

 protected:
  void Setup() override;

 private:
  void OnEntitySelected();
  void Switch(const Handle<PlayersViewPlayerInfoWI>& shown, const Handle<PlayersViewPlayerInfoWI>& hidden);
};

/// A role header: the role's icon, tinted in the selected side's colour when that side's player of the role is
/// selected, with a bar on that side; darkened while another role is selected.
class PlayersViewRoleWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  proto::Role _role = proto::ROLE_UNSPECIFIED;
  IntReference _currentSelectedEntity;
  Handle<ImageFromAddressableWI> _roleIcon;
  Handle<Object> _darkOverlay, _blueBar, _redBar;
  Color _redColor{1, 0.35f, 0.4f, 1}, _blueColor{0.35f, 0.6f, 1, 1};

 protected:
  void Setup() override;

 private:
  void OnEntitySelected();
};

/// One player's row.
class PlayersViewPlayerWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// A tap on the row: selects it, or clears the selection when it is the selected one; reports the tap.
  void OnClick();
  /// The metadata's Blue team for a Blue entity, else its Red team.
  model::Ptr<model::Team> GetTeam();
  const model::Ptr<model::Player>& RowPlayer() const { return _player; }

  Handle<MatchPlayersViewSystem> _playersViewSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  proto::matchcalc::EntityId _entity = proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  IAlgorithmSettingsReference _algorithmSettings;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  IntReference _currentPlayNumber, _currentPhaseNumber, _currentSelectedEntity;
  FloatReference _health, _whiteProgress, _colorProgress, _powerBoostFlash;
  BoolReference _hydraBuff;
  Handle<ImageFromAddressableWI> _championImage, _aspectImage;
  Handle<PortraitFromProfilePictureSetupWI> _playerPortrait;
  Handle<TolvaGradient> _championImageBorder;
  Handle<Label> _playerNameText, _playText, _checkFailText;
  Handle<Object> _championImageHydraBuff, _powerplayIndicator, _darkOverlay, _deathOverlay, _checkFailedGO;
  Handle<Image> _whitePowerbar, _coloredPowerbar;
  Handle<CanvasGroup> _flashBorder;
  Color _coloredBarColorAlive{0.35f, 0.6f, 1, 1}, _coloredBarColorDead{0.45f, 0.5f, 0.6f, 1};

 protected:
  void Setup() override;

 private:
  void SetPlayer();
  void OnHealthChanged();
  void OnHydraBuffChanged();
  void OnWhiteProgressChanged();
  void OnColorProgressChanged();
  void OnEntitySelected();
  void OnPhaseNumberChanged();
  void OnPowerBoostFlash();
  void OnPlayChanged();
  void DrawPortrait();

  model::Ptr<model::Player> _player;
  model::Ptr<model::Branding> _branding;
  proto::ChampionId _championId = proto::CHAMPION_ID_UNSPECIFIED;
  bool _isAlive = true;
};

/// The info panel of one side: the selected player's numbers, which follow that player's role variables of the
/// side, and the current play with its initiative and chance.
class PlayersViewPlayerInfoWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Paints what does not move during a play: player, champion, powers, the play and its chance.
  void SetStaticData();
  /// Drops every subscription, then follows the selected role's variables and the play number, and paints once.
  void ReassignSubscriptions();
  void OnEntityChanged();
  /// The play-list entry of the player in the current phase: the first play of the player up to the running one,
  /// else the first entry of the running play's remaining list; none (logged) when there is neither.
  std::optional<proto::matchcalc::PlaylistEntry> GetPlayListEntryForEntity(proto::matchcalc::EntityId entityId);

  IntReference* PowerEvent();
  IntReference* KillsEvent();
  IntReference* DeathsEvent();
  IntReference* AssistsEvent();
  IntReference* XPEvent();
  IntReference* GoldEvent();
  FloatReference* WhitePowerEvent();
  FloatReference* ColorPowerEvent();

  IAlgorithmSettingsReference _algorithmSettings;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  IntReference _currentPhaseNumber, _currentPlayNumber, _currentEntity;
  Handle<Label> _playerName, _playerPower, _playerAspectPower, _playerKillDeathAssist, _championName, _championBoost,
      _championInitiative, _powerGold, _powerXP, _championPlayName;
  /// The play's chance as a number beside its bars: the own side's share of the two boosted powers.
  Handle<Label> _championChance;
  Handle<PortraitFromProfilePictureSetupWI> _playerPortrait;
  Handle<ImageFromAddressableWI> _championImg, _powerspike;
  Handle<TolvaGradient> _championImgBorder;
  Handle<Object> _championPowerplayIcon;
  Handle<PlaySelectionAspectsSuccessWI> _championAspectWI;
  Handle<Image> _powerWhiteBar, _powerColorBar;

  /// One role's eight variables of this panel's side.
  struct RoleRefs {
    IntReference power, kills, deaths, assists, xp, gold;
    FloatReference whitePower, colorPower;
  };
  RoleRefs _top, _jng, _mid, _bot, _sup;

 private:
  RoleRefs* SelectedRole();
  std::optional<proto::matchcalc::EntityId> Selected() { return MatchPlayersViewSystem::Selected(_currentEntity); }
  void OnPowerChanged();
  void OnKillsDeathAssistChanged();
  void OnXPChanged();
  void OnGoldChanged();
  void OnWhitePowerChanged();
  void OnColorPowerChanged();
  void OnPlayChanged();
  void SetPlayData(const proto::matchcalc::PlaylistEntry& entry, proto::Side side, proto::Role role,
                   const ChampionRef& champion, const model::Ptr<model::Team>& own,
                   const model::Ptr<model::Team>& other);
};

}  // namespace tolva::match
