/*
 * Forwards legacy notifications to modal events and runs the older layer's own modal views. The
 * alert bridge keeps no state between calls: a handler converts its notification and raises the
 * matching event when one is wired. The rewards modal is a loop paced by its animator: Open shows
 * a reward, Close plays it out, CheckHasNextItem brings in the next one or sends the screen away,
 * and Hide ends the run. Those steps share the reward queue and isClosing.
 */
#include "shell/modals/legacy_mediators.h"
#include "model/model_vars.h"

namespace tolva {

TOLVA_COMPONENT(LegacyAlertModalMediator);
TOLVA_COMPONENT(RewardsModalMediator);
TOLVA_COMPONENT(ShopMediator);
TOLVA_COMPONENT(CommonModalScreen);
TOLVA_COMPONENT(MsgAlertContent);

void LegacyAlertModalMediator::Describe(Fields& f) {
  f("_openAlertModal", _openAlertModal).Required("_closeAlertModal", _closeAlertModal)("_openCTAModal", _openCTAModal);
  f("_closeCTAModal", _closeCTAModal)("_openWarningModal", _openWarningModal);
  f("_closeWarningModal", _closeWarningModal)("_openInfobox", _openInfobox)("_closeInfobox", _closeInfobox);
}

// The error pair ends at the same open and close events as the plain modal, so an error looks like
// any other alert here.
void LegacyAlertModalMediator::BeforeRegister() {
  RegisterNotification(&LegacyAlertModalMediator::OpenDangerousModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenModal);
  RegisterNotification(&LegacyAlertModalMediator::CloseModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenErrorModal);
  RegisterNotification(&LegacyAlertModalMediator::CloseErrorModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenInfoboxModal);
}

void LegacyAlertModalMediator::OpenModal(OpenModalNotification& notification) {
  if (auto* e = _openAlertModal.get()) e->Invoke(notification.ConvertToAlertModalData());
}

void LegacyAlertModalMediator::OpenInfoboxModal(OpenInfoboxNotification& notification) {
  if (auto* e = _openInfobox.get()) e->Invoke(notification.ConvertToInfoboxConfig());
}

void LegacyAlertModalMediator::OpenDangerousModal(DangerousConfirmNotification& notification) {
  // The warning look has its own close event; the standard one would leave this dialog up.
  Handle<GlobalGameEvent> close = _closeWarningModal;
  // The callback holds a copy of the handle and calls a static function, so a button pressed later
  // does not depend on this mediator still existing.
  auto data = notification.ConvertToAlertModalData([close] { Raise(close); });
  if (auto* e = _openWarningModal.get()) e->Invoke(data);
}

// ---- the rewards modal
// -----------------------------------------------------------------------------------------------

void RewardsModalMediator::Describe(Fields& f) {
  f("anim", anim)("_currentReward", _currentReward)("_rewardsClosedEvent", _rewardsClosedEvent);
  f.Op("Show", &RewardsModalMediator::Show).Op("Open", &RewardsModalMediator::Open);
  f.Op("Close", &RewardsModalMediator::Close).Op("CheckHasNextItem", &RewardsModalMediator::CheckHasNextItem);
  f.Op("Hide", &RewardsModalMediator::Hide);
}

void RewardsModalMediator::Play(const std::string& state) {
  if (Animator* a = anim.get()) a->Play(state, 0);
}

// With B still waiting, showing C brings up B and leaves C in the queue.
void RewardsModalMediator::Show(model::Array<model::Ptr<model::Reward>> rewards) {
  Populate(rewards);
  Open();
}

// A null array adds nothing; Open then still shows whatever was queued earlier.
void RewardsModalMediator::Populate(const model::Array<model::Ptr<model::Reward>>& rewards) {
  if (rewards) rewardQueue.insert(rewardQueue.end(), rewards->begin(), rewards->end());
}

void RewardsModalMediator::Open() {
  if (rewardQueue.empty()) return;
  // The reward is set before the modal is switched on, so it does not appear with the previous
  // one.
  ShowNextReward();
  if (Animator* a = anim.get()) a->object().SetActive(true);
  Play(InAnimationScreenHash);
}

void RewardsModalMediator::ShowNextReward() {
  if (rewardQueue.empty()) return;
  // Only taking a reward clears the flag, so after the last one Close stays blocked until a later
  // Open.
  isClosing = false;
  model::Ptr<model::Reward> next = rewardQueue.front();
  rewardQueue.pop_front();
  ShowReward(next);
}

void RewardsModalMediator::ShowReward(model::Ptr<model::Reward> reward) {
  // A null reward has already left the queue and used its turn; the variable keeps its value.
  if (RewardSceneVariable* v = _currentReward.get(); v && reward) v->Set(reward);
}

void RewardsModalMediator::Close() {
  if (isClosing) return;
  isClosing = true;
  Play(OutAnimationItemHash);
}

// For rewards A and B, Open takes A, the first call here takes B, and the second finds the queue
// empty and plays the screen out.
void RewardsModalMediator::CheckHasNextItem() {
  if (rewardQueue.empty()) return Play(OutAnimationScreenHash);
  Play(InAnimationItemHash);
  ShowNextReward();
}

void RewardsModalMediator::Hide() {
  CloseRewardsScreenNotification n;
  SendNotification(n);
  if (Animator* a = anim.get()) a->object().SetActive(false);
  // Raised last, so a listener that opens the modal again is not undone by the switch-off above.
  if (GlobalGameEvent* e = _rewardsClosedEvent.get()) e->Invoke();
}

// ---- the shop's scroll
// -----------------------------------------------------------------------------------------------

void ShopMediator::Describe(Fields& f) {
  f("screen", screen)("scrollView", scrollView)("content", content)("autoScroll", autoScroll);
  f.Op("ScrollToTop", &ShopMediator::ScrollToTop);
}

void ShopMediator::ScrollToTop() {
  if (ScrollToRect* s = autoScroll.get()) s->ScrollToYPos(0, 1.5f);
}

// ---- the common modal screen
// -----------------------------------------------------------------------------------------

void CommonModalScreen::SetTitle(std::string title) {
  if (Label* l = textTitle.get()) l->SetText(std::move(title));
}

void CommonModalScreen::SetButton(int buttonIndex, std::string buttonText, std::function<void()> callback) {
  // A negative index becomes a huge size_t, so at() throws for it too; an empty slot is skipped
  // quietly.
  Button* b = buttons.at(static_cast<size_t>(buttonIndex)).get();
  if (!b) return;
  b->object().SetActive(true);
  if (Label* l = b->object().GetInChildren<Label>(true)) l->SetText(std::move(buttonText));
  // Buttons are reused, so the former listener has to go or one press would run both callbacks.
  b->onClick.Clear();
  Callbacks::Call call;
  call.target = Handle<Entity>(this);
  call.op.call = [callback = std::move(callback)](Entity*, const Arg&) {
    // Calling an empty std::function throws; the check allows a button without an action.
    if (callback) callback();
  };
  call.where = "CommonModalScreen button";
  b->onClick.Add(std::move(call));
}

// Clearing the listeners also releases what their callbacks captured. Captions stay until
// SetButton writes new ones.
void CommonModalScreen::RemoveAllButtons() {
  for (const Handle<Button>& h : buttons)
    if (Button* b = h.get()) {
      b->object().SetActive(false);
      b->onClick.Clear();
    }
}

}  // namespace tolva
