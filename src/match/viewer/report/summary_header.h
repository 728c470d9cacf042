#pragma once
// The upper part of the match report: the header with both teams and their totals, the ten bans, the own team's
// tips for the match, and the most valuable player the match log names. Blue is the own team.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "match/prep/champions/champion_rules.h"
#include "model/model_vars.h"
#include "proto/match.h"
#include "shell/context/context.h"
#include "shell/debug/debug_overlay.h"
#include "shell/header/header.h"
#include "variables/events.h"
#include "widgets/emblem/emblem.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva::match {

/// Both teams (emblem, tag, online state), the kind of match, the phase it ended in, and the kills, dragons, gold
/// and towers of each side at the end.
class MatchSummaryHeaderWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void MatchChanged();
  void OnMatchOutputChanged();
  void SetTeam(const model::Ptr<model::Team>& team, EmblemFromBrandingWI& emblem, Label& tag);
  /// Opens the scouting of the team; nothing without a match.
  void OnClickScoutBlue();
  void OnClickScoutRed();

  MatchMetadataReference _match;
  MatchOutputReference _matchOutput;
  Handle<EmblemFromBrandingWI> _blueTeamEmblem, _redTeamEmblem;
  Handle<Label> _blueTeamTagText, _redTeamTagText;
  Handle<Label> _dragonsOwnText, _dragonsOpponentText;
  Handle<Localize> _matchTypeLocalize, _phaseNameLocalize;
  Handle<Label> _numKillsOwnText, _numKillsOpponentText, _goldOwnText, _goldOpponentText, _towersOwnText,
      _towersOpponentText;
  Handle<Image> _onlineStatusBlue, _onlineStatusRed;
  Handle<NamingScheme> _matchTypeOriginalNaming, _matchTypeTargetNaming;
  Color _onlineColor{0.3f, 0.85f, 0.45f, 1}, _offlineColor{0.45f, 0.5f, 0.6f, 1};
  /// Unset where no scouting can be opened from the report.
  Handle<TeamDescriptorEvent> _openTeamScoutingEvent;
  /// The two scouting buttons: shown only while something opens a scouting (the match scene has no scouting).
  Handle<Object> _scoutBlue, _scoutRed;

 protected:
  void Setup() override;
};

/// The champion each of the ten players banned, own team first, top to support.
class MatchSummaryBansWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnMatchOutputChanged();
  /// Shows the champion the player banned; a player without a ban entry, or a champion the configuration does
  /// not list, leaves the slot empty.
  void SetBannedChampion(ImageFromAddressableWI& widget, proto::matchcalc::EntityId entity);
  /// Opens the details of the champion banned in a slot: 0 to 4 the own team's, top to support, 5 to 9 the
  /// opponent's. An empty slot opens nothing.
  void OnBanClicked(int32_t slot);

  MatchOutputReference _matchOutput;
  /// The champions of the rules catalogue: a ban the catalogue does not list shows none.
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ImageFromAddressableWI> _blue1, _blue2, _blue3, _blue4, _blue5, _red1, _red2, _red3, _red4, _red5;
  /// The champion details: a ban is judged for the report's player, so no player is requested.
  Handle<ChampionEvent> _openChampionDetails;
  Handle<PlayerWithTeamGlobalVariable> _requestedPlayer;
};

/// One tip: its icon by kind and its text with the tip's parameters, and a champion and a player where given.
class MatchTipWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const proto::matchcalc::MatchTip& matchTip, const std::string& championName, const std::string& playerName);

  Handle<Image> _iconTip;
  Handle<Localize> _textTip;
  Handle<LocalizationParams> _textTipParams;
  std::string _goodIcon, _badIcon, _neutralIcon;
};

/// The own team's tips for the whole match, one a slot; slots beyond the tips are hidden, so that no tip of an
/// earlier report stays, and the `_noTips` line shows when there is none.
class MatchTipListWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnMatchOutputChanged();
  /// Fills the slots in order with the tips and hides the rest; tips beyond the slots are logged and left out.
  static void Fill(const std::vector<Handle<MatchTipWI>>& slots,
                   const google::protobuf::RepeatedPtrField<proto::matchcalc::MatchTip>* tips,
                   const std::string& championName = "", const std::string& playerName = "");

  MatchOutputReference _matchOutput;
  std::vector<Handle<MatchTipWI>> _matchTips;
  Handle<Object> _noTips;
};

/// The most valuable player of the match: portrait, name, role, champion and kills / deaths / assists, in the
/// colours of its side; a tap on the portrait opens the player's details, one on the champion its details.
class MostValuablePlayerWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnMatchOutputChanged();
  void SetPlayerData(const model::Ptr<model::Team>& team, proto::Role role, GradientStyles gradient,
                     GradientStyles buttonGradient);
  void OnPlayerClicked();
  void OnChampionClicked();
  const model::Ptr<model::Player>& Player() const { return _player; }

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetaData;
  /// The champions of the rules catalogue.
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<Label> _kdaStatsText, _playerNameText;
  Handle<Localize> _playerChampionText;
  Handle<TolvaGradient> _backgroundGradient, _buttonGradient;
  Handle<PortraitFromProfilePictureSetupWI> _playerImage;
  Handle<ImageFromAddressableWI> _championImage, _roleImage;
  Handle<OpenPlayerDetailsEvent> _openPlayerModal;
  /// The champion details of the champion shown, judged for the player shown.
  Handle<PlayerWithTeamGlobalVariable> _requestedPlayer;
  Handle<ChampionEvent> _openChampionDetails;

 private:
  model::Ptr<rules::Champion> _champion;
  model::Ptr<model::Player> _player;
  model::Ptr<model::Team> _playerTeam;
};

}  // namespace tolva::match
