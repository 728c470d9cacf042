// The analytics handlers of the tournaments and the live tournaments, each registered for the event it builds.
#include "features/tournaments/tournament_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

// A missing name, a name without text and a missing id are each sent as an empty string, so both
// keys are present in the event.
void TournamentSignupAttempt(AnalyticsSystem& s, const model::Tournament& tournament, AnalyticsError error) {
  std::string name = tournament.name ? tournament.name->text.value_or("") : "";
  s.Report("tournament_signup_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("tournament_category", name).Add("tournament_uuid", tournament.id.value_or(""));
    AddError(e, error);
  });
}

// The category here is the numeric event id as text, so event 42 is reported as "42"; no name or
// uuid goes with it.
void LiveOpsTournamentSignupAttempt(AnalyticsSystem& s, const model::LiveOpsTournament& tournament,
                                    AnalyticsError error) {
  s.Report("liveops_tournament_signup_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("liveops_tournament_category", std::to_string(tournament.eventId));
    AddError(e, error);
  });
}

void LiveOpsTournamentDetailsViewed(AnalyticsSystem& s, std::optional<int64_t> eventId) {
  s.Report("global_ranking_event_details_view", true, [&](AnalyticsEvent& e) {
    // The key is added either way, so a view without an event id stays distinguishable from one
    // with an id.
    if (eventId)
      e.Add("liveops_tournament_category", std::to_string(*eventId));
    else
      e.AddNull("liveops_tournament_category");
  });
}

// The handlers are local to this file, and these constants tie each one to its event type; the
// event's arguments must match the handler's parameters after the system.
const AnalyticsHandler<OnTournamentSignupAttempt> kTournamentSignupAttempt{&TournamentSignupAttempt};
const AnalyticsHandler<OnLiveOpsTournamentSignupAttempt> kLiveOpsTournamentSignupAttempt{
    &LiveOpsTournamentSignupAttempt};
const AnalyticsHandler<OnLiveOpsTournamentDetailsViewed> kLiveOpsTournamentDetailsViewed{
    &LiveOpsTournamentDetailsViewed};

}  // namespace

}  // namespace tolva::analytics
