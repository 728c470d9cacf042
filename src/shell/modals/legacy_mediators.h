#pragma once
// The bridge from legacy modal notifications to the event-driven alert modals and infobox, the rewards modal and
// the shop's scroll of the older layer, and a bare common modal screen.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "shell/facade/notifications.h"
#include "shell/modals/fades.h"

namespace tolva {

/// Turns legacy modal, dangerous-confirmation and infobox notifications into alert-modal and infobox events.
/// Wire it or `InfoboxMediator`, not both: each legacy infobox would show twice.
class LegacyAlertModalMediator : public ComponentMediator<LegacyAlertModalMediator> {
 public:
  static constexpr const char* kName = "LegacyAlertModalMediator";
  void Describe(Fields& f) override;
  void BeforeRegister() override;

  void OpenModal(OpenModalNotification& notification);
  void OpenErrorModal(OpenErrorModalNotification& notification) { OpenModal(notification); }
  void OpenInfoboxModal(OpenInfoboxNotification& notification);
  /// The warning modal; both its buttons close the warning look.
  void OpenDangerousModal(DangerousConfirmNotification& notification);
  void CloseModal(CloseModalNotification&) { Raise(_closeAlertModal); }
  void CloseErrorModal(CloseErrorModalNotification&) { Raise(_closeAlertModal); }

  Handle<AlertModalDataEvent> _openAlertModal;
  Handle<GlobalGameEvent> _closeAlertModal;
  Handle<AlertModalDataEvent> _openCTAModal;
  Handle<GlobalGameEvent> _closeCTAModal;
  Handle<AlertModalDataEvent> _openWarningModal;
  Handle<GlobalGameEvent> _closeWarningModal;
  Handle<InfoboxConfigEvent> _openInfobox;
  Handle<GlobalGameEvent> _closeInfobox;

 private:
  static void Raise(const Handle<GlobalGameEvent>& e) {
    if (GlobalGameEvent* g = e.get()) g->Invoke();
  }
};

/// The rewards modal: shows its queue one reward at a time, first in first out. Its animator plays the four
/// states; the continue control calls `Close`, and the states' ends call `CheckHasNextItem` and `Hide`.
class RewardsModalMediator : public ComponentMediator<RewardsModalMediator> {
 public:
  static constexpr const char* kName = "RewardsModalMediator";
  // The animator addresses its states by name.
  static constexpr const char* kScreenIn = "Anim_Rewards_Screen_In";
  static constexpr const char* kItemIn = "Anim_Rewards_Item_In";
  static constexpr const char* kItemOut = "Anim_Rewards_Item_Out Exit";
  static constexpr const char* kScreenOut = "Anim_Rewards_Screen_Out";
  void Describe(Fields& f) override;

  bool HasNextEffect() const { return !rewardQueue.empty(); }
  /// Appends the rewards and opens: the next queued reward replaces the one on display.
  void Show(model::Array<model::Ptr<model::Reward>> rewards);
  void Populate(const model::Array<model::Ptr<model::Reward>>& rewards);
  /// With a queued reward: shows it, switches the modal on and plays the screen's in-state.
  void Open();
  /// Takes the next reward off the queue and shows it; allows close requests again.
  void ShowNextReward();
  void ShowReward(model::Ptr<model::Reward> reward);
  /// Plays the item's out-state once; further requests wait for the next reward.
  void Close();
  /// After the item left: the next reward comes in, or the screen leaves.
  void CheckHasNextItem();
  /// After the screen left: tells the facade, switches the modal off and raises the closed event.
  void Hide();

  Handle<Animator> anim;
  Handle<RewardSceneVariable> _currentReward;
  Handle<GlobalGameEvent> _rewardsClosedEvent;
  std::string InAnimationScreenHash = kScreenIn;
  std::string InAnimationItemHash = kItemIn;
  std::string OutAnimationItemHash = kItemOut;
  std::string OutAnimationScreenHash = kScreenOut;
  bool isClosing = false;
  std::deque<model::Ptr<model::Reward>> rewardQueue;

 private:
  void Play(const std::string& state);
};

/// The shop screen's mediator of the older layer; it scrolls the shop back to its top.
class ShopMediator : public ComponentMediator<ShopMediator> {
 public:
  static constexpr const char* kName = "ShopMediator";
  void Describe(Fields& f) override;
  /// Scrolls the content to position 0 over 1.5 seconds.
  void ScrollToTop();

  Handle<Object> screen;
  Handle<ScrollView> scrollView;
  Handle<Object> content;
  Handle<ScrollToRect> autoScroll;
};

/// A bare modal screen: a title and buttons, each with a caption among its children.
class CommonModalScreen : public Component {
 public:
  void Describe(Fields& f) override { f("textTitle", textTitle)("buttons", buttons); }
  void SetTitle(std::string title);
  /// Switches the button on, captions it and makes `callback` its only click listener; throws outside the list.
  void SetButton(int buttonIndex, std::string buttonText, std::function<void()> callback);
  void RemoveAllButtons();
  void Stop() { RemoveAllButtons(); }

  Handle<Label> textTitle;
  std::vector<Handle<Button>> buttons;
};

/// The message of a common modal screen.
class MsgAlertContent : public Component {
 public:
  void Describe(Fields& f) override { f("message", message)("modalScreen", modalScreen); }
  Label* GetMessageText() const { return message.get(); }
  CommonModalScreen* GetModalScreen() const { return modalScreen.get(); }

  Handle<Label> message;
  Handle<CommonModalScreen> modalScreen;
};

}  // namespace tolva
