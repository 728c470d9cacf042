#pragma once
// Which preparation buttons of the set-up hub the player has opened for the current opponent, kept for the run in
// a global variable and across runs in the settings store, and reported to analytics as they open.
#include <cstdint>

#include "framework/initializable.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/navigation/match_prep_status.h"

namespace tolva {

class MatchPrepSystem : public InitializableSystem, public IValueChangedListener {
 public:
  /// The unit that is stored.
  struct MatchPrepStatusWrapper {
    MatchPrepStatus savedStatus;
    void Describe(Fields& f) { f("savedStatus", savedStatus); }
  };
  /// The buttons, in the hub's order.
  enum PrepButton : int32_t { Scouting = 0, Lineup = 1, Tactics = 2, Bans = 3, Picks = 4 };
  static constexpr const char* MATCHSETUP_VISITED = "MatchSetup_Visited";

  void Describe(Fields& f) override;
  /// Loads the stored status, then follows the opponent. A stored value that cannot be read is logged and left
  /// behind: the run starts without a status, as on a first start.
  Task<void> Initialize() override;
  /// The opponent listener: the same team keeps its status, another team starts an empty one.
  void OnValueChanged() override;
  /// Bound to the preparation buttons: reports the opening and marks the button visited for the opponent.
  void OnPrepButtonVisited(int32_t buttonIndex);
  static DetailCategory GetPrepButtonDetailCategory(int32_t buttonIndex);

  /// The wrapper's JSON as it is stored.
  static std::string WriteStatus(const MatchPrepStatus& status);
  /// Throws JsonError for a text that is not a stored wrapper.
  static MatchPrepStatus ReadStatus(const std::string& text);

  TeamReference _currentOpponent;
  Handle<MatchPrepStatusGlobalVariable> _currentMatchPrepStatus;
  MatchMetadataReference _currentMatchMetadata;
  Handle<AnalyticsSystem> _analyticsSystem;

 private:
  void Store();
  bool following_ = false;
};

}  // namespace tolva
