#pragma once
// The room's upgrade modal: two pages on one card, the room as it is and what its next level brings, turned over
// about the card's upright axis.
#include "engine/anim/tween.h"
#include "engine/scene/component.h"

namespace tolva {

class CanvasGroup;
class ModalTransition;

class GamingHouseUpgradeModalMediator : public Component {
 public:
  /// Half a turn, each way: the card turns edge-on, the pages change, and it turns back.
  static constexpr float kHalfFlipSeconds = 0.15f;

  void Describe(Fields& f) override;
  /// Opens on the room's page; the price button turns to the upgrade page.
  void OpenPage1();
  /// Opens on the upgrade page; the price button closes the modal.
  void OpenPage2();
  void PurchaseClicked();
  /// Turns to the other page; neither page takes a tap while the card turns.
  void Flip();
  bool Flipped() const { return flipped; }

  Handle<Object> modal;
  Handle<CanvasGroup> page1, page2;
  Handle<ModalTransition> transition;
  bool flipped = false;
  bool wasOpenenPage2 = false;

 private:
  void Open(bool second);
  /// The turn about the upright axis, drawn as the card's width narrowing with the angle's cosine.
  void SetTurn(float degrees);
  void Show(CanvasGroup& page, bool shown, bool takesInput);
  Tween turn_;
};

}  // namespace tolva
