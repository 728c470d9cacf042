/*
 * Binds taps to the gear and merge systems: each handler reads its component's field at the moment
 * of the tap and passes it on, keeping no state of its own.
 */
#include "features/items/gear_taps.h"

namespace tolva {

void GearSlotTaps::Describe(Fields& f) {
  f("_slot", _slot).Required("_gearSystem", _gearSystem);
  f.Op("Open", &GearSlotTaps::Open);
}
// Always passes a slot, so the null check in OpenGearInventory is never met from here.
void GearSlotTaps::Open() { _gearSystem->OpenGearInventory(_slot); }

void GearTaps::Describe(Fields& f) {
  f("_gear", _gear).Required("_gearSystem", _gearSystem).Required("_openGearInfo", _openGearInfo);
  f.Op("Select", &GearTaps::Select).Op("Equip", &GearTaps::Equip).Op("Info", &GearTaps::Info);
}
// Without a gear the tap does nothing; passing null on would clear the current selection.
void GearTaps::Select() {
  if (auto gear = _gear.Value()) _gearSystem->SelectGear(gear);
}
void GearTaps::Equip() {
  if (auto gear = _gear.Value()) _gearSystem->EquipGear(gear);
}
void GearTaps::Info() {
  if (auto gear = _gear.Value()) _openGearInfo->Invoke(gear);
}

void MergeItemTaps::Describe(Fields& f) {
  f("_mergeableItem", _mergeableItem).Required("_mergeSystem", _mergeSystem);
  f.Op("Click", &MergeItemTaps::Click).Op("Details", &MergeItemTaps::Details);
}
// Unlike the gear taps, this hands the value on even when it is null.
void MergeItemTaps::Click() { _mergeSystem->MergeableInventoryItemClicked(_mergeableItem.Value()); }
void MergeItemTaps::Details() { _mergeSystem->OpenMergeItemDetails(_mergeableItem.Value()); }

TOLVA_COMPONENT(GearSlotTaps);
TOLVA_COMPONENT(GearTaps);
TOLVA_COMPONENT(MergeItemTaps);

}  // namespace tolva
