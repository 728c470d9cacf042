#pragma once
// What the gear screen, the slot inventories and the gear information modal read of the gear: the values that
// compute more than one field, and the two widget lists.
#include <optional>

#include "framework/kit_converters.h"
#include "framework/loca.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "variables/state_rows.h"

namespace tolva {

/// The items of the slot, the equipped one first; inventory order otherwise.
class SlotInventoryFromGearInventory : public SceneGearListViewBase {
 public:
  void Describe(Fields& f) override {
    f("_gearInventory", _gearInventory)("_currentlyEquipped", _currentlyEquipped)("_slot", _slot);
  }
  model::RefArray<model::Gear> Compute() override;
  GearListReference _gearInventory;
  GearReference _currentlyEquipped;
  GearSlotReference _slot;
};

/// Whether the item may be equipped now: the team's fame reaches its level, its slot holds no more items than the
/// capacity, and it is not the item equipped. False while anything it reads is missing.
class IsEquippableFromGear : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_gear", _gear)("_ownTeam", _ownTeam)("_inventory", _inventory)("_inventoryCapacity", _inventoryCapacity)(
        "_teamGearSlots", _teamGearSlots);
  }
  std::optional<bool> Compute() override;
  GearReference _gear;
  TeamReference _ownTeam;
  GearListReference _inventory;
  IntReference _inventoryCapacity;
  TeamGearSlotsReference _teamGearSlots;
};

/// What the team's stat mods add to its power: its power less its power without them.
class GearPowerFromTeam : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_team", _team); }
  std::optional<int32_t> Compute() override;
  TeamReference _team;
};

/// Writes each parameter of the effect into the label's parameters ("VALUE" as "2") and translates again.
class LocaParamsFromGearEffect : public TargetedBinding<LocalizationParams> {
 public:
  void Describe(Fields& f) override { f("_gearEffect", _gearEffect)("_locaParams", _locaParams); }
  void OnValueChanged() override;
  GearEffectReference _gearEffect;
  Handle<LocalizationParams> _locaParams;
};

class WidgetsFromGearEffectList : public WidgetsFrom<model::Ptr<model::GearEffect>, GearEffectSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_gearEffectList", _gearEffectList);
  }
  GearEffectListReference _gearEffectList;

 protected:
  Items GetItems() override { return _gearEffectList.Value(); }
  void SetWidget(GearEffectSceneVariable& row, const model::Ptr<model::GearEffect>& item, int) override {
    row.Set(item);
  }
};

/// One row per item, filled up with empty rows to `_minWidgetsAmount` and, with `_fillEmptyRows`, to whole rows of
/// the grid it stands in.
class WidgetsFromGearList : public WidgetsFrom<model::Ptr<model::Gear>, GearSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_gearList", _gearList)("_minWidgetsAmount", _minWidgetsAmount)("_minWidgetsNeeded", _minWidgetsNeeded)(
        "_fillEmptyRows", _fillEmptyRows)("_rowLength", _rowLength);
  }
  GearListReference _gearList;
  IntReference _minWidgetsAmount;
  bool _minWidgetsNeeded = false, _fillEmptyRows = false;
  /// The grid's items a row, where the rows are filled.
  int _rowLength = 1;

  Items GetItems() override;

 protected:
  /// Rows are named by place: "Gear1".
  void SetWidget(GearSceneVariable& row, const model::Ptr<model::Gear>& item, int index) override {
    row.object().name = "Gear" + std::to_string(index);
    row.Set(item);
  }
};

}  // namespace tolva
