/*
 * Turns a two-page card by narrowing its width to nothing, swapping the pages at that moment and
 * widening it again. Both opening operations go through Open, which stops a running turn, sets up
 * both pages and plays the transition in; PurchaseClicked then either closes the modal or calls
 * Flip. Flip changes flipped only at the end of the turn, while wasOpenenPage2 keeps the page the
 * modal opened on.
 */
#include "features/house/house_modal.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "framework/transitions.h"

namespace tolva {

void GamingHouseUpgradeModalMediator::Describe(Fields& f) {
  f.Required("modal", modal).Required("page1", page1).Required("page2", page2).Required("transition", transition);
  f.Op("OpenPage1", &GamingHouseUpgradeModalMediator::OpenPage1);
  f.Op("OpenPage2", &GamingHouseUpgradeModalMediator::OpenPage2);
  f.Op("PurchaseClicked", &GamingHouseUpgradeModalMediator::PurchaseClicked);
  f.Op("Flip", &GamingHouseUpgradeModalMediator::Flip);
}

void GamingHouseUpgradeModalMediator::Show(CanvasGroup& page, bool shown, bool takesInput) {
  page.SetAlpha(shown ? 1.f : 0.f);
  page.interactable = takesInput;
  page.blocksInput = takesInput;
}

void GamingHouseUpgradeModalMediator::SetTurn(float degrees) {
  Transform& t = modal->EditTransform();
  t.rotation.y = degrees;
  // At 60 degrees the cosine gives half the width. The clamp keeps rounding near 90 degrees from
  // giving a slightly negative scale, which would mirror the card.
  t.scale.x = std::max(0.f, std::cos(degrees * 3.14159265f / 180.f));
}

void GamingHouseUpgradeModalMediator::Open(bool second) {
  turn_.Kill();  // a turn left half-way by a close does not finish on the new page
  SetTurn(0);
  Show(*page1, !second, !second);
  Show(*page2, second, second);
  flipped = wasOpenenPage2 = second;
  transition->PlayIn();
}

void GamingHouseUpgradeModalMediator::OpenPage1() { Open(false); }
void GamingHouseUpgradeModalMediator::OpenPage2() { Open(true); }

void GamingHouseUpgradeModalMediator::PurchaseClicked() {
  if (wasOpenenPage2) return transition->PlayOut();
  Flip();
}

void GamingHouseUpgradeModalMediator::Flip() {
  CanvasGroup& showing = flipped ? *page2 : *page1;
  showing.interactable = showing.blocksInput = false;
  auto& tweens = TweenSystem::Get();
  auto turn = [this](float d) { SetTurn(d); };
  turn_ = tweens.Sequence(this);
  turn_.Append(tweens.FromTo<float>(this, turn, 0, -90, kHalfFlipSeconds).Ease(Ease::Linear));
  // Runs edge-on, with flipped still naming the old side: when it is false, page1 is hidden and
  // page2 shown.
  turn_.AppendCallback([this] {
    Show(*page1, flipped, false);
    Show(*page2, !flipped, false);
  });
  // Starts from 90 rather than -90, so the new page opens from the other edge; the width is zero
  // at both angles, so the jump does not show.
  turn_.Append(tweens.FromTo<float>(this, turn, 90, 0, kHalfFlipSeconds).Ease(Ease::Linear));
  turn_.AppendCallback([this] {
    CanvasGroup& now = flipped ? *page1 : *page2;
    now.interactable = now.blocksInput = true;
    flipped = !flipped;
  });
}

TOLVA_COMPONENT(GamingHouseUpgradeModalMediator);

}  // namespace tolva
