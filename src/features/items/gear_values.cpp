// The gear's values, one line each where they read one field, and the widget lists of effects and items.
#include "features/items/gear_values.h"

#include <algorithm>

#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "variables/rarity.h"

namespace tolva {

// In each of these views r stands for the value behind the named reference, and the last argument
// is the expression shown.
TOLVA_VIEW(GearSlotsFromTeam, SceneTeamGearSlotsViewBase, TeamReference, "_team", r._gearSlots);
// Both references take part here: the slot picks which of the team's equipped items is shown.
TOLVA_VIEW2(CurrentGearFromTeamGearSlots, SceneGearViewBase, TeamGearSlotsReference, "_teamGearSlots", _teamGearSlots,
            GearSlotReference, "_slot", _slot, _teamGearSlots.GetGear(_slot));
TOLVA_VIEW(IsSeenFromGear, SceneBoolViewBase, GearReference, "_gear", r.seen);
TOLVA_VIEW(LevelFromGear, SceneIntViewBase, GearReference, "_gear", r.requiredFameLevel);
TOLVA_VIEW(RarityFromGear, SceneRarityViewBase, GearReference, "_gear", r.rarity);
TOLVA_VIEW(SlotFromGear, SceneGearSlotViewBase, GearReference, "_gear", r.slot);
// The icon comes from a call on the gear, unlike the neighbouring views, which read a stored
// field.
TOLVA_VIEW(IconFromGear, SceneSpriteDefinitionViewBase, GearReference, "_gear", r.Icon());
TOLVA_VIEW(GearEffectsFromGear, SceneGearEffectListViewBase, GearReference, "_gear", r.effects);
TOLVA_VIEW(EffectTypeFromGearEffect, SceneStringViewBase, GearEffectReference, "_gearEffect", r.effectType);
// Counts entries, not items: a null entry in the list is counted too.
TOLVA_VIEW(CountFromGearList, SceneIntViewBase, GearListReference, "_list", static_cast<int32_t>(r.size()));
// Builds a localization key, not a text. Only an amount above the capacity counts as full: with a
// capacity of 20, 20 items give "Normal" and 21 give "Full". IsEquippableFromGear draws its line
// at the same place.
TOLVA_VIEW2(GearInventoryStatusLocaFromAmountInInventory, SceneStringViewBase, IntReference, "_amountInInventory",
            _amountInInventory, IntReference, "_inventoryCapacity", _inventoryCapacity,
            std::string("Object/Gear/InventoryStatus/") +
                (_amountInInventory > _inventoryCapacity ? "Full" : "Normal"));
TOLVA_VIEW(SlotNameFromSlot, SceneStringViewBase, GearSlotReference, "_slot", std::string(EnumName(r)));

namespace {

/// The value of a selected id's first item in the list.
class CurrentGearFromSelectedId : public SceneGearViewBase {
 public:
  void Describe(Fields& f) override { f("_gearList", _gearList)("_selectedId", _selectedId); }
  model::Ptr<model::Gear> Compute() override {
    auto list = _gearList.Value();
    auto id = _selectedId.Value();
    if (!list || !id) return nullptr;
    // The first match wins, and null entries are passed over. An id that is not in the list ends
    // in null, like a missing list.
    for (auto& g : *list)
      if (g && g->id == *id) return g;
    return nullptr;
  }
  GearListReference _gearList;
  LongReference _selectedId;
};

/// Whether the item is the one equipped in its slot; none without the item, the slots or an equipped item.
class IsGearEquipped : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_gear", _gear)("_teamGearSlots", _teamGearSlots); }
  std::optional<bool> Compute() override {
    auto gear = _gear.Value();
    auto slots = _teamGearSlots.Value();
    if (!gear || !slots) return std::nullopt;
    auto equipped = slots->GetGear(gear->slot);
    // An empty slot gives no value rather than false, so a reader must handle three outcomes.
    if (!equipped) return std::nullopt;
    // Compared by id, so two separate records of the same item count as one.
    return equipped->id == gear->id;
  }
  GearReference _gear;
  TeamGearSlotsReference _teamGearSlots;
};

// Whether the item's id is the selected one. Without an item or a selected id there is no value,
// which is not the same as false.
class IsGearSelected : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_gear", _gear)("_selectedGearId", _selectedGearId); }
  std::optional<bool> Compute() override {
    auto gear = _gear.Value();
    auto id = _selectedGearId.Value();
    if (!gear || !id) return std::nullopt;
    return gear->id == *id;
  }
  GearReference _gear;
  LongReference _selectedGearId;
};

/// True without a gear: an empty cell of a list.
class IsGearNull : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_gear", _gear); }
  // Always has a value, because a missing gear is the very case it reports.
  std::optional<bool> Compute() override { return _gear.Value() == nullptr; }
  GearReference _gear;
};

/// The name or the description, unstyled, again after each change of language.
template <model::Ptr<model::MessageText> model::Gear::* kText>
class TextFromGear : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_gear", _gear); }
  std::optional<std::string> Compute() override {
    auto gear = _gear.Value();
    // The member pointer may only be followed once the gear is known to exist, and the text it
    // leads to can be null as well.
    if (!gear || !(gear.get()->*kText)) return std::nullopt;
    return (gear.get()->*kText)->GetText(false);
  }
  GearReference _gear;

 protected:
  // Follows the language too, which no reference names.
  Sources EventSources() override { return {_gear, LocaChangedVariable::Instance()}; }
};
// The template argument picks the text at compile time, so both classes share one Compute and one
// set of event sources.
class NameFromGear : public TextFromGear<&model::Gear::name> {};
class DescriptionFromGear : public TextFromGear<&model::Gear::description> {};

/// The number of the slot the content names.
class SlotIndexFromSlot : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_slot", _slot); }
  std::optional<int32_t> Compute() override { return static_cast<int32_t>(_slot); }
  // A plain value and not a reference: it is fixed by the content and follows no variable.
  model::GearSlot _slot = model::GearSlot::Unknown;
};

}  // namespace

// Splits the slot's items in one pass. The equipped item goes straight into the result, the others
// wait in a second list that is appended afterwards. With items 4, 7 and 9 in the slot and 7
// equipped, the result is 7, 4, 9.
model::RefArray<model::Gear> SlotInventoryFromGearInventory::Compute() {
  auto inventory = _gearInventory.Value();
  auto slot = _slot.Value();
  // A missing inventory or slot gives null, while a slot that merely holds no items gives an empty
  // list.
  if (!inventory || !slot) return nullptr;
  // May be null. All items then land in the second list and keep the inventory's order.
  auto equipped = _currentlyEquipped.Value();
  auto items = std::make_shared<std::vector<model::Ptr<model::Gear>>>();
  std::vector<model::Ptr<model::Gear>> rest;
  for (auto& g : *inventory)
    if (g && g->slot == *slot) (equipped && g->id == equipped->id ? *items : rest).push_back(g);
  items->insert(items->end(), rest.begin(), rest.end());
  return items;
}

std::optional<bool> IsEquippableFromGear::Compute() {
  auto gear = _gear.Value();
  auto team = _ownTeam.Value();
  auto inventory = _inventory.Value();
  auto capacity = _inventoryCapacity.Value();
  if (!gear || !team || !inventory || !capacity) return false;
  // A team without a fame record counts as level 0.
  const int32_t fame = team->fame ? team->fame->level : 0;
  // The count covers the whole slot, including the item itself when the inventory holds it. With a
  // capacity of 20, a slot of 20 items still allows equipping and one of 21 does not.
  const auto inSlot = std::ranges::count_if(*inventory, [&](auto& g) { return g && g->slot == gear->slot; });
  auto slots = _teamGearSlots.Value();
  // With nothing equipped in the slot this stays null, and the last condition below holds.
  auto equipped = slots ? slots->GetGear(gear->slot) : nullptr;
  return fame >= gear->requiredFameLevel && inSlot <= *capacity && !(equipped && equipped->id == gear->id);
}

std::optional<int32_t> GearPowerFromTeam::Compute() {
  auto team = _team.Value();
  if (!team) return std::nullopt;
  // For example, a power of 1250 over a base of 1200 gives 50.
  return team->TeamPower() - team->BaseTeamPower();
}

void LocaParamsFromGearEffect::OnValueChanged() {
  auto effect = _gearEffect.Value();
  // Without an effect or its parameters the label is left as it stands.
  if (!effect || !effect->effectParams) return;
  LocalizationParams* params = Target(_locaParams);
  if (!params) return;
  for (auto& p : *effect->effectParams)
    if (p) params->SetParameterValue(p->name.value_or(""), std::to_string(p->value));
  // Translates once, after the loop, so that the text is built with all parameters in place.
  params->OnLocalize();
}

WidgetsFromGearList::Items WidgetsFromGearList::GetItems() {
  auto list = _gearList.Value();
  if (!list) return nullptr;
  // A copy, because the padding below must not reach the list that the variable shares with other
  // readers.
  auto items = std::make_shared<std::vector<model::Ptr<model::Gear>>>(*list);
  // The minimum comes before the row filling, or the result could end in a partial row. With 7
  // items, a minimum of 10 and rows of 4, the list grows to 10 and then to 12. The size is
  // compared as a signed number, so a negative minimum adds nothing.
  if (auto least = _minWidgetsAmount.Value(); _minWidgetsNeeded && least)
    while (static_cast<int64_t>(items->size()) < *least) items->push_back(nullptr);
  // The lower bound of 1 keeps a row length of 0 or less from causing a division by zero. An empty
  // list counts as whole rows and gets no padding here.
  if (_fillEmptyRows)
    while (items->size() % static_cast<size_t>(std::max(1, _rowLength)) != 0) items->push_back(nullptr);
  return items;
}

TOLVA_COMPONENT(SlotInventoryFromGearInventory);
TOLVA_COMPONENT(IsEquippableFromGear);
TOLVA_COMPONENT(GearPowerFromTeam);
TOLVA_COMPONENT(LocaParamsFromGearEffect);
TOLVA_COMPONENT(WidgetsFromGearEffectList);
TOLVA_COMPONENT(WidgetsFromGearList);
TOLVA_COMPONENT(CurrentGearFromSelectedId);
TOLVA_COMPONENT(IsGearEquipped);
TOLVA_COMPONENT(IsGearSelected);
TOLVA_COMPONENT(IsGearNull);
// Only the two concrete classes are registered, not the template they share.
TOLVA_COMPONENT(NameFromGear);
TOLVA_COMPONENT(DescriptionFromGear);
TOLVA_COMPONENT(SlotIndexFromSlot);

}  // namespace tolva

using namespace tolva;
TOLVA_PAYLOAD_REGISTER_BINDING(GearListVariableBinding);
