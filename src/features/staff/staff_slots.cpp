/*
 * Builds the three staff slots of a room type from the gaming house and the staff list, and splits
 * slots and staff members into single values for display. Compute picks the room and the room
 * whose upgrade opens further slots, then PopulateSlot fills each slot with its lock, upgrade and
 * occupant. The views read one field each from the resulting slot or from its staff member. Taps
 * go the other way, from the slot to the staff system. The slot objects are reused between
 * computations, so PopulateSlot has to write every field it owns each time.
 */
#include "features/staff/staff_slots.h"

#include "features/staff/staff_system.h"

#include "framework/one_field_view.h"
#include "framework/time_converters.h"

namespace tolva {

void StaffSlotsFromGamingHouse::PopulateSlot(model::StaffSlot& slot, int32_t slotNr, const model::GamingHouse& house,
                                             const model::GamingHouseRooms& room,
                                             const model::GamingHouseRooms& connectedRoom,
                                             const std::vector<model::Ptr<model::Staff>>& staff) {
  // The number of open slots comes from the house, with separate counts for office and training.
  // With 1 open, slot 1 is unlocked and slots 2 and 3 are locked.
  const int32_t open = room.type == std::string("OFFICE") ? house.officeSlots : house.trainingSlots;
  slot.slotNr = slotNr;
  slot.roomType = model::RoomType::FromString(room.type);
  slot.isLocked = open < slotNr;
  slot.connectedRoom = connectedRoom.type;
  // Only the first locked slot can show the running upgrade: with 1 open slot and the connected
  // room upgrading, that is slot 2, while slot 3 stays merely locked.
  slot.isUpgrading = slotNr == open + 1 && connectedRoom.IsIn(model::UpgradeState::UPGRADING);
  // Clears the occupant of the previous computation, which would otherwise remain when the search
  // below finds nobody.
  slot.staff = nullptr;
  int32_t place = 0;
  // Slots are filled in list order, counting only members whose position matches the room. The
  // increment comes last in the condition, so null entries and other positions don't use up a
  // place; slot 2 gets the second match.
  for (auto& s : staff)
    if (s && s->GetPosition() == slot.roomType && ++place == slotNr) {
      slot.staff = s;
      break;
    }
  // The price object is created once and then overwritten. Its hc is set to 0, and its vc is the
  // connected room's upgrade cost, or 0 when that room has none.
  if (!slot.upgradePrice) slot.upgradePrice = std::make_shared<model::Price>();
  slot.upgradePrice->hc = 0;
  slot.upgradePrice->vc = connectedRoom.upgradeCost ? connectedRoom.upgradeCost->vc : 0;
  slot.totalUpgradeDuration = connectedRoom.upgradeDuration;
  // A completion time exists only for the slot being upgraded, so the other slots hold none
  // instead of an unrelated date.
  slot.upgradeCompleteAt = slot.isUpgrading ? std::optional<Ticks>(connectedRoom.upgradeInDate) : std::nullopt;
}

model::RefArray<model::StaffSlot> StaffSlotsFromGamingHouse::Compute() {
  auto house = gamingHouse.Value();
  auto staff = staffList.Value();
  if (!house || !staff) return nullptr;
  const std::string type = roomType == RoomTypeEnum::Office ? "OFFICE" : "TRAINING";
  auto room = house->GetRoom(type);
  // Office slots take their upgrade state, cost and duration from TEAM_MANAGEMENT, while training
  // slots take them from the training room itself.
  auto connected = house->GetRoom(type == "OFFICE" ? "TEAM_MANAGEMENT" : type);
  if (!room || !connected) return nullptr;  // a house without the room has no slots to show
  // The array and its three slots are allocated on first use and returned again by later calls, so
  // a result kept from an earlier call changes with the next one.
  if (!recycledObjects_) recycledObjects_ = std::make_shared<std::vector<model::Ptr<model::StaffSlot>>>(3);
  for (size_t i = 0; i < 3; ++i) {
    auto& slot = (*recycledObjects_)[i];
    if (!slot) slot = std::make_shared<model::StaffSlot>();
    // Slot numbers start at 1, as the comparisons with the open count and the staff place expect,
    // hence i + 1.
    PopulateSlot(*slot, static_cast<int32_t>(i + 1), *house, *room, *connected, *staff);
  }
  return recycledObjects_;
}

TOLVA_COMPONENT(StaffSlotsFromGamingHouse);
TOLVA_COMPONENT(WidgetsFromStaffSlotList);

// ---- a slot and its staff member ------------------------------------------------------------------------------

TOLVA_VIEW(SlotNrFromStaffSlot, SceneIntViewBase, StaffSlotReference, "_slot", r.slotNr);
TOLVA_VIEW(IsLockedFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", r.isLocked);
TOLVA_VIEW(IsUpgradingFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", r.isUpgrading);
TOLVA_VIEW(StaffFromSlot, SceneStaffViewBase, StaffSlotReference, "_slot", r.staff);
TOLVA_VIEW(RoomTypeFromStaffSlot, SceneStringViewBase, StaffSlotReference, "_slot",
           model::RoomType::ToWire(r.roomType).value_or(""));
TOLVA_VIEW(UpgradePriceFromStaffSlot, ScenePriceViewBase, StaffSlotReference, "_staffSlot", r.upgradePrice);
TOLVA_VIEW(TotalUpgradeDurationFromStaffSlot, SceneTimeSpanViewBase, StaffSlotReference, "_slot",
           TimeSpan{r.totalUpgradeDuration.ticks});
// Only office and training slots have a locked title; any other room type gives no key.
TOLVA_VIEW(LockedLocaFromStaffSlot, SceneStringViewBase, StaffSlotReference, "_slot",
           r.roomType == &model::RoomType::OFFICE ? std::optional<std::string>("Modal/Locked/StaffSlot/Business/Title")
           : r.roomType == &model::RoomType::TRAINING ? std::optional<std::string>("Modal/Locked/StaffSlot/Coach/Title")
                                                      : std::nullopt);

/// True without a slot or without a staff member in it; always a value.
class IsEmptyFromStaffSlot : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_slot", slot); }
  std::optional<bool> Compute() override {
    auto s = slot.Value();
    return !s || !s->staff;
  }
  StaffSlotReference slot;
};
TOLVA_COMPONENT(IsEmptyFromStaffSlot);

TOLVA_VIEW(NameFromStaff, SceneStringViewBase, StaffReference, "_staff", r.name.value_or(""));
TOLVA_VIEW(IdFromStaff, SceneIntViewBase, StaffReference, "_staff", r.staffId);
TOLVA_VIEW(CountryFromStaff, SceneStringViewBase, StaffReference, "_staff", r.nationality.value_or(""));
TOLVA_VIEW(FrequencyFromStaff, SceneTimeSpanViewBase, StaffReference, "_staff", TimeSpan::FromSeconds(r.cooldown));
// A member without a reward effect has no amount, which stays distinct from an amount of 0.
TOLVA_VIEW(AmountPerCollectFromStaff, SceneIntViewBase, StaffReference, "_staff",
           r.rewardEffect ? std::optional<int32_t>(r.rewardEffect->minValue) : std::nullopt);
// The timestamp is converted to local time and marked as Local, so the kind agrees with the value;
// the contract's end below is treated likewise.
TOLVA_VIEW(NextCollectTimeFromStaff, SceneDateTimeViewBase, StaffReference, "_staff",
           DateTime{model::TimestampToLocal(r.cooldownExpireAt), DateKind::Local});
TOLVA_VIEW(ContractExpirationDateFromStaff, SceneDateTimeViewBase, StaffReference, "_staff",
           DateTime{model::TimestampToLocal(r.contractExpireAt), DateKind::Local});
/// What the contract yields at most, narrowed to the int the card shows without wrapping.
TOLVA_VIEW(MaxAmountFromStaff, SceneIntViewBase, StaffReference, "_staff",
           static_cast<int32_t>(std::clamp<int64_t>(r.MaxCurrencyGain(), INT32_MIN, INT32_MAX)));

/// Whether the staff member works in the office, or trains; false without one.
template <const model::RoomType* kRoom>
class IsInRoomFromStaff : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff); }
  std::optional<bool> Compute() override {
    auto s = staff.Value();
    // Room types are compared by address, so a match requires GetPosition to return the very
    // RoomType constant given as the template argument.
    return s && s->GetPosition() == kRoom;
  }
  StaffReference staff;
};
class IsOfficeFromStaff : public IsInRoomFromStaff<&model::RoomType::OFFICE> {};
class IsTrainerFromStaff : public IsInRoomFromStaff<&model::RoomType::TRAINING> {};
TOLVA_COMPONENT(IsOfficeFromStaff);
TOLVA_COMPONENT(IsTrainerFromStaff);

// ---- taps ---------------------------------------------------------------------------------------------------

void StaffSlotTaps::Describe(Fields& f) {
  f("_slot", slot).Required("_staffSystem", staffSystem);
  f.Op("Tap", &StaffSlotTaps::Tap);
  f.Op("Skip", &StaffSlotTaps::Skip);
}

void StaffSlotTaps::Tap() {
  // The whole slot is passed on, so locked and empty slots reach the staff system too; Skip below
  // needs an occupant.
  if (auto s = slot.Value()) staffSystem->InteractWithStaffSlot(s);
}

void StaffSlotTaps::Skip() {
  if (auto s = slot.Value(); s && s->staff) staffSystem->SkipStaffTimer(s->staff);
}

TOLVA_COMPONENT(StaffSlotTaps);

}  // namespace tolva
