/*
 * Keeps the shown staff member in step with the staff list. While enabled, the mediator listens to
 * the list and swaps in the record with the shown id. SetStaffData and SetStaff choose the member;
 * Collect and Skip pass it to the staff system and do nothing while none is set.
 */
#include "features/staff/staff_details.h"

#include "features/staff/staff_system.h"

namespace tolva {

void StaffDetailsScreenMediator::Describe(Fields& f) {
  f.Required("_staff", _staff).Required("_staffList", _staffList).Required("_staffSystem", _staffSystem);
  f.Op("SetStaffData", &StaffDetailsScreenMediator::SetStaffData);
  f.Op("SetStaff", &StaffDetailsScreenMediator::SetStaff);
  f.Op("Collect", &StaffDetailsScreenMediator::Collect);
  f.Op("Skip", &StaffDetailsScreenMediator::Skip);
}

void StaffDetailsScreenMediator::OnEnable() { _staffList->Subscribe(this); }
void StaffDetailsScreenMediator::OnDisable() { _staffList->Unsubscribe(this); }

void StaffDetailsScreenMediator::OnValueChanged() {
  auto shown = _staff->Value();
  auto list = _staffList->Value();
  if (!shown || !list) return;
  for (auto& s : *list)
    if (s && s->staffId == shown->staffId) {
      // This compares pointers, so a new object under the same id replaces the shown one, while
      // the identical object causes no further Set.
      if (s != shown) _staff->Set(s);
      return;
    }
}

void StaffDetailsScreenMediator::SetStaffData(model::Ptr<model::Offer> offer) {
  if (offer) _staff->Set(offer->staff);
}

void StaffDetailsScreenMediator::SetStaff(model::Ptr<model::Staff> staff) { _staff->Set(std::move(staff)); }

void StaffDetailsScreenMediator::Collect() {
  if (auto s = _staff->Value()) _staffSystem->CollectStaffMember(s);
}

void StaffDetailsScreenMediator::Skip() {
  if (auto s = _staff->Value()) _staffSystem->SkipStaffTimer(s);
}

TOLVA_COMPONENT(StaffDetailsScreenMediator);

}  // namespace tolva
