#pragma once
// The tactics of a match before it starts: one tactic for each of the early, mid and late phase and a priority
// lane. The backend holds the saved choice; the tactics modal edits a temporary copy and saving sends what
// differs from it.
#include <functional>
#include <memory>
#include <optional>

#include "backend/api.h"
#include "backend/endpoints_match.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "variables/match_enums.h"

namespace tolva {

using proto::matchcalc::Lane;

namespace tactics {
/// The phase of a menu slot: 0 EARLY1, 1 MID1, 2 LATE1; none for any other slot.
const model::MatchPhase* PhaseOfSlot(int slot);
/// The coarse phase of a menu slot: Early, Mid, Late; Unspecified for any other slot.
proto::MetaPhase MetaPhaseOfSlot(int slot);
/// The first entry of the set-up for the phase; none without a set-up or such an entry.
model::Ptr<model::TacticPhaseSetup> EntryOf(const model::TacticSetup* setup, const model::MatchPhase* phase);
/// "Top", "Mid", "Bot"; "" for none.
std::string LaneName(std::optional<Lane> lane);
}  // namespace tactics

/// Holds the edit of the tactics modal in global variables and offers what its widgets call.
class TacticSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// Starts an edit from the saved set-up and lane, clears every selection, and opens the modal.
  void OpenTacticSetupModal();
  /// A slot card of the menu: selects its slot and highlights its tactic in the list.
  void SelectMenuTactic(int32_t tacticId, int32_t slotId);
  void SelectChosenTactic(int32_t tacticId);
  /// Writes the highlighted tactic into the temporary entry of the selected slot's phase; the slot stays selected.
  void ChooseTactic();
  /// The lane card of the menu: selects it and highlights its lane in the lane list.
  void SelectMenuLane(Lane lane);
  void SelectMenuLaneOptional(std::optional<Lane> lane);
  void SelectChosenLane(Lane lane);
  void SelectChosenLaneOptional(std::optional<Lane> lane);
  /// Makes the highlighted lane (possibly none) the temporary lane; nothing while no lane is set at all.
  void ChooseLane();
  /// Sends the tactics, then the lane, that differ from the saved ones, one request after the other; not awaited.
  void SaveTacticsAndLane();
  /// The same, awaitable: ends with the first failing request.
  Task<void> SaveTacticsAndLaneAsync();

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<TacticSetupGlobalVariable> _tacticSetup, _tempTacticSetup;
  Handle<IntGlobalVariable> _selectedMenuTactic, _selectedChosenTactic, _selectedMenuSlot;
  Handle<LaneGlobalVariable> _lane, _tempLane, _selectedMenuLane, _selectedChosenLane;
  TeamReference _opponentContext;
  MatchMetadataReference _currentMatch;
  Handle<GlobalGameEvent> _openTacticsModal;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void ReportTacticChange(const model::MatchPhase* phase, int32_t oldId, int32_t newId);
  void ReportLaneChange(const std::string& oldLane, const std::string& newLane);
  Task<void> saving_;
};

}  // namespace tolva
