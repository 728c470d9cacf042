// The analytics handlers of the team's branding, each registered for the event it builds.
#include "features/identity/identity_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

// The record is only borrowed: the builder captures it by reference and the table in it binds to
// its strings, so all of it is good only while this handler runs.
void TeamBrandingChangeAttempt(AnalyticsSystem& s, const TeamBrandingChangeData& d) {
  s.Report("team_branding_attempt", true, [&](AnalyticsEvent& e) {
    struct BrandingField {
      const char* name;
      bool changed;
      const std::string& value;
    };
    // Fields are added in the table's order, whatever order they were changed in. With only
    // `teamTagChange` and `colourAChange` set, the event gets `new_color_a` and then `team_tag`.
    const BrandingField changes[] = {{"new_logo", d.logoChange, d.newlogo},
                                     {"new_jersey", d.jerseyChange, d.newJersey},
                                     {"new_jersey_base_color", d.jerseyBaseColourChange, d.newJerseyBaseColour},
                                     {"new_color_a", d.colourAChange, d.newColourA},
                                     {"new_color_b", d.colourBChange, d.newColourB},
                                     {"team_name", d.teamNameChange, d.newTeamName},
                                     {"team_tag", d.teamTagChange, d.newTeamTag},
                                     {"user_name", d.userNameChange, d.newUserName},
                                     {"team_nationality", d.nationalityChange, d.newNationality}};
    for (const BrandingField& c : changes)
      if (c.changed) e.Add(c.name, c.value);
    // Costs and error are added outside the loop, so an attempt that changed nothing still reports
    // both.
    AddCosts(e, &d.price, 0);
    AddError(e, d.errorType);
  });
}

const AnalyticsHandler<OnTeamBrandingChangeAttempt> kTeamBrandingChangeAttempt{&TeamBrandingChangeAttempt};

}  // namespace

}  // namespace tolva::analytics
