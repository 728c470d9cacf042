// The analytics handlers of the staff's timers, each registered for the event it builds.
#include "features/staff/staff_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void StaffTimerSkipAttempt(AnalyticsSystem& s, const model::Staff& staff, const model::Price* price, int32_t fcCost,
                           int32_t secondsLeft, AnalyticsError error) {
  s.Report("timer_skip_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("skip_type", SkipTimerType::Staff).Add("skip_time", secondsLeft);
    e.Add("staff_type", staff.position.value_or("")).Add("staff_subtype", staff.role.value_or(""));
    e.Add("staff_uid", staff.staffId);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

const AnalyticsHandler<OnStaffTimerSkipAttempt> kStaffTimerSkipAttempt{&StaffTimerSkipAttempt};

}  // namespace

}  // namespace tolva::analytics
