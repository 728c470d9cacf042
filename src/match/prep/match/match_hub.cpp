/*
 * Fills the set-up hub's widgets from the teams and the league they refer to. In the header, a
 * change of either team leads to the same refresh, which values each team against the other, turns
 * both values into one percentage and writes it to the texts and bars. The compositions are filled
 * one side at a time, so neither waits for the other team. The reward list is computed from the
 * league's list for a win or for a loss.
 */
#include "match/prep/match/match_hub.h"

#include <algorithm>
#include <cmath>

#include "framework/one_field_view.h"
#include "model/effects.h"
#include "model/model_vars.h"

namespace tolva {

namespace {
/// Halves go to the even neighbour, whatever the floating-point rounding mode.
int32_t RoundHalfToEven(double x) {
  // 62.5 stays at 62 because 62 is even, while 63.5 goes up to 64.
  double floor = std::floor(x);
  double rest = x - floor;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
  return static_cast<int32_t>(floor);
}
}  // namespace

TOLVA_VIEW(BrandingFromTeam, SceneBrandingViewBase, TeamReference, "_team", r.branding);

// ---- header: win chances ----------------------------------------------------------------------------------------

void MatchScheduledInSetupHeaderWI::Describe(Fields& f) {
  f.Required("_blueChanceBar", _blueChanceBar).Required("_redChanceBar", _redChanceBar);
  f.Required("_blueChance", _blueChance).Required("_redChance", _redChance);
  Follow(f, "_blueTeam", _blueTeam, &MatchScheduledInSetupHeaderWI::Refresh);
  Follow(f, "_redTeam", _redTeam, &MatchScheduledInSetupHeaderWI::Refresh);
  f("_fullBarWidth", _fullBarWidth);
}

// Only the team with the higher play bonus gains from it. With power 1000, condition 50 and
// bonuses 30 against 10, the value is 1000 + 1000 × 0.8 × 0.5 × 0.2 = 1080; for the other team the
// difference is negative, is cut to 0 and leaves its bare power.
double MatchScheduledInSetupHeaderWI::CalculateTeamValue(const model::Team& team, const model::Team& opponentTeam) {
  double power = team.TeamPower();
  double condition = team.GetAverageCondition();
  double bonus = team.GetPlayBonus() / 100.0 - opponentTeam.GetPlayBonus() / 100.0;
  return power + power * 0.8 * (condition / 100.0) * std::max(0.0, bonus);
}

// Values of 1080 and 1000 give 108000 / 2080 = 51.9, so 52.
int32_t MatchScheduledInSetupHeaderWI::OwnChancePercent(double ownValue, double opponentValue) {
  double sum = ownValue + opponentValue;
  // Two teams without power (a team without a roster) would divide 0 by 0: call it even.
  if (!(sum > 0) || !std::isfinite(sum)) return 50;
  // Multiplied first, so that a chance of exactly one half of a percent stays exact.
  return std::clamp(RoundHalfToEven(ownValue * 100.0 / sum), 0, 100);
}

void MatchScheduledInSetupHeaderWI::Refresh() {
  auto blue = _blueTeam.Value();
  auto red = _redTeam.Value();
  // A share needs both values, so until both teams are there the texts and bars keep what they
  // show.
  if (!blue || !red) return;
  int32_t n = OwnChancePercent(CalculateTeamValue(*blue, *red), CalculateTeamValue(*red, *blue));
  _blueChance->SetText(std::to_string(n) + "%");
  // Red gets the remainder instead of a rounding of its own, so both texts add up to 100. At 52
  // and the default full width of 68, the bars are 35.36 and 32.64 wide.
  _redChance->SetText(std::to_string(100 - n) + "%");
  _blueChanceBar->EditTransform().sizeDelta.x = PercentageToWidth(static_cast<float>(n));
  _redChanceBar->EditTransform().sizeDelta.x = PercentageToWidth(static_cast<float>(100 - n));
}

// ---- team compositions ------------------------------------------------------------------------------------------

void MatchSetupWI::Describe(Fields& f) {
  f("_blueTeamColor", _blueTeamColor)("_redTeamColor", _redTeamColor);
  Follow(f, "_blueTeam", _blueTeam, &MatchSetupWI::ShowBlue);
  Follow(f, "_redTeam", _redTeam, &MatchSetupWI::ShowRed);
  f.Required("_blueTeamComposition", _blueTeamComposition).Required("_redTeamComposition", _redTeamComposition);
}

void MatchSetupWI::ShowBlue() {
  // Without a team the composition is left as it is, not emptied.
  if (auto team = _blueTeam.Value()) _blueTeamComposition->Set(team, _blueTeamColor);
}

void MatchSetupWI::ShowRed() {
  if (auto team = _redTeam.Value()) _redTeamComposition->Set(team, _redTeamColor);
}

// ---- role icon --------------------------------------------------------------------------------------------------

void RoleWI::Describe(Fields& f) { f.Required("_roleImage", _roleImage); }

std::string RoleWI::Address(proto::Role role) {
  // The icon is found by the role's text name, so a changed name needs a matching sprite in the
  // atlas.
  return "Champions/Role/Atlas[Ico_Role_" + std::string(proto::TextName(role)) + "]";
}

void RoleWI::Set(proto::Role role, std::optional<Color> color) {
  _roleImage->Set(Address(role), false, color, ImageType::Simple, UnloadMode::WhenDisabled);
}

// ---- league rewards ---------------------------------------------------------------------------------------------

model::RefArray<model::Reward> RewardsListFromMatchOutcome::Compute() {
  auto league = _league.Value();
  if (!league) return nullptr;
  const auto& effects = _win ? league->matchWinRewards : league->matchLossRewards;
  // No league or no list gives null; a list whose effects yield no reward gives an empty array.
  if (!effects) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  // Effects that yield no reward are skipped, so positions in the result need not match those in
  // the league's list.
  for (const auto& e : *effects)
    if (auto reward = model::Reward::FromEffectResult(e)) out->push_back(reward);
  return out;
}

TOLVA_COMPONENT(MatchScheduledInSetupHeaderWI);
TOLVA_COMPONENT(MatchSetupWI);
TOLVA_COMPONENT(RoleWI);
TOLVA_COMPONENT(RewardsListFromMatchOutcome);
TOLVA_COMPONENT(ScrollToSection);

}  // namespace tolva
