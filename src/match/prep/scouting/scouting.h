#pragma once
// Scouting an opponent before a match: its power, gear power, fielded players and reserves as player cards, its
// composition and aspect plot; and the small team panels several screens use (teamplay bonus, team power with
// or without gear).
#include <optional>
#include <vector>

#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/players/player_cards.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

/// Team power, with or without the gear's share.
class TeamPowerWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Without a team the text stays as it is.
  void Set(const model::Ptr<model::Team>& team);
  bool includeGearPower = true;
  Handle<Label> _powerText;
};

/// The scouted team's heading: its coach's name and, in parentheses, its tag. Written when the widget comes into
/// use and each time the scouting modal opens (a modal stays enabled while hidden), so it names the team stored
/// before the modal opened; not followed while it stays on show. Without a team the text stays as it is.
class HeaderScoutedTeamWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f("_team", _team).Required("_text", _text); }
  void Write();
  TeamReference _team;
  Handle<Label> _text;

 protected:
  void Setup() override { Write(); }
};

/// The power the team's gear adds.
class TeamGearPowerWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Without a team the text stays as it is.
  void Set(const model::Ptr<model::Team>& team);
  Handle<Label> _gearPowerText;
};

/// The team's teamplay bonus as a percent and a stat bar; a source without a value changes nothing.
class TeamplayPanelWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  Handle<TeamStatsDisplayWI> _teamStatDisplay;
  IntReference _teamplayBonus;
  Handle<Label> _valueText;

 private:
  void Show();
};

/// The scouted team's players: the side's headers and name, one card per fielded player and the reserves.
class ScoutingPanelPlayersHandlingWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void AssignPlayers(const model::Ptr<model::Team>& team);

  IntReference _teamId;
  std::vector<Handle<PlayerCardWI>> _activePlayers, _reservePlayers;
  std::vector<Handle<Object>> _blueTeamHeaders, _redTeamHeaders;
  Handle<Label> _redTeamName, _blueTeamName;
  /// Shown instead of the cards when the team fields nobody.
  Handle<Object> _noPlayers;
};

/// The scouted team's aspects on a radar of its own, in the side's colour.
class ScoutingAspectPlotWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void Rebuild();

  AspectAxes _scoutedTeamAspects;
  TeamReference _team;
  IntReference _ownTeamId;
  Handle<AspectsPlotMesh> _aspectsPlot;
  std::vector<Handle<AspectWI>> aspectsWIs;
  float plotPosModifier = 1.2f;
  float angle = 72;
  float angleOffset = 0;
  float plotingSize = 100;
  Color blueTeamMaterial{1, 1, 1, 1}, redTeamMaterial{1, 1, 1, 1};
  int32_t maxCalculatedValue = -1;
};

/// The scouting modal's content. While open it makes the scouted team the opponent of the detail views (unless
/// it is the own team), and pops only what it pushed when it closes. The modal's open and close events call
/// `Opened` and `Closed`; a content disabled while open closes too.
class ScoutingModalWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;
  void Opened();
  void Closed();

  TeamReference _currentScoutingOpponent, _ownTeam;
  Handle<ContextSystem> _contextSystem;
  Handle<TeamPowerWI> _teamPowerWI;
  Handle<TeamGearPowerWI> _teamGearPowerWI;
  Handle<ScoutingPanelPlayersHandlingWI> _scoutingPanelWI;
  Handle<HeaderScoutedTeamWI> _headerScoutedTeamWI;
  bool popOpponent = false;

 private:
  void Fill();
  bool open_ = false;
};

}  // namespace tolva
