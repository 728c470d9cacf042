#include "features/staff/staff_slots.h"

#include "features/staff/staff_system.h"

#include "framework/one_field_view.h"
#include "framework/time_converters.h"

namespace tolva {

void StaffSlotsFromGamingHouse::PopulateSlot(model::StaffSlot& slot, int32_t slotNr, const model::GamingHouse& house,
                                             const model::GamingHouseRooms& room,
                                             const model::GamingHouseRooms& connectedRoom,
                                             const std::vector<model::Ptr<model::Staff>>& staff) {
  const int32_t open = room.type == std::string("OFFICE") ? house.officeSlots : house.trainingSlots;
  slot.slotNr = slotNr;
  slot.roomType = model::RoomType::FromString(room.type);
  slot.isLocked = open < slotNr;
  slot.connectedRoom = connectedRoom.type;
  slot.isUpgrading = slotNr == open + 1 && connectedRoom.upgradeState == std::string("UPGRADING");
  slot.staff = nullptr;
  int32_t place = 0;
  for (auto& s : staff)
    if (s && s->GetPosition() == slot.roomType && ++place == slotNr) {
      slot.staff = s;
      break;
    }
  if (!slot.upgradePrice) slot.upgradePrice = std::make_shared<model::Price>();
  slot.upgradePrice->hc = 0;
  slot.upgradePrice->vc = connectedRoom.upgradeCost ? connectedRoom.upgradeCost->vc : 0;
  slot.totalUpgradeDuration = connectedRoom.upgradeDuration;
  slot.upgradeCompleteAt = slot.isUpgrading ? std::optional<Ticks>(connectedRoom.upgradeInDate) : std::nullopt;
}

model::RefArray<model::StaffSlot> StaffSlotsFromGamingHouse::Compute() {
  auto house = gamingHouse.Value();
  auto staff = staffList.Value();
  if (!house || !staff) return nullptr;
  const std::string type = roomType == RoomTypeEnum::Office ? "OFFICE" : "TRAINING";
  auto room = house->GetRoom(type);
  auto connected = house->GetRoom(type == "OFFICE" ? "TEAM_MANAGEMENT" : type);
  if (!room || !connected) return nullptr;  // a house without the room has no slots to show
  if (!recycledObjects_) recycledObjects_ = std::make_shared<std::vector<model::Ptr<model::StaffSlot>>>(3);
  for (size_t i = 0; i < 3; ++i) {
    auto& slot = (*recycledObjects_)[i];
    if (!slot) slot = std::make_shared<model::StaffSlot>();
    PopulateSlot(*slot, static_cast<int32_t>(i + 1), *house, *room, *connected, *staff);
  }
  return recycledObjects_;
}

TOLVA_COMPONENT(StaffSlotsFromGamingHouse);
TOLVA_COMPONENT(WidgetsFromStaffSlotList);

// ---- a slot and its staff member ------------------------------------------------------------------------------

TOLVA_VIEW(IsLockedFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", r.isLocked);
TOLVA_VIEW(IsUpgradingFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", r.isUpgrading);
TOLVA_VIEW(HasStaffFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", r.staff != nullptr);
TOLVA_VIEW(StaffFromStaffSlot, SceneStaffViewBase, StaffSlotReference, "_slot", r.staff);
TOLVA_VIEW(SlotNrFromStaffSlot, SceneIntViewBase, StaffSlotReference, "_slot", r.slotNr);
TOLVA_VIEW(UpgradePriceFromStaffSlot, ScenePriceViewBase, StaffSlotReference, "_staffSlot", r.upgradePrice);
TOLVA_VIEW(NameFromStaff, SceneStringViewBase, StaffReference, "_staff", r.name.value_or(""));
TOLVA_VIEW(RoleFromStaff, SceneStringViewBase, StaffReference, "_staff", r.role.value_or(""));
TOLVA_VIEW(CooldownFromStaff, SceneIntViewBase, StaffReference, "_staff", r.cooldown);
TOLVA_VIEW(FrequencyFromStaff, SceneTimeSpanViewBase, StaffReference, "_staff", TimeSpan::FromSeconds(r.cooldown));
TOLVA_VIEW(RewardFromStaff, SceneIntViewBase, StaffReference, "_staff",
           r.rewardEffect ? r.rewardEffect->GetValue() : 0);
/// What the contract yields at most, narrowed to the int the card shows without wrapping.
TOLVA_VIEW(MaxAmountFromStaff, SceneIntViewBase, StaffReference, "_staff",
           static_cast<int32_t>(std::clamp<int64_t>(r.MaxCurrencyGain(), INT32_MIN, INT32_MAX)));
/// The time to the next reward on the server's clock, negative once it is ready; none without the time.
TOLVA_VIEW2(TimeTillCollectionFromStaff, SceneTimeSpanViewBase, StaffReference, "_staff", staff, DateTimeReference,
            "_serverTime", serverTime,
            TimeSpan{staff.GetTimeTillCooldown(
                (serverTime.kind == DateKind::Local ? serverTime : serverTime.ToLocalTime()).ticks)});
/// The share of the cooldown that has run: 0 just after a collection, 1 when ready; none without a cooldown.
TOLVA_VIEW2(ProgressToCollectionFromStaff, SceneFloatViewBase, StaffReference, "_staff", staff, DateTimeReference,
            "_serverTime", serverTime,
            staff.cooldown > 0
                ? std::optional<float>(
                      1.0f - staff.GetProgressToCollection(
                                 (serverTime.kind == DateKind::Local ? serverTime : serverTime.ToLocalTime()).ticks))
                : std::nullopt);
TOLVA_VIEW2(IsCollectableFromStaff, SceneBoolViewBase, StaffReference, "_staff", staff, DateTimeReference,
            "_serverTime", serverTime,
            staff.IsCollectable((serverTime.kind == DateKind::Local ? serverTime : serverTime.ToLocalTime()).ticks));

// ---- taps ---------------------------------------------------------------------------------------------------

void StaffSlotTaps::Describe(Fields& f) {
  f("_slot", slot).Required("_staffSystem", staffSystem);
  f.Op("Tap", &StaffSlotTaps::Tap);
  f.Op("Skip", &StaffSlotTaps::Skip);
}

void StaffSlotTaps::Tap() {
  if (auto s = slot.Value()) staffSystem->InteractWithStaffSlot(s);
}

void StaffSlotTaps::Skip() {
  if (auto s = slot.Value(); s && s->staff) staffSystem->SkipStaffTimer(s->staff);
}

TOLVA_COMPONENT(StaffSlotTaps);

}  // namespace tolva
