#pragma once
// The verdict of how well the shown champion suits the chosen player: the system that judges the champion of the
// champion details for the player context whenever either changes, and the widget of six check bars and one
// worded verdict ("Perfect", "Good", "Neutral", "Bad", told apart for an own and an opponent's player).
#include <string>

#include "engine/ui/image.h"
#include "framework/binding.h"
#include "framework/initializable.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"
#include "match/prep/champions/champion_rules.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

class ChampionDetailsPlayerAnalysisSystem : public InitializableSystem, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  /// Listens to the player and the champion context from now on.
  Task<void> Initialize() override;
  void OnValueChanged() override { Analyse(); }
  /// Judges the champion of the context for the player of the context; nothing without a champion or a player
  /// (the variables keep the last verdict). A catalogue that cannot judge the champion logs and keeps them too.
  void Analyse();

  IAlgorithmSettingsReference _algorithmSettings;
  PlayerWithTeamReference _playerTeamContext;
  TeamReference _opponentContext, _ownTeam;
  ChampionReference _championContext;
  Handle<ChampionDetailsIndicatorGlobalVariable> _aspectsIndicator, _classIndicator, _countersIndicator,
      _powerSpikeIndicator, _proficiencyIndicator, _roleIndicator;
  Handle<IntGlobalVariable> _indicatorPositiveCount, _indicatorNegativeCount;
};

class ChampionDetailsPlayerAnalysisWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// The bar colour of a verdict: Positive is the config's Positive for an own player and its Negative for an
  /// opponent's (their strength is a threat), Negative the Default colour, Neutral or none the Neutral colour.
  static Color GetColourFromIndicator(const ContextualColorConfig& config, std::optional<ChampionDetailsIndicator> i,
                                      bool isOpponentPlayer);
  /// "Bad" for more than two negatives, else "Perfect" for six positives, "Good" for more than three, else
  /// "Neutral".
  static std::string VerdictWord(int32_t positive, int32_t negative);
  /// Positive and Negative give their styles, anything else the neutral one, for either side.
  Stylesheet* GetTextColourStylesheetFromIndicator(std::optional<ChampionDetailsIndicator> indicator,
                                                   bool isOpponentPlayer) const;
  void UpdateAnalysisUI();
  bool IsOpponentPlayer();

  PlayerWithTeamReference _playerTeamContext;
  TeamReference _ownTeam;
  ChampionDetailsIndicatorReference _aspectsIndicator, _classIndicator, _countersIndicator, _powerSpikeIndicator,
      _proficiencyIndicator, _roleIndicator;
  IntReference _indicatorPositiveCount, _indicatorNegativeCount;
  Handle<Image> _checkBarAspects, _checkBarClass, _checkBarCounters, _checkBarPowerSpike, _checkBarProficiency,
      _checkBarRole;
  Handle<Localize> _championAppropriateLoca;
  Handle<TextWithStylesheet> _championAppropriateText;
  Handle<ContextualColorConfig> _colorConfig;

 protected:
  void Setup() override;

 private:
  void UpdateBars();
  Stylesheet* _currentStylesheet = nullptr;
};

}  // namespace tolva
