#pragma once
// The report's comparison of one role: the own player against the opponent's, with both cards, both picked
// champions, kills, deaths and assists at the end, the own player's tips and the difference of their scaling over
// the match. Blue is the own team.
#include <vector>

#include "engine/ui/label.h"
#include "framework/described_widget.h"
#include "match/prep/champions/champion_card.h"
#include "match/prep/champions/champion_rules.h"
#include "match/prep/players/player_cards.h"
#include "match/viewer/report/graph.h"
#include "match/viewer/report/summary_header.h"
#include "model/model_vars.h"
#include "shell/context/context.h"
#include "variables/events.h"
#include "widgets/images/image_widgets.h"

namespace tolva::match {

class PlayerComparisonWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnMatchOutputChanged();
  /// Adds the scaling of the blue and the red player at the start of a successful play to their lists.
  static void AddGraphPointsFromPlay(const proto::matchcalc::PlayerState& blueEnd,
                                     const proto::matchcalc::PlayerState& redEnd, GraphPoints& blue, GraphPoints& red,
                                     const proto::matchcalc::PlayLog& play);
  /// The player's point, and the opponent's last value when the opponent is not in the play.
  static void AddGraphPointsToPlayer(GraphPoints& own, GraphPoints& opponent,
                                     const proto::matchcalc::PlayerState& opponentEnd,
                                     const proto::matchcalc::PlayLog& play, const proto::matchcalc::PlayerState& start);
  void OnBluePlayerClicked() { OpenPlayer(proto::SIDE_BLUE); }
  void OnRedPlayerClicked() { OpenPlayer(proto::SIDE_RED); }
  void OnBlueChampionClicked() { OpenChampion(proto::SIDE_BLUE); }
  void OnRedChampionClicked() { OpenChampion(proto::SIDE_RED); }
  /// The champion picked by this side's player of the role; none when the output or the catalogue lacks it.
  model::Ptr<rules::Champion> GetPickedChampion(proto::Side side);

  proto::Role _role = proto::ROLE_UNSPECIFIED;
  IAlgorithmSettingsReference _algorithmSettings;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  Handle<Label> _playerBlueKills, _playerBlueDeaths, _playerBlueAssists;
  Handle<Label> _playerRedKills, _playerRedDeaths, _playerRedAssists;
  Handle<ImageFromAddressableWI> _roleIcon;
  Handle<GraphWI> _powerGraph;
  /// The own player's tip slots, in order; those beyond its tips are hidden.
  std::vector<Handle<MatchTipWI>> _matchTips;
  Handle<PlayerCardWI> _playerBlue, _playerRed;
  Handle<ChampionWI> _championBlue, _championRed;
  Handle<OpenPlayerDetailsEvent> _openPlayerModal;
  Handle<ChampionEvent> _openChampionDetailsEvent;
  Handle<ChampionDetailsSystem> _championDetailsSystem;
  Handle<ContextSystem> _contextSystem;
  SourceScreen _analyticsSource = SourceScreen::Unknown;

 private:
  void OpenPlayer(proto::Side side);
  void OpenChampion(proto::Side side);
  model::Ptr<model::Team> TeamOf(proto::Side side) const;
  void DrawScaling(const proto::matchcalc::MatchOutput& output, const proto::matchcalc::PlayerState* blueEnd,
                   const proto::matchcalc::PlayerState* redEnd);

  model::Ptr<model::Player> _bluePlayer, _redPlayer;
};

}  // namespace tolva::match
