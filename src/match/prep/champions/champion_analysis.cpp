/*
 * Judges how well the shown champion suits the chosen player and presents the outcome as six
 * coloured bars and one worded verdict. The system half runs when the player or the champion
 * context changes and writes six indicators and two counts into variables. The widget half never
 * calls the system: it reads indicators and counts through its own references and redraws when one
 * of them, or the player, changes. Both sides of a match share this code, and whether the player
 * is an opponent decides colours and wording.
 */
#include "match/prep/champions/champion_analysis.h"

#include "engine/core/log.h"

namespace tolva {

using Indicator = ChampionDetailsIndicator;

void ChampionDetailsPlayerAnalysisSystem::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_playerTeamContext", _playerTeamContext)("_opponentContext",
                                                                                        _opponentContext);
  f("_ownTeam", _ownTeam)("_championContext", _championContext);
  // The outputs are required because Analyse writes through these handles without a null check,
  // while it tests or passes on the inputs above.
  f.Required("_aspectsIndicator", _aspectsIndicator).Required("_classIndicator", _classIndicator);
  f.Required("_countersIndicator", _countersIndicator).Required("_powerSpikeIndicator", _powerSpikeIndicator);
  f.Required("_proficiencyIndicator", _proficiencyIndicator).Required("_roleIndicator", _roleIndicator);
  f.Required("_indicatorPositiveCount", _indicatorPositiveCount)
      .Required("_indicatorNegativeCount", _indicatorNegativeCount);
}

Task<void> ChampionDetailsPlayerAnalysisSystem::Initialize() {
  // Only these two contexts start an analysis. Settings, own team and opponent are read afresh in
  // each run, but a change in them alone does not start one.
  _playerTeamContext.Subscribe(this);
  _championContext.Subscribe(this);
  co_return;
}

void ChampionDetailsPlayerAnalysisSystem::Analyse() {
  auto champion = _championContext.Value();
  auto context = _playerTeamContext.Value();
  auto settings = _algorithmSettings.Value();
  if (!champion || !context || !context->player || !settings) return;
  // Neither team is part of the guard above, so GetIndicators can receive a null pointer for
  // either of them.
  auto own = _ownTeam.Value();
  auto opponent = _opponentContext.Value();
  // The whole result is computed before the first Set, so an exception cannot leave new indicators
  // mixed with old counts.
  ChampionIndicators result;
  try {
    result = ChampionDetailsUtils::GetIndicators(*context, *champion, own.get(), opponent.get(), *settings);
  } catch (const std::exception& e) {
    log::Exception(e, "judging a champion for a player");
    return;
  }
  _aspectsIndicator->Set(result.aspects);
  _classIndicator->Set(result.championClass);
  _countersIndicator->Set(result.counters);
  _powerSpikeIndicator->Set(result.powerSpike);
  _proficiencyIndicator->Set(result.proficiency);
  _roleIndicator->Set(result.role);
  // The widget subscribes to each count separately, so its verdict is settled only once both have
  // been written.
  _indicatorPositiveCount->Set(result.positive);
  _indicatorNegativeCount->Set(result.negative);
}

// ---- the verdict widget -----------------------------------------------------------------------------------------

void ChampionDetailsPlayerAnalysisWI::Describe(Fields& f) {
  f("_playerTeamContext", _playerTeamContext)("_ownTeam", _ownTeam);
  f("_aspectsIndicator", _aspectsIndicator)("_classIndicator", _classIndicator)("_countersIndicator",
                                                                                _countersIndicator);
  f("_powerSpikeIndicator", _powerSpikeIndicator)("_proficiencyIndicator", _proficiencyIndicator)("_roleIndicator",
                                                                                                  _roleIndicator);
  f("_indicatorPositiveCount", _indicatorPositiveCount)("_indicatorNegativeCount", _indicatorNegativeCount);
  f.Required("_checkBarAspects", _checkBarAspects).Required("_checkBarClass", _checkBarClass);
  f.Required("_checkBarCounters", _checkBarCounters).Required("_checkBarPowerSpike", _checkBarPowerSpike);
  f.Required("_checkBarProficiency", _checkBarProficiency).Required("_checkBarRole", _checkBarRole);
  f.Required("_championAppropriateLoca", _championAppropriateLoca)
      .Required("_championAppropriateText", _championAppropriateText);
  f.Required("_colorConfig", _colorConfig);
}

void ChampionDetailsPlayerAnalysisWI::Setup() {
  // The loop goes over pointers so that Subscribe gets the members themselves. All six share one
  // handler, which repaints every bar.
  for (ChampionDetailsIndicatorReference* r : {&_aspectsIndicator, &_classIndicator, &_countersIndicator,
                                               &_powerSpikeIndicator, &_proficiencyIndicator, &_roleIndicator})
    Subscribe(*r, &ChampionDetailsPlayerAnalysisWI::UpdateBars);
  Subscribe(_playerTeamContext, &ChampionDetailsPlayerAnalysisWI::UpdateBars);
  Subscribe(_indicatorPositiveCount, &ChampionDetailsPlayerAnalysisWI::UpdateAnalysisUI);
  Subscribe(_indicatorNegativeCount, &ChampionDetailsPlayerAnalysisWI::UpdateAnalysisUI);
  // The player context drives both handlers, because a switch between an own and an opponent's
  // player changes colours and wording even when the counts stay equal.
  Subscribe(_playerTeamContext, &ChampionDetailsPlayerAnalysisWI::UpdateAnalysisUI);
}

// A context without a team falls back to the own team, which makes the ids equal and the answer
// false. With own team 7, a player of team 9 is an opponent's, and one without a team counts as
// own. Without an own team the answer is false too.
bool ChampionDetailsPlayerAnalysisWI::IsOpponentPlayer() {
  auto context = _playerTeamContext.Value();
  auto own = _ownTeam.Value();
  const model::Team* team = context && context->team ? context->team.get() : own.get();
  return team && own && team->teamId != own->teamId;
}

Color ChampionDetailsPlayerAnalysisWI::GetColourFromIndicator(const ContextualColorConfig& config,
                                                              std::optional<Indicator> i, bool isOpponentPlayer) {
  // An empty optional equals neither enumerator, so a missing verdict falls through to the neutral
  // colour.
  if (i == Indicator::Positive) return isOpponentPlayer ? config.Negative : config.Positive;
  if (i == Indicator::Negative) return config.Default;
  return config.Neutral;
}

void ChampionDetailsPlayerAnalysisWI::UpdateBars() {
  bool opponent = IsOpponentPlayer();
  // Each row ties an indicator to its bar. A further indicator needs a row here and an entry in
  // the list in Setup.
  std::pair<ChampionDetailsIndicatorReference*, Handle<Image>*> bars[] = {
      {&_aspectsIndicator, &_checkBarAspects},         {&_classIndicator, &_checkBarClass},
      {&_countersIndicator, &_checkBarCounters},       {&_powerSpikeIndicator, &_checkBarPowerSpike},
      {&_proficiencyIndicator, &_checkBarProficiency}, {&_roleIndicator, &_checkBarRole}};
  for (auto& [indicator, bar] : bars)
    (*bar)->SetColor(GetColourFromIndicator(*_colorConfig, indicator->Value(), opponent));
}

std::string ChampionDetailsPlayerAnalysisWI::VerdictWord(int32_t positive, int32_t negative) {
  // Tested first, so three negatives give "Bad" whatever the positives are. Four positives with
  // two negatives give "Good", three positives with none give "Neutral".
  if (negative > 2) return "Bad";
  // Six also passes the next test, so this one has to come before it.
  if (positive == 6) return "Perfect";
  if (positive > 3) return "Good";
  return "Neutral";
}

Stylesheet* ChampionDetailsPlayerAnalysisWI::GetTextColourStylesheetFromIndicator(std::optional<Indicator> indicator,
                                                                                  bool /*isOpponentPlayer*/) const {
  if (indicator == Indicator::Positive) return _colorConfig->PositiveStyle.get();
  if (indicator == Indicator::Negative) return _colorConfig->NegativeStyle.get();
  return _colorConfig->NeutralStyle.get();
}

void ChampionDetailsPlayerAnalysisWI::UpdateAnalysisUI() {
  auto positive = _indicatorPositiveCount.Value();
  auto negative = _indicatorNegativeCount.Value();
  if (!positive || !negative) return;
  // The style of the previous verdict goes first, otherwise the text would collect one style per
  // update.
  if (_currentStylesheet) _championAppropriateText->RemoveStyle(_currentStylesheet);
  bool opponent = IsOpponentPlayer();
  std::string word = VerdictWord(*positive, *negative);
  const ContextualColorConfig& c = *_colorConfig;
  // Only "Good" and "Perfect" look different per side. Five positives and one negative for an
  // opponent's player give NegativeStyle and the term
  // "Popup/ChampionDetails/Indicator/Opponent/Good". The words must match those VerdictWord
  // returns, since they are compared here and end the term.
  Stylesheet* style = word == "Bad"       ? c.WeakStyle.get()
                      : word == "Neutral" ? c.NeutralStyle.get()
                      : opponent          ? c.NegativeStyle.get()
                                          : c.PositiveStyle.get();
  _championAppropriateLoca->SetTerm("Popup/ChampionDetails/Indicator/" +
                                    std::string(opponent ? "Opponent" : "OwnTeam") + "/" + word);
  // Remembered even when null, so that the next update does not remove a style that was never
  // added.
  _currentStylesheet = style;
  if (style) _championAppropriateText->AddStyle(style);
  _championAppropriateText->ApplyStyles();
}

TOLVA_ASSET(ChampionDetailsPlayerAnalysisSystem);
TOLVA_COMPONENT(ChampionDetailsPlayerAnalysisWI);

}  // namespace tolva
