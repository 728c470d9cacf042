#pragma once
// A player in the small forms many screens share: the card (portrait, role, condition, play bonus, name, power,
// a border in the team's colour), the card of one lineup slot, the stat bar of a value between 0 and 1, and the
// small list of a player's proficiencies. A card opens the player details with its team as the pages.
#include <array>
#include <optional>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/tier_converters.h"
#include "match/prep/players/setup_system.h"
#include "model/model_vars.h"
#include "rules/catalogue.h"
#include "variables/events.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva {

namespace player_pages {
/// The index of the page showing the player with this id, -1 when none does. Pages are compared by id, not by
/// object: a game state applied meanwhile replaces the player objects of the team.
int32_t IndexOfPlayer(const std::vector<OpenPlayerDetailsArgs::ArgsData>& data, int32_t playerId);
/// Pages of the team's players by role, opened on the player with that id.
OpenPlayerDetailsArgs PagesOfTeam(const model::Ptr<model::Team>& team, int32_t playerId, PlayerScoutedSource source);
}  // namespace player_pages

/// A value between 0 and 1 as a filled bar in the colours of its band, with an icon.
class TeamStatsDisplayWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// The band is that of value × 100; a value that is not a number shows as 0.
  void Set(float value, const std::string& iconAddress);

  Handle<ImageFromAddressableWI> _icon;
  Handle<TeamStatsColorValues> _colorConfig;
  Handle<Image> _fillImage, _backgroundImage;
};

/// One player: portrait, role, condition and play-bonus bars, name, power and a border in the team's colour.
/// Without a player or a team it shows its empty state. A tap opens the player details on the team's pages.
class PlayerCardWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(model::Ptr<model::Player> player, model::Ptr<model::Team> team, bool greyedOut);
  /// Marks an unseen player seen (with the call-to-action marker), then opens the details. Not awaited.
  void OnClick();
  /// The same, awaitable; a refused seen request ends it without opening.
  Task<void> OnClickAsync();
  const model::Ptr<model::Player>& Player() const { return _player; }
  const model::Ptr<model::Team>& Team() const { return _team; }

  TeamReference _ownTeam, _opponentTeamContext;
  Color _ownTeamBorderColor{1, 1, 1, 1}, _opponentTeamBorderColor{1, 1, 1, 1}, _neutralBorderColor{1, 1, 1, 1};
  Handle<SetupSystem> _setupSystem;
  Handle<PortraitFromProfilePictureSetupWI> _portrait;
  Handle<TeamStatsDisplayWI> _condition, _playBonus;
  Handle<ImageFromAddressableWI> _role;
  Handle<Object> _cta;
  Handle<Label> _playerName, _playerPower;
  /// The short role name; only some cards have it.
  Handle<Localize> _roleText;
  Handle<Image> _teamBorder;
  Handle<Object> _filledState, _emptyState;
  Handle<OpenPlayerDetailsEvent> _openPlayerDetailsEvent;
  PlayerScoutedSource _analyticsSource = PlayerScoutedSource::Unknown;
  bool _useCTA = false, _colorReservesBorder = false, _keepOriginalColor = false;

 private:
  Color BorderColor() const;
  Task<void> ClickAndReport();
  model::Ptr<model::Player> _player;
  model::Ptr<model::Team> _team;
  Task<void> clicking_;
};

/// The card of one lineup slot of a team: the player of its role, or a reserve by its place among the reserves.
class PlayerCardStandaloneWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  bool IsReservePlayer() const { return _role == proto::ROLE_UNSPECIFIED; }
  /// The slot's player; none without a team or when the slot is empty.
  model::Ptr<model::Player> SlotPlayer() const;

  TeamReference _team;
  Handle<PlayerCardWI> _playerCard;
  proto::Role _role = proto::ROLE_UNSPECIFIED;
  int32_t _reserveSlot = 0;

 private:
  void Show();
};

/// One proficiency as a small icon: a champion's map token or a class icon. None clears both.
class PlayerProficiencySmallWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<model::PlayerProficiency>& proficiency);

  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ImageFromAddressableWI> _championIcon, _championClassIcon;
};

/// A player's proficiencies in a fixed row of small slots, classes first, then champions by number; roles are
/// left out and slots beyond the proficiencies are hidden.
class PlayerProficiencyListSmallWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// A null player changes nothing.
  void Set(const model::Ptr<model::Player>& player);
  /// The proficiencies in the order the slots show them.
  static std::vector<model::Ptr<model::PlayerProficiency>> Ordered(const model::Player& player);

  std::vector<Handle<PlayerProficiencySmallWI>> _playerProficiencySmallWIs;
};

namespace player_cards {
/// The role a card shows: the current one, else the first role proficiency.
proto::Role ShownRole(const model::Player& player);
/// The champion number of a "CHAMPION" proficiency; throws std::invalid_argument for a specifier that is not a
/// decimal integer.
int32_t ChampionNumber(const model::PlayerProficiency& proficiency);
bool IsOfType(const model::PlayerProficiency& proficiency, const model::PlayerProficiencyType& type);
}  // namespace player_cards

}  // namespace tolva
