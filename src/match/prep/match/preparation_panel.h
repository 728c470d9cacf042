#pragma once
// The set-up hub's preparation meter: the lower of the team's play bonus and condition, as a bar, a value in the
// colour of its band and the band's name.
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"
#include "framework/tier_converters.h"
#include "match/prep/players/player_cards.h"

namespace tolva {

class PreparationPanelWI : public DescribedWidget {
 public:
  static constexpr const char* kIcon = "Icons/Atlas[Ico_Preparation]";

  void Describe(Fields& f) override;
  /// Shows the meter once both values are there.
  void Refresh();

  Handle<TeamStatsDisplayWI> _teamStatDisplay;
  IntReference _teamplayBonus;
  FloatReference _condition;
  Handle<TeamStatsColorValues> _preparationConfig;
  Handle<TextWithStylesheet> _valueText;
  Handle<Localize> _valueTextLocalize;

 private:
  Stylesheet* _currentStylesheet = nullptr;
};

}  // namespace tolva
