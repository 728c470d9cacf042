#pragma once
// The kit's check box: a box picture, a check mark over it, and a tap that flips it.
#include <functional>

#include "engine/ui/image.h"
#include "framework/binding.h"

namespace tolva {

/// A check box: `SetIsChecked` shows a state without reporting it; a tap (`OnClick`) flips it and reports it
/// through `OnChange`.
class CheckboxWI : public WidgetInterface {
 public:
  static constexpr const char* kBoxSprite = "Icons/Atlas[Ico_Gen_Checkbox]";
  static constexpr const char* kCheckSprite = "Icons/Atlas[Ico_Gen_Check]";

  void Describe(Fields& f) override {
    f("_checkboxImage", _checkboxImage)("_checkImage", _checkImage);
    f.Op("OnClick", &CheckboxWI::OnClick).Op("SetIsChecked", &CheckboxWI::SetIsChecked);
  }
  /// Stores the state and shows the check mark when checked, no picture otherwise.
  void SetIsChecked(bool isChecked);
  /// Flips the state, then calls `OnChange` when one is set.
  void OnClick();
  bool IsChecked() const { return isChecked_; }

  std::function<void()> OnChange;
  Handle<Image> _checkboxImage;
  Handle<Image> _checkImage;

 protected:
  void Setup() override;

 private:
  bool isChecked_ = false;
};

}  // namespace tolva
