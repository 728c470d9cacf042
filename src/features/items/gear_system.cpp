/*
 * Runs the gear actions on shared game variables. Storing an inventory rebuilds the slot badges
 * from it; opening a slot selects the item equipped there, and selecting an item marks it seen.
 * Marking seen and equipping are coroutines that wait on a request, so their tasks go to `Keep`,
 * which holds them in `running_`. Equipping changes no local record itself: it checks, sends and
 * reports the outcome to analytics.
 */
#include "features/items/gear_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "features/items/items_analytics.h"
#include "features/items/items_requests.h"
#include "shell/cta/cta.h"

namespace tolva {

void GearSystem::ScrapGearConfirmHandler::OnButtonPressed() {
  _closeAlertModalEvent->Invoke();
  _tcs.SetResult(_response);
}

// `_teamGearSlots` and `_team` are not required, so their values are checked at use:
// OpenGearInventory takes missing slots as nothing equipped, while EquipGearAsync logs and stops.
void GearSystem::Describe(Fields& f) {
  f.Required("_inventory", _inventory).Required("_selectedGear", _selectedGear);
  f.Required("_inventoryCapacity", _inventoryCapacity).Required("_api", _api);
  f("_teamGearSlots", _teamGearSlots)("_team", _team);
  f.Required("_analyticsSystem", _analyticsSystem).Required("_openGearInventoryModal", _openGearInventoryModal);
  f.Required("_openedSlot", _openedSlot);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f("_openWarningModalEvent", _openWarningModalEvent);
  f.Required("_pcCTA", _pcCTA).Required("_mouseCTA", _mouseCTA).Required("_keyboardCTA", _keyboardCTA);
  f.Required("_headsetCTA", _headsetCTA).Required("_deskToyCTA", _deskToyCTA);
  f.Op("SetLocalInventory", &GearSystem::SetLocalInventory);
  f.Op("OpenGearInventory", &GearSystem::OpenGearInventory);
  f.Op("SelectGear", &GearSystem::SelectGear);
  f.Op("EquipGear", &GearSystem::EquipGear);
}

// Drops the finished tasks first, then stores the new one only if it is still in flight.
void GearSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

void GearSystem::SetLocalInventory(model::RefArray<model::Gear> inventory) {
  _inventory->Set(std::move(inventory));
  RefreshBadge(*_pcCTA, model::GearSlot::PC);
  RefreshBadge(*_mouseCTA, model::GearSlot::MOUSE);
  RefreshBadge(*_keyboardCTA, model::GearSlot::KEYBOARD);
  RefreshBadge(*_headsetCTA, model::GearSlot::HEADSET);
  RefreshBadge(*_deskToyCTA, model::GearSlot::DESK_TOY);
}

void GearSystem::RefreshBadge(RuntimeCTA& badge, model::GearSlot slot) {
  auto inventory = _inventory->Value();
  if (!inventory) return badge.Clear();
  // Opened before the clear and alive to the end of the function, so the clear and the additions
  // fall in one batch.
  auto batch = badge.BatchEdit();
  badge.Clear();
  for (auto& g : *inventory)
    if (g && g->slot == slot && !g->seen) badge.Add(std::to_string(g->id));
}

void GearSystem::OpenGearInventory(std::optional<model::GearSlot> slot) {
  if (!slot) return log::Error("slot is null");
  auto inventory = _inventory->Value();
  if (!inventory) return log::Error("inventory not loaded");
  auto slots = _teamGearSlots.Value();
  SelectGear(slots ? slots->GetGear(*slot) : nullptr);
  const auto capacity = _inventoryCapacity->Value();
  const auto count = static_cast<int32_t>(inventory->size());
  if (capacity && *capacity < count)
    _analyticsSystem->Raise<analytics::OnViewedFullGearInventory>(*slot, count, *capacity);
  // Set before the event, so that a modal opening on it already finds the slot.
  _openedSlot->Set(*slot);
  _openGearInventoryModal->Invoke(*slot);
}

// Null clears the selection: -1 is stored as the id, and MarkSeen has nothing to do. The id is
// read before the pointer is moved away.
void GearSystem::SelectGear(model::Ptr<model::Gear> gear) {
  _selectedGear->Set(gear ? gear->id : -1);
  Keep(MarkSeen(std::move(gear)));
}

Task<void> GearSystem::MarkSeen(model::Ptr<model::Gear> gear) {
  if (!gear || gear->seen) co_return;
  // Set before the request goes out and not taken back if that fails. The record changes in place,
  // with no Set on the variable, so its listeners are told by hand.
  gear->seen = true;
  _inventory->OnChange.Invoke();
  try {
    co_await send(_api, std::make_shared<backend::GearSeenRequest>(backend::Single<int64_t, "gearId">{gear->id}));
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void GearSystem::EquipGear(model::Ptr<model::Gear> gear) { Keep(EquipGearAsync(std::move(gear))); }

Task<void> GearSystem::EquipGearAsync(model::Ptr<model::Gear> gear) {
  auto slots = _teamGearSlots.Value();
  auto team = _team.Value();
  if (!slots || !team) {
    log::Error("GearSystem.EquipGear dependencies not initialized / assigned");
    co_return;
  }
  if (!gear) co_return;
  // An item already in its slot ends here, with no request and no analytics event.
  if (auto equipped = slots->GetGear(gear->slot); equipped && equipped->id == gear->id) co_return;
  auto inventory = _inventory->Value();
  const auto inSlot =
      inventory ? std::ranges::count_if(*inventory, [&](auto& g) { return g && g->slot == gear->slot; }) : 0;
  // Only items of the gear's own slot count, and a count equal to the capacity passes: with
  // capacity 20, 20 items go on and 21 are refused. Without a capacity the check is skipped.
  if (auto capacity = _inventoryCapacity->Value(); capacity && inSlot > *capacity) {
    AlertModalUtils::SendStandardAlert("Modal/Error/Gear/InventoryFull/Title", "Modal/Error/Gear/InventoryFull/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    _analyticsSystem->Raise<analytics::OnGearEquipAttempt>(*gear, AnalyticsError::GearInventoryFull);
    co_return;
  }
  // A team without fame counts as level 0, so gear that requires level 1 is refused.
  const int32_t fame = team->fame ? team->fame->level : 0;
  if (fame < gear->requiredFameLevel) {
    AlertModalUtils::SendStandardAlert("Modal/Error/GearLevelTooHigh/Title", "Modal/Error/GearLevelTooHigh/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    _analyticsSystem->Raise<analytics::OnGearEquipAttempt>(*gear, AnalyticsError::GearLevelRequirementNotMet);
    co_return;
  }
  // The request holds its own copy: the game state it brings replaces the records this one came from.
  auto request = std::make_shared<backend::GearEquipRequest>(backend::GearEquipBody{gear->slot, gear->id});
  const model::Gear sent = *gear;
  try {
    co_await send(_api, request);
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  _analyticsSystem->Raise<analytics::OnGearEquipAttempt>(sent, AnalyticsError::NoError);
}

TOLVA_ASSET(GearSystem);

}  // namespace tolva
