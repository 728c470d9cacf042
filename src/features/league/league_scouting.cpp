// A tap on a team of the league table scouts it: a copy of the row's team carries where the tap came from, since
// the row's own record belongs to the table.
#include <memory>

#include "engine/scene/component.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_enums.h"
#include "shell/header/header.h"

namespace tolva {

class ScoutTeamFromTeamPreview : public Component {
 public:
  void Describe(Fields& f) override {
    f("_teamPreview", teamPreview).Required("_scoutTeam", scoutTeam)("_source", source);
    f.Op("Scout", &ScoutTeamFromTeamPreview::Scout);
  }
  void Scout() {
    auto preview = teamPreview.Value();
    if (!preview) return;
    auto copy = std::make_shared<model::TeamPreview>(*preview);
    copy->source = static_cast<int32_t>(source);
    scoutTeam->Invoke(copy);
  }
  TeamPreviewReference teamPreview;
  Handle<TeamDescriptorEvent> scoutTeam;
  TeamScoutedSource source = TeamScoutedSource::LeagueRanking;
};
TOLVA_COMPONENT(ScoutTeamFromTeamPreview);

}  // namespace tolva
