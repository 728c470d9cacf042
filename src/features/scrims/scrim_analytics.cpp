// The analytics handlers of the scrims, each registered for the event it builds.
#include "features/scrims/scrim_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

// WriteRecord takes the list itself, so a missing list is answered before the pointer is followed;
// an empty one still goes through WriteRecord.
std::string RewardsJson(const model::RefArray<model::EffectResult>& rewards) {
  return rewards ? model::WriteRecord(*rewards) : std::string("null");
}

void ScrimOpponentSelected(AnalyticsSystem& s, const std::string& difficulty,
                           const model::RefArray<model::EffectResult>& rewards, int32_t conditionCost,
                           const model::TeamDescriptor* opponent) {
  s.Report("scrim_opponent_selection", true, [&](AnalyticsEvent& e) {
    e.Add("team_slot", difficulty).Add("scrim_match_rewards", RewardsJson(rewards));
    e.Add("condition_cost", conditionCost).Add("opponent_team_descriptor", OpponentId(opponent));
  });
}

// Reads the current match at the moment of the event, so the new scrim must already be that match.
// ScrimSystem::ScrimCreated waits for this before it raises the event.
void ScrimStart(AnalyticsSystem& s, const std::string& difficulty, const model::RefArray<model::EffectResult>& rewards,
                int32_t conditionCost) {
  auto match = s._currentMatch.Value();
  std::optional<int64_t> id = match ? std::optional<int64_t>(match->matchId) : std::nullopt;
  s.Report("scrim_start", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", AnalyticsSystem::MatchUID(id)).Add("team_slot", difficulty).Add("condition_cost", conditionCost);
    e.Add("scrim_match_rewards", RewardsJson(rewards));
  });
}

// Serves both the reroll that is about to be sent and the one that lacks currency; the error tells
// them apart.
void ScrimRerollAttempt(AnalyticsSystem& s, const model::Price* price, int32_t fcCost, AnalyticsError error) {
  s.Report("market_reroll_attempt", true, [&](AnalyticsEvent& e) {
    AddCosts(e, price, fcCost);
    e.Add("reroll_placement", RerollType::scrim);
    AddError(e, error);
  });
}

// Nothing refers to these constants by name: constructing them ties a function to its event. The
// parameters after the system must match the event's template arguments in type and order.
const AnalyticsHandler<OnScrimOpponentSelected> kScrimOpponentSelected{&ScrimOpponentSelected};
const AnalyticsHandler<OnScrimStart> kScrimStart{&ScrimStart};
const AnalyticsHandler<OnScrimRerollAttempt> kScrimRerollAttempt{&ScrimRerollAttempt};

}  // namespace

}  // namespace tolva::analytics
