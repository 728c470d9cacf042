#pragma once
// The taps of the gear screen, the slot inventory and the merge modal, each handing its record to its system.
#include "engine/scene/component.h"
#include "features/items/gear_system.h"
#include "features/items/merge_system.h"

namespace tolva {

/// A slot of the gear screen: opens that slot's inventory.
class GearSlotTaps : public Component {
 public:
  void Describe(Fields& f) override;
  void Open();
  model::GearSlot _slot = model::GearSlot::Unknown;
  Handle<GearSystem> _gearSystem;
};

/// An item of a slot's inventory, or the selected one: select it, equip it, or show its information.
class GearTaps : public Component {
 public:
  void Describe(Fields& f) override;
  void Select();
  void Equip();
  void Info();
  GearReference _gear;
  Handle<GearSystem> _gearSystem;
  Handle<GearEvent> _openGearInfo;
};

/// A candidate of the merge modal: into the selection or out of it, or its details.
class MergeItemTaps : public Component {
 public:
  void Describe(Fields& f) override;
  void Click();
  void Details();
  MergeableItemReference _mergeableItem;
  Handle<MergeSystem> _mergeSystem;
};

}  // namespace tolva
