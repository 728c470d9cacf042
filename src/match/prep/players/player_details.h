#pragma once
// The player details modal: one player in full (portrait, name, role, rarity, flag, power and potential, lineup
// status, condition, teamplay bonus, gear bonus, aspect plot and proficiencies), paged through a team's players.
// The buy widget is the transfer market's, mounted where the market fills the details' slot for it; no screen mounts
// the sell widget yet.
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/tier_converters.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/players/player_cards.h"
#include "match/prep/players/proficiency_list.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/context/context.h"
#include "shell/unlocks/unlocks.h"
#include "variables/events.h"
#include "widgets/items/mergeable_values.h"

namespace tolva {

/// The condition as a percent and a stat bar.
class PlayerConditionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Player& player, const model::Team& team);
  Handle<Label> _percentText;
  Handle<TeamStatsDisplayWI> _statWI;
};

/// The play bonus as a percent and a stat bar.
class PlayerTeamplayBonusWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Player& player, const model::Team& team);
  Handle<Label> _percentText;
  Handle<TeamStatsDisplayWI> _statWI;
};

/// What the team's modifiers add to the player's power level.
class PlayerGearWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Player& player, const model::Team& team);
  Handle<Label> _percentText;
};

/// The power the player can reach, and where set a bar of how far the player has come.
class PlayerPotentialWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Player& player, const model::Team& team);
  /// Power level over potential; 0 where that is not a number (a potential of 0).
  static float Ratio(const model::Player& player, const model::Team& team);
  Handle<Label> _percentText;
  Handle<TeamStatsDisplayWI> _statWI;
};

/// The price of an offer and its buy button, which raises the offer shown; hidden without an offer.
class PlayerBuyWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<model::Offer>& offer);
  void OnBuyClicked();
  /// The costs that are above 0, hard currency first, each followed by a blank.
  static std::string PriceText(const model::Offer& offer);
  Handle<Object> _content, _buyButton;
  Handle<LocalizationParams> _priceLocaParams;
  Handle<OfferEvent> _buyOfferEvent;

 private:
  model::Ptr<model::Offer> offer_;
};

/// The selling price of an own player and the sell button, which raises the player shown; hidden for another
/// team's player.
class PlayerSellWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<model::Player>& player);
  void OnSellClicked();
  TeamReference _ownTeam;
  Handle<Object> _content, _sellButton;
  Handle<LocalizationParams> _locaParams;
  Handle<PlayerEvent> _sellPlayerEvent;

 private:
  model::Ptr<model::Player> player_;
};

/// The player's aspects on a radar, in the side's colour; the polygon follows the widget's visibility.
class PlayerAspectsPlotWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Set(const model::Player& player, const model::Team& team);

  TeamReference _ownTeam;
  bool _includeGear = true;
  Handle<AspectsPlotMesh> aspectsPlot;
  std::vector<Handle<AspectWI>> aspectsWIs;
  float plotPosModifier = 1.2f;
  float angle = 72;
  float angleOffset = 0;
  float plotingSize = 100;
  Color blueTeamMaterial{1, 1, 1, 1}, redTeamMaterial{1, 1, 1, 1};

 protected:
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override;
};

/// The style button of the player details: shown for an own player while the style feature is open, it opens
/// the style editor on that player. No template mounts it yet: the editor is not built.
class PlayerDetailsStyleWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnClickToStyle();
  /// An own player: a context that is not an offer, with a team, whose player the own team has.
  bool IsOwnPlayer() const;

  std::vector<Handle<Object>> _styleObjects;
  PlayerWithTeamReference _playerContext;
  TeamReference _ownTeam;
  Handle<GlobalGameEvent> _openVanityModalEvent;
  Handle<PlayerEvent> _selectVanityPlayer;
  Handle<UnlockSystem> _unlockSystem;
  UnlockableFeatureListReference _unlockList;

 private:
  void Refresh();
};

/// The modal's content, opened on an entry of a list of pages and paged through it.
class PlayerDetailsWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;

  /// Opens on the entry `currentDataIndex`; an index outside the list is logged and changes nothing.
  void Set(const OpenPlayerDetailsArgs& args);
  void SwitchPlayerLeft();
  void SwitchPlayerRight();
  void OnBuyClicked();
  void OnSellClicked();
  /// Pops what the last opening pushed; called when the modal closes.
  void Close();
  const OpenPlayerDetailsArgs& Args() const { return _args; }

  Handle<Localize> _roleText;
  Handle<Label> _nameText;
  Handle<Image> _rarityIcon;
  Handle<Localize> _rarityLoca, _lineupStatusText;
  std::vector<Handle<Label>> _powerTexts;
  Handle<ImageFromAddressableWI> _flagIcon, _roleIcon;
  Handle<PortraitFromProfilePictureSetupWI> _portrait;
  Handle<Image> _potentialFill;
  std::vector<Handle<Object>> _blueHeaders, _redHeaders, _ownTeamOnlyElements, _ownTeamNeverElements,
      _offerNeverElements;
  Handle<Object> _aspectBackground, _goldenLine;
  Handle<OfferEvent> _buyOfferEvent;
  Handle<PlayerEvent> _sellPlayerEvent;
  Handle<RarityConfig> _rarityConfig;
  Handle<TeamStatsColorValues> _teamStatsColorConfig;
  TeamReference _ownTeam;
  Handle<PlayerConditionWI> _conditionWidget;
  Handle<PlayerTeamplayBonusWI> _teamplayWidget;
  Handle<PlayerAspectsPlotWI> _aspectPlotWidget;
  Handle<WidgetsFromPlayerProficiencyList2> _proficienciesList;
  Handle<PlayerProficiencyListSmallWI> _proficienciesSmallList;
  /// Shown in place of the lists for a player without champion or class proficiencies.
  Handle<Object> _noProficiencies;
  Handle<PlayerGearWI> _gearWidget;
  Handle<PlayerPotentialWI> _potentialWidget;
  // The transfer market does not exist yet: no template gives these, and without them nothing is shown.
  Handle<PlayerSellWI> _sellWidget;
  Handle<PlayerBuyWI> _buyWidget;
  Handle<ContextSystem> _contextSystem;

 private:
  const OpenPlayerDetailsArgs::ArgsData* Current() const;
  bool IsOffer() const;
  model::Ptr<model::Player> CurrentPlayer() const;
  model::Ptr<model::Team> CurrentTeam() const;
  void Switch(int32_t index);
  void Show();
  void ShowPlayer(const model::Player& player, const model::Team& team);
  void ShowBuyAndSell(const model::Ptr<model::Player>& player);
  bool OwnTeamHas(const model::Player& player) const;

  OpenPlayerDetailsArgs _args;
  bool pushedPlayer_ = false, pushedOffer_ = false;
};

}  // namespace tolva
