#pragma once
// A slot of the set-up modals' slot rows (the ban slots, the strategy slot): its number and the overlay that marks
// it while the modal's selected-slot value names it.
#include <cstdint>

#include "framework/basic_payloads.h"
#include "framework/binding.h"

namespace tolva {

class SlotButtonWI : public WidgetInterface {
 public:
  int32_t _slot = 0;
  Handle<Object> _slotOverlay;

 protected:
  /// The modal's selected slot, none while no slot is selected.
  virtual IntReference& SelectedSlot() = 0;
  void DescribeSlot(Fields& f) { f("_slot", _slot).Required("_slotOverlay", _slotOverlay); }
  /// Follows the selected slot; a slot with more to follow subscribes it after this.
  void Setup() override { Subscribe(SelectedSlot(), &SlotButtonWI::UpdateOverlay); }
  bool IsSelectedSlot() { return SelectedSlot().Value() == _slot; }

 private:
  void UpdateOverlay() { _slotOverlay->SetActive(IsSelectedSlot()); }
};

}  // namespace tolva
