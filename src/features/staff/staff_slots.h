#pragma once
// The three staff slots of the office or the training room, built from the gaming house and the staff list: which
// are open, which one a running room upgrade is opening, who works in each, and what opening the next costs.
#include <array>

#include "engine/core/enum_members.h"
#include "framework/widget_list.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"
#include "variables/members.h"

namespace tolva {

class StaffSlotsFromGamingHouse : public CachedSceneStaffSlotListViewBase {
 public:
  enum class RoomTypeEnum : int32_t { Office = 0, Training = 1 };
  void Describe(Fields& f) override { f("_gamingHouse", gamingHouse)("_staffList", staffList)("_roomType", roomType); }
  model::RefArray<model::StaffSlot> Compute() override;
  /// Fills one slot in place: the slot's number, its room and the room whose upgrade opens it.
  static void PopulateSlot(model::StaffSlot& slot, int32_t slotNr, const model::GamingHouse& house,
                           const model::GamingHouseRooms& room, const model::GamingHouseRooms& connectedRoom,
                           const std::vector<model::Ptr<model::Staff>>& staff);

  GamingHouseReference gamingHouse;
  StaffListReference staffList;
  RoomTypeEnum roomType = RoomTypeEnum::Office;

 private:
  /// The same three slots every time: a widget that keeps one sees it change in place.
  model::RefArray<model::StaffSlot> recycledObjects_;
};

class WidgetsFromStaffSlotList : public WidgetsFromList<StaffSlotListPayload, StaffSlotPayload> {};

class StaffSystem;

/// A slot card's taps: the slot itself (collect, view, or the way to the room that opens it) and the skip of its
/// staff member's cooldown.
class StaffSlotTaps : public Component {
 public:
  void Describe(Fields& f) override;
  void Tap();
  void Skip();
  StaffSlotReference slot;
  Handle<StaffSystem> staffSystem;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::StaffSlotsFromGamingHouse::RoomTypeEnum, Office, Training);
