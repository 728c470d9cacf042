#pragma once
// The header of the main scene's screens: one of seven layouts by the player's match situation, and the button
// that scouts the opponent.
#include <map>
#include <set>
#include <vector>

#include "engine/core/enum_members.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"

TOLVA_PAYLOAD_ALIASES(TeamDescriptor, ::tolva::RecordPayload<::tolva::model::TeamDescriptor>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

enum class HeaderState : int32_t {
  None = 0,
  NoMatch = 1,
  MatchUpcoming = 2,
  MatchUpcomingInSetup = 3,
  MatchActive = 4,
  TutorialUpcoming = 5,
  TutorialActive = 6,
  ScrimPreview = 7,
};

/// Keeps exactly the objects of the state the sources call for active.
class HeaderStateMediator : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override { CheckStates(); }

  HeaderState GetRequiredState();
  /// Switches to the required state, whatever is shown.
  void ForceUpdate();
  void CheckStates();
  /// Scouts the opponent of the current match: the blue team when the own team plays red, else the red team.
  void ShowRedTeamScreen();
  bool HasCurrentMatch() { return CurrentMatch.Value() != nullptr; }
  HeaderState CurrentState() const { return currentState; }

  bool _isInMatchSetup = false;
  MatchMetadataReference CurrentMatch;
  TeamReference currentOponent;
  BoolReference HasScrimMatch, HasTutorialMatch, IsTutorialMatchActive;
  TeamReference ownTeam;
  Handle<TeamDescriptorEvent> scoutTeamEvent;
  std::vector<Handle<Object>> TutorialMatchUpcoming, TutorialMatchActive, ScrimPreview, MatchUpcoming,
      MatchUpcomingInSetup, MatchActive, NoMatch;

 private:
  void BuildStateObjects();
  std::vector<Handle<Object>> _everything;
  HeaderState currentState = HeaderState::None;
  std::map<HeaderState, std::vector<Handle<Object>>> stateObjects;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::HeaderState, None, NoMatch, MatchUpcoming, MatchUpcomingInSetup, MatchActive,
                   TutorialUpcoming, TutorialActive, ScrimPreview);
