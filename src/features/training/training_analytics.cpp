// The analytics handlers of a training session, each registered for the event it builds.
#include "features/training/training_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void TrainingStart(AnalyticsSystem& s, const model::TrainingConfig& training, const TrainingPlayersList& players,
                   const TrainingTacticsList& tactics, const TrainingResults& results, bool boosted,
                   AnalyticsError error) {
  // The builder captures the handler's arguments by reference, so it must run before the handler
  // returns.
  s.Report("training_start", true, [&](AnalyticsEvent& e) {
    e.Add("training_category", training.sessionType.value_or("")).Add("training_name", training.name.value_or(""));
    // A training with no cost reports 0, the same as one whose minValue is 0.
    e.Add("condition_cost", training.cost ? training.cost->minValue : 0);
    e.Add("item_id", std::to_string(training.trainingOptionId));
    e.Add("selected_players", TrainingPayloadJson(players)).Add("selected_tactic", TrainingPayloadJson(tactics));
    e.Add("training_boosted", boosted ? 1 : 0).Add("training_results", TrainingPayloadJson(results));
    AddError(e, error);
  });
}

// Nothing here calls the handler by name: this constant ties it to OnTrainingStart, whose type
// list its parameters after the system follow in order.
const AnalyticsHandler<OnTrainingStart> kTrainingStart{&TrainingStart};

}  // namespace

}  // namespace tolva::analytics
