#pragma once
// A sample selection for developers: a made-up match between two clubs, its picks, options and tactics, handed
// to the variables the selection screen reads, so that the screen can be looked at without a running match.
#include "backend/content/cdn_system.h"
#include "match/prep/selection/play_selection_system.h"
#include "model/model_vars.h"

namespace tolva {

class PlaySelectionSample : public Component {
 public:
  void Describe(Fields& f) override;
  /// Fills before the screen beside it subscribes, so that it resets its choice against the sample.
  void OnEnable() override { Fill(); }
  /// Builds the sample and sets the output, the match and the phase (in that order).
  void Fill();
  /// The sample output for a catalogue: champions 1 to 10 in slot order, every own champion's power play offered
  /// as the catalogue describes it, the Support's unavailable for lack of proficiency.
  static std::shared_ptr<proto::matchcalc::MatchOutput> MakeOutput(const rules::IAlgorithmSettings& rules);

  Handle<MatchOutputGlobalVariable> _matchOutput;
  Handle<MatchMetadataGlobalVariable> _matchMetadata;
  Handle<IntGlobalVariable> _currentPhaseNr;
  /// The catalogue; without one, the content's own rule tables are read into it.
  Handle<IAlgorithmSettingsGlobalVariable> _algorithmSettings;
  proto::matchcalc::TeamScalingAdvantage _advantage = proto::matchcalc::TEAM_SCALING_ADVANTAGE_BLUE;
};

}  // namespace tolva
