#pragma once
// The back key: Escape on a keyboard, the back key of a phone.
#include "engine/ui/button.h"
#include "shell/navigation/navigation.h"

namespace tolva {

/// The back key closes what the player looks at, the way the player would. With a modal up it closes the top one
/// by its close button (a shown, interactable button named `Close` or `CloseButton`), else by a tap on its backdrop
/// (a `BlurBackdrop` with a button). An alert closes by its one button that only closes it (its OK or cancel); an
/// alert without one, or with several, waits for an answer and stays, and so does everything below it. With no modal
/// up it closes the open overlay, also one waiting to open after it, and with none it presses the way out of the
/// screen (`BackKeyButton`) or, where the screen has none, leaves it to its parent screen.
class BackKey : public Component {
 public:
  /// The key codes the window reports for Escape and for a phone's back key.
  static constexpr int kEscape = 0x1B, kBack = 0x4000010E;

  void Describe(Fields& f) override { f.Required("_navigation", _navigation); }
  void OnEnable() override;
  void OnDisable() override;
  /// Closes the top modal, or with none the open overlay, or with neither leaves the screen by its way out or to
  /// its parent; false when there is nothing it may close.
  bool Back();
  /// The button that closes a modal as the player would; none when the modal waits for an answer.
  static Button* CloseButtonOf(Object& modal);

  Handle<NavigationSystem> _navigation;

 private:
  int observer_ = 0;
};

/// Marks the button that leaves the screen it stands on (its back, close or exit button). With no modal and no
/// overlay up, the back key presses the marked button the player could tap now that was shown last: the players
/// view's close over the map's way home, the end screen's way home once it shows.
class BackKeyButton : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// The button the back key presses now; none when no marked button can be tapped.
  static Button* Current();
};

}  // namespace tolva
