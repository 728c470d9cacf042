#pragma once
// The own team's pick strategy for the next match: one of the game configuration's pick presets, which fixes the
// order in which the five roles pick and the power-spike phase they aim at. The picks modal edits a temporary
// choice and saving sends it when it differs from the saved one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "variables/match_enums.h"

namespace tolva {
/// The player slot selected in the picks modal: a role, of a payload of its own so that the links that find the
/// play choice's one role variable by its class keep finding it.
struct PickRoleSlotPayload : ValuePayload<proto::Role> {};
}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(PickRoleSlot, ::tolva::PickRoleSlotPayload, ::tolva::policy::Pass, ::tolva::policy::Compare)

namespace tolva {

/// Holds the picks modal's edit and selection in global variables and offers what its widgets call.
class PicksSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// Starts the edit from the saved strategy, clears every selection and opens the modal.
  void OpenPicksModal();
  /// A second tap on the selected slot deselects it; any slot deselects the player slot.
  void SelectPickStrategySlot(int32_t slot);
  /// A second tap on the selected role deselects it; any role clears the strategy slot and the highlight.
  void SelectPickPlayerSlot(std::optional<proto::Role> role);
  void HighlightPickStrategy(int32_t presetId);
  /// Makes the preset the edit's strategy and clears the highlight.
  void SelectPickStrategy(int32_t presetId);
  /// Sends the edit when one is chosen and it differs from the saved strategy; not awaited.
  void SavePickStrategy();
  /// The same, awaitable: ends with the request's failure.
  Task<void> SavePickStrategyAsync();

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  GameConfigDataReference _gameConfigData;  // for the modal's widgets; the system's operations do not read it
  Handle<IntGlobalVariable> _pickStrategy, _tempPickStrategy, _selectedPickStrategySlot;
  Handle<PickRoleSlotGlobalVariable> _selectedPickRoleSlot;
  Handle<IntGlobalVariable> _highlightedPickStrategyIdInPicksModal;
  TeamReference _opponentContext;
  MatchMetadataReference _currentMatch;
  TeamReference _ownTeam;
  Handle<GlobalGameEvent> _showPicksModal;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> saving_;
};

/// The name and description terms of each pick preset, by id.
class PickPresetsConfig : public Asset {
 public:
  struct Entry {
    int32_t id = 0;
    std::string loca, descr;
    void Describe(Fields& f) { f("id", id)("loca", loca)("descr", descr); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// The first entry's term of that id; "" when no entry has it.
  std::string GetPickPresetLocaById(int32_t id) const;
  std::string GetPickPresetDescrById(int32_t id) const;
  std::vector<Entry> _entries;
};

/// How much a pick gains from the picking player's proficiency.
class PickBonusConfig : public Asset {
 public:
  void Describe(Fields& f) override {
    f("bonusForChampionProficiency", bonusForChampionProficiency)(
        "bonusForChampionClassProficiency", bonusForChampionClassProficiency)("bonusForNoProficiency",
                                                                              bonusForNoProficiency);
  }
  float bonusForChampionProficiency = 0, bonusForChampionClassProficiency = 0, bonusForNoProficiency = 0;
};

/// The order of the picks and bans phase: which team acts, and its index in that team's order.
class PickBanOrder : public Asset {
 public:
  struct OrderItem {
    bool blueTeam = false;
    int32_t index = 0;
    void Describe(Fields& f) { f("blueTeam", blueTeam)("index", index); }
  };
  void Describe(Fields& f) override { f("order", order); }
  std::vector<OrderItem> order;
};

}  // namespace tolva
