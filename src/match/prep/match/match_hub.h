#pragma once
// The set-up hub's widgets around the lineup: the header's win chances, both team compositions, the role icon,
// the preparation meter and the league rewards of a win or a loss.
#include <optional>

#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "match/prep/team_composition.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

/// The win chances of the own team (blue) and the opponent (red), as two texts and two bars.
class MatchScheduledInSetupHeaderWI : public DescribedWidget {
 public:
  static constexpr float kFullBarWidth = 68;
  static constexpr float kFullBarPercentage = 100;

  void Describe(Fields& f) override;
  /// P + P × 0.8 × (C / 100) × max(0, B / 100 − Bo / 100): power, mean condition of the active players and the
  /// play bonus of both teams.
  static double CalculateTeamValue(const model::Team& team, const model::Team& opponentTeam);
  /// The own chance in whole percent from both team values, halves to the even neighbour; 50 when neither team
  /// has any value.
  static int32_t OwnChancePercent(double ownValue, double opponentValue);
  float PercentageToWidth(float percentage) const { return percentage * _fullBarWidth / kFullBarPercentage; }
  void Refresh();

  Handle<Object> _blueChanceBar, _redChanceBar;
  Handle<Label> _blueChance, _redChance;
  TeamReference _blueTeam, _redTeam;
  /// The width of a bar at 100 %, in the column's units.
  float _fullBarWidth = kFullBarWidth;
};

/// Both team compositions, each in its side's colour.
class MatchSetupWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void ShowBlue();
  void ShowRed();

  Color _blueTeamColor{1, 1, 1, 1}, _redTeamColor{1, 1, 1, 1};
  TeamReference _blueTeam, _redTeam;
  Handle<TeamCompositionWI> _blueTeamComposition, _redTeamComposition;
};

/// A role's icon, tinted.
class RoleWI : public Component {
 public:
  void Describe(Fields& f) override;
  static std::string Address(proto::Role role);
  void Set(proto::Role role, std::optional<Color> color);

  Handle<ImageFromAddressableWI> _roleImage;
};

/// The league rewards of a win (`_win`) or of a loss; none without a league or without that list.
class RewardsListFromMatchOutcome : public SceneRewardListViewBase {
 public:
  void Describe(Fields& f) override { f("_league", _league)("_win", _win); }
  model::RefArray<model::Reward> Compute() override;
  LeagueReference _league;
  bool _win = false;
};

/// Brings one section of a scrolling screen into view (the hub's lineup button).
class ScrollToSection : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_scrollView", _scrollView).Required("_section", _section);
    f.Op("Show", &ScrollToSection::Show);
  }
  void Show() { _scrollView->ScrollTo(*_section); }
  Handle<ScrollView> _scrollView;
  Handle<Object> _section;
};

}  // namespace tolva
