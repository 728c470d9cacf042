#pragma once
// The back key: Escape on a keyboard, the back key of a phone.
#include "shell/navigation/navigation.h"

namespace tolva {

/// The back key closes the open overlay (also one waiting to open after it), unless a modal stands over it: the
/// modal is what the player looks at then.
class OverlayBackKey : public Component {
 public:
  /// The key codes the window reports for Escape and for a phone's back key.
  static constexpr int kEscape = 0x1B, kBack = 0x4000010E;

  void Describe(Fields& f) override { f.Required("_navigation", _navigation); }
  void OnEnable() override;
  void OnDisable() override;
  /// Closes the open overlay; false when none is open or a modal stands over it.
  bool Back();

  Handle<NavigationSystem> _navigation;

 private:
  int observer_ = 0;
};

}  // namespace tolva
