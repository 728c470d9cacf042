#pragma once
// The staff details screen: one staff member's portrait, role, rarity, contract and reward with its countdown, and
// for a coach what the training reward works on; its reward is collected, or its cooldown skipped for gems, here.
#include "engine/scene/component.h"
#include "model/model_vars.h"
#include "model/vars/staff.h"

namespace tolva {

class StaffSystem;

/// Holds the staff member the screen shows. It follows the staff list, so after a collection or a skip the screen
/// shows the same staff member's new record; one who has left the list stays as last shown.
class StaffDetailsScreenMediator : public Component, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged() override;
  /// Shows the staff member of a transfer offer.
  void SetStaffData(model::Ptr<model::Offer> offer);
  void SetStaff(model::Ptr<model::Staff> staff);
  /// Collects the shown staff member's reward.
  void Collect();
  /// Skips the shown staff member's cooldown for gems, after a confirmation (a ready reward is collected).
  void Skip();

  Handle<StaffSceneVariable> _staff;
  Handle<StaffListGlobalVariable> _staffList;
  Handle<StaffSystem> _staffSystem;
};

}  // namespace tolva
