// The analytics handlers of the tutorial, each registered for the event it builds.
#include "features/tutorial/tutorial_analytics.h"
#include "engine/core/log.h"

namespace tolva::analytics {

namespace {

void TutorialStart(AnalyticsSystem& s) { s.Report("tutorial_begin", true, nullptr); }
// The arguments come as (sequence, step), but the step is added first. Both are `int32_t`, so
// swapping them would still compile.
void TutorialResume(AnalyticsSystem& s, int32_t sequenceId, int32_t stepId) {
  s.Report("tutorial_resume", true,
           [&](AnalyticsEvent& e) { e.Add("tutorial_step_id", stepId).Add("tutorial_sequence_id", sequenceId); });
}
void TutorialStepComplete(AnalyticsSystem& s, int32_t sequenceId, int32_t stepId) {
  s.Report("tutorial_step_complete", true,
           [&](AnalyticsEvent& e) { e.Add("tutorial_step_id", stepId).Add("tutorial_sequence_id", sequenceId); });
}

void TutorialComplete(AnalyticsSystem& s) {
  // This event bypasses `Report`, so it makes its own check that analytics is active and that
  // there is a channel.
  if (!s.Active() || !s.attribution) return;
  // A failed send is logged and goes no further, so it cannot interrupt the end of the tutorial.
  try {
    s.attribution->SendEvent("tutorial_completion", s.AddAttributionStandardData({}));
  } catch (const std::exception& e) {
    log::Warn(std::string("Attribution event not sent: ") + e.what());
  }
}

// Namespace-scope objects, set up during static initialisation; each function's parameters after
// the system follow its event's type list.
const AnalyticsHandler<OnTutorialStart> kTutorialStart{&TutorialStart};
const AnalyticsHandler<OnTutorialResume> kTutorialResume{&TutorialResume};
const AnalyticsHandler<OnTutorialStepComplete> kTutorialStepComplete{&TutorialStepComplete};
const AnalyticsHandler<OnTutorialComplete> kTutorialComplete{&TutorialComplete};

}  // namespace

}  // namespace tolva::analytics
