#pragma once
// The gear's actions: the inventory the game state brings, with a badge per slot of its unseen items; a slot's
// inventory opened with its equipped item selected; an item selected (and so seen); and an equip after the client's
// checks of the slot's capacity and the team's fame level, which the server checks again.
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/state_rows.h"

namespace tolva {

class RuntimeCTA;

class GearSystem : public Asset {
 public:
  /// An answer of a scrap question: closes the question, then gives its answer. No gear action asks one yet.
  class ScrapGearConfirmHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    ScrapGearConfirmHandler(bool response, Completion<bool> tcs, Handle<GlobalGameEvent> close)
        : _response(response), _tcs(std::move(tcs)), _closeAlertModalEvent(close) {}
    void OnButtonPressed() override;
    bool _response;
    Completion<bool> _tcs;
    Handle<GlobalGameEvent> _closeAlertModalEvent;
  };

  void Describe(Fields& f) override;

  /// Stores the inventory and rebuilds the five badges.
  void SetLocalInventory(model::RefArray<model::Gear> inventory);
  void OpenGearInventory(std::optional<model::GearSlot> slot);
  void SelectGear(model::Ptr<model::Gear> gear);
  void EquipGear(model::Ptr<model::Gear> gear);
  Task<void> EquipGearAsync(model::Ptr<model::Gear> gear);
  Task<void> MarkSeen(model::Ptr<model::Gear> gear);

  /// The flows in flight; finished ones are let go at the next start.
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<GearListGlobalVariable> _inventory;
  Handle<LongGlobalVariable> _selectedGear;
  Handle<IntGlobalVariable> _inventoryCapacity;
  Handle<backend::TolvaAPI> _api;
  TeamGearSlotsReference _teamGearSlots;
  TeamReference _team;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<GearSlotEvent> _openGearInventoryModal;
  /// The slot whose inventory is open, for the modal to show.
  Handle<GearSlotGlobalVariable> _openedSlot;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  /// Raised by no gear action; kept for the warnings a later one gives.
  Handle<AlertModalDataEvent> _openWarningModalEvent;
  Handle<RuntimeCTA> _pcCTA, _mouseCTA, _keyboardCTA, _headsetCTA, _deskToyCTA;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> task);
  void RefreshBadge(RuntimeCTA& badge, model::GearSlot slot);
  std::vector<Task<void>> running_;
};

}  // namespace tolva
